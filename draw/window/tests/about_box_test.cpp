// The About report: the drawing's counts and the machine's figures, each line as the user
// reads it, and the registry-style lookups the report relies on.
#include "draw/window/about_box.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace draw;

namespace {

// Splits the report at CR LF and drops the separators. Text after the last CR LF would not reach
// the result, so the check on from makes an unfinished last line fail instead of vanishing.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) out.push_back(text.substr(from, at - from));
    EXPECT_EQ(from, text.size()) << "every line ends with CR LF";
    return out;
}

MachineFacts Fixture() {
    MachineFacts f;
    // A Meg here is 1020.76 squared bytes: this total gives the expected 512, while 1024 squared
    // would give about 508.8.
    f.TotalMemoryBytes = 1020.76 * 1020.76 * 512 + 10;
    // 308200 bytes are 300.98 Kb at 1024 bytes each, and the expected line shows 300, so the
    // figure is cut, not rounded.
    f.AvailableMemoryBytes = 1024.0 * 300 + 1000;
    f.ProcessorType = 8664;
    f.ScreenWidth = 1600;
    f.ScreenHeight = 1000;
    // Each entry is name, blanks and value in one string. The trailing blanks of the processor
    // name are missing from the expected CPU line, so they must be trimmed on the way.
    f.Keys[ProcessorKey] = {"Identifier   Test CPU 3000  ", "VendorIdentifier   Acme"};
    f.Keys[WindowsNtKey] = {"ProductName   Debian", "CurrentVersion   6.1", "CurrentBuildNumber   12"};
    f.SystemName = "Debian GNU/Linux 12 (bookworm)";
    return f;
}

}  // namespace

TEST(AboutBox, ReportLinesOfAnEmptyDrawing) {
    AboutInputs in;
    in.IniPath = "home/Tolmara 2000.INI";
    in.LibraryVersion = 1.2f;
    const auto lines = Lines(AboutText(in, Fixture()));
    const std::vector<std::string> expected = {
        "Tolmara 2000 v2.153 for Debian GNU/Linux 12 (bookworm)",
        "",
        "",
        "\tPoints:0 Lines:0 Arcs:0",
        "\tINI [home/Tolmara 2000.INI]" + std::string(17, ' '),
        "\tMemory:512Meg:300Kb:0",
        "\tCPU: 8664 Test CPU 3000",
        "\tScreen Resolution: 1600 x 1000",
        "\tDebian version: 6.1  build: 12",
        "\tLevel:1.2",
        "",
        ""};
    EXPECT_EQ(lines, expected);
}

TEST(AboutBox, CountsAndUsedSlotsOfADrawing) {
    AboutInputs in;
    in.Counters.Points = 3;
    in.Counters.Lines = 12;
    in.Counters.Arcs = 4;
    // The last figure of the memory line leaves out the first ten slots: 29 - 10 = 19.
    in.LastElementIndex = 29;
    const auto lines = Lines(AboutText(in, Fixture()));
    EXPECT_EQ(lines[3], "\tPoints:3 Lines:12 Arcs:4");
    EXPECT_EQ(lines[5], "\tMemory:512Meg:300Kb:19");
}

TEST(AboutBox, SystemLineFromTheWindowsKeyWhenItHasAVersion) {
    MachineFacts f = Fixture();
    // The fixture's WindowsNtKey entries are still there, so this also shows that WindowsKey goes
    // first when it holds a version.
    f.Keys[WindowsKey] = {"Version   Windows 98", "VersionNumber   4.10.1998"};
    EXPECT_EQ(Lines(AboutText({}, f))[8], "\tWindows 98 version: 4.10.1998");
}

TEST(AboutBox, MissingProcessorKeyLeavesTheTypeAndABlank) {
    MachineFacts f = Fixture();
    f.Keys.erase(ProcessorKey);
    EXPECT_EQ(Lines(AboutText({}, f))[6], "\tCPU: 8664 ");
}

TEST(AboutBox, MachineValueLookup) {
    const MachineKeys keys = {{"Some\\Key", {"VersionNumber   4.10", "Version   98", "Name   x"}}};
    struct Case { std::string name, key, expected; } cases[] = {
        {"name", "Some\\Key", "x"},
        {"NAME", "SOME\\KEY", "x"},              // names and keys compare in capitals
        {"Version", "Some\\Key", "Number   4.10"},  // a prefix answers when it comes first
        {"Missing", "Some\\Key", ""},
        {"Name", "Other\\Key", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadMachineRegistryValue(keys, c.name, c.key), c.expected) << c.name;

    std::vector<std::string> list = {"kept"};
    ListRegistryValues(keys, "Other\\Key", list);
    EXPECT_EQ(list, std::vector<std::string>{"kept"}) << "a missing key leaves the list as it was";
}

TEST(AboutBox, ThisMachineHasMemoryAndASystemName) {
    // Reads the real machine, so the checks ask just for figures above zero and a name, not for
    // fixed values.
    const MachineFacts f = ReadThisMachine();
    EXPECT_GT(f.TotalMemoryBytes, 0);
    EXPECT_GT(f.AvailableMemoryBytes, 0);
    EXPECT_FALSE(ReadMachineRegistryValue(f.Keys, "ProductName", WindowsNtKey).empty());
}
