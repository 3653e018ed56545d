#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "post/renumber.h"
#include "post/tests/post_fixture.h"
#include "post/tolpost_session.h"

#include <QDir>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace post::testing {
namespace {

QStringList FilesIn(const PostBench& bench) {
    QStringList names = QDir(QString::fromStdString(bench.folder.Path())).entryList(QDir::Files | QDir::Hidden);
    names.sort(Qt::CaseSensitive);
    return names;
}

// A run whose program cannot be written whole keeps the old program byte for byte and says
// why, in the table's words and the system's.
TEST(OutputFailure, OldProgramStaysAndTheRunFails) {
    const std::string oldProgram = "%\r\nN1 G00 X0 Y0 (the program the machine ran yesterday)\r\n%\r\n";
    struct Case {
        const char* what;
        long long failAfter;
        int error;
        const char* message;
    } cases[] = {
        {"full disk at once", 0, ENOSPC, "Disk Full (No space left on device)"},
        {"full disk midway", 100, ENOSPC, "Disk Full (No space left on device)"},
        {"file-size limit", 200, EFBIG, "Disk Full (File too large)"},
        {"device error", 50, EIO, "File I/O Error (Input/output error)"},
    };
    for (const auto& c : cases) {
        PostBench bench;
        bench.LoadPlainPost(ReadData("iso_burn.plain"));
        bench.folder.Write("out.nc", oldProgram);
        bench.ui.answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::No};  // overwrite; do not exit
        RunOutcome outcome;
        {
            platform::ScopedWriteFailure fault(c.failAfter, c.error);
            outcome = bench.Run(ReadData("burn_plate.pst"));
        }
        EXPECT_EQ(outcome.status, RunStatus::Failed) << c.what;
        EXPECT_FALSE(outcome.wroteOutput) << c.what;
        EXPECT_EQ(bench.Output(), oldProgram) << c.what;
        ASSERT_EQ(bench.ui.messages.size(), 2u) << c.what;
        EXPECT_EQ(bench.ui.messages[1].text,
                  std::string(c.message) + "\r\n[" + bench.folder.File("out.nc") + "]\r\nExit Program?")
            << c.what;
        EXPECT_EQ(StatusAfterRun(bench.state).find("incomplete"), std::string::npos) << c.what;
        EXPECT_NE(StatusAfterRun(bench.state).find(std::string("no NC file was written, ") + c.message),
                  std::string::npos)
            << StatusAfterRun(bench.state);
        EXPECT_EQ(FilesIn(bench), (QStringList{"TEST.CFG", "out.nc", "part.pst"})) << c.what;
    }
}

// Longer than one flush of the writer, so the disk fills while the run is still going.
std::string LongToolpath() {
    const std::string plate = ReadData("burn_plate.pst");
    const size_t cut = plate.find("40 10 0 0 0\r\n") + 13;
    std::string out = plate.substr(0, cut);
    for (int i = 0; i < 4000; ++i) out += "1\r\n41 20 0 0 500\r\n1\r\n0 10 20 0 0\r\n";
    return out + plate.substr(cut);
}

TEST(OutputFailure, FullDiskDuringALongRunStopsIt) {
    PostBench bench;
    bench.LoadPlainPost(ReadData("iso_burn.plain"));
    RunOutcome complete = bench.Run(LongToolpath());
    ASSERT_EQ(complete.status, RunStatus::Completed) << complete.detail;
    const std::string oldProgram = bench.Output();
    ASSERT_GT(oldProgram.size(), 100000u);
    const size_t linesOfAWholeRun = bench.host.shown.size();

    bench.host.shown.clear();
    bench.ui.answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::No};
    RunOutcome outcome;
    {
        platform::ScopedWriteFailure fault(30000, ENOSPC);
        outcome = bench.Run(LongToolpath());
    }
    EXPECT_EQ(outcome.status, RunStatus::Failed);
    EXPECT_LT(bench.host.shown.size(), linesOfAWholeRun);  // the run stopped at the failure
    EXPECT_EQ(bench.Output(), oldProgram);
    ASSERT_EQ(bench.ui.messages.size(), 2u);
    EXPECT_EQ(bench.ui.messages[1].text,
              "Disk Full (No space left on device)\r\n[" + bench.folder.File("out.nc") + "]\r\nExit Program?");
    EXPECT_EQ(FilesIn(bench), (QStringList{"TEST.CFG", "out.nc", "part.pst"}));
}

