/*
 * Runs the atomic writer against real temporary folders and checks what the disk holds after
 * success, failure, abandonment and a killed process. Content passes from Open through Write to
 * Commit, and only Commit lets it take the place of the old file. ScopedWriteFailure makes writes
 * fail after a chosen number of bytes while it is in scope. Content written in WriteMode::Through
 * can also be continued with Resume, saved with KeepPart, or found later by RecoverPartialFiles.
 * Folder listings back up the content checks, since a forgotten temporary would show only there.
 */
#include "platform/atomic_file.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cerrno>
#include <cstring>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using platform::testing::TempFolder;

namespace {

// Hidden entries and folders are listed too, so a leftover cannot escape the comparisons by
// starting with a dot.
QStringList EntriesOf(const TempFolder& dir) {
    return QDir(QString::fromStdString(dir.Path())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The id of a process that has ended.
pid_t EndedProcess() {
    // The child leaves through _exit, which runs no exit handlers and flushes none of the output
    // buffers copied from the test process. Waiting for it collects the child, so its id no longer
    // belongs even to a zombie.
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(AtomicFile, FailedWritesLeaveTheOldFileAndNoTemporary) {
    const std::string old = "old content that must survive\r\n";
    const std::string small(3713, 'g');
    const std::string large(200000, 'n');  // more than one flush
    struct Case {
        const char* what;
        const std::string* content;
        // Bytes that still succeed before the failure. With 3713 bytes of content, 3712 lets
        // everything but the last byte through.
        long long failAfter;
        int error;
    } cases[] = {
        {"full disk at once", &small, 0, ENOSPC},
        {"full disk midway", &small, 1000, ENOSPC},
        {"full disk on the last byte", &small, 3712, ENOSPC},
        {"full disk after a flush", &large, 70000, ENOSPC},
        {"file-size limit", &large, 131072, EFBIG},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        dir.Write("f.geo", old);
        std::string error;
        {
            // The fault ends with this block, so the checks below read the folder under normal
            // conditions.
            ScopedWriteFailure fault(c.failAfter, c.error);
            EXPECT_FALSE(WriteFileAtomically(dir.File("f.geo"), *c.content, &error)) << c.what;
        }
        EXPECT_EQ(error, std::strerror(c.error)) << c.what;
        EXPECT_EQ(dir.Read("f.geo"), old) << c.what;
        EXPECT_EQ(EntriesOf(dir), QStringList{"f.geo"}) << c.what;
    }
}

TEST(AtomicFile, RefusesTargetsThatCannotBeReplaced) {
    TempFolder dir;
    QDir(QString::fromStdString(dir.Path())).mkpath("folder.nc");
    QDir(QString::fromStdString(dir.Path())).mkpath("locked");
    // Written before the folder becomes 0555. That mode still allows reading and searching, so the
    // content can be checked later, but no temporary can be created inside.
    dir.Write("locked/f.set", "kept");
    ::chmod(dir.File("locked").c_str(), 0555);
    // Its folder stays writable, and a rename needs write permission on the folder only. The
    // EACCES expected for this file therefore has to come from looking at the mode of the file
    // itself.
    dir.Write("ro.ini", "kept");
    ::chmod(dir.File("ro.ini").c_str(), 0444);
    struct Case {
        const char* name;
        int error;
    } cases[] = {
        {"folder.nc", EISDIR},
        {"locked/f.set", EACCES},
        {"locked/new.set", EACCES},
        {"ro.ini", EACCES},
        {"missing/f.txt", ENOENT},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(dir.File(c.name), "new", &error)) << c.name;
        EXPECT_EQ(error, std::strerror(c.error)) << c.name;
    }
    EXPECT_EQ(dir.Read("locked/f.set"), "kept");
    EXPECT_EQ(dir.Read("ro.ini"), "kept");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(dir.File("folder.nc"))).isDir());
    // The refused new.set must not have left an entry either. Write permission then returns to the
    // folder, so that its contents can be deleted again.
    EXPECT_EQ(QDir(QString::fromStdString(dir.File("locked"))).entryList(QDir::Files), QStringList{"f.set"});
    ::chmod(dir.File("locked").c_str(), 0755);
}

TEST(AtomicFile, StreamedContentReplacesOnlyOnCommit) {
    TempFolder dir;
    dir.Write("p.nc", "old program");
    ::chmod(dir.File("p.nc").c_str(), 0640);
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(dir.File("P.NC")));  // found whatever the case of its name
    std::string expected;
    // The lines add up to 328890 bytes, so the content is streamed in many pieces while the target
    // must still show the old program.
    for (int i = 0; i < 20000; ++i) {
        std::string line = "N" + std::to_string(i) + " G01 X1.5\r\n";
        ASSERT_TRUE(w.Write(line));
        expected += line;
    }
    EXPECT_EQ(dir.Read("p.nc"), "old program");
    ASSERT_TRUE(w.Commit()) << w.Error();
    EXPECT_EQ(dir.Read("p.nc"), expected);
    struct stat st {};
    ::stat(dir.File("p.nc").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the old file's permissions are kept
    // Opening P.NC replaced p.nc under its existing spelling, and no second name appeared.
    EXPECT_EQ(EntriesOf(dir), QStringList{"p.nc"});

    // A failure midway is sticky: the rest is refused and the commit keeps the old file.
    AtomicFileWriter failing;
    ASSERT_TRUE(failing.Open(dir.File("p.nc")));
    {
        ScopedWriteFailure fault(100000, ENOSPC);
        bool ok = true;
        // A line has 14 bytes, so 20000 of them would make 280000. The failure at 100000 therefore
        // falls inside the loop, which stops at the first refused write.
        for (int i = 0; i < 20000 && ok; ++i) ok = failing.Write("N1 G00 X0 Y0\r\n");
        EXPECT_FALSE(ok);
    }
    // The fault is already gone here, so this refusal comes from the state the writer remembers.
    // Error still gives the first cause after the later calls.
    EXPECT_FALSE(failing.Write("more"));
    EXPECT_FALSE(failing.Commit());
    EXPECT_EQ(failing.Error(), std::strerror(ENOSPC));
    EXPECT_EQ(dir.Read("p.nc"), expected);
    EXPECT_EQ(EntriesOf(dir), QStringList{"p.nc"});

    // Abandoned content leaves nothing behind.
    {
        AtomicFileWriter dropped;
        ASSERT_TRUE(dropped.Open(dir.File("q.nc")));
        dropped.Write("partial");
    }
    EXPECT_EQ(EntriesOf(dir), QStringList{"p.nc"});

    // A caller that has looked for the other spellings itself gets the name as it gave it.
    ASSERT_TRUE(WriteFileAtomically(dir.File("P.NC"), "new", nullptr, FileDurability::Scratch, PathSpelling::AsGiven));
    // The listing is sorted because the comparison depends on order. Both spellings can only exist
    // side by side on a case-sensitive file system.
    QStringList names = EntriesOf(dir);
    names.sort();
    EXPECT_EQ(names, (QStringList{"P.NC", "p.nc"}));
    EXPECT_EQ(dir.Read("P.NC"), "new");
    EXPECT_EQ(dir.Read("p.nc"), expected);
}

TEST(AtomicFile, StaleTemporariesOfThisProgramAreRemoved) {
    TempFolder dir;
    // A temporary is named after its target, then the owner mark, the process id, an optional
    // counter such as -3, and .tmp. Removal needs both this program's mark and the id of an ended
    // process.
    const std::string mine = "." + TemporaryOwner() + "~";
    const std::string gone = std::to_string(EndedProcess());
    // The parent of the test process serves as a foreign process that is still running.
    const std::string alive = std::to_string(::getppid());
    dir.Write("a.geo" + mine + gone + ".tmp", "interrupted save");
    dir.Write("b.geo" + mine + gone + "-3.tmp", "interrupted save");
    dir.Write("c.geo" + mine + alive + ".tmp", "a save under way");
    dir.Write("d.geo.otherprogram~" + gone + ".tmp", "another program's");
    dir.Write("e.geo", "a drawing");
    std::vector<std::string> removed = RemoveStaleTemporaries(dir.Path());
    // Sorted so that the check does not depend on the order in which the folder is read.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{"a.geo" + mine + gone + ".tmp", "b.geo" + mine + gone + "-3.tmp"}));
    EXPECT_EQ(EntriesOf(dir).size(), 3);

    dir.Write("POST-S-" + gone + "-1.$$$", "");
    dir.Write("POST-S-" + alive + "-1.$$$", "");
    // Here the process id is read right after the given prefix. Only the file of the ended process
    // goes, although both match the pattern.
    EXPECT_EQ(RemoveStaleProcessFiles(dir.Path(), "POST-S-*.$$$", "POST-S-"),
              std::vector<std::string>{"POST-S-" + gone + "-1.$$$"});
}

}  // namespace

