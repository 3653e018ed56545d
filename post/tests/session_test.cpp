/*
 * Takes a session from start-up to its status text: StartTolpost picks up the remembered post and
 * toolpath, StartRun writes the program, and StatusAfterRun reports on the same state. Each test
 * builds its own Installation, changes files in it before StartTolpost where needed, and queues
 * the answers for the scripted UI before StartRun asks for them.
 */
#include "post/tests/post_fixture.h"
#include "platform/file_lookup.h"
#include "platform/ui/qt_ui_host.h"
#include "post/tolpost_session.h"

#include <QDir>

namespace post::testing {
namespace {

// A program folder with one post, one toolpath and an INI that remembers both by paths relative to
// that folder.
struct Installation {
    PostBench bench;
    Installation() {
        QDir(QString::fromStdString(bench.folder.Path())).mkpath("Posts");
        QDir(QString::fromStdString(bench.folder.Path())).mkpath("Pst");
        std::string stored;
        // The post has to be in its stored form for the loader, whereas the toolpath is written as
        // plain text.
        edit_tools::ScramblePost(ReadData("iso_burn.plain"), stored);
        bench.folder.Write("Posts/ISO.CFG", stored);
        bench.folder.Write("Pst/plate.pst", ReadData("burn_plate.pst"));
        bench.folder.Write("Tolmara 2000.INI", "[PostProcessor]\r\nToolFileUsed=Pst/plate.pst\r\nPostProcessorUsed=Posts/ISO.CFG\r\n");
    }
    // Reads through a new SuiteIni on the file instead of the session's own, so a test sees what
    // was saved.
    std::string Ini(const std::string& key) const {
        return suite::SuiteIni(bench.folder.File("Tolmara 2000.INI")).ReadIni("PostProcessor", key);
    }
};

TEST(Session, StartsWithTheRememberedPostAndToolpath) {
    Installation inst;
    TolpostState& state = inst.bench.state;
    ASSERT_TRUE(StartTolpost(state, inst.bench.host, inst.bench.folder.Path(), ""));
    EXPECT_FALSE(state.Post.PostReloadNeeded);
    EXPECT_TRUE(StartAllowed(state));
    inst.bench.ui.inputs.push_back(inst.bench.folder.File("Pst/plate.nc"));
    RunOutcome outcome = StartRun(state, inst.bench.host);
    EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    EXPECT_EQ(inst.bench.folder.Read("Pst/plate.nc"), ReadData("burn_plate.nc"));
    ASSERT_EQ(inst.bench.ui.fileChoices.size(), 1u);
    // The dialog opens in the toolpath's folder and offers its name with the extension changed:
    // plate.pst gives plate.nc.
    EXPECT_EQ(inst.bench.ui.fileChoices[0].folder, inst.bench.folder.File("Pst/"));
    EXPECT_EQ(inst.bench.ui.fileChoices[0].defaultName, "plate.nc");
    EXPECT_EQ(StatusAfterRun(state), " plate  [" + std::to_string(ReadData("burn_plate.nc").size()) + " bytes]");
    // The remembered relative path is still held as it was, although the run has opened the file
    // and the dialog was given a full folder.
    EXPECT_EQ(state.ToolFileUsed, "Pst/plate.pst");
}

TEST(Session, CommandLineAndDroppedFilesSelect) {
    Installation inst;
    TolpostState& state = inst.bench.state;
    std::string post = inst.bench.folder.File("Posts/ISO.CFG");
    // The path comes in quotes, as on a command line, and is kept without them. Only the post's
    // INI entry changes; the toolpath's stays relative.
    ASSERT_TRUE(StartTolpost(state, inst.bench.host, inst.bench.folder.Path(), "\"" + post + "\""));
    EXPECT_EQ(state.PostProcessorUsed, post);
    EXPECT_EQ(inst.Ini("PostProcessorUsed"), post);
    EXPECT_EQ(inst.Ini("ToolFileUsed"), "Pst/plate.pst");

    // A file that is not there clears the toolpath selection instead of keeping the former one, so
    // a run can no longer be started.
    TakeFileArgument(state, inst.bench.host, inst.bench.folder.File("missing.pst"));
    ASSERT_FALSE(inst.bench.ui.messages.empty());
    EXPECT_EQ(inst.bench.ui.messages.back().text, "Tool Path [" + inst.bench.folder.File("missing.pst") + "] Not Found!");
    EXPECT_EQ(state.ToolFileUsed, "");
    EXPECT_FALSE(StartAllowed(state));

    // Here the file exists but its content is no toolpath: the user is warned, yet the file stays
    // selected.
    inst.bench.folder.Write("link.pst", "not a toolpath");
    TakeFileArgument(state, inst.bench.host, inst.bench.folder.File("link.pst"));
    EXPECT_EQ(inst.bench.ui.messages.back().text, "Looks like a Windows Shortcut");
    EXPECT_EQ(state.ToolFileUsed, inst.bench.folder.File("link.pst"));
}

TEST(Session, AnExistingNcFileIsQuestionedOnceByItsNameOnDisk) {
    Installation inst;
    TolpostState& state = inst.bench.state;
    // The name on disk has a capital P, while the dialog is answered with "plate" and no
    // extension. The run must find this file and question it by its own name.
    inst.bench.folder.Write("Pst/Plate.nc", "old");
    ASSERT_TRUE(StartTolpost(state, inst.bench.host, inst.bench.folder.Path(), ""));
    // No comes first because it must leave "old" in place; after Yes the file holds the new
    // program.
    for (platform::MsgAnswer answer : {platform::MsgAnswer::No, platform::MsgAnswer::Yes}) {
        // The scripted UI gathers its records over both passes, so they are emptied for the counts
        // of one to hold.
        inst.bench.ui.messages.clear();
        inst.bench.ui.fileChoices.clear();
        inst.bench.ui.inputs.push_back(inst.bench.folder.File("Pst/plate"));
        inst.bench.ui.answers = {answer};
        StartRun(state, inst.bench.host);
        ASSERT_EQ(inst.bench.ui.fileChoices.size(), 1u);
        // The dialog leaves the question to the run, which asks it of the name it will write.
        EXPECT_TRUE(platform::FileDialogOptions(inst.bench.ui.fileChoices[0]).testFlag(QFileDialog::DontConfirmOverwrite));
        ASSERT_EQ(inst.bench.ui.messages.size(), 1u);
        EXPECT_EQ(inst.bench.ui.messages[0].text, "Overwrite [" + inst.bench.folder.File("Pst/Plate.nc") + "]");
        EXPECT_EQ(inst.bench.ui.messages[0].title, "File Exists");
        EXPECT_EQ(inst.bench.folder.Read("Pst/Plate.nc"), answer == platform::MsgAnswer::Yes ? ReadData("burn_plate.nc") : "old");
        // Still one file after either answer: no second one differing only in case, and no partial
        // program beside it.
        EXPECT_EQ(platform::ListFiles(inst.bench.folder.File("Pst"), "*.nc").size(), 1u);
    }
    EXPECT_EQ(StatusAfterRun(state), " Plate  [" + std::to_string(ReadData("burn_plate.nc").size()) + " bytes]");
    // A default FileChoice leaves the dialog's own overwrite question on, so the flag seen above
    // comes from the choice the run makes.
    EXPECT_FALSE(platform::FileDialogOptions(platform::FileChoice{}).testFlag(QFileDialog::DontConfirmOverwrite));
}

TEST(Session, FailedRunSaysSoInTheStatus) {
    Installation inst;
    TolpostState& state = inst.bench.state;
    // A record code with no data line after it, so the reader meets the end of the file inside the
    // first record.
    inst.bench.folder.Write("Pst/plate.pst", "0\r\n");
    ASSERT_TRUE(StartTolpost(state, inst.bench.host, inst.bench.folder.Path(), ""));
    inst.bench.ui.inputs.push_back(inst.bench.folder.File("Pst/plate.nc"));
    inst.bench.ui.answers = {platform::MsgAnswer::No};
    RunOutcome outcome = StartRun(state, inst.bench.host);
    EXPECT_EQ(outcome.status, RunStatus::Failed);
    const std::string status = StatusAfterRun(state);
    // The status names both the program that was not written and the partial file beside it:
    // plate.nc gives plate.partial.nc.
    EXPECT_NE(status.find("(failed: " + inst.bench.folder.File("Pst/plate.nc") + " was not written, the part written is " +
                          inst.bench.folder.File("Pst/plate.partial.nc") + ", 101 Past End of File. (1 block))"),
              std::string::npos)
        << status;
}

}  // namespace
}  // namespace post::testing