// The Cancel button, pressed while the run shows its lines. Each line takes a twentieth of a
// second of the host's clock, so the run passes events at every line.
class CancellingHost : public RecordingHost {
public:
    CancellingHost(platform::UiHost& ui, TolpostState& state, int afterCalls)
        : RecordingHost(ui), state_(state), left_(afterCalls) {
        SetClock(clock_);
    }
    void ShowLine(const std::string& line) override {
        RecordingHost::ShowLine(line);
        clock_.Advance(0.05);
    }
    void ProcessEvents() override {
        if (--left_ == 0) state_.CancelRequest = 1;
    }

private:
    TolpostState& state_;
    int left_;
    platform::VirtualClock clock_;
};

// Cancelling a run keeps the program that was there whole: the partial one never replaces
// it, and a first run that is cancelled leaves no program behind. The status line and the
// Comms question say which program the file is.
TEST(OutputFailure, CancelledRunKeepsTheOldProgram) {
    const std::string oldProgram = "%\r\nN1 G00 X0 Y0 (the program the machine ran yesterday)\r\n%\r\n";
    for (bool hadProgram : {true, false}) {
        SCOPED_TRACE(hadProgram ? "over an old program" : "first run");
        PostBench bench;
        bench.LoadPlainPost(ReadData("iso_burn.plain"));
        if (hadProgram) bench.folder.Write("out.nc", oldProgram);
        bench.folder.Write("part.pst", LongToolpath());
        bench.state.ToolFileUsed = bench.folder.File("part.pst");
        bench.ui.inputs.push_front(bench.folder.File("out.nc"));
        bench.ui.answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Yes};  // overwrite; cancel
        if (!hadProgram) bench.ui.answers.pop_front();
        CancellingHost host(bench.ui, bench.state, 50);
        RunOutcome outcome = RunPost(bench.state, bench.state.ToolFileUsed, host);
        EXPECT_EQ(outcome.status, RunStatus::Cancelled);
        EXPECT_FALSE(outcome.wroteOutput);
        EXPECT_GT(host.shown.size(), 10u);  // the run had written part of a program
        EXPECT_EQ(bench.ui.messages.back().text, "Cancel Processing");
        const std::string status = StatusAfterRun(bench.state);
        if (hadProgram) {
            EXPECT_EQ(bench.Output(), oldProgram);
            EXPECT_EQ(FilesIn(bench), (QStringList{"TEST.CFG", "out.nc", "part.pst"}));
            EXPECT_NE(status.find("cancelled: the NC file was kept as it was"), std::string::npos) << status;
            EXPECT_NE(CommsWarning(bench.state).find("is the one from before"), std::string::npos);
        } else {
            EXPECT_EQ(FilesIn(bench), (QStringList{"TEST.CFG", "part.pst"}));
            EXPECT_NE(status.find("cancelled: no NC file was written"), std::string::npos) << status;
            EXPECT_NE(CommsWarning(bench.state).find("was not written"), std::string::npos);
        }
        EXPECT_EQ(status.find("incomplete"), std::string::npos) << status;
    }
}

// A run cancelled after the output box was full says it was cancelled, not that the box
// could not show the program: there is no program to show.
TEST(OutputFailure, ACancelledLongRunSaysNothingOfTheDisplaySize) {
    PostBench bench;
    bench.LoadPlainPost(ReadData("iso_burn.plain"));
    bench.folder.Write("part.pst", LongToolpath());
    bench.state.ToolFileUsed = bench.folder.File("part.pst");
    bench.ui.inputs.push_front(bench.folder.File("out.nc"));
    bench.ui.answers = {platform::MsgAnswer::Yes};  // cancel
    CancellingHost host(bench.ui, bench.state, 3000);
    RunOutcome outcome = RunPost(bench.state, bench.state.ToolFileUsed, host);
    ASSERT_EQ(outcome.status, RunStatus::Cancelled);
    ASSERT_GE(bench.state.OutputByteCount, 48000);
    const std::string status = StatusAfterRun(bench.state);
    EXPECT_EQ(status, " out  (cancelled: no NC file was written)");
}