TEST(AtomicFile, WrittenThroughContentOutlivesAKilledWriterAndIsRecovered) {
    TempFolder dir;
    dir.Write("O1.NC", "old program");
    dir.Write("O1.recovered.NC", "recovered before");
    // Sent below in 320 pieces of 128 bytes.
    const std::string arrived(40 * 1024, 'x');
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    if (child == 0) {
        AtomicFileWriter w;
        bool ok = w.Open(dir.File("O1.NC"), PathSpelling::AnyCase, WriteMode::Through);
        for (size_t at = 0; ok && at < arrived.size(); at += 128) ok = w.Write(arrived.substr(at, 128));
        char c = ok ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        // The child neither commits nor returns, so no destructor can tidy up before SIGKILL ends
        // it.
        for (;;) ::pause();
    }
    char c = 0;
    // Blocks until the child reports that its writes have returned. Killing it earlier could cut
    // the content short and make the size check depend on timing.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    // An empty leftover is only removed; a scratch temporary is no business of the recovery.
    const std::string mark = "." + TemporaryOwner() + "~" + std::to_string(child);
    dir.Write("O2.NC" + mark + "-1.part", "");
    dir.Write("O3.NC" + mark + ".tmp", "scratch");
    std::vector<RecoveredFile> found = RecoverPartialFiles(dir.Path());
    ASSERT_EQ(found.size(), 1u);
    // O1.recovered.NC is already taken, so the part gets the next free name and neither the
    // earlier recovery nor O1.NC is overwritten.
    EXPECT_EQ(found[0].path, dir.File("O1.recovered-2.NC"));
    EXPECT_EQ(found[0].target, dir.File("O1.NC"));
    EXPECT_EQ(found[0].size, static_cast<long long>(arrived.size()));
    EXPECT_EQ(dir.Read("O1.recovered-2.NC"), arrived);
    EXPECT_EQ(dir.Read("O1.NC"), "old program");
    QStringList names = EntriesOf(dir);
    names.sort();
    EXPECT_EQ(names, (QStringList{"O1.NC", "O1.recovered-2.NC", "O1.recovered.NC", ("O3.NC" + mark + ".tmp").c_str()}));
    // The new file of a run still going is not touched.
    dir.Write("O4.NC." + TemporaryOwner() + "~" + std::to_string(::getppid()) + ".part", "N1");
    // The id in this name belongs to the running parent process, so the file may still be growing.
    EXPECT_TRUE(RecoverPartialFiles(dir.Path()).empty());
}

