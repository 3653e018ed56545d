#pragma once
// Set-up of the LM Bluetooth serial adapter ("Configure LM Bluetooth Device"): the adapter is
// driven by "AT" text commands, each followed by a carriage return and sent one character at
// a time with a pause after each. Loading searches the adapter over 18 line settings until it
// echoes a query, then reads its configuration; Set writes back what the operator changed;
// Reset Device sends the reset sequence. The window over it shows these controls.
#include "platform/event_pump.h"
#include "platform/serial/serial_port.h"
#include "platform/ui_host.h"

#include <functional>
#include <string>
#include <vector>

namespace term {

class AdapterSetup {
public:
    // What the window does after a command: stay open, or unload.
    enum class After { Stay, Unload };

    // port: the window's own port; cancelled: the flag shared with the main window
    // (AdapterCancelled), set by Cancel.
    AdapterSetup(platform::SerialPort& port, platform::Clock& clock, platform::EventPump& pump, platform::UiHost& ui,
                 bool& cancelled);
    ~AdapterSetup();

    After Load(int mainPortNumber);  // the search and the reading of the configuration
    After Set();                     // OKButton
    void ResetDevice();              // cmdReset
    After Cancel();                  // CancelButton

    // The reply as the search variant of the send reads it (control characters dropped).
    static std::string Filtered(const std::string& reply);

    // Controls (the window's own names).
    std::vector<std::string> cboComm;  // "1" .. "64"
    int cboCommIndex = -1;
    std::string Baud;    // selected option: Baud19, Baud96, Baud48, Baud24, Baud12, Baud11 or empty
    bool Baud11Enabled = true;
    std::string Parity;  // EvenParity, OddParity, NoParity or empty
    int optStop = 0, optFlow = 0;
    bool chkMaster = false;
    std::string txtName, txtPin, txtATD;
    std::string lblSearching;
    bool lblRightAligned = false;
    int progressMax = 0, progressValue = 0;
    bool progressVisible = false;
    bool OKButtonEnabled = false, cmdResetEnabled = false;

    // State.
    double PaceDelay = 0;
    std::string LineFormat;
    int SpeedTry = 1, ParityStage = 0;
    std::string ReplyText;
    std::string LoadedName, LoadedPin, LoadedAddress, LoadedParity;
    int LoadedSpeed = 0;
    bool LoadedStopOption = true, LoadedFlowOption = true, LoadedMaster = false;

    static constexpr int MaxName = 16, MaxPin = 8, MaxAddress = 14;
    // The search's pauses grow by this much with every pass; Set retries a refused command
    // with this much more pause, until the slowest pace.
    static constexpr double PaceStep = 0.1;
    static constexpr double SlowestPace = 0.5;

    std::function<void()> changed;

private:
    bool SendAdapterCommand(const std::string& command, bool search);  // false: cancelled
    void SendForSet(const std::string& command);
    bool OpenAt(const std::string& settings);
    After NotResponding(bool& again);
    void ReadConfiguration();
    void Label(const std::string& text);
    void Wait(double seconds);
    void Changed() { if (changed) changed(); }
    int PortNumber() const;

    platform::SerialPort& port_;
    platform::Clock& clock_;
    platform::EventPump& pump_;
    platform::UiHost& ui_;
    bool& cancelled_;
};

}  // namespace term
