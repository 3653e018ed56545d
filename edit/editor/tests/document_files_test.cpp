#include "edit/editor/document_files.h"
#include "edit/editor/nc_file.h"
#include "edit/editor/toledit_messages.h"
#include "edit/tools/post_config_codec.h"
#include "platform/file_lookup.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/atomic_file.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace toledit {
namespace {

using platform::MsgAnswer;
using platform::testing::ScriptedUiHost;
using platform::testing::TempFolder;

std::string AllBytes() {
    std::string s;
    for (int c = 0; c < 256; ++c) s.push_back(static_cast<char>(c));
    return s;
}

std::string LargeProgram() {
    std::string s;
    for (int n = 1; s.size() <= 65536; ++n) s += "N" + std::to_string(n) + " G01 X1.5 Y-2.25\r\n";
    return s;
}

struct RoundTrip {
    const char* name;
    std::string bytes;
};

// Open, then save without an edit: the file on disk is the same bytes, and the backup holds
// the previous file.
TEST(DocumentFiles, UneditedSaveIsByteIdentical) {
    const RoundTrip cases[] = {
        {"crlf", "%\r\nO1000\r\nG00 X0\r\n%\r\n"},
        {"lf", "%\nO1000\nG00 X0\n%\n"},
        {"cr", "%\rO1000\rG00 X0\r%\r"},
        {"mixed", "%\r\nO1\nG0\rX1\n\r%"},
        {"nul leader", std::string(40, '\0') + "%\r\nG0\r\n%\r\n" + std::string(40, '\0')},
        {"bytes 128-255 and every control", AllBytes() + AllBytes()},
        {"no final line end", "G01 X1\r\nM30"},
        {"empty", ""},
        {"over 65536 bytes", LargeProgram()},
        {"many pieces of every byte", [] {
             std::string s;
             while (s.size() < 400000) s += AllBytes();
             return s;
         }()},
    };
    suite::MessageTable messages = MakeMessageTable();
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        dir.Write("PART.M01", c.bytes);
        ScriptedUiHost ui;
        auto opened = OpenDocumentFile(dir.File("PART.M01"), ui, messages);
        ASSERT_TRUE(opened);
        ByteDocument doc(opened->bytes);
        SaveRequest request{dir.File("PART.M01"), dir.File("PART.M01")};
        ASSERT_EQ(SaveDocumentFile(request, doc, ui, messages), SaveOutcome::Saved);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(dir.Read("PART.M01"), c.bytes);
        EXPECT_EQ(dir.Read("PART.BAK"), c.bytes);
    }
}

TEST(DocumentFiles, BackupNameIsTheFileNameUpToItsFirstDot) {
    EXPECT_EQ(BackupPath("/cnc/jobs.2024/PART.M01"), "/cnc/jobs.2024/PART.BAK");
    EXPECT_EQ(BackupPath("/cnc/part.tar.nc"), "/cnc/part.BAK");
    EXPECT_EQ(BackupPath("C:\\cnc.x\\PART"), "C:\\cnc.x\\PART.BAK");
    EXPECT_EQ(BackupPath("PART"), "PART.BAK");
}

TEST(DocumentFiles, SaveReplacesAnOlderBackupWithThePreviousFile) {
    TempFolder dir;
    dir.Write("A.NC", "old");
    dir.Write("A.BAK", "older");
    ScriptedUiHost ui;
    suite::MessageTable messages = MakeMessageTable();
    ByteDocument doc("new");
    SaveRequest request{dir.File("A.NC"), dir.File("A.NC")};
    ASSERT_EQ(SaveDocumentFile(request, doc, ui, messages), SaveOutcome::Saved);
    EXPECT_EQ(dir.Read("A.NC"), "new");
    EXPECT_EQ(dir.Read("A.BAK"), "old");
}

TEST(DocumentFiles, UnopenableInputIsReportedAndOpensNothing) {
    TempFolder dir;
    std::filesystem::create_directory(dir.File("FOLDER.NC"));
    suite::MessageTable messages = MakeMessageTable();
    // The path is named in the user's own letters.
    const struct {
        std::string path, shown;
    } cases[] = {{dir.File("MISSING.NC"), dir.File("MISSING.NC")},
                 {dir.File("FOLDER.NC"), dir.File("FOLDER.NC")},
                 {dir.File("Blech \xC3\xA4\xC3\xB6\xC3\xBC.NC"), dir.File("Blech \xE4\xF6\xFC.NC")}};
    for (const auto& c : cases) {
        ScriptedUiHost ui;
        EXPECT_FALSE(OpenDocumentFile(c.path, ui, messages));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Can't open file: " + c.shown);
    }
}

