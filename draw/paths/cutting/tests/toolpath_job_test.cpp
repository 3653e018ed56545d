/*
 * Plays the choice of a job from start to end with scripted users: names queued in jobs.names
 * answer the job window, and ui.answers answers the message boxes in the order they come up. The
 * job fake records saves, thumbnails and requests, so a test can tell a refused or cancelled
 * choice, which must write nothing, from one that went ahead. Later steps of a test build on the
 * state left by earlier ones, the drawing path above all. The proposed names, the dialog captions
 * and the session start are checked as well.
 */
#include "cutting_fixture.h"

#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/cutting/toolpath_job.h"
#include "platform/file_lookup.h"

#include <QFile>

namespace draw::testing {
namespace {

using platform::MsgAnswer;

struct JobChoice : CuttingFixture {
    JobChoice() { StartToolpathSession(s); }
    std::string Toolpath(const std::string& name) { return root.File("paths/" + name + ".pst"); }
};

TEST_F(JobChoice, AnEmptyDrawingNeedsGeometryUnlessNotRequired) {
    // Queued before the first call but not used by it: the geometry check returns before the job
    // window opens, so the second call takes the name.
    jobs.names.push_back(Job("Bracket"));
    ChooseToolpathFile(s);
    EXPECT_EQ(m.State.JobName, "");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, Msg(ToldrawText::NeedGeometryBeforeMachining));
    EXPECT_EQ(ui.messages[0].title, Msg(ToldrawText::GeometrySaveError));
    EXPECT_TRUE(jobs.requests.empty());

