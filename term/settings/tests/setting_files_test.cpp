/*
 * Drives the setting-file reader and writer, the import of older control files, the code-table
 * reader and the text-to-number decoders. Fixed inputs come from TEST_DATA_DIR; what a test writes
 * goes into its own TempFolder. Settings travel from a file into a MachineSettings and, merged
 * with the old text, back into a file, so several tests compare whole files. Tests of failing
 * input also check what the target holds afterwards: a refused table changes nothing, while an
 * unreadable setting file leaves empty values.
 */
#include "platform/atomic_file.h"
#include "platform/testing/temp_folder.h"
#include "term/settings/code_table.h"
#include "term/settings/setting_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace term {
namespace {

std::string Data(const std::string& name) { return std::string(TEST_DATA_DIR) + "/" + name; }

std::string ReadAll(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "";
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

// The writer gets the old text along with the values: a key whose value reads back unchanged keeps
// its line as it was, so loading and saving an untouched machine changes no byte.
TEST(SettingFile, HandWrittenFileReadsAndWritesBackByteForByte) {
    MachineSettings v;
    ReadSettingFile(Data("FANUC.SET"), v);
    EXPECT_EQ(v[kBaudRate], "4800");
    EXPECT_EQ(v[kParity], "E");
    EXPECT_EQ(v[kSendPath], "C:\\NC\\FANUC\\*.NC");
    EXPECT_EQ(v[kSuppress], "0,127");
    EXPECT_EQ(v[kUseFileList], "keep me");
    EXPECT_EQ(v[kControlFile], "FANUC");
    EXPECT_EQ(v[kIgnore], "");
    std::string original = ReadAll(Data("FANUC.SET"));
    EXPECT_EQ(BuildSettingFile(original, v), original);
}

TEST(SettingFile, NewFileHasTheKeysInOrderWithCrLf) {
    MachineSettings v;
    for (int k = 1; k <= SettingCount; ++k) v[k] = std::to_string(k);
    std::string text = BuildSettingFile("", v);
    std::string expected = "[Setting Data]\r\n";
    for (int k = 1; k <= SettingCount; ++k) expected += SettingKeys()[static_cast<size_t>(k)] + "=" + std::to_string(k) + "\r\n";
    EXPECT_EQ(text, expected);
}

TEST(SettingFile, ChangedAndMissingKeysKeepTheRestOfTheFile) {
    // The section name matches in any case and the unknown key Stray is kept. The BaudRate under
    // [Other] belongs to another section, so it stays 1 while the first becomes 19200.
    const std::string old =
        "; mine\r\n[setting data]\r\nparity = N\r\nBaudRate=9600\r\nStray=1\r\n\r\n[Other]\r\nBaudRate=1\r\n";
    MachineSettings v;
    ReadSettingFile("", v);
    v[kBaudRate] = "19200";
    v[kParity] = "N";
    std::string text = BuildSettingFile(old, v);
    // Parity reads back unchanged, so its line stays as the user wrote it; the new keys go
    // after the last key of the section, before the blank line and the next section.
    std::string expected = "; mine\r\n[setting data]\r\nparity = N\r\nBaudRate=19200\r\nStray=1\r\n";
    for (int k = 1; k <= SettingCount; ++k)
        if (k != kBaudRate && k != kParity) expected += SettingKeys()[static_cast<size_t>(k)] + "=\r\n";
    expected += "\r\n[Other]\r\nBaudRate=1\r\n";
    EXPECT_EQ(text, expected);
}

TEST(SettingFile, ReadBackTrimsBlanksAndCutsLongValues) {
    platform::testing::TempFolder dir;
    // The 300 sevens exceed SettingValueLimit and are cut to exactly that length; blanks on both
    // sides of the path are dropped.
    dir.Write("T.SET", "[Setting Data]\r\nSendPath=  C:\\A\\*.NC  \r\nSuppress=" + std::string(300, '7') + "\r\n");
    MachineSettings v;
    ReadSettingFile(dir.File("T.SET"), v);
    EXPECT_EQ(v[kSendPath], "C:\\A\\*.NC");
    EXPECT_EQ(v[kSuppress].size(), SettingValueLimit);
}

TEST(SettingFile, MissingAndGarbageFilesReadAsEmpty) {
    for (const char* name : {"NOSUCH.SET", "GARBAGE.SET"}) {
        MachineSettings v;
        // An old value is planted first: reading must clear what the file does not give, or one
        // machine's settings would leak into the next.
        v[kBaudRate] = "old";
        ReadSettingFile(Data(name), v);
        for (int k = 1; k <= SettingCount; ++k) EXPECT_EQ(v[k], "") << name << " key " << k;
    }
}

TEST(SettingFile, AFailedWriteLeavesTheOldFile) {
    platform::testing::TempFolder dir;
    dir.Write("M.SET", "[Setting Data]\r\nBaudRate=300\r\n");
    MachineSettings v;
    v[kBaudRate] = "9600";
    ::chmod(dir.Path().c_str(), 0500);
    std::string why;
    // The folder is read-only here, but M.SET itself could still be overwritten in place. The
    // expected failure shows that the write has to create a new file beside it.
    bool ok = WriteSettingFile(dir.File("M.SET"), v, &why);
    ::chmod(dir.Path().c_str(), 0700);
    if (::geteuid() != 0) {  // root writes anywhere
        EXPECT_FALSE(ok);
        EXPECT_EQ(dir.Read("M.SET"), "[Setting Data]\r\nBaudRate=300\r\n");
    }
    // The folder is writable again, so this refusal comes from the value itself: it holds a real
    // line feed, unlike the usual spec 13,10.
    v[kEOLString] = "13\n10";
    EXPECT_FALSE(WriteSettingFile(dir.File("M.SET"), v, &why)) << "a line break would split the key";
}

TEST(SettingFile, AFullDiskLeavesTheOldFileAndSaysWhy) {
    platform::testing::TempFolder dir;
    const std::string old = "[Setting Data]\r\nBaudRate=300\r\n";
    dir.Write("M.SET", old);
    MachineSettings v;
    v[kBaudRate] = "9600";
    std::string why;
    {
        platform::ScopedWriteFailure fault(16, ENOSPC);
        EXPECT_FALSE(WriteSettingFile(dir.File("M.SET"), v, &why));
    }
    EXPECT_EQ(why, "No space left on device");
    EXPECT_EQ(dir.Read("M.SET"), old);
}

TEST(LegacyControlFile, ImportFillsAllSettings) {
    MachineSettings v;
    // The name is passed apart from the path: router.con loses its extension and becomes
    // kControlFile, in the case given here and not that of the file on disk.
    ImportLegacyControlFile(Data("ROUTER.CON"), "router.con", v);
    const std::pair<int, const char*> expected[] = {
        {kBaudRate, "2400"}, {kDataBits, "7"}, {kStopBits, "2"}, {kParity, "E"}, {kCommPort, "3"},
        {kHandshake, "1"}, {kScreenText, "1"}, {kEcho, "0"}, {kSendTable, "ASCII.TBL"},
        {kReceiveTable, "ASCII.TBL"}, {kSendPath, "C:\\NC\\ROUTER\\*.NC"}, {kReceivePath, "C:\\NC\\ROUTER\\*.NC"},
        {kSuppress, "0"}, {kIgnore, ""}, {kSaveStart, "%"}, {kSaveEnd, "M30"}, {kSendWaitText, "17"},
        {kOnFileChr, ""}, {kWaitChr, "19"}, {kSkip, "2"}, {kIntpretEOL, "1"}, {kEOLString, "13,10"},
        {kEOLDelay, "0.2"}, {kIntpretEOF, "1"}, {kEOFString, "26"}, {kEOFDelay, "0"}, {kSendWait, "0"},
        {kNullsAtStart, "10"}, {kNullsAtEnd, "5"}, {kDSRFlow, "0"}, {kControlFile, "router"},
        {kDownloadIdent, ""}, {kWaitReset, ""}, {kEvaluateFile, "0"}, {kUseFileList, ""},
        {kFileNameTable, "None"}, {kUseAPI, "True"}};
    for (auto [key, value] : expected) EXPECT_EQ(v[key], value) << SettingKeys()[static_cast<size_t>(key)];
}

TEST(LegacyControlFile, HandshakeFromTheThreeFlowLines) {
    struct Case { const char* xon; const char* dsr; const char* cts; const char* handshake; const char* dsrFlow; };
    // A yes for CTS gives handshake 2 with DSR flow 1 in both cases that have it. Without it, XON
    // and DSR together give 3, DSR alone 2 and XON alone 1, with DSR flow 0.
    const Case cases[] = {
        {"no", "no", "no", "0", "0"},  {"Yes", "no", "no", "1", "0"}, {"yes", "Y", "no", "3", "0"},
        {"no", "yes", "no", "2", "0"}, {"Y", "Y", "Y", "2", "1"},     {"no", "no", "yes", "2", "1"},
    };
    for (const Case& c : cases) {
        platform::testing::TempFolder dir;
        std::string text;
        for (int line = 1; line <= 36; ++line) {
            // The importer finds these values by line position: 4 is XON, 15 is DSR and 18 is CTS.
            // The label before the colon plays no part.
            std::string value = line == 4 ? c.xon : line == 15 ? c.dsr : line == 18 ? c.cts : "";
            text += "L" + std::to_string(line) + ": " + value + "\r\n";
        }
        dir.Write("X.CON", text);
        MachineSettings v;
        ImportLegacyControlFile(dir.File("X.CON"), "X.CON", v);
        EXPECT_EQ(v[kHandshake], c.handshake) << c.xon << c.dsr << c.cts;
        EXPECT_EQ(v[kDSRFlow], c.dsrFlow);
    }
}

TEST(LegacyControlFile, ShortOrMissingFileGivesEmptyValues) {
    platform::testing::TempFolder dir;
    dir.Write("S.CON", "no colon here\r\nExt: NC\r\nBaud: 9600");
    MachineSettings v;
    ImportLegacyControlFile(dir.File("S.CON"), "S.CON", v);
    EXPECT_EQ(v[kBaudRate], "9600");
    EXPECT_EQ(v[kSendPath], "no colon here*.NC");
    EXPECT_EQ(v[kParity], "");
    // The same v is used again: a missing file must wipe the 9600 read before, while the name
    // still comes from the argument.
    ImportLegacyControlFile(dir.File("NONE.CON"), "NONE.CON", v);
    EXPECT_EQ(v[kBaudRate], "");
    EXPECT_EQ(v[kControlFile], "NONE");
}

TEST(CharSpec, Decodes) {
    // Items are split at commas and empty ones skipped. A number from 0 to 255 becomes that byte,
    // 256 gives nothing, and other text, -5 included, stands for its own characters. 13A reads as
    // 13, and 44 is the way to write a comma.
    const std::pair<const char*, std::string> cases[] = {
        {"13,10", "\r\n"},   {"&H12", "\x12"},          {"%", "%"},          {"20,20,20", "\x14\x14\x14"},
        {"65,B,67", "ABC"},  {"", ""},                  {"&HFF", "\xff"},    {"&H100", ""},
        {"&HFFFF", ""},      {"256", ""},               {"0", std::string(1, '\0')},
        {"00,00", std::string(2, '\0')},                {",13", "\r"},       {"-5", "-5"},
        {"13A,013,&h0d", "\r\r\r"},                     {"-1", "-1"},        {"A B", "A B"},
        {"44", ","},         {"13,,10,", "\r\n"},
        {"1e30,65", "A"},    {"-1e30", "-1e30"},        {"&HFFFFFFFF", ""},
    };
    for (const auto& [spec, expected] : cases) EXPECT_EQ(DecodeCharSpec(spec), expected) << spec;
}

TEST(NumericValue, ReadsTheWayTheSettingsAreRead) {
    // Blanks are skipped and reading stops at the first character that does not fit, so 13A is 13.
    // Hex of four digits is a signed 16-bit number: &HFFFF is -1, while &H10000 is wider and stays
    // positive.
    const std::pair<const char*, double> cases[] = {
        {"9600", 9600}, {" 1 2", 12}, {"13A", 13}, {"&HFFFF", -1}, {"&H7FFF", 32767}, {"&H10000", 65536},
        {"0.5", 0.5}, {"", 0}, {"True", 0}, {"-3", -3},
    };
    for (auto [text, value] : cases) EXPECT_DOUBLE_EQ(NumericValue(text), value) << text;
    // Halves go to the even neighbour: 10.5 becomes 10 but 11.5 becomes 12.
    EXPECT_EQ(WholeNumber(10.5), 10);
    EXPECT_EQ(WholeNumber(11.5), 12);
    EXPECT_EQ(WholeNumber(480.0000007), 480);
    // Beyond any whole number reads as no number, and a state beyond its range is refused.
    EXPECT_EQ(WholeNumber(1e30), 0);
    EXPECT_EQ(WholeNumber(-1e19), 0);
    EXPECT_FALSE(CheckState("1e30").has_value());
    EXPECT_EQ(CheckState("2"), 2);
}

TEST(CodeTable, AWholeTableLoadsEveryEntry) {
    XlatTable t = IdentityTable();
    TableRead r = ReadCodeTableFile(Data("EIA.TBL"), t);
    ASSERT_EQ(r.status, TableStatus::Ok);
    // Seven is odd, so the 256 results all differ and a shifted or repeated line shows up: entry 0
    // is 3, entry 1 is 10, entry 255 is 252.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(t[static_cast<size_t>(b)], (b * 7 + 3) % 256) << b;
}

TEST(CodeTable, BadTablesAreRefusedAndChangeNothing) {
    platform::testing::TempFolder dir;
    std::string noLastEnd;
    // Entry k is 255 - k, which never equals k, and the last line lacks its line end. The file
    // still counts as whole and loads further down.
    for (int i = 0; i < 256; ++i) noLastEnd += std::to_string(255 - i) + (i < 255 ? "\r\n" : "");
    dir.Write("NOEND.TBL", noLastEnd);
    dir.Write("EMPTY.TBL", "");
    std::string huge;
    for (int i = 0; i < 256; ++i) huge += (i == 65 ? std::string("1e30") : std::to_string(i)) + "\r\n";
    dir.Write("HUGE.TBL", huge);
    struct Case { std::string path; TableStatus status; int line; };
    const Case cases[] = {
        {Data("SHORT.TBL"), TableStatus::WrongLength, 10},
        {Data("LONG.TBL"), TableStatus::WrongLength, 257},
        {Data("RANGE.TBL"), TableStatus::OutOfRange, 7},
        {dir.File("HUGE.TBL"), TableStatus::OutOfRange, 66},
        {Data("GARBAGE.SET"), TableStatus::WrongLength, 21},
        {dir.File("EMPTY.TBL"), TableStatus::WrongLength, 0},
        {Data("NONE.TBL"), TableStatus::Missing, 0},
    };
    for (const Case& c : cases) {
        XlatTable t = IdentityTable();
        TableRead r = ReadCodeTableFile(c.path, t);
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.line, c.line) << c.path;
        EXPECT_EQ(t, IdentityTable()) << c.path;
    }
    XlatTable t = IdentityTable();
    EXPECT_EQ(ReadCodeTableFile(dir.File("noend.tbl"), t).status, TableStatus::Ok) << "names match in any case";
    EXPECT_EQ(t[0], 255);
    EXPECT_EQ(t[255], 0);

    // Lines 0 to 254 are a whole table; entry 255 keeps what it held.
    std::string short255;
    for (int i = 0; i < 255; ++i) short255 += std::to_string(254 - i) + "\r\n";
    dir.Write("T255.TBL", short255);
    t = IdentityTable();
    t[255] = 77;
    EXPECT_EQ(ReadCodeTableFile(dir.File("T255.TBL"), t).status, TableStatus::Ok);
    EXPECT_EQ(t[0], 254);
    EXPECT_EQ(t[254], 0);
    EXPECT_EQ(t[255], 77);
}

}  // namespace
TEST(CodeTable, CommasSeparateEntriesOnlyWhereTheLayoutAllowsThem) {
    // The same 256 codes, entry k = 255 - k, laid out in several ways.
    auto codes = [](int from, int to, const std::string& sep) {
        // The separator goes between entries and not after the last: codes(0, 3, ",") is
        // "255,254,253".
        std::string text;
        for (int k = from; k < to; ++k) text += std::to_string(255 - k) + (k + 1 < to ? sep : "");
        return text;
    };
    std::string rows, trailing;
    for (int r = 0; r < 16; ++r) {
        rows += codes(r * 16, r * 16 + 16, ", ") + "\r\n";
        trailing += codes(r * 16, r * 16 + 16, ",") + ",\r\n";
    }
    struct Case {
        const char* what;
        std::string text;
        TableStatus oneByLine, commasToo;
        // A wrong length is given here as a count of codes, 257 even in a one-line file. A bad
        // code is given by its line: the last row has 300 in place of its final 0, so 16.
        int lineCommasToo;
    } cases[] = {
        {"sixteen rows of sixteen", rows, TableStatus::WrongLength, TableStatus::Ok, 0},
        {"a comma ending each row", trailing, TableStatus::WrongLength, TableStatus::Ok, 0},
        {"one line", codes(0, 256, ","), TableStatus::WrongLength, TableStatus::Ok, 0},
        {"one code a line", codes(0, 256, "\r\n"), TableStatus::Ok, TableStatus::Ok, 0},
        {"an empty item is a code", codes(0, 1, "") + ",," + codes(1, 256, ","), TableStatus::WrongLength,
         TableStatus::WrongLength, 257},
        {"one code too many", codes(0, 256, ",") + ",7", TableStatus::WrongLength, TableStatus::WrongLength, 257},
        {"a bad code names its line", rows.substr(0, rows.size() - 3) + "300\r\n", TableStatus::WrongLength,
         TableStatus::OutOfRange, 16},
    };
    platform::testing::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("T.TBL", c.text);
        XlatTable t = IdentityTable();
        EXPECT_EQ(ReadCodeTableFile(dir.File("T.TBL"), t).status, c.oneByLine);
        if (c.oneByLine != TableStatus::Ok) EXPECT_EQ(t, IdentityTable());
        t = IdentityTable();
        const TableRead r = ReadCodeTableFile(dir.File("T.TBL"), t, TableLayout::CommasToo);
        EXPECT_EQ(r.status, c.commasToo);
        if (c.commasToo != TableStatus::Ok) {
            EXPECT_EQ(r.line, c.lineCommasToo);
            EXPECT_EQ(t, IdentityTable());
            continue;
        }
        for (int k = 0; k < 256; ++k) ASSERT_EQ(t[static_cast<size_t>(k)], 255 - k) << k;
    }
}

}  // namespace term