TEST(DocumentFiles, BinaryGarbageOpensAndSavesAsItsBytes) {
    TempFolder dir;
    std::string garbage;
    unsigned x = 12345;
    for (int i = 0; i < 5000; ++i) garbage.push_back(static_cast<char>((x = x * 1103515245 + 12345) >> 16));
    dir.Write("JUNK.BIN", garbage);
    ScriptedUiHost ui;
    suite::MessageTable messages = MakeMessageTable();
    auto opened = OpenDocumentFile(dir.File("JUNK.BIN"), ui, messages);
    ASSERT_TRUE(opened);
    ByteDocument doc(opened->bytes);
    SaveRequest request{dir.File("JUNK2.BIN"), "Untitled"};
    ASSERT_EQ(SaveDocumentFile(request, doc, ui, messages), SaveOutcome::Saved);
    EXPECT_EQ(dir.Read("JUNK2.BIN"), garbage);
}

TEST(DocumentFiles, ReadOnlySaveIsRefusedAndChangesNothing) {
    TempFolder dir;
    dir.Write("RO.NC", "disk");
    std::filesystem::permissions(dir.File("RO.NC"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    suite::MessageTable messages = MakeMessageTable();
    ScriptedUiHost ui;
    auto opened = OpenDocumentFile(dir.File("RO.NC"), ui, messages);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->readOnly);
    ByteDocument doc(opened->bytes);
    doc.Insert(0, "edited ");
    const std::string caption = ReadOnlyCaption(dir.File("RO.NC"), messages);
    // As a read-only document over its own name, and as a plain save onto a read-only file.
    for (bool saveEnabled : {false, true}) {
        SaveRequest request{dir.File("RO.NC"), caption, saveEnabled};
        ui.messages.clear();
        EXPECT_EQ(SaveDocumentFile(request, doc, ui, messages), SaveOutcome::Refused);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "File is Read Only");
        EXPECT_EQ(ui.messages[0].title, "Error");
        EXPECT_EQ(dir.Read("RO.NC"), "disk");
        EXPECT_FALSE(std::filesystem::exists(dir.File("RO.BAK")));
    }
    EXPECT_EQ(doc.Bytes(), "edited disk") << "the text stays for a save under another name";
    SaveRequest elsewhere{dir.File("RW.NC"), caption, false};
    EXPECT_EQ(SaveDocumentFile(elsewhere, doc, ui, messages), SaveOutcome::Saved);
    EXPECT_EQ(dir.Read("RW.NC"), "edited disk");
}