    m.Settings.GeometryRequired = false;
    ChooseToolpathFile(s);
    EXPECT_EQ(m.State.JobName, Toolpath("Bracket"));
    EXPECT_EQ(m.State.CurrentToolpath, Toolpath("Bracket"));
    // With no elements there is nothing to save, so the job gets a placeholder thumbnail, its name
    // in capitals.
    EXPECT_TRUE(jobs.saves.empty());
    ASSERT_EQ(jobs.thumbnails.size(), 1u);
    EXPECT_EQ(jobs.thumbnails[0], root.File("geo/tmb/BRACKET.TMB"));
    EXPECT_EQ(m.State.ContinueToolpath, 0);
}

TEST_F(JobChoice, ANewOrEmptyToolpathStartsAfreshAndSavesTheDrawing) {
    AddElement();
    // Stale values from an earlier job, so that the zeros expected below prove a reset.
    m.State.ContinueToolpath = 1;
    m.Compose.PreviousTool = 4;
    root.Write("paths/Flange.pst", "");  // length 0: as good as missing
    jobs.names.push_back(Job("Flange"));
    ChooseToolpathFile(s);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(m.State.ContinueToolpath, 0);
    EXPECT_EQ(m.Compose.PreviousTool, 0);
    ASSERT_EQ(jobs.saves.size(), 1u);
    EXPECT_EQ(jobs.saves[0].first, root.File("geo/Flange.Geo"));
    // The second half of a save is the flag passed with it: false for a new job, true when an
    // existing toolpath is replaced.
    EXPECT_FALSE(jobs.saves[0].second);
    EXPECT_EQ(jobs.drawingPath, root.File("geo/Flange.Geo"));
    EXPECT_TRUE(jobs.requests[0].ShowProgramNumber);
    EXPECT_EQ(jobs.requests[0].FileListMode, 1);
}

TEST_F(JobChoice, AnExistingToolpathIsReplacedContinuedOrLeft) {
    AddElement();
    root.Write("paths/Plate.pst", "10,1\r\n");
    const std::string path = Toolpath("Plate");
    const std::string title = Msg(ToldrawText::Machining) + " [" + path + "]";

    jobs.names.push_back(Job("Plate"));
    // First round, Cancel: neither the job nor the drawing may change.
    ui.answers.push_back(MsgAnswer::Cancel);
    ChooseToolpathFile(s);
    EXPECT_EQ(ui.messages.back().text, Msg(ToldrawText::DestroyExistingFile));
    EXPECT_EQ(ui.messages.back().title, title);
    EXPECT_EQ(m.State.JobName, "");
    EXPECT_EQ(m.State.CurrentToolpath, "");
    EXPECT_TRUE(jobs.saves.empty());

    // Second round, No: the toolpath is kept and added to. The tool the arranger returns, 3,
    // becomes the last one written and the previous one.
    jobs.names.push_back(Job("Plate"));
    ui.answers.push_back(MsgAnswer::No);
    jobs.arrangerTool = 3;
    ChooseToolpathFile(s);
    EXPECT_EQ(m.State.JobName, path);
    EXPECT_EQ(m.State.ContinueToolpath, 1);
    EXPECT_EQ(m.State.ContinueMark, 1);
    EXPECT_EQ(jobs.arranged, std::vector<std::string>{path});
    EXPECT_EQ(m.Compose.LastToolWritten, 3);
    EXPECT_EQ(m.Compose.PreviousTool, 3);
    // A drawing that had no file takes the job's name.
    ASSERT_EQ(jobs.saves.size(), 1u);
    EXPECT_EQ(jobs.saves[0], std::make_pair(root.File("geo/Plate.Geo"), false));

    // Third round, Yes: the flags set by the second round must go back to 0.
    jobs.names.push_back(Job("Plate"));
    ui.answers.push_back(MsgAnswer::Yes);
    ChooseToolpathFile(s);
    EXPECT_EQ(m.State.ContinueToolpath, 0);
    EXPECT_EQ(m.State.ContinueMark, 0);
    ASSERT_EQ(jobs.saves.size(), 2u);
    EXPECT_EQ(jobs.saves[1], std::make_pair(root.File("geo/Plate.Geo"), true));
}

TEST_F(JobChoice, CancelInTheJobWindowLeavesNoJob) {
    AddElement();
    // No name is queued, which stands for a job window closed without an answer.
    ChooseToolpathFile(s);
    EXPECT_EQ(m.State.JobName, "");
    EXPECT_EQ(m.State.CurrentToolpath, "");
    EXPECT_TRUE(jobs.saves.empty() && jobs.thumbnails.empty());
}

TEST_F(JobChoice, ANewJobAsksBeforeItWritesOverAnotherDrawingOfItsName) {
    AddElement();
    root.Write("geo/Gear.Geo", "older drawing");
    jobs.drawingPath = root.File("geo/Sprocket.Geo");
    // The current drawing has a file of its own, so geo/Gear.Geo is some other drawing and must
    // not be replaced unasked.
    root.Write("geo/Sprocket.Geo", "current drawing");

    jobs.names.push_back(Job("Gear"));
    ui.answers.push_back(MsgAnswer::No);
    ChooseToolpathFile(s);
    // There is no Gear.pst, so the one question is about the drawing; its title shows the geometry
    // path, not the toolpath.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, Msg(ToldrawText::Machining) + " [" + root.File("geo/Gear.Geo") + "]");
    EXPECT_EQ(m.State.JobName, "");
    EXPECT_TRUE(jobs.saves.empty());
    EXPECT_EQ(jobs.drawingPath, root.File("geo/Sprocket.Geo"));

    jobs.names.push_back(Job("Gear"));
    ui.answers.push_back(MsgAnswer::Yes);
    ChooseToolpathFile(s);
    EXPECT_EQ(m.State.JobName, Toolpath("Gear"));
    ASSERT_EQ(jobs.saves.size(), 1u);

    // The current drawing saved under its own name is not asked about.
    ui.messages.clear();
    jobs.names.push_back(Job("Sprocket"));
    // Set again because the accepted Gear job moved the drawing path to Gear.Geo.
    jobs.drawingPath = root.File("geo/Sprocket.Geo");
    ChooseToolpathFile(s);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(jobs.saves.size(), 2u);
}

TEST_F(JobChoice, AReadOnlyToolpathRefusedStaysAsItWas) {
    AddElement();
    root.Write("paths/Locked.pst", "10,1\r\n");
    const std::string path = Toolpath("Locked");
    QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner);
    jobs.names.push_back(Job("Locked"));
    // The order matters: write access is asked for before the question about replacing the file.
    // Refusing the first does not skip the second.
    ui.answers.push_back(MsgAnswer::No);      // write access
    ui.answers.push_back(MsgAnswer::Cancel);  // destroy existing file
    ChooseToolpathFile(s);
    EXPECT_EQ(ui.messages[0].title, Msg(ToldrawText::FileBracket) + path + Msg(ToldrawText::IsMarkedReadOnly));
    EXPECT_EQ(d.Command.AbortFlag, -1);
    EXPECT_TRUE(platform::IsReadOnly(path));
    EXPECT_EQ(root.Read("paths/Locked.pst"), "10,1\r\n");
    QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(JobChoice, ProposedNames) {
    // The second case has backslashes and an inner dot: only ".geo" is cut off, so "Base.plate"
    // stays whole. A path with no dot proposes the standard name.
    const struct {
        std::string drawing, proposed;
    } cases[] = {
        {"/jobs/Flange.GEO", "Flange"},
        {"C:\\jobs\\Base.plate.geo", "Base.plate"},
        {"/jobs/Part.dxf", "Part"},
        {"New drawing", "New File"},
        {"", "New File"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProposedToolpathJobName(c.drawing), c.proposed) << c.drawing;

    AddElement();
    jobs.drawingPath = "/jobs/Flange.GEO";
    // JobName is still empty here, so the proposal comes from the drawing; once a job is set, as
    // below, its own file name is proposed instead.
    AskToolpathName(s, 0);
    EXPECT_EQ(jobs.requests.back().DefaultName, "Flange");
    m.State.JobName = root.File("paths/Hinge.PST");
    // Open mode asks with list mode 0, where the save modes use 1.
    AskToolpathName(s, -1);
    EXPECT_EQ(jobs.requests.back().DefaultName, "Hinge");
    EXPECT_EQ(jobs.requests.back().FileListMode, 0);
}

TEST_F(JobChoice, CaptionFollowsContinuation) {
    s.MachiningForm = MachiningFormKind::Hole;
    m.State.JobName = "/paths/Plate.pst";
    SetOperationCaption(s);
    EXPECT_EQ(s.Hole.Caption, Msg(ToldrawText::Start) + " [/paths/Plate.pst]");
    m.State.ContinueToolpath = 1;
    SetOperationCaption(s);
    EXPECT_EQ(s.Hole.Caption, Msg(ToldrawText::Continue) + " [/paths/Plate.pst]");
    EXPECT_EQ(s.OperationTitle, Msg(ToldrawText::Continue));
}

TEST_F(JobChoice, SessionReadsContinueQuestion) {
    // The fixture has already started a session without this entry, so a second start is needed to
    // read it.
    ini.WriteIni("ToolPathBurn", "ContinueQuestion", "1");
    StartToolpathSession(s);
    EXPECT_EQ(s.ContinueQuestion, 1);
    EXPECT_EQ(s.DefaultToolpathFolder, root.File("paths/"));
}

}  // namespace
}  // namespace draw::testing
