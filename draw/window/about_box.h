#pragma once
// Help > About: the program's version and a short report on the drawing and this machine.
// Headless: the machine's figures are gathered into MachineFacts, the text is built from them,
// and the window only shows the text in a box.
#include "draw/geometry/element_table.h"

#include <map>
#include <string>
#include <vector>

namespace draw {

// The machine's configuration as named keys, each holding its values as "name   data"
// entries in the order they are listed. Processor and system facts are kept under the keys
// the report has always read them from, so the same prefix lookup serves every platform.
using MachineKeys = std::map<std::string, std::vector<std::string>>;

inline constexpr const char* ProcessorKey = "Hardware\\Description\\System\\CentralProcessor\\0";
inline constexpr const char* WindowsKey = "Software\\Microsoft\\Windows\\CurrentVersion";
inline constexpr const char* WindowsNtKey = "Software\\Microsoft\\Windows NT\\CurrentVersion";

struct MachineFacts {
    double TotalMemoryBytes = 0;
    double AvailableMemoryBytes = 0;
    int ProcessorType = 0;     // the processor type number the system reports
    int ScreenWidth = 0, ScreenHeight = 0;  // pixels
    MachineKeys Keys;          // under the machine root
    std::string SystemName;    // the operating system the heading says the program runs on
};

// Entries of key subKey under keys; when the key does not exist, list is left as it was.
void ListRegistryValues(const MachineKeys& keys, const std::string& subKey, std::vector<std::string>& list);
// The first entry of the key whose text in capitals begins with valueName in capitals: the
// rest of it after that many characters, trimmed. "" when none. A value whose name only
// begins with valueName answers too when it comes first, as it always has.
std::string ReadMachineRegistryValue(const MachineKeys& keys, const std::string& valueName, const std::string& key);

// Memory from /proc/meminfo, the processor's type and model, the system's name and version.
// Whatever cannot be read stays 0 or missing. The screen is the window's to fill in.
MachineFacts ReadThisMachine();

struct AboutInputs {
    ElementCounters Counters;
    int32_t LastElementIndex = CandidateSlotLast;
    std::string IniPath;
    float LibraryVersion = 0;
};

// The About text, CR LF after each line, a tab before every line after the heading.
std::string AboutText(const AboutInputs& in, const MachineFacts& facts);

}  // namespace draw