TEST(DocumentFiles, EasyViewTextAsksHowToSave) {
    const std::string layout = "\xFF\tG1<0>\r\n\xFF\tM30";
    struct Case {
        platform::MsgAnswer answer;
        SaveOutcome outcome;
        std::string onDisk;
    } cases[] = {
        {platform::MsgAnswer::Yes, SaveOutcome::Saved, "G1<0>\r\nM30"},
        {platform::MsgAnswer::No, SaveOutcome::Saved, std::string("G1\0\r\nM30", 8)},
        {platform::MsgAnswer::Cancel, SaveOutcome::Refused, "old"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        dir.Write("P.NC", "old");
        suite::MessageTable messages = MakeMessageTable();
        ScriptedUiHost ui;
        ui.answers.push_back(c.answer);
        const ByteDocument doc(layout);
        SaveRequest request{dir.File("P.NC"), dir.File("P.NC")};
        request.easyViewLayout = true;
        EXPECT_EQ(SaveDocumentFile(request, doc, ui, messages), c.outcome);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Save with EasyView Format");
        EXPECT_EQ(ui.messages[0].title, "Convert to Spaces");
        EXPECT_EQ(dir.Read("P.NC"), c.onDisk);
        EXPECT_EQ(std::filesystem::exists(dir.File("P.BAK")), c.outcome == SaveOutcome::Saved);
        EXPECT_EQ(doc.Bytes(), layout);
    }
}

// A 255 before a tab in a file as it was opened (here a binary) is no Easy View layout: the
// save asks nothing and writes the bytes as they are.
TEST(DocumentFiles, EasyViewMarkFromTheFileIsSavedAsItIs) {
    TempFolder dir;
    const std::string binary = std::string("\x7F" "ELF\x02\x01\x01\0\xFF\t<12>\0\0", 15) + AllBytes();
    dir.Write("a.out", binary);
    suite::MessageTable messages = MakeMessageTable();
    ScriptedUiHost ui;
    const ByteDocument doc(binary);
    SaveRequest request{dir.File("a.out"), dir.File("a.out")};
    EXPECT_EQ(SaveDocumentFile(request, doc, ui, messages), SaveOutcome::Saved);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(dir.Read("a.out"), binary);
}

TEST(DocumentFiles, SavePathRules) {
    TempFolder dir;
    suite::MessageTable messages = MakeMessageTable();
    ByteDocument doc("G0");
    for (const char* refused : {"PROG.EXE", "prog.com", "a.nc.Com"}) {
        SCOPED_TRACE(refused);
        ScriptedUiHost ui;
        SaveRequest request{dir.File(refused), "Untitled"};
        EXPECT_EQ(SaveDocumentFile(request, doc, ui, messages), SaveOutcome::Refused);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Can't Save Executable Files!\r\nNulls were Replaced with Character [248]");
        EXPECT_FALSE(std::filesystem::exists(dir.File(refused)));
    }
    // Only the file's own extension counts: a folder named like a program, or ".exe" inside
    // a name, holds NC programs like any other.
    std::filesystem::create_directory(dir.File("shop.com"));
    for (const char* allowed : {"shop.com/p.nc", "a.Exe.nc", "x.comment", "COM"}) {
        SCOPED_TRACE(allowed);
        ScriptedUiHost ui;
        SaveRequest request{dir.File(allowed), "Untitled"};
        EXPECT_EQ(SaveDocumentFile(request, doc, ui, messages), SaveOutcome::Saved);
        EXPECT_EQ(dir.Read(allowed), "G0");
    }
    ScriptedUiHost ui;
    SaveRequest untitled{dir.File("Untitled:3"), "Untitled:3"};
    ASSERT_EQ(SaveDocumentFile(untitled, doc, ui, messages), SaveOutcome::Saved);
    EXPECT_EQ(untitled.path, dir.File("Untitled_3"));
    EXPECT_EQ(dir.Read("Untitled_3"), "G0");
}

TEST(DocumentFiles, FailedWriteKeepsTheFileAndTellsWhy) {
    TempFolder dir;
    suite::MessageTable messages = MakeMessageTable();
    ByteDocument doc("G0");
    ScriptedUiHost ui;
    SaveRequest request{dir.File("NO/SUCH/FOLDER/A.NC"), "Untitled"};
    EXPECT_EQ(SaveDocumentFile(request, doc, ui, messages), SaveOutcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("File: " + dir.File("NO/SUCH/FOLDER/A.NC") + "\r\n", 0), 0u)
        << ui.messages[0].text;
    EXPECT_EQ(ui.messages[0].title, "Toledit");

    // A full disk: the box names the file and gives the system's reason.
    dir.Write("B.NC", "OLD");
    SaveRequest full{dir.File("B.NC"), dir.File("B.NC")};
    {
        platform::ScopedWriteFailure noSpace(0, ENOSPC);
        EXPECT_EQ(SaveDocumentFile(full, doc, ui, messages), SaveOutcome::Failed);
    }
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "File: " + dir.File("B.NC") + "\r\n" + platform::SystemErrorText(ENOSPC));
    EXPECT_EQ(dir.Read("B.NC"), "OLD");

    // The disk fills while a long program goes out piece by piece: the old file stays whole.
    const ByteDocument large(LargeProgram() + LargeProgram() + LargeProgram());
    {
        platform::ScopedWriteFailure noSpace(150000, ENOSPC);
        EXPECT_EQ(SaveDocumentFile(full, large, ui, messages), SaveOutcome::Failed);
    }
    EXPECT_EQ(dir.Read("B.NC"), "OLD");
}

// A file changed on disk since the window read or wrote it is not written over unasked.
TEST(DocumentFiles, SaveOverAFileChangedOnDiskAsks) {
    TempFolder dir;
    suite::MessageTable messages = MakeMessageTable();
    ByteDocument doc("MINE");
    struct Case {
        MsgAnswer answer;
        SaveOutcome outcome;
        const char* onDisk;
    } cases[] = {
        {MsgAnswer::Cancel, SaveOutcome::Refused, "THEIRS"},
        {MsgAnswer::No, SaveOutcome::Reload, "THEIRS"},
        {MsgAnswer::Yes, SaveOutcome::Saved, "MINE"},
    };
    for (const Case& c : cases) {
        dir.Write("P.NC", "OLD");
        const DiskStamp known = StampFile(dir.File("P.NC"), "OLD");
        dir.Write("P.NC", "THEIRS");
        ScriptedUiHost ui;
        ui.answers = {c.answer};
        SaveRequest request{dir.File("P.NC"), dir.File("P.NC")};
        request.known = known;
        EXPECT_EQ(SaveDocumentFile(request, doc, ui, messages), c.outcome);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].buttons, platform::MsgButtons::YesNoCancel);
        EXPECT_EQ(dir.Read("P.NC"), c.onDisk);
    }
    // Unchanged, or only touched: no question.
    dir.Write("Q.NC", "OLD");
    SaveRequest same{dir.File("Q.NC"), dir.File("Q.NC")};
    same.known = StampFile(dir.File("Q.NC"), "OLD");
    same.known->modified -= 1;
    ScriptedUiHost quiet;
    EXPECT_EQ(SaveDocumentFile(same, doc, quiet, messages), SaveOutcome::Saved);
    EXPECT_TRUE(quiet.messages.empty());
    EXPECT_EQ(same.written.hash, StampFile(dir.File("Q.NC"), "MINE").hash);

    // A long program written from its pieces and only touched since is still the same file,
    // however differently the pieces and the file's reads split its bytes; one byte changed is not.
    std::string longer = LargeProgram() + LargeProgram() + LargeProgram() + "X";
    const ByteDocument pieces(longer);
    SaveRequest first{dir.File("L.NC"), dir.File("L.NC")};
    ASSERT_EQ(SaveDocumentFile(first, pieces, quiet, messages), SaveOutcome::Saved);
    for (const bool changed : {false, true}) {
        if (changed) longer[100000] = 'Y';
        dir.Write("L.NC", longer);
        DiskStamp known = first.written;
        known.modified -= 1;
        EXPECT_EQ(ChangedOnDisk(dir.File("L.NC"), known), changed);
    }
    EXPECT_TRUE(quiet.messages.empty());
}

