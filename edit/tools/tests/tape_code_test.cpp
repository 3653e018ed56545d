#include "edit/tools/tape_code.h"
#include "edit/editor/toledit_messages.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include "platform/fnlib.h"

#include <QFile>

#include <map>

namespace edit_tools {
namespace {

using platform::MsgAnswer;
using platform::testing::ScriptedUiHost;
using platform::testing::TempFolder;

std::string Bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s.push_back(static_cast<char>(c));
    return s;
}

std::string AllBytes() {
    std::string s;
    for (int c = 0; c < 256; ++c) s.push_back(static_cast<char>(c));
    return s;
}

// A host that fails the test when a question comes while the busy pointer shows.
struct WatchedUiHost : ScriptedUiHost {
    bool busy = false;
    int busyRuns = 0;
    platform::MsgAnswer MessageBox(const std::string& text, const std::string& title, platform::MsgButtons buttons,
                                   platform::MsgIcon icon) override {
        EXPECT_FALSE(busy) << "a question under the busy pointer: " << text;
        return ScriptedUiHost::MessageBox(text, title, buttons, icon);
    }
};

struct Fixture {
    TempFolder folder;
    WatchedUiHost ui;
    suite::MessageTable messages = toledit::MakeMessageTable();
    CodeConversionRun Run(bool realEia) {
        return {realEia, folder.Path(), &ui, &messages, [this](bool on) {
                    ui.busyRuns += on ? 1 : 0;
                    ui.busy = on;
                }};
    }
    ~Fixture() { EXPECT_FALSE(ui.busy) << "the busy pointer is left on"; }
};

// The punch codes of the tape standard, typed from its chart; every byte not named here
// passes unchanged below 128 and loses its top bit above.
const std::map<int, int> kAsciiToEia = {
    {8, 42},   {9, 62},   {13, 128}, {' ', 16}, {'%', 11}, {'&', 14}, {'(', 26},  {')', 74},  {'+', 112},
    {',', 59}, {'-', 64}, {'.', 107}, {'/', 49}, {'0', 32}, {'1', 1},  {'2', 2},   {'3', 19},  {'4', 4},
    {'5', 21}, {'6', 22}, {'7', 7},  {'8', 8},  {'9', 25}, {'@', 109}, {'A', 97}, {'B', 98},  {'C', 115},
    {'D', 100}, {'E', 117}, {'F', 118}, {'G', 103}, {'H', 104}, {'I', 121}, {'J', 81}, {'K', 82}, {'L', 67},
    {'M', 84}, {'N', 69}, {'O', 70}, {'P', 87}, {'Q', 88}, {'R', 73}, {'S', 50}, {'T', 35}, {'U', 52},
    {'V', 37}, {'W', 38}, {'X', 55}, {'Y', 56}, {'Z', 41}, {'[', 127}};
const std::map<int, int> kEiaToAscii = {
    {1, '1'},  {2, '2'},  {4, '4'},  {7, '7'},  {8, '8'},  {11, '%'}, {14, '&'}, {15, ' '}, {16, ' '},
    {19, '3'}, {21, '5'}, {22, '6'}, {25, '9'}, {26, '('}, {32, '0'}, {35, 'T'}, {36, 'U'}, {37, 'V'},
    {38, 'W'}, {41, 'Z'}, {42, 8},   {49, '/'}, {50, 'S'}, {52, 'U'}, {55, 'X'}, {56, 'Y'}, {59, ','},
    {62, 9},   {64, '-'}, {67, 'L'}, {69, 'N'}, {70, 'O'}, {73, 'R'}, {74, ')'}, {81, 'J'}, {82, 'K'},
    {84, 'M'}, {87, 'P'}, {88, 'Q'}, {91, '%'}, {97, 'A'}, {98, 'B'}, {100, 'D'}, {103, 'G'}, {104, 'H'},
    {107, '.'}, {109, '@'}, {112, '+'}, {115, 'C'}, {117, 'E'}, {118, 'F'}, {121, 'I'}, {122, 13},
    {127, 255}, {128, 10}};

TEST(TapeCode, BuiltInTablesCoverEveryByte) {
    struct Case {
        const char* name;
        CodeTable table;
        const std::map<int, int>& chart;
    } cases[] = {{"to EIA", AsciiToEiaTable(), kAsciiToEia}, {"to ASCII", EiaToAsciiTable(), kEiaToAscii}};
    for (const Case& c : cases) {
        for (int b = 0; b < 256; ++b) {
            auto named = c.chart.find(b);
            const int expected = named != c.chart.end() ? named->second : b < 128 ? b : b - 128;
            EXPECT_EQ(c.table[static_cast<size_t>(b)], expected) << c.name << " byte " << b;
        }
    }
}

TEST(TapeCode, ConvertsTheWorkedLineAndBack) {
    Fixture f;
    const std::optional<std::string> eia = ConvertToEia("N10 G01 X1.5\r\n", f.Run(true));
    ASSERT_TRUE(eia);
    EXPECT_EQ(*eia, Bytes({69, 1, 32, 16, 103, 32, 1, 16, 55, 1, 107, 21, 128}));
    const std::optional<std::string> iso = ConvertToIso(*eia, f.Run(true));
    ASSERT_TRUE(iso);
    EXPECT_EQ(*iso, "N10 G01 X1.5\n");
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_EQ(f.ui.busyRuns, 2);
}

TEST(TapeCode, RoundTripOfAProgramGivesItsBytesBack) {
    // An upper-case program with CR LF line ends comes back with a line feed per block end;
    // the CR of each line end is what the tape carries.
    Fixture f;
    const std::string program = "%\r\nO1000 (PART-7/A)\r\nN10 G90 G00 X-12.5 Y+3,2\r\nN20 M30\r\n%\r\n";
    std::string expected = program;
    for (size_t at; (at = expected.find("\r\n")) != std::string::npos;) expected.replace(at, 2, "\n");
    const std::optional<std::string> eia = ConvertToEia(program, f.Run(true));
    ASSERT_TRUE(eia);
    const std::optional<std::string> back = ConvertToIso(*eia, f.Run(true));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, expected);
}