TEST(AtomicFile, ResumeAfterAFullDiskWritesEachByteOnce) {
    TempFolder dir;
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(dir.File("cap.txt"), PathSpelling::AnyCase, WriteMode::Through));
    ASSERT_TRUE(w.Write(std::string(100, 'a')));
    std::string chunk;
    // The 256 byte values each occur once, so a byte repeated or skipped at the seam would show in
    // the final comparison.
    for (int i = 0; i < 256; ++i) chunk += static_cast<char>(i);
    {
        // The count starts here and leaves out the 100 bytes already written: 100 + 96 gives the
        // 196 reported below.
        ScopedWriteFailure fault(96, ENOSPC);
        EXPECT_FALSE(w.Write(chunk));
        EXPECT_EQ(w.Error(), std::strerror(ENOSPC));
        EXPECT_EQ(w.Written(), 196);
        EXPECT_FALSE(w.Resume());  // still full
    }
    // The writer has kept the 160 bytes that did not fit, so the caller must not pass the chunk
    // again. Resume brings the total to 196 + 160 = 356.
    ASSERT_TRUE(w.Resume());
    EXPECT_EQ(w.Written(), 356);
    ASSERT_TRUE(w.Commit());
    EXPECT_EQ(dir.Read("cap.txt"), std::string(100, 'a') + chunk);
}

TEST(AtomicFile, AWrittenThroughContentWhoseCommitFailsIsKeptAsItsRecoveredPart) {
    struct Case {
        const char* what;
        bool fullDisk;  // else the target has become a folder, so the rename fails
    } cases[] = {{"the disk filled before the end", true}, {"the rename was refused", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        dir.Write("cap.recovered.txt", "an older part");
        AtomicFileWriter w;
        ASSERT_TRUE(w.Open(dir.File("cap.txt"), PathSpelling::AnyCase, WriteMode::Through));
        ASSERT_TRUE(w.Write(std::string(100, 'a')));
        if (c.fullDisk) {
            // Ten of the fifty bytes get through, so the part kept below holds 100 + 10 bytes.
            ScopedWriteFailure fault(10, ENOSPC);
            EXPECT_FALSE(w.Write(std::string(50, 'b')));
            EXPECT_FALSE(w.Commit());
        } else {
            // The target turns into a folder only after Open, so the refusal is met at Commit,
            // with the content already complete.
            ASSERT_TRUE(QDir(QString::fromStdString(dir.Path())).mkpath("cap.txt/inside"));
            EXPECT_FALSE(w.Commit());
        }
        EXPECT_NE(w.Error(), "");
        const std::string kept = w.KeepPart();
        EXPECT_EQ(kept, dir.File("cap.recovered-2.txt"));
        EXPECT_EQ(dir.Read("cap.recovered-2.txt"), std::string(100, 'a') + (c.fullDisk ? std::string(10, 'b') : ""));
        EXPECT_EQ(dir.Read("cap.recovered.txt"), "an older part");
        // Once the part has its recovered name, the writer no longer has a temporary to report.
        EXPECT_TRUE(w.TemporaryPath().empty());
    }
    // A part that nothing reached leaves nothing behind, and the gathered writer keeps its
    // rule: a failed replace leaves no temporary.
    TempFolder dir;
    AtomicFileWriter through, gathered;
    ASSERT_TRUE(through.Open(dir.File("empty.txt"), PathSpelling::AnyCase, WriteMode::Through));
    EXPECT_EQ(through.KeepPart(), "");
    ASSERT_TRUE(gathered.Open(dir.File("g.txt")));
    ASSERT_TRUE(gathered.Write("gathered"));
    ASSERT_TRUE(QDir(QString::fromStdString(dir.Path())).mkpath("g.txt/inside"));
    EXPECT_FALSE(gathered.Commit());
    EXPECT_EQ(gathered.KeepPart(), "");
    // Only the folder made above remains: neither writer has left a file.
    EXPECT_EQ(EntriesOf(dir), QStringList{"g.txt"});
}
