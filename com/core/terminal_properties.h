#pragma once
// Tolcom's terminal options, the way their stored texts read, and the code tables. One set
// for the whole program; the port settings themselves stay with the serial port object.
#include "term/settings/code_table.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class AppStore;
class SerialPort;
}

namespace tolcom {

struct TerminalProperties {
    bool Echo = false;
    bool Nulls = false;  // "Fix Text"
    bool Decimal = false;
    bool Hex = false;
    bool Discard = false;
    bool AscEia = false;
    int16_t MaxBuffer = 40;
    int16_t Binary = 1;
    std::string Control = "Default";
};

// The output buffer the port gets for a MaxBuffer value: below 1 means 512.
int BufferTarget(int16_t maxBuffer);

// "True"/"False" in any case, or a number (zero is false); nothing for any other text.
std::optional<bool> ReadBoolean(const std::string& text);
// The leading number of a text rounded (halves to even) to 16 bits; nothing when it does
// not fit. A text with no number reads 0, as an empty "MaxBuffer" does.
std::optional<int16_t> ReadLeadingInt16(const std::string& text);
// A whole text that is a number, rounded to 16 bits; nothing for an empty or other text.
std::optional<int16_t> ReadInt16(const std::string& text);
std::string BooleanText(bool value);

// The registry section of the properties and the port settings.
inline constexpr const char* PropertiesSection = "Properties";

// Reads the nine option keys into props as start-up does; a key that cannot be read leaves
// its field at the start value.
void ReadStoredOptions(const platform::AppStore& store, TerminalProperties& props);
// Writes keys; failures are passed over (a store that cannot be written loses nothing else).
void StoreKey(platform::AppStore& store, const std::string& key, const std::string& value);
void StorePortKeys(platform::AppStore& store, const platform::SerialPort& port);
void StoreFlags(platform::AppStore& store, const TerminalProperties& props);

// The two tape-code tables, read together from the program folder.
struct CodeTables {
    term::XlatTable AscEiaTable{};
    term::XlatTable EiaAscTable{};
};

inline constexpr const char* AscEiaFileName = "Asc-Eia.tbl";
inline constexpr const char* EiaAscFileName = "Eia-Asc.tbl";

// Reads one table file into table; empty on success, else the message to show (the file
// missing, or not a table of 256 codes 0 to 255: then the table keeps its old contents).
std::string ReadTable(const std::string& programFolder, const char* name, term::XlatTable& table);

}  // namespace tolcom