// A run that fails after the user agreed to replace a program (here the toolpath ends in an
// empty line: "Past End of File") keeps the old program byte for byte, whether the user goes
// on or ends the program; what the run wrote goes beside it under a name that says it is
// partial, and the status line names both.
TEST(OutputFailure, AFailedRunKeepsTheOldProgramAndPutsItsPartBeside) {
    const std::string oldProgram = "%\r\nN1 G00 X0 Y0 (the program the machine ran yesterday)\r\n%\r\n";
    for (platform::MsgAnswer exitProgram : {platform::MsgAnswer::No, platform::MsgAnswer::Yes}) {
        SCOPED_TRACE(exitProgram == platform::MsgAnswer::Yes ? "exit" : "go on");
        PostBench bench;
        bench.LoadPlainPost(ReadData("iso_burn.plain"));
        bench.folder.Write("out.nc", oldProgram);
        bench.folder.Write("out.partial.nc", "the part of an earlier failed run");
        bench.ui.answers = {platform::MsgAnswer::Yes, exitProgram};  // overwrite; exit?
        RunOutcome outcome = bench.Run(ReadData("burn_plate.pst") + "\r\n");
        EXPECT_EQ(outcome.status, RunStatus::Failed);
        EXPECT_EQ(outcome.exitProgram, exitProgram == platform::MsgAnswer::Yes);
        EXPECT_FALSE(outcome.wroteOutput);
        ASSERT_EQ(bench.ui.messages.size(), 2u);
        EXPECT_EQ(bench.ui.messages[1].text.rfind("101 Past End of File.", 0), 0u) << bench.ui.messages[1].text;
        EXPECT_EQ(bench.Output(), oldProgram);
        const std::string partial = bench.folder.Read("out.partial.nc");
        EXPECT_GT(partial.size(), 100u);
        EXPECT_EQ(ReadData("burn_plate.nc").rfind(partial.substr(0, 100), 0), 0u) << partial;
        EXPECT_EQ(outcome.partialPath, bench.folder.File("out.partial.nc"));
        EXPECT_EQ(FilesIn(bench), (QStringList{"TEST.CFG", "out.nc", "out.partial.nc", "part.pst"}));
        const std::string status = StatusAfterRun(bench.state);
        EXPECT_NE(status.find("failed: " + bench.folder.File("out.nc") + " was kept as it was, the part written is " +
                              bench.folder.File("out.partial.nc") + ", 101 Past End of File."),
                  std::string::npos)
            << status;
        EXPECT_NE(CommsWarning(bench.state).find("is the one from before"), std::string::npos);
    }
}

// A failed run over no old program (a new NC name) leaves nothing under that name either,
// whether the user ends the program or goes on: the part it wrote is kept as
// "<stem>.partial<ext>", and the status line says the program was not written.
TEST(OutputFailure, AFailedRunNeverLeavesAProgramUnderItsName) {
    const std::string plate = ReadData("burn_plate.pst");
    const size_t cut = plate.find("40 10 0 0 0\r\n") + 13;
    const struct {
        const char* what;
        std::string toolpath;
        const char* error;
    } cases[] = {
        {"a toolpath cut short", plate + "\r\n", "101 Past End of File."},
        {"a number too big to format", plate.substr(0, cut) + "1\r\n41 1000000 0 0 500\r\n" + plate.substr(cut),
         "115 Number too big to format."},
    };
    for (const auto& c : cases) {
        for (platform::MsgAnswer exitProgram : {platform::MsgAnswer::No, platform::MsgAnswer::Yes}) {
            SCOPED_TRACE(std::string(c.what) + (exitProgram == platform::MsgAnswer::Yes ? ", exit" : ", go on"));
            PostBench bench;
            bench.LoadPlainPost(ReadData("iso_burn.plain"));
            bench.ui.answers = {exitProgram, platform::MsgAnswer::No, platform::MsgAnswer::No};
            RunOutcome outcome = bench.Run(c.toolpath);
            EXPECT_EQ(outcome.status, RunStatus::Failed);
            EXPECT_EQ(outcome.exitProgram, exitProgram == platform::MsgAnswer::Yes);
            EXPECT_FALSE(outcome.wroteOutput);
            ASSERT_FALSE(bench.ui.messages.empty());
            EXPECT_EQ(bench.ui.messages[0].text.rfind(c.error, 0), 0u) << bench.ui.messages[0].text;
            EXPECT_EQ(FilesIn(bench), (QStringList{"TEST.CFG", "out.partial.nc", "part.pst"}));
            EXPECT_EQ(bench.Partial().rfind("(PLATE 1)\r\nN10G21\r\n", 0), 0u) << bench.Partial();
            EXPECT_EQ(outcome.partialPath, bench.folder.File("out.partial.nc"));
            const std::string status = StatusAfterRun(bench.state);
            EXPECT_NE(status.find("failed: " + bench.folder.File("out.nc") + " was not written, the part written is " +
                                  bench.folder.File("out.partial.nc") + ", " + c.error),
                      std::string::npos)
                << status;
            EXPECT_NE(CommsWarning(bench.state).find("was not written"), std::string::npos);
        }
    }
}