TEST(ToleditMessages, BuiltInTextsAndLanguageFile) {
    TempFolder dir;
    dir.Write("Tolmara 2000.RC", "3559 \"Editor X\"\r\n3501 no quote\r\n3502 \"\r\n3694 \"late\"\r\n3503 \"never\"\r\n");
    suite::MessageTable messages = MakeMessageTable();
    EXPECT_EQ(messages[59], "Tolmara 2000 Editor ");
    EXPECT_EQ(messages[193], "Remove Comments");
    EXPECT_EQ(messages[82], "");
    ApplyToleditLanguage(dir.Path(), "Tolmara 2000", messages);
    EXPECT_EQ(messages[59], "Editor X");
    EXPECT_EQ(messages[1], "&12 Point");
    EXPECT_EQ(messages[2], "&6 Point");
    EXPECT_EQ(messages[3], "&9 Point") << "reading ends at the first id above 3693";
}

TEST(DocumentFiles, CommandLineIsOnePathWithAnOptionalPostMode) {
    struct Case {
        const char* text;
        const char* path;
        bool post;
    } cases[] = {
        {"/cnc/My Part.NC", "/cnc/My Part.NC", false},
        {"\"a.nc\" b.nc", "\"a.nc\" b.nc", false},
        {"/posts/MILL.CFG /C", "/posts/MILL.CFG", true},
        {"/posts/MILL.CFG/C", "/posts/MILL.CFG", true},
        {"/posts/MILL.CFG /c", "/posts/MILL.CFG /c", false},
        {"/CNC/Part.NC", "/CNC/Part.NC", false},
        {"/CNC/Posts/MILL.CFG/C", "/CNC/Posts/MILL.CFG", true},
        {"/CNC/MILL.CFG /C ", "/CNC/MILL.CFG", true},
    };
    for (const Case& c : cases) {
        CommandLine line = ParseCommandLine(c.text);
        EXPECT_EQ(line.path, c.path) << c.text;
        EXPECT_EQ(line.postConfig, c.post) << c.text;
    }
}

TEST(DocumentFiles, PostModeSaveWritesThePostBackAndAnUneditedRoundTripIsTheIdentity) {
    TempFolder dir;
    std::string post;
    ASSERT_TRUE(platform::ReadFileBytes(std::string(TOLMARA_DIST_DIR) + "/Posts/ISO Burn.CFG", post));
    dir.Write("MILL.CFG", post);
    ASSERT_TRUE(edit_tools::ConfigToText(dir.File("MILL.CFG"), dir.File("POST.TMP")));
    suite::MessageTable messages = MakeMessageTable();
    ScriptedUiHost ui;
    auto opened = OpenDocumentFile(dir.File("POST.TMP"), ui, messages);
    ASSERT_TRUE(opened);
    ByteDocument doc(opened->bytes);
    SaveRequest request{dir.File("POST.TMP"), dir.File("POST.TMP"), true, dir.File("MILL.CFG")};
    ASSERT_EQ(SaveDocumentFile(request, doc, ui, messages), SaveOutcome::Saved);
    EXPECT_EQ(dir.Read("MILL.CFG"), post);
    // A labelled text that no longer converts leaves the post as it was and says why.
    doc.Insert(0, "\xE9");
    EXPECT_EQ(SaveDocumentFile(request, doc, ui, messages), SaveOutcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Toledit");
    EXPECT_EQ(dir.Read("MILL.CFG"), post);
}

}  // namespace
}  // namespace toledit
