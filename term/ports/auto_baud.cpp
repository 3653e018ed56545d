#include "term/ports/auto_baud.h"

#include <cstdlib>

namespace term {

namespace {
constexpr const char* kFirstTrial = "9600,e,7,1";
constexpr int kSpeeds[] = {9600, 4800, 2400, 1200, 600, 300, 110};
constexpr const char* kEolMissing = "EOL Missing";
}  // namespace

AutoBaud::AutoBaud(platform::SerialPort& port, platform::Clock& clock, platform::EventPump& pump, AutoBaudTexts texts)
    : port_(port), clock_(clock), pump_(pump), texts_(std::move(texts)) {}

AutoBaud::~AutoBaud() { port_.SetOnComm(nullptr); }

const std::array<std::string, AutoBaud::TableSize>& AutoBaud::AutobaudTable() {
    static const std::array<std::string, TableSize> table = [] {
        std::array<std::string, TableSize> t;
        const char parities[] = {'e', 'o', 'n'};
        for (int k = 1; k <= TableSize; ++k) {
            int speed = kSpeeds[(k - 1) % 7];
            char parity = parities[((k - 1) / 7) % 3];
            int data = k <= 21 ? 7 : 8;
            t[k - 1] = std::to_string(speed) + "," + parity + "," + std::to_string(data) + ",1";
        }
        return t;
    }();
    return table;
}

std::string AutoBaud::TrialSettings(int trial) {
    if (trial < 1 || trial > TrialCount) return {};
    if (trial <= TableSize) return AutobaudTable()[trial - 1];
    std::string s = AutobaudTable()[trial - TableSize - 1];
    s.back() = '2';
    return s;
}

AutoBaudChoice AutoBaud::ChoiceFor(const std::string& settings) {
    AutoBaudChoice c;
    long speed = std::atol(settings.c_str());
    c.baud = -1;
    for (int i = 0; i < 7; ++i)
        if (speed == kSpeeds[i]) c.baud = i;
    c.parity = settings.find('e') != std::string::npos ? 0 : settings.find('o') != std::string::npos ? 1 : 2;
    c.dataBits = settings.find('7') != std::string::npos ? 0 : 1;
    c.stopBits = settings.find(",1") != std::string::npos ? 0 : 1;
    return c;
}

std::vector<std::string> AutoBaud::DialogOptions(const AutoBaudChoice& choice) {
    static const char* const bauds[] = {"Baud96", "Baud48", "Baud24", "Baud12", "Baud6", "Baud3", "Baud11"};
    static const char* const parities[] = {"EvenParity", "OddParity", "NoParity"};
    static const char* const data[] = {"Data7", "Data8"};
    static const char* const stops[] = {"Stop1", "Stop2"};
    std::vector<std::string> names;
    if (choice.baud >= 0 && choice.baud < 7) names.push_back(bauds[choice.baud]);
    if (choice.parity >= 0 && choice.parity < 3) names.push_back(parities[choice.parity]);
    if (choice.dataBits >= 0 && choice.dataBits < 2) names.push_back(data[choice.dataBits]);
    if (choice.stopBits >= 0 && choice.stopBits < 2) names.push_back(stops[choice.stopBits]);
    return names;
}

void AutoBaud::Load(int portNumber) {
    // The window's port as it is created: every step may fail and the next one still runs.
    port_.SetOnComm([this](int code) { OnComm(code); });
    port_.SetSettings(kFirstTrial);
    port_.SetInBufferSize(platform::DefaultInBufferSize);
    port_.SetOutBufferSize(512);
    port_.SetRThreshold(1);
    port_.SetInputLen(1);
    port_.SetParityReplace("?");
    shown_ = ChoiceFor(kFirstTrial);
    text_.clear();
    info_ = texts_.sendData;
    timer1_ = timer2_ = false;
    TrialNumber = 1;
    port_.SetCommPort(portNumber);
    Changed();
    OpenAtAcceptedTrial();
    pump_.ProcessEvents();
}

void AutoBaud::OpenAtAcceptedTrial() {
    if (port_.SetPortOpen(true)) return;
    const std::string why = port_.ErrorText();
    const int first = TrialNumber;
    std::string refused = port_.Settings();
    for (int trial = first + 1; trial <= TrialCount; ++trial) {
        const std::string setting = TrialSettings(trial);
        if (!port_.SetSettings(setting)) continue;
        if (port_.SetPortOpen(true)) {
            TrialNumber = trial;
            TrialSetting = setting;
            shown_ = ChoiceFor(setting);
            info_ = texts_.sendData + " - the port refused " + refused;
            Changed();
            return;
        }
        refused += "; " + setting;
    }
    // No setting opens it: the device itself is missing or busy.
    TrialNumber = first;
    port_.SetSettings(TrialSettings(first).empty() ? kFirstTrial : TrialSettings(first));
    info_ = why;
    Changed();
}

void AutoBaud::Resample() {
    port_.SetSettings(kFirstTrial);
    TrialNumber = 1;
    text_.clear();
    if (!port_.PortOpen()) OpenAtAcceptedTrial();
    Changed();
    pump_.ProcessEvents();
}

std::string AutoBaud::StopStart() {
    std::string caption;
    if (port_.PortOpen()) {
        caption = "Start";
        port_.SetPortOpen(false);
    } else {
        caption = "Stop";
        OpenAtAcceptedTrial();
    }
    pump_.ProcessEvents();
    return caption;
}

void AutoBaud::Unload() {
    if (port_.PortOpen()) port_.SetPortOpen(false);
    timer1_ = timer2_ = false;
    port_.SetOnComm(nullptr);
    pump_.ProcessEvents();
}

void AutoBaud::StartTimer1() {
    // Enabling a running timer leaves its count alone.
    if (timer1_) return;
    timer1_ = true;
    timer1At_ = clock_.Seconds() + StatusDelay;
}

void AutoBaud::OnComm(int code) {
    timer2_ = true;
    timer2At_ = clock_.Seconds() + SilenceDelay;
    PendingStatus.clear();
    switch (code) {
    case platform::comm::EvReceive: {
        // Everything that waits is taken and then handled one character at a time by the
        // rules: a burst raises one event, and the characters after its first must show too.
        // The length stays 0, so an event raised while the port reads cannot leave the rest
        // of a burst unread either.
        port_.SetInputLen(0);
        const std::string burst = port_.Input();
        const int trial = TrialNumber;
        for (char c : burst) {
            std::string text(1, c);
            if (decode) text = decode(text);
            ++LineLength;
            if (text == "\n" || text == "\r") LineLength = 0;
            if (LineLength > MaxLineLength) {
                PendingStatus = kEolMissing;
                if (stopStatusBeforeEolSwitch) timer1_ = false;
                NextTrial();
            } else {
                if (!AppendTerminalText(text_, text) && showError)
                    showError("Invalid property value: nothing to delete before the start of the text");
                StartTimer1();
            }
            PendingStatus = texts_.readOk;
            StartTimer1();
            // The rest of the burst came at the old setting: garbage, as what waits at a switch.
            if (TrialNumber != trial) break;
        }
        break;
    }
    case platform::comm::EventFrame:
    case platform::comm::EventOverrun:
    case platform::comm::EventRxParity:
        timer1_ = false;
        PendingStatus = code == platform::comm::EventFrame     ? texts_.framing
                        : code == platform::comm::EventOverrun ? texts_.overrun
                                                               : texts_.parity;
        NextTrial();
        break;
    default:
        return;
    }
    Changed();
}

void AutoBaud::NextTrial() {
    // Events handled while a switch lets the window run cannot start a switch inside it:
    // they ask for one more when it is done, so a burst of errors cannot nest without end.
    if (switching_) {
        switchAgain_ = true;
        return;
    }
    switching_ = true;
    // A trial whose setting the port refuses is skipped; a port that refuses every one ends
    // the walk after one round instead of spinning.
    for (int tries = 0; tries <= TrialCount; ++tries) {
        LineLength = 0;
        ++TrialNumber;
        bool twoStop = false;
        int entry = TrialNumber;
        if (TrialNumber > TableSize && TrialNumber <= TrialCount) {
            twoStop = true;
            entry = TrialNumber - TableSize;
        }
        if (entry >= 1 && entry <= TableSize) {
            TrialSetting = AutobaudTable()[entry - 1];
        } else {
            // Past the last trial: the setting in force is applied again and the next switch
            // starts over.
            TrialNumber = 0;
        }
        if (twoStop && !TrialSetting.empty()) TrialSetting.back() = '2';
        bool applied = false;
        for (int attempt = 0; attempt < ApplyAttempts && !applied; ++attempt) {
            port_.SetSettings(TrialSetting);
            pump_.ProcessEvents();
            applied = port_.Settings() == TrialSetting;
        }
        if (applied || TrialSetting.empty()) break;
    }
    int waiting = port_.InBufferCount();
    if (waiting > 0) {
        // What arrived at the old setting is garbage: dropped, not shown.
        port_.SetRThreshold(0);
        port_.SetInputLen(waiting);
        port_.Input();
        port_.SetInputLen(1);
        port_.SetRThreshold(1);
    }
    ShowTrial();
    PendingStatus = texts_.readOk;
    switching_ = false;
    if (switchAgain_) {
        switchAgain_ = false;
        NextTrial();
    }
}

void AutoBaud::ShowTrial() {
    info_ = PendingStatus;
    shown_ = ChoiceFor(TrialSetting);
    Changed();
    pump_.ProcessEvents();
}

void AutoBaud::Tick() {
    double now = clock_.Seconds();
    bool change = false;
    if (timer1_ && now >= timer1At_) {
        info_ = PendingStatus;
        timer1_ = false;
        change = true;
    }
    if (timer2_ && now >= timer2At_) {
        info_ = texts_.sendData;
        timer1_ = timer2_ = false;
        change = true;
    }
    if (change) Changed();
}

bool AutoBaud::AppendTerminalText(std::string& area, std::string text) {
    bool ok = true;
    size_t length = area.size();
    size_t selStart = length, selLength = 0;
    for (size_t pos; (pos = text.find('\b')) != std::string::npos;) {
        if (pos == 0) {
            // Deletes the last character already shown.
            if (length == 0) ok = false;
            else selStart = length - 1, selLength = 1;
            text.erase(0, 1);
        } else {
            text.erase(pos - 1, 2);
        }
    }
    std::string out;
    for (char c : text) {
        if (c == '\n') continue;
        out += c;
        if (c == '\r') out += '\n';
    }
    area.replace(selStart, selLength, out);
    return ok;
}

}  // namespace term