// A run killed at any moment after its program's temporary is made leaves a mark naming that
// folder, so that the next start looks there however far the user wrote from the usual
// folders: the mark is complete before the temporary exists. One inotify queue holds the
// events of both folders in the order they happened.
TEST(OutputFailure, TheWritingMarkNamesTheFolderBeforeTheTemporaryIsMade) {
    PostBench bench;
    bench.LoadPlainPost(ReadData("iso_burn.plain"));
    bench.folder.Write("part.pst", ReadData("burn_plate.pst"));
    platform::testing::TempFolder elsewhere;
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(fd, 0);
    const int marks = inotify_add_watch(fd, bench.folder.Path().c_str(), IN_MOVED_TO);
    const int programs = inotify_add_watch(fd, elsewhere.Path().c_str(), IN_CREATE);
    ASSERT_GE(marks, 0);
    ASSERT_GE(programs, 0);
    bench.state.ToolFileUsed = bench.folder.File("part.pst");
    bench.ui.inputs.push_front(elsewhere.File("out.nc"));
    RunOutcome outcome = RunPost(bench.state, bench.state.ToolFileUsed, bench.host);
    ASSERT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    std::vector<std::string> order;
    alignas(inotify_event) char buffer[64 * 1024];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        for (char* p = buffer; p < buffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            const std::string name = e->len ? e->name : "";
            if (e->wd == marks && name.rfind(WritingMarkStem, 0) == 0) order.push_back("mark");
            if (e->wd == programs && name.rfind("out.nc.", 0) == 0) order.push_back("temporary");
            p += sizeof(inotify_event) + e->len;
        }
    }
    ::close(fd);
    EXPECT_EQ(order, (std::vector<std::string>{"mark", "temporary"}));
    EXPECT_EQ(elsewhere.Read("out.nc"), ReadData("burn_plate.nc"));
}

TEST(OutputFailure, AFolderInPlaceOfTheProgramIsAPathError) {
    PostBench bench;
    bench.LoadPlainPost(ReadData("iso_burn.plain"));
    QDir(QString::fromStdString(bench.folder.Path())).mkpath("out.nc");
    bench.ui.answers = {platform::MsgAnswer::No};
    RunOutcome outcome = bench.Run(ReadData("burn_plate.pst"));
    EXPECT_EQ(outcome.status, RunStatus::Failed);
    EXPECT_FALSE(outcome.wroteOutput);
    ASSERT_EQ(bench.ui.messages.size(), 1u);
    EXPECT_EQ(bench.ui.messages[0].text,
              "Path Error (Is a directory)\r\n[" + bench.folder.File("out.nc") + "]\r\nExit Program?");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(bench.folder.File("out.nc"))).isDir());
}

TEST(OutputFailure, RenumberingOnAFullDiskKeepsTheSource) {
    PostBench bench;
    const std::string program = "N1 G00 X0\r\nN2 G01 X1\r\nN3 M30\r\n";
    bench.folder.Write("prog.nc", program);
    {
        platform::ScopedWriteFailure fault(12, ENOSPC);
        EXPECT_FALSE(RenumberNcFile(bench.state, bench.folder.File("prog.nc"), {10, 10, 0, false}, bench.host));
    }
    EXPECT_EQ(bench.folder.Read("prog.nc"), program);
    ASSERT_EQ(bench.ui.messages.size(), 1u);
    EXPECT_EQ(bench.ui.messages[0].text, "Error  61 (No space left on device)");
    EXPECT_EQ(FilesIn(bench), QStringList{"prog.nc"});
}

TEST(OutputFailure, StartRemovesWhatAnInterruptedRunLeft) {
    PostBench bench;
    const std::string gone = "999999999";  // above the largest process id the system gives
    bench.folder.Write("plate.nc." + platform::TemporaryOwner() + "~" + gone + ".tmp", "half a program");
    bench.folder.Write("plate.nc.part-" + gone + "-2", "half a program");
    bench.folder.Write("POST-S-" + gone + "-2.$$$", "stored subroutine");
    // A run killed while it wrote into a folder of the user's choice left its mark here.
    platform::testing::TempFolder chosen;
    chosen.Write("O1234.nc." + platform::TemporaryOwner() + "~" + gone + ".tmp", "half a program");
    chosen.Write("O1234.nc", "kept too");
    bench.folder.Write("POST-W-" + gone + "-1.$$$", chosen.Path());
    bench.folder.Write("plate.nc", "kept");
    bench.folder.Write("Tolmara 2000.INI", "[PostProcessor]\r\n");
    ASSERT_TRUE(StartTolpost(bench.state, bench.host, bench.folder.Path(), ""));
    EXPECT_EQ(FilesIn(bench), (QStringList{"Tolmara 2000.INI", "plate.nc"}));
    EXPECT_EQ(platform::ListFiles(chosen.Path(), "*"), std::vector<std::string>{"O1234.nc"});
}

}  // namespace
}  // namespace post::testing
