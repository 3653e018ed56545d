/*
 * Translates between the texts of the settings store and the typed options, and loads the code
 * tables. ReadInt16 checks that the whole text is a number and leaves the rounding to
 * ReadLeadingInt16; ReadBoolean tries the words first, then a number. ReadStoredOptions applies
 * these readers key by key, and StoreFlags writes its flags in words that ReadBoolean takes back.
 */
#include "com/core/terminal_properties.h"

#include "platform/app_store.h"
#include "platform/number_format.h"
#include "platform/serial/serial_port.h"
#include "platform/whole_number.h"

#include <cctype>

namespace tolcom {

namespace {
std::string Lower(std::string s) {
    // The inner cast is needed because tolower is undefined for negative char values other than
    // EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string FolderWithoutSeparator(const std::string& folder) {
    std::string f = folder;
    while (f.size() > 1 && (f.back() == '/' || f.back() == '\\')) f.pop_back();
    return f;
}
}  // namespace

// So 0 and -5 both give 512, while 1 stays 1.
int BufferTarget(int16_t maxBuffer) { return maxBuffer > 0 ? maxBuffer : 512; }

std::optional<bool> ReadBoolean(const std::string& text) {
    const std::string t = Lower(platform::Trim(text));
    if (t == "true") return true;
    if (t == "false") return false;
    if (!platform::IsNumeric(t)) return std::nullopt;
    return platform::Val(t) != 0;
}

std::optional<int16_t> ReadLeadingInt16(const std::string& text) {
    return platform::RoundedWhole<int16_t>(platform::Val(text));
}

std::optional<int16_t> ReadInt16(const std::string& text) {
    // This check is the difference between the two readers: "64 bytes" gives nothing here but 64
    // from ReadLeadingInt16.
    if (!platform::IsNumeric(text)) return std::nullopt;
    return ReadLeadingInt16(text);
}

std::string BooleanText(bool value) { return value ? "True" : "False"; }

void ReadStoredOptions(const platform::AppStore& store, TerminalProperties& props) {
    // An unreadable text leaves whatever props held on entry, so props that were already in use
    // end up as a mix of old and stored flags.
    auto flag = [&](const char* key, bool& field) {
        if (std::optional<bool> v = ReadBoolean(store.Read(PropertiesSection, key))) field = *v;
    };
    flag("Echo", props.Echo);
    flag("Nulls", props.Nulls);
    flag("Decimal", props.Decimal);
    flag("Hex", props.Hex);
    flag("Discard", props.Discard);
    flag("AscEia", props.AscEia);
    props.Control = store.Read(PropertiesSection, "Control", "Default");
    if (props.Control.empty()) props.Control = "Default";
    // An unreadable integer leaves the field at the start value of the program's state, 0.
    props.Binary = ReadInt16(store.Read(PropertiesSection, "Binary", "1")).value_or(0);
    // A stored 40000 does not fit and becomes 0, which BufferTarget then turns into 512.
    props.MaxBuffer = ReadLeadingInt16(store.Read(PropertiesSection, "MaxBuffer", "40")).value_or(0);
}

void StoreKey(platform::AppStore& store, const std::string& key, const std::string& value) {
    store.Write(PropertiesSection, key, value);
}

void StorePortKeys(platform::AppStore& store, const platform::SerialPort& port) {
    StoreKey(store, "CommPort", std::to_string(port.CommPort()));
    StoreKey(store, "Settings", port.Settings());
    StoreKey(store, "Handshaking", std::to_string(port.Handshaking()));
}

// Binary and MaxBuffer are not written here; a caller that wants them kept stores them with
// StoreKey.
void StoreFlags(platform::AppStore& store, const TerminalProperties& props) {
    StoreKey(store, "Echo", BooleanText(props.Echo));
    StoreKey(store, "Nulls", BooleanText(props.Nulls));
    StoreKey(store, "Decimal", BooleanText(props.Decimal));
    StoreKey(store, "Hex", BooleanText(props.Hex));
    StoreKey(store, "Discard", BooleanText(props.Discard));
    StoreKey(store, "AscEia", BooleanText(props.AscEia));
    StoreKey(store, "Control", props.Control);
}

// The meaning of read.line depends on the status: a count of codes for WrongLength, a line number
// for OutOfRange.
std::string ReadTable(const std::string& programFolder, const char* name, term::XlatTable& table) {
    const std::string shown = FolderWithoutSeparator(programFolder) + "/" + name;
    const term::TableRead read = term::ReadCodeTableFile(shown, table, term::TableLayout::CommasToo);
    switch (read.status) {
    case term::TableStatus::Ok: return "";
    case term::TableStatus::Missing: return shown + " not found!";
    case term::TableStatus::Unreadable: return shown + " cannot be read";
    case term::TableStatus::WrongLength:
        return shown + " holds " + std::to_string(read.line) + " codes, not the 256 of a table";
    case term::TableStatus::OutOfRange:
        return shown + ": line " + std::to_string(read.line) + " is not a code from 0 to 255";
    }
    // Reached only by a status outside the cases above. Without a default case, a compiler can
    // warn when a new status is not handled.
    return shown + " cannot be read";
}

}  // namespace tolcom