TEST(TapeCode, CharactersOfTheTableEdgeCases) {
    Fixture f;
    // Lower case passes to EIA unchanged; back through the tables a reads A, k a full stop
    // and c stays c. Bytes from 129 lose their top bit both ways.
    const std::optional<std::string> eia = ConvertToEia(Bytes({'a', 'k', 'c', '(', ')', 'U', 200, 13}), f.Run(true));
    ASSERT_TRUE(eia);
    EXPECT_EQ(*eia, Bytes({'a', 'k', 'c', 26, 74, 52, 72, 128}));
    const std::optional<std::string> iso = ConvertToIso(Bytes({'a', 'k', 'c', 26, 74, 52, 200, 128}), f.Run(true));
    ASSERT_TRUE(iso);
    EXPECT_EQ(*iso, Bytes({'A', '.', 'c', '(', ')', 'U', 72, 10}));
}

TEST(TapeCode, RefusalsLeaveTheDocument) {
    struct Case {
        const char* name;
        bool toEia;
        std::string text;
        std::string message;
    } cases[] = {
        {"already EIA", true, Bytes({69, 1, 128}), "EIA EOL Exists"},
        {"no block end", false, "N10 G01\n", "EIA EOL Missing"},
    };
    for (const Case& c : cases) {
        Fixture f;
        const auto result = c.toEia ? ConvertToEia(c.text, f.Run(true)) : ConvertToIso(c.text, f.Run(true));
        EXPECT_FALSE(result) << c.name;
        ASSERT_EQ(f.ui.messages.size(), 1u) << c.name;
        EXPECT_EQ(f.ui.messages[0].text, c.message);
        EXPECT_EQ(f.ui.messages[0].title, "Conversion not possible");
        EXPECT_EQ(f.ui.messages[0].icon, platform::MsgIcon::Exclamation);
    }
}

TEST(TapeCode, TableFileInTheProgramFolderIsUsed) {
    Fixture f;
    std::string table;
    for (int b = 0; b < 256; ++b) table += std::to_string(b == 'A' ? 'B' : b) + "\r\n";
    f.folder.Write(AsciiToEiaFileName, table);
    const std::optional<std::string> eia = ConvertToEia("AA\r\n", f.Run(true));
    ASSERT_TRUE(eia);
    EXPECT_EQ(*eia, "BB\r");
}

TEST(TapeCode, UnusableTableFileIsReportedAndNothingConverts) {
    std::string outOfRange;
    for (int b = 0; b < 256; ++b) outOfRange += (b == 7 ? "300" : std::to_string(b)) + "\r\n";
    std::string shortFile;
    for (int b = 0; b < 200; ++b) shortFile += "7\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::string expectInMessage;
    } cases[] = {
        {"short", shortFile, "has 200 lines"},
        {"empty", "", "has 0 lines"},
        {"garbage", AllBytes(), "lines, not 256"},
        {"entry out of range", outOfRange, "Line 8 "},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.folder.Write(AsciiToEiaFileName, c.bytes);
        EXPECT_FALSE(ConvertToEia("N1\r\n", f.Run(true))) << c.name;
        ASSERT_EQ(f.ui.messages.size(), 1u) << c.name;
        EXPECT_NE(f.ui.messages[0].text.find(c.expectInMessage), std::string::npos) << f.ui.messages[0].text;
    }
}

TEST(TapeCode, UnreadableTableFileIsReported) {
    Fixture f;
    const QString table = QString::fromStdString(f.folder.File(EiaToAsciiFileName));
    f.folder.Write(EiaToAsciiFileName, "0\r\n");
    QFile::setPermissions(table, QFileDevice::Permissions());
    if (QFile(table).open(QIODevice::ReadOnly)) {
        // This user reads files without read permission: a file whose reading fails instead.
        QFile::remove(table);
        ASSERT_TRUE(QFile::link("/proc/self/mem", table));
    }
    EXPECT_FALSE(ConvertToIso(Bytes({69, 128}), f.Run(true)));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_NE(f.ui.messages[0].text.find("can't be read"), std::string::npos) << f.ui.messages[0].text;
}

