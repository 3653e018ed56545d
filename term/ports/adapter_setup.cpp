/*
 * Finds the speed and parity at which a Bluetooth serial adapter answers, reads its configuration
 * and writes back what the user changed. Load searches and has ReadConfiguration fill the shown
 * values and their Loaded copies; Set compares the two and sends a command for each difference.
 * Commands go through SendAdapterCommand, which leaves the answer in ReplyText, so a caller must
 * use that answer before it sends the next command. PaceDelay, the pause after each character, is
 * shared as well and grows when the adapter does not answer or reports an error.
 */
#include "term/ports/adapter_setup.h"

#include "platform/number_format.h"

#include <algorithm>
#include <cctype>

namespace term {

namespace {
// VB's Mid and Val on single characters: 1-based positions, a missing character is empty and
// a character that is not a digit counts as 0.
char CharAt(const std::string& s, long position) {
    return position >= 1 && position <= static_cast<long>(s.size()) ? s[position - 1] : '\0';
}
int DigitValue(char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : 0; }
// Cuts four characters from the front and two from the end, so a reply of 10 characters gives its
// characters 5 to 8. Shorter replies than 6 are caught first, as size() - 6 would wrap around.
std::string From5WithoutLast2(const std::string& reply) {
    if (reply.size() < 6) return {};
    return reply.substr(4, reply.size() - 6);
}
bool Has(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// The search's speeds after 19200 in one parity stage.
const char* const kSearchSpeeds[] = {"9600", "4800", "2400", "1200", "38400"};
// Speed codes of the adapter as read: 0..3, then "*" and "#".
const char* const kSpeedOptions[] = {"Baud48", "Baud96", "Baud19", "Baud11", "Baud12", "Baud24"};
// Parallel to kSpeedOptions, with the adapter's code as the index, so both lists must keep the
// same order: code 2 is Baud19 and 19200.
const int kSpeedValues[] = {4800, 9600, 19200, 38400, 1200, 2400};
// The error numbers of the port failures that end the first pass.
constexpr int kBadPortNumber = 8002;
constexpr int kPortUnavailable = 8010;
constexpr int kCtsLow = 8001;
constexpr int kPortChoices = 64;
}  // namespace

AdapterSetup::AdapterSetup(platform::SerialPort& port, platform::Clock& clock, platform::EventPump& pump,
                           platform::UiHost& ui, bool& cancelled)
    : port_(port), clock_(clock), pump_(pump), ui_(ui), cancelled_(cancelled) {
    port_.SetInputLen(0);
    port_.SetRThreshold(0);
}

// Load returns Stay with the port open, so the port is closed here if neither Set nor a later step
// has done it.
AdapterSetup::~AdapterSetup() {
    if (port_.PortOpen()) port_.SetPortOpen(false);
}

// Drops codes up to 13, CR and LF among them, so that the positions counted from the start and the
// end of a reply are not shifted by line ends. The cast keeps bytes above 127, which are negative
// where char is signed.
std::string AdapterSetup::Filtered(const std::string& reply) {
    std::string out;
    for (char c : reply)
        if (static_cast<unsigned char>(c) > 13) out += c;
    return out;
}

int AdapterSetup::PortNumber() const {
    if (cboCommIndex < 0 || cboCommIndex >= static_cast<int>(cboComm.size())) return 0;
    return std::atoi(cboComm[cboCommIndex].c_str());
}

void AdapterSetup::Label(const std::string& text) {
    lblSearching = text;
    Changed();
}

void AdapterSetup::Wait(double seconds) { platform::WaitSeconds(seconds, clock_, pump_); }

// Closes the port before the settings change and returns whether it opened again. After a failed
// opening the next reply stays empty, so the search in Load simply moves on.
bool AdapterSetup::OpenAt(const std::string& settings) {
    if (port_.PortOpen()) port_.SetPortOpen(false);
    port_.SetSettings(settings);
    return port_.SetPortOpen(true);
}

// Sends one character at a time with a pause after each, then collects what has arrived after one
// more pause. True means only that the command went out; whether the adapter accepted it is seen
// in ReplyText. With search set, cancelled_ stops the sending; the commands of Set and ResetDevice
// run to their end.
bool AdapterSetup::SendAdapterCommand(const std::string& command, bool search) {
    if (search && cancelled_) return false;
    const std::string text = command + "\r";
    progressMax = static_cast<int>(text.size());
    progressValue = 0;
    progressVisible = true;
    Changed();
    for (size_t i = 0; i < text.size(); ++i) {
        port_.Output(text.substr(i, 1));
        Wait(PaceDelay);
        progressValue = static_cast<int>(i + 1);
        Changed();
        if (search && cancelled_) {
            ReplyText = "ERROR";
            progressVisible = false;
            return false;
        }
    }
    ReplyText.clear();
    Wait(PaceDelay);
    // An adapter that never answers gives an empty reply, which is no "ERROR".
    while (port_.PortOpen() && port_.InBufferCount() > 0) ReplyText += port_.Input();
    ReplyText = Filtered(ReplyText);
    progressVisible = false;
    Changed();
    return true;
}

// Repeats the command one pace step slower while the adapter answers ERROR, up to SlowestPace, and
// leaves the last answer for the caller to report. The slower pace stays in force for the commands
// that follow. An empty reply ends the loop at once.
void AdapterSetup::SendForSet(const std::string& command) {
    for (;;) {
        SendAdapterCommand(command, false);
        // A small tolerance: five steps of 0.1 must reach the slowest pace exactly once.
        if (!Has(ReplyText, "ERROR") || PaceDelay >= SlowestPace - 1e-9) return;
        PaceDelay += PaceStep;
    }
}

// again is true only after OK and tells Load to begin another pass.
AdapterSetup::After AdapterSetup::NotResponding(bool& again) {
    again = false;
    platform::MsgAnswer answer = ui_.MessageBox(
        "Please Plug the LM Bluetooth Device into Com Port:" + std::to_string(PortNumber()) + "\r\n" +
            "Then Press and Hold the Reset button for at least 5 Seconds   ",
        "Device Not Responding", platform::MsgButtons::OkCancel, platform::MsgIcon::Information);
    // Either way the port is let go: Cancel unloads the window, OK starts a new pass.
    if (port_.PortOpen()) port_.SetPortOpen(false);
    if (answer == platform::MsgAnswer::Cancel) return After::Unload;
    again = true;
    return After::Stay;
}

// Runs passes until an adapter answers or the user gives up. A pass starts at 19200 without parity
// and tries six speeds in each of the three parity stages, so up to 18 settings are queried before
// the user is asked.
AdapterSetup::After AdapterSetup::Load(int mainPortNumber) {
    Baud11Enabled = false;
    cboComm.clear();
    for (int n = 1; n <= kPortChoices; ++n) cboComm.push_back(std::to_string(n));
    // Row 0 is port 1, so port 3 selects row 2; a number outside 1 to 64 falls back to the first
    // row.
    cboCommIndex = mainPortNumber >= 1 && mainPortNumber <= kPortChoices ? mainPortNumber - 1 : 0;
    lblRightAligned = true;
    PaceDelay = 0.01;
    for (bool firstPass = true;; firstPass = false) {
        // Each pass is slower than the one before, for an adapter that misses characters.
        PaceDelay += PaceStep;
        LineFormat = ",n,8,1";
        OKButtonEnabled = cmdResetEnabled = false;
        int failure = 0;
        if (!port_.SetCommPort(PortNumber()) && !port_.PortOpen()) failure = kBadPortNumber;
        port_.SetSettings("19200" + LineFormat);
        if (!port_.PortOpen() && !port_.SetPortOpen(true) && !failure) failure = kPortUnavailable;
        // An adapter raises CTS; a device whose lines cannot be read is given the benefit.
        if (!failure && port_.ModemLinesAvailable() && !port_.CTSHolding()) failure = kCtsLow;
        // Only the first pass ends on a port failure. A later pass goes on to the search, where a
        // port that stays closed gives empty replies and leads to the question in NotResponding.
        if (failure && firstPass) {
            ui_.MessageBox("Device Not Found on COM:" + std::to_string(PortNumber()) + "  ",
                           "Port Open Error " + std::to_string(failure), platform::MsgButtons::Ok,
                           platform::MsgIcon::Exclamation);
            if (port_.PortOpen()) port_.SetPortOpen(false);
            return After::Unload;
        }
        Changed();
        pump_.ProcessEvents();
        ParityStage = 0;
        // 1 to 5 pick the next entry of kSearchSpeeds, 6 means the list is used up, and 7 marks
        // the one repeat after an ERROR reply.
        SpeedTry = 1;
        bool again = false;
        for (;;) {
            if (cancelled_) {
                if (port_.PortOpen()) port_.SetPortOpen(false);
                return After::Unload;
            }
            Label("Checking " + port_.Settings());
            SendAdapterCommand("ATL?", true);
            // During the search a reply counts only if it contains the query itself, so stray
            // characters received at a wrong speed do not end it.
            if (!Has(ReplyText, "ATL?")) {
                if (SpeedTry <= 5) {
                    OpenAt(kSearchSpeeds[SpeedTry - 1] + LineFormat);
                    ++SpeedTry;
                    continue;
                }
                if (SpeedTry == 6 && ParityStage < 2) {
                    ++ParityStage;
                    LineFormat = ParityStage == 1 ? ",e,8,1" : ",o,8,1";
                    OpenAt("19200" + LineFormat);
                    SpeedTry = 1;
                    continue;
                }
                if (SpeedTry == 6) {
                    if (cancelled_) return After::Unload;
                    if (NotResponding(again) == After::Unload) return After::Unload;
                    break;
                }
            }
            // Takes in what arrived after SendAdapterCommand had emptied the buffer, so that a
            // late OK or ERROR is seen by the tests below.
            if (port_.PortOpen() && port_.InBufferCount() > 0) ReplyText += port_.Input();
            if (Has(ReplyText, "ERROR") && SpeedTry < 7) {
                SpeedTry = 7;  // one more query at the same settings
                continue;
            }
            if (Has(ReplyText, "OK")) ReadConfiguration();
            if (Has(ReplyText, "ERROR") && SpeedTry == 7) {
                if (NotResponding(again) == After::Unload) return After::Unload;
                break;
            }
            lblRightAligned = false;
            lblSearching = ReplyText;
            LoadedStopOption = optStop == 0;
            LoadedFlowOption = optFlow == 0;
            LoadedMaster = chkMaster;
            Changed();
            return cancelled_ ? After::Unload : After::Stay;
        }
        if (!again) return After::Unload;
    }
}

// Needs the answer to ATL? still in ReplyText, as the speed is taken from it before the first new
// query replaces it.
void AdapterSetup::ReadConfiguration() {
    // The third character from the end: in a reply ending in "2OK" it is the "2", which gives
    // Baud19 and 19200. Codes 6 to 9 have no entry and leave the speed values as they were.
    char speed = CharAt(ReplyText, static_cast<long>(ReplyText.size()) - 2);
    int code = speed == '*' ? 4 : speed == '#' ? 5 : DigitValue(speed);
    if (code <= 5) {
        Baud = kSpeedOptions[code];
        LoadedSpeed = kSpeedValues[code];
    }
    // The adapter is not asked for its parity. The format at which it answered, ",e,8,1" for
    // example, has the letter at index 1.
    char letter = LineFormat.size() > 1 ? LineFormat[1] : 'n';
    Parity = letter == 'n' ? "NoParity" : letter == 'o' ? "OddParity" : "EvenParity";
    LoadedParity = std::string(1, letter);

    // Position 5 is the first character after the four of a query such as "ATK?", when the reply
    // begins with that query.
    auto option = [&](int& row) {
        int value = DigitValue(CharAt(ReplyText, 5));
        if (value <= 1) row = value;  // a value with no option selects nothing
    };
    Label("Fetching Stop");
    SendAdapterCommand("ATK?", true);
    option(optStop);
    Label("Fetching Flow");
    SendAdapterCommand("ATC?", true);
    option(optFlow);
    Label("Fetching Name");
    SendAdapterCommand("ATN?", true);
    LoadedName = txtName = From5WithoutLast2(ReplyText);
    Label("Fetching Pin");
    SendAdapterCommand("ATP?", true);
    LoadedPin = txtPin = From5WithoutLast2(ReplyText);
    Label("Fetching Role");
    SendAdapterCommand("ATR?", true);
    chkMaster = DigitValue(CharAt(ReplyText, static_cast<long>(ReplyText.size()) - 2)) == 0;
    Label("Fetching ATD");
    SendAdapterCommand("ATD?", true);
    std::string address = ReplyText.size() > 4 ? ReplyText.substr(4, MaxAddress) : std::string();
    // An address of zeros and dashes only becomes "0", the form that Set sends as ATD0. all_of is
    // also true for an empty string, so a reply without an address ends up the same.
    if (std::all_of(address.begin(), address.end(), [](char c) { return c == '0' || c == '-'; })) address = "0";
    LoadedAddress = txtATD = address;
    Label("Checking Reset");
    SendAdapterCommand("ATX?", true);
    if (!Has(ReplyText, "ERROR")) cmdResetEnabled = true;
    Label("Checking Firmware");
    SendAdapterCommand("ATI?", true);
    OKButtonEnabled = true;
    Changed();
}

// Sends a command for each value that differs from its Loaded copy, then closes the port and
// returns Unload even if some commands failed. A change of speed or parity reopens the port at the
// new settings, and the commands after it go out on those.
AdapterSetup::After AdapterSetup::Set() {
    PaceDelay = 0.1;
    auto report = [&] {
        if (Has(ReplyText, "ERROR"))
            ui_.MessageBox(lblSearching + " Failed", "Data Error", platform::MsgButtons::Ok,
                           platform::MsgIcon::Information);
    };
    std::string name = platform::Trim(txtName);
    if (name != LoadedName) {
        Label("Setting Name");
        SendForSet("ATN=" + name);
        report();
    }
    std::string pin = platform::Trim(txtPin);
    if (pin != LoadedPin) {
        Label("Setting Pin");
        SendForSet("ATP=" + pin);
        report();
    }
    std::string address = platform::Trim(txtATD);
    if (address != LoadedAddress) {
        // Dashes are taken out and a short address is filled up with zeros on the right, so
        // "12-34" goes out as ATD=123400000000.
        address.erase(std::remove(address.begin(), address.end(), '-'), address.end());
        Label("Setting ATD");
        if (address == "0") {
            SendForSet("ATD0");
        } else {
            if (address.size() < 12) address.append(12 - address.size(), '0');
            SendForSet("ATD=" + address);
        }
        report();
    }
    if (chkMaster != LoadedMaster) {
        Label("Setting Role");
        SendForSet(chkMaster ? "ATR0" : "ATR1");
        report();
    }
    // Everything from the comma on, ",e,8,1" in "9600,e,8,1", so that a new speed keeps the parity
    // in use.
    auto rest = [&] {
        std::string s = port_.Settings();
        return s.substr(s.find(','));
    };
    auto speedIt = std::find(std::begin(kSpeedOptions), std::end(kSpeedOptions), Baud);
    if (speedIt != std::end(kSpeedOptions)) {
        int speed = kSpeedValues[speedIt - std::begin(kSpeedOptions)];
        // The adapter takes no speed command for 1200 and 2400: those go to 19200.
        std::string command = speed == 4800 ? "ATL0" : speed == 9600 ? "ATL1" : speed == 38400 ? "ATL3" : "ATL2";
        int lineSpeed = command == "ATL2" ? 19200 : speed;
        if (speed != LoadedSpeed) {
            std::string settings = std::to_string(lineSpeed) + rest();
            Label("Setting Baud");
            SendForSet(command);
            OpenAt(settings);
        }
    }
    char letter = Parity == "NoParity" ? 'n' : Parity == "OddParity" ? 'o' : 'e';
    // An empty Parity, as when no configuration was read, would pass for even parity above, so it
    // is ruled out here.
    if (std::string(1, letter) != LoadedParity && !Parity.empty()) {
        std::string settings = port_.Settings();
        size_t comma = settings.find(',');
        if (comma + 1 < settings.size()) settings[comma + 1] = letter;
        Label("Setting Parity");
        SendForSet(letter == 'n' ? "ATM0" : letter == 'o' ? "ATM1" : "ATM2");
        OpenAt(settings);
    }
    // Only row 0 against any other row counts, so a row that was unselected at loading and still
    // is sends nothing.
    if ((optFlow == 0) != LoadedFlowOption) {
        Label("Setting Flow");
        SendForSet(optFlow == 0 ? "ATC0" : "ATC1");
    }
    if ((optStop == 0) != LoadedStopOption) {
        Label("Setting Stop Bits");
        SendForSet(optStop == 0 ? "ATK0" : "ATK1");
    }
    if (port_.PortOpen()) port_.SetPortOpen(false);
    return After::Unload;
}

// Both commands share the retries of SendForSet, and the outcome is judged by the answer to the
// second one, "+++".
void AdapterSetup::ResetDevice() {
    PaceDelay = 0.1;
    Label("Enabling Reset");
    SendForSet("ATX1");
    SendForSet("+++");
    if (Has(ReplyText, "ERROR")) {
        // The message takes its text from lblSearching, so it has to be shown before the label
        // changes.
        ui_.MessageBox(lblSearching + " Failed", "Data Error", platform::MsgButtons::Ok, platform::MsgIcon::Information);
        Label("Resetting Device Failed");
    }
}

// Raises the flag and leaves the port alone; a port still open is closed by the destructor at the
// latest.
AdapterSetup::After AdapterSetup::Cancel() {
    cancelled_ = true;
    return After::Unload;
}

}  // namespace term
