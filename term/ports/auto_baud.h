#pragma once
// Automatic baud-rate detection: finds the line settings of a machine control that is sending.
//
// Usage (a window owns one AutoBaud for the program run and wires it up):
//   term::AutoBaud detector(port, clock, pump);          // Tolcom: pass AutoBaud::FixedTexts()
//   detector.decode = [&](const std::string& s) { ... }; // received text conversion (optional)
//   detector.changed = [&] { /* redraw Info, the option rows and the text */ };
//   detector.Load(portNumber);   // opens the port at trial 1, "9600,e,7,1"
//   ... a timer of the window calls detector.Tick() (both delayed displays run on the clock)
//   detector.Shown()             // the option rows: what "Close" hands over
//   detector.Unload();           // closes the port
// The detector takes over the port's comm events while loaded. It switches to the next of its
// 84 trials on a framing, overrun or parity error, or after more than 120 characters without a
// line end; it never gives up: the trials cycle.
#include "platform/event_pump.h"
#include "platform/serial/serial_port.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace term {

// The status texts shown in Info; Tolterm fills them from its message table.
struct AutoBaudTexts {
    std::string readOk = "Read OK";
    std::string framing = "Framing Error";
    std::string overrun = "Overrun Error";
    std::string parity = "Parity Error";
    std::string sendData = "Send Data to Evaluate";
};

// The option rows of the window: indices of the selected option, -1 for none.
struct AutoBaudChoice {
    int baud = 0;      // 9600, 4800, 2400, 1200, 600, 300, 110
    int parity = 0;    // Even, Odd, None
    int dataBits = 0;  // 7, 8
    int stopBits = 0;  // 1, 2
    bool operator==(const AutoBaudChoice&) const = default;
};

class AutoBaud {
public:
    static constexpr int TableSize = 42;
    static constexpr int TrialCount = 84;
    // A line longer than this without a line end means the setting is wrong.
    static constexpr int MaxLineLength = 120;
    static constexpr double StatusDelay = 1.0;    // Timer1
    static constexpr double SilenceDelay = 5.0;   // Timer2
    // How often a setting the port refuses is tried again before the trial is skipped.
    static constexpr int ApplyAttempts = 3;

    AutoBaud(platform::SerialPort& port, platform::Clock& clock, platform::EventPump& pump,
             AutoBaudTexts texts = {});
    ~AutoBaud();

    static const std::array<std::string, TableSize>& AutobaudTable();
    // The settings of trial 1..84: entries 43..84 are the table again with 2 stop bits.
    static std::string TrialSettings(int trial);
    // The option rows that show a settings string.
    static AutoBaudChoice ChoiceFor(const std::string& settings);
    // The communication settings dialog's options that Close selects, in order
    // (Baud96 .. Baud11, EvenParity/OddParity/NoParity, Data7/Data8, Stop1/Stop2).
    static std::vector<std::string> DialogOptions(const AutoBaudChoice& choice);

    // Window load: the port set up as the window creates it, trial 1, port opened.
    void Load(int portNumber);
    void Resample();
    // Stop / Start: closes an open port, opens a closed one. The caption to show after it.
    std::string StopStart();
    void Unload();
    void OnComm(int code);
    // Runs the delayed status display and the silence watch against the clock.
    void Tick();

    // Received text conversion (Tolterm's DecodeMode); none by default.
    std::function<std::string(const std::string&)> decode;
    // Something shown changed.
    std::function<void()> changed;
    // A failure of the text area (a backspace with nothing to delete): its description.
    std::function<void(const std::string&)> showError;
    // Tolcom's variant also stops the delayed display before a switch for an over-long line.
    bool stopStatusBeforeEolSwitch = false;

    // Kept for the program run (Load sets only TrialNumber).
    int TrialNumber = 1;
    std::string TrialSetting;
    int LineLength = 0;
    std::string PendingStatus;

    const std::string& Info() const { return info_; }
    const std::string& TermText() const { return text_; }
    const AutoBaudChoice& Shown() const { return shown_; }
    bool Timer1Running() const { return timer1_; }
    bool Timer2Running() const { return timer2_; }
    platform::SerialPort& Port() { return port_; }
    const AutoBaudTexts& Texts() const { return texts_; }

    // The text area's rule for received text: backspaces delete, line feeds are dropped and
    // every carriage return gets one. Returns false (area changed as far as it could) when a
    // backspace found nothing to delete.
    static bool AppendTerminalText(std::string& area, std::string text);

private:
    // Opens the port at the current trial or, when the port refuses that setting, at the
    // first later trial it takes; the information panel names the refused settings, or why
    // the port does not open at all.
    void OpenAtAcceptedTrial();
    void NextTrial();
    void ShowTrial();
    void StartTimer1();
    void Changed() { if (changed) changed(); }

    platform::SerialPort& port_;
    platform::Clock& clock_;
    platform::EventPump& pump_;
    AutoBaudTexts texts_;
    std::string info_;
    std::string text_;
    AutoBaudChoice shown_;
    bool timer1_ = false, timer2_ = false;
    double timer1At_ = 0, timer2At_ = 0;
    bool switching_ = false, switchAgain_ = false;
};

}  // namespace term
