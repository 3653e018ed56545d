#include "edit/editor/temp_files.h"

#include "edit/editor/document_files.h"
#include "edit/editor/toledit_messages.h"
#include "platform/atomic_file.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace toledit {
namespace {

using platform::testing::TempFolder;
namespace fs = std::filesystem;

// The id of a process that has ended.
long GoneProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::string Temporary(const std::string& target, long pid) {
    return target + "." + platform::TemporaryOwner() + "~" + std::to_string(pid) + ".tmp";
}

// A killed copy's folder goes at the next start, with the post text it held; a live copy's
// stays, and so does anything that only looks like one (another name, a link).
TEST(TempFiles, DeadCopiesFoldersGoAndOwnFolderIsTheUsersAlone) {
    TempFolder base;
    const long gone = GoneProcess();
    const std::string dead = "toledit-" + std::to_string(gone) + "-abc123";
    fs::create_directories(base.File(dead + "/inner"));
    base.Write(dead + "/~POST.TMP", "[Post]\r\nSECRET=1\r\n");
    const std::string live = "toledit-" + std::to_string(::getppid()) + "-def456";
    fs::create_directory(base.File(live));
    fs::create_directory(base.File("toledit-XYZ"));
    fs::create_directory(base.File("elsewhere"));
    fs::create_directory_symlink(base.File("elsewhere"), base.File("toledit-" + std::to_string(gone) + "-link"));

    OwnTempFolder own(base.Path());
    ASSERT_FALSE(own.Path().empty());
    struct stat info {};
    ASSERT_EQ(::stat(own.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "readable by the user alone";
    EXPECT_EQ(fs::path(own.Path()).filename().string().rfind("toledit-" + std::to_string(::getpid()) + "-", 0), 0u);

    EXPECT_EQ(RemoveDeadTempFolders(base.Path()), std::vector<std::string>{dead});
    EXPECT_FALSE(fs::exists(base.File(dead)));
    for (const std::string& kept : {live, std::string("toledit-XYZ"), std::string("elsewhere")})
        EXPECT_TRUE(fs::is_directory(base.File(kept))) << kept;
    EXPECT_TRUE(fs::is_symlink(base.File("toledit-" + std::to_string(gone) + "-link")));
    EXPECT_TRUE(fs::is_directory(own.Path())) << "this run's own folder is no dead copy's";
    const std::string ownPath = own.Path();
    {
        OwnTempFolder second(base.Path());
        EXPECT_NE(second.Path(), ownPath);
    }
}

// A save killed midway leaves its note; the next start clears that save's temporaries in the
// folder of its file, wherever the file was, and the note. A save that ends takes its note.
TEST(TempFiles, AKilledSavesTemporariesGoAtTheNextStart) {
    TempFolder notes, programs, other;
    const long gone = GoneProcess();
    programs.Write(Temporary("P.NC", gone), "half a progr");
    programs.Write(Temporary("P.BAK", gone), "half a backup");
    programs.Write(Temporary("LIVE.NC", ::getppid()), "a live copy's save");
    other.Write(Temporary("Q.NC", gone), "not noted");
    notes.Write("toledit-save-" + std::to_string(gone) + "-1.note", programs.Path() + "\n");
    notes.Write("toledit-save-" + std::to_string(::getppid()) + "-1.note", other.Path() + "\n");

    EXPECT_EQ(ClearKilledSaves(notes.Path()), std::vector<std::string>{programs.Path()});
    EXPECT_FALSE(fs::exists(programs.File(Temporary("P.NC", gone))));
    EXPECT_FALSE(fs::exists(programs.File(Temporary("P.BAK", gone))));
    EXPECT_TRUE(fs::exists(programs.File(Temporary("LIVE.NC", ::getppid()))));
    EXPECT_TRUE(fs::exists(other.File(Temporary("Q.NC", gone)))) << "a live copy's note is left alone";
    EXPECT_FALSE(fs::exists(notes.File("toledit-save-" + std::to_string(gone) + "-1.note")));

    // The note stands while the save runs, names its file's folder, and goes with it.
    std::string noted;
    {
        SaveNote note(notes.Path(), {programs.Path()});
        ASSERT_FALSE(note.NotePath().empty());
        noted = note.NotePath();
        EXPECT_EQ(notes.Read(fs::path(noted).filename().string()), fs::path(programs.Path()).lexically_normal().string() + "\n");
        EXPECT_TRUE(ClearKilledSaves(notes.Path()).empty()) << "this run's own save is under way";
    }
    EXPECT_FALSE(fs::exists(noted));
    suite::MessageTable messages = MakeMessageTable();
    platform::testing::ScriptedUiHost ui;
    ByteDocument doc("G0\r\n");
    SaveRequest request{programs.File("S.NC"), "Untitled"};
    request.noteFolder = notes.File("store");
    ASSERT_EQ(SaveDocumentFile(request, doc, ui, messages), SaveOutcome::Saved);
    EXPECT_TRUE(fs::is_empty(notes.File("store"))) << "a save that ended leaves no note";
}

// A copy killed in the middle of a save stays a zombie until its parent collects it, and a
// start in that time takes what it left as a dead copy's: its own folder, its save's note and
// the save's temporary go, and the program it was saving keeps its old bytes.
TEST(TempFiles, ACopyKilledMidSaveIsDeadWhileStillAZombie) {
    TempFolder base, notes, programs;
    programs.Write("BIG.NC", "old program\r\n");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        OwnTempFolder own(base.Path());
        std::ofstream(own.Path() + "/~POST.TMP") << "[Post]\r\n";
        SaveNote note(notes.Path(), {programs.Path()});
        platform::AtomicFileWriter writer;
        bool ok = !own.Path().empty() && !note.NotePath().empty() && writer.Open(programs.File("BIG.NC"));
        ok = ok && writer.Write(std::string(1 << 20, 'x'));
        const char c = ok ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        for (;;) ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(c, 'y');
    ::kill(child, SIGKILL);
    // Not collected: the killed copy is a zombie now, as it is after a kill until its parent
    // takes notice.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    ASSERT_EQ(::kill(child, 0), 0) << "a zombie still answers a signal test";
    ASSERT_EQ(std::distance(fs::directory_iterator(programs.Path()), fs::directory_iterator()), 2)
        << "the save's temporary stands beside its program";

    EXPECT_EQ(ClearKilledSaves(notes.Path()).size(), 1u);
    EXPECT_EQ(RemoveDeadTempFolders(base.Path()).size(), 1u);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(fs::is_empty(base.Path())) << "the killed copy's folder is left";
    EXPECT_TRUE(fs::is_empty(notes.Path())) << "the killed save's note is left";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(programs.Path())) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"BIG.NC"}) << "the killed save's temporary is left";
    EXPECT_EQ(programs.Read("BIG.NC"), "old program\r\n");
}

}  // namespace
}  // namespace toledit
