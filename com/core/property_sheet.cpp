/*
 * Keeps what the property sheet shows and what it will save. Loading copies the port's settings
 * and the terminal's flags into the controls through the Click methods, which fill pending as
 * well. SaveProperties later carries pending into the terminal, sets up the port, and writes the
 * store and then the profile file. Loading a profile goes the other way round: it changes the
 * running terminal and the store at once, then refreshes the controls from them.
 */
#include "com/core/property_sheet.h"

#include "com/core/control_profile.h"
#include "com/core/tolcom.h"
#include "platform/app_store.h"
#include "platform/number_format.h"

#include <algorithm>
#include <cctype>

namespace tolcom {
namespace {
// A digit, after blanks and a sign, or the "&H" and "&O" of a hexadecimal or octal number:
// "64 bytes" gives 64, "abc" gives nothing.
bool StartsWithNumber(const std::string& text) {
    std::string t = platform::Trim(text);
    // One sign and then one point are passed over, so "-.5" counts as a number and "+-5" does not.
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.erase(0, 1);
    if (!t.empty() && t[0] == '.') t.erase(0, 1);
    if (t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h' || t[1] == 'O' || t[1] == 'o'))
        return std::isxdigit(static_cast<unsigned char>(t[2])) != 0;
    return !t.empty() && std::isdigit(static_cast<unsigned char>(t[0])) != 0;
}
}  // namespace

void PropertySheet::Select(const std::vector<std::string>& list, std::string& text, const std::string& value) {
    // A drop-down list only takes one of its entries; another value leaves it as it was.
    if (std::find(list.begin(), list.end(), value) != list.end()) text = value;
}

void PropertySheet::FillLists() {
    // The port list is appended to, so a second load without this test would show every port
    // twice.
    if (!portList.empty()) return;
    for (int n = 1; n <= PortEntries; ++n) portList.push_back("Com" + std::to_string(n));
    speedList = {"110",   "300",   "600",   "1200",  "2400",  "4800",   "9600",   "14400",
                 "19200", "28800", "38400", "56000", "57600", "115200", "128000", "256000"};
    dataBitsList = {"4", "5", "6", "7", "8"};
    parityList = {"Even", "Odd", "None", "Mark", "Space"};
    stopBitsList = {"1", "1.5", "2"};
}

void PropertySheet::Load() {
    profileList = ListProfiles(t_.ProgramFolder());
    profileText.clear();
    // With no profile in the folder the name stays empty, and saving then falls back to "Default".
    if (!profileList.empty()) profileText = t_.props.Control;
    LoadPropertySettings();
}

void PropertySheet::LoadPropertySettings() {
    FillLists();
    // The settings string is taken apart from its end: "9600,e,7,1", or two characters
    // longer with the stop bits "1.5".
    const std::string s = t_.Port().Settings();
    const size_t d = s.find('.') != std::string::npos ? 2 : 0;
    // "9600,e,7,1" has 10 characters: the first 10 - 6 = 4 are the speed, the parity is at 5, the
    // data bits at 7 and the stop bits from 9. "9600,e,7,1.5" has 12, and d = 2 leads to the same
    // positions. The shortest string accepted, 7 characters, leaves one digit for the speed.
    if (s.size() >= 7 + d) {
        Select(speedList, speed, s.substr(0, s.size() - 6 - d));
        switch (s[s.size() - 5 - d]) {
        case 'e': parity = "Even"; break;
        case 'o': parity = "Odd"; break;
        case 'n': parity = "None"; break;
        case 'm': parity = "Mark"; break;
        case 's': parity = "Space"; break;
        default: break;
        }
        Select(dataBitsList, dataBits, s.substr(s.size() - 3 - d, 1));
        Select(stopBitsList, stopBits, s.substr(s.size() - 1 - d));
    }
    const int port = t_.Port().CommPort();
    // A port beyond the list leaves the choice as it was.
    if (port >= 1 && port <= PortEntries) portIndex = port - 1;
    ClickFlow(t_.Port().Handshaking());
    ClickEcho(t_.props.Echo ? 1 : 0);
    ClickNulls(t_.props.Nulls ? 1 : 0);
    ClickDecimal(t_.props.Decimal);
    ClickHex(t_.props.Hex);
    ClickDiscard(t_.props.Discard);
    // Comes after the nulls and discard clicks because switching translation on clears both; in an
    // earlier place, those clicks could set them again.
    ClickAscEia(t_.props.AscEia ? 1 : 0);
    maxBuffer = std::to_string(t_.props.MaxBuffer);
    binary = t_.props.Binary == 1;
}

void PropertySheet::ClickEcho(int index) {
    echo = index;
    pending.Echo = index == 1;
}

void PropertySheet::ClickFlow(int index) {
    // Keeps pending.flow within 0 to 3, the range that the profile parser accepts.
    if (index < 0 || index > 3) return;
    flow = index;
    pending.flow = index;
}

void PropertySheet::ClickNulls(int index) {
    nulls = index;
    pending.Nulls = index == 1;
    if (index == 1) {
        // Fixing text and translating exclude each other. Index 0 takes the short branch of
        // ClickAscEia, which does not call back here, so the two cannot loop.
        ClickAscEia(0);
        ascEiaFrameEnabled = false;
    } else {
        ascEiaFrameEnabled = true;
    }
}

void PropertySheet::ClickAscEia(int index) {
    if (index != 1) {
        ascEia = 0;
        pending.AscEia = false;
        nullsFrameEnabled = true;
        return;
    }
    // The tables are read into the running terminal at once, even when the sheet is then
    // cancelled.
    if (!t_.ReadTables()) {
        // Puts the choice back to off when a table could not be read; the call goes one level deep
        // and returns from the first branch.
        ClickAscEia(0);
        return;
    }
    ascEia = 1;
    pending.AscEia = true;
    nulls = 0;
    pending.Nulls = false;
    ascEiaFrameEnabled = true;
    ClickDiscard(false);
    // The nulls choice stays locked until translation is switched off again.
    nullsFrameEnabled = false;
}

void PropertySheet::ClickDiscard(bool ticked) {
    discard = ticked;
    pending.Discard = ticked;
}

void PropertySheet::ClickDecimal(bool ticked) {
    decimal = ticked;
    pending.Decimal = ticked;
}

void PropertySheet::ClickHex(bool ticked) {
    hex = ticked;
    pending.Hex = ticked;
}

void PropertySheet::LoadProfileIntoSheet() {
    const std::string name = profileText;
    if (name.empty()) return;
    std::string error;
    std::optional<ControlProfile> p = ReadControlProfile(t_.ProgramFolder(), name, &error);
    if (!p) {
        t_.ShowFailure(error);
        return;
    }
    platform::SerialPort& port = t_.Port();
    TerminalProperties& props = t_.props;
    const int newPort = ReadInt16(p->commPort).value_or(0);
    // A refused port, already reported by SwitchPort, leaves the line settings, flags and store
    // untouched.
    if (newPort != port.CommPort() && !t_.SwitchPort(newPort, false)) return;
    if (!p->settings.empty()) port.SetSettings(platform::Trim(p->settings));
    port.SetHandshaking(ReadInt16(p->handshaking).value_or(port.Handshaking()));
    props.Control = name;
    t_.TakeProfileFlags(*p);
    // The sheet shows the name written inside the file, while props.Control keeps the name the
    // file was opened by; the two differ when a file was renamed.
    profileText = p->name;
    const std::string maxText = p->maxBuffer.empty() ? "40" : p->maxBuffer;
    maxBuffer = maxText;
    props.MaxBuffer = ReadLeadingInt16(maxText).value_or(props.MaxBuffer);
    props.Binary = ReadLeadingInt16(p->binary.empty() ? "1" : p->binary).value_or(props.Binary);
    binary = props.Binary == 1;
    StorePortKeys(t_.Store(), port);
    StoreFlags(t_.Store(), props);
    StoreKey(t_.Store(), "Binary", std::to_string(props.Binary));
    StoreKey(t_.Store(), "MaxBuffer", std::to_string(props.MaxBuffer));
    // Must come last, as it fills the controls from the port and props set above. It also turns
    // the Max Buffer text into the number taken from it.
    LoadPropertySettings();
}

bool PropertySheet::SaveProperties() {
    TerminalProperties& props = t_.props;
    platform::SerialPort& port = t_.Port();
    // The flags, Binary and MaxBuffer go into props before the port is touched, because SwitchPort
    // reads the last two when it closes an open port.
    props.Echo = pending.Echo;
    props.Nulls = pending.Nulls;
    props.AscEia = pending.AscEia;
    props.Decimal = pending.Decimal;
    props.Hex = pending.Hex;
    props.Discard = pending.Discard;
    props.Binary = binary ? 1 : 0;
    std::string failure;
    if (!platform::Trim(maxBuffer).empty() && !StartsWithNumber(maxBuffer)) {
        // Read as 0 it would quietly give the port the default queue in place of the old one.
        failure = "Max Buffer \"" + maxBuffer + "\" is no number: it stays " + std::to_string(props.MaxBuffer);
        maxBuffer = std::to_string(props.MaxBuffer);
    } else if (std::optional<int16_t> v = ReadLeadingInt16(maxBuffer)) {
        props.MaxBuffer = *v;
    } else {
        // Text that starts like a number but does not fit 16 bits, such as 40000; props.MaxBuffer
        // and the typed text both stay.
        failure = "Max Buffer \"" + maxBuffer + "\" is too large: at most 32767";
    }

    const int newPort = portIndex + 1;
    // SwitchPort has shown its own message by the time it returns false, so nothing is added here.
    if (newPort != port.CommPort() && !t_.SwitchPort(newPort, true)) return false;
    // Only the first letter of the parity word is used: 9600, "Even", 7 and 1 give "9600,E,7,1".
    const std::string settings = platform::Trim(speed) + "," + parity.substr(0, 1) + "," + platform::Trim(dataBits) +
                                 "," + platform::Trim(stopBits);
    // Tried even after a bad Max Buffer, whose message then takes precedence over the port's.
    if (!port.SetSettings(settings) && failure.empty()) failure = port.ErrorText();
    // A failure stops here, before flow control, the store and the profile file are touched.
    if (!failure.empty()) {
        t_.ShowFailure(failure);
        return false;
    }
    if (!port.SetHandshaking(pending.flow)) {
        t_.ShowFailure(port.ErrorText());
        return false;
    }
    port.SetNullDiscard(props.Discard);
    // A sheet without a name saves the profile that the menu's "Default" reads.
    const std::string name = platform::Trim(profileText).empty() ? std::string("Default") : profileText;
    props.Control = name;
    platform::AppStore& store = t_.Store();
    StorePortKeys(store, port);
    StoreFlags(store, props);
    StoreKey(store, "Binary", binary ? "1" : "0");
    StoreKey(store, "MaxBuffer", std::to_string(props.MaxBuffer));

    ControlProfile p;
    // Port number, line settings and flow control are read back from the port, so the file records
    // what it holds rather than what was picked.
    p.commPort = std::to_string(port.CommPort());
    p.settings = platform::Trim(port.Settings());
    p.handshaking = std::to_string(port.Handshaking());
    p.echo = BooleanText(props.Echo);
    p.nulls = BooleanText(props.Nulls);
    p.decimal = BooleanText(props.Decimal);
    p.hex = BooleanText(props.Hex);
    p.discard = BooleanText(props.Discard);
    p.ascEia = BooleanText(props.AscEia);
    p.name = name;
    // The text as typed, so "64 bytes" stays in the file while props holds 64.
    p.maxBuffer = maxBuffer;
    p.binary = binary ? "1" : "0";
    std::string error;
    // By now the terminal and the store have the new values; a failed write does not take them
    // back.
    const bool written = WriteControlProfile(t_.ProgramFolder(), p, &error);
    t_.window.settingsPanel = t_.SettingsPanelText();
    t_.Changed();
    // The profile the user named must not be lost unseen: the sheet stays open to choose
    // another name or folder.
    if (!written) {
        t_.ShowFailure(error);
        return false;
    }
    return true;
}

}  // namespace tolcom