TEST(TapeCode, LineEndRepairs) {
    struct Case {
        std::string in, tildes, lfcr;
    } cases[] = {
        {"A~B", "A\r\nB", "A~B"},
        {"A\n\rB", "A\n\rB", "A\r\nB"},
        {"A\n\r\n\rB", "A\n\r\n\rB", "A\r\nB"},
        {"~~x~", "\r\n\r\nx\r\n", "~~x~"},
        {"A\n\n\rB", "A\n\n\rB", "A\r\nB"},     // the LF before the pair joins it
        {"A\r\n\n\rB", "A\r\n\n\rB", "A\r\nB"},    // the CR LF before the pair joins it too
        {"A\r\n\r\nB\r\n", "A\r\n\r\nB\r\n", "A\r\n\r\nB\r\n"},  // a blank line of CR LF: no LF CR line end
        {"A\n\r", "A\n\r", "A\r\n"},              // the run reaches the last character
        {"A\r\nB\n", "A\r\nB\n", "A\r\nB\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RepairTildes(c.in), c.tildes) << c.in;
        EXPECT_EQ(RepairLfCr(c.in), c.lfcr) << c.in;
        EXPECT_EQ(HoldsLfCrLineEnds(c.in), c.lfcr != c.in) << c.in;
    }
}

// Every line end of the program is one block end on tape, whichever way it is written, and
// the blocks come back one a line.
TEST(TapeCode, EveryLineEndBecomesABlockEnd) {
    struct Case {
        const char* name;
        std::string program;
        std::string tape;
        std::string back;
    } cases[] = {
        {"LF only", "N1 X1\nN2 Y2\n", Bytes({69, 1, 16, 55, 1, 128, 69, 2, 16, 56, 2, 128}), "N1 X1\nN2 Y2\n"},
        {"mixed", "A\r\nB\nC\rD\n\nE", Bytes({97, 128, 98, 128, 115, 128, 100, 128, 128, 117}),
         "A\nB\nC\nD\n\nE"},
        {"LF CR is two line ends", "A\n\rB", Bytes({97, 128, 128, 98}), "A\n\nB"},
    };
    for (const Case& c : cases) {
        Fixture f;
        const std::optional<std::string> eia = ConvertToEia(c.program, f.Run(true));
        ASSERT_TRUE(eia) << c.name;
        EXPECT_EQ(*eia, c.tape) << c.name;
        const std::optional<std::string> iso = ConvertToIso(*eia, f.Run(true));
        ASSERT_TRUE(iso) << c.name;
        EXPECT_EQ(*iso, c.back) << c.name;
        EXPECT_TRUE(f.ui.messages.empty()) << c.name;
    }
}

// Through the library, a CR LF program with blank lines comes back as it went, with no offer
// to mend LF CR line ends it does not have.
TEST(TapeCode, LibraryRoundTripOfCrLfWithBlankLinesAsksNothing) {
    Fixture f;
    const std::string program = "%\r\nN1 X1\r\n\r\nN2 Y2\r\n\r\n\r\nM30\r\n";
    const std::optional<std::string> eia = ConvertToEia(program, f.Run(false));
    ASSERT_TRUE(eia);
    const std::optional<std::string> iso = ConvertToIso(*eia, f.Run(false));
    ASSERT_TRUE(iso);
    EXPECT_EQ(*iso, program);
    EXPECT_TRUE(f.ui.messages.empty());
}

TEST(TapeCode, TextWithATildeGoesThroughTheLibrary) {
    // A text holding a tilde goes through the library even in table mode; the tilde is no
    // EIA code, so the library refuses the text and the user is told which code stopped it.
    Fixture f;
    f.ui.answers.push_back(MsgAnswer::Ok);
    EXPECT_FALSE(ConvertToIso(Bytes({97, '~', 98, 128}), f.Run(true)));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_NE(f.ui.messages[0].text.find(": 126."), std::string::npos) << f.ui.messages[0].text;
    const std::optional<std::string> iso = ConvertToIso(Bytes({97, 98, 128}), f.Run(false));
    ASSERT_TRUE(iso);
    EXPECT_EQ(*iso, "AB\r\n");
}

// The library's EIA conversion never drops a character: a program holding one without an
// EIA code is left as it was and the characters are named.
TEST(TapeCode, LibraryConversionRefusesCharactersWithoutACode) {
    Fixture f;
    f.ui.answers.push_back(MsgAnswer::Ok);
    EXPECT_FALSE(ConvertToEia("#101=2.5\r\nG1 X#101\r\n", f.Run(false)));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].title, "Conversion not possible");
    EXPECT_NE(f.ui.messages[0].text.find("\"#\" (35), \"=\" (61)."), std::string::npos) << f.ui.messages[0].text;
    const std::optional<std::string> eia = ConvertToEia("G1 X1\r\n", f.Run(false));
    ASSERT_TRUE(eia);
    EXPECT_EQ(*eia, Bytes({103, 1, 16, 55, 1, 128}));
}

}  // namespace
}  // namespace edit_tools
