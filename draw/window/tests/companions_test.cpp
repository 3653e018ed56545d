// Starting and raising the companions, the help files and the shape hand-off, against a fake
// process layer.
#include "draw/window/companions.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/files/geometry_file.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace draw;
using platform::testing::ScriptedUiHost;
using platform::testing::TempFolder;

namespace {

// Stands in for the process layer: it answers from the sets and flags a test fills, and notes
// raises, starts, opened documents, closes and forgets for checking. runningTitles and
// runningTasks are separate, so a program can run under its id without yet answering to its title.
class FakeCompanions : public CompanionHost {
public:
    bool RaiseProgram(const std::string& title) override {
        raised.push_back(title);
        return runningTitles.count(title) > 0;
    }
    bool IsRunning(int64_t id) override { return runningTasks.count(id) > 0; }
    std::string ProgramPath(const std::string& name) override {
        return installed.count(name) ? "/opt/bin/" + name : "";
    }
    // The attempt is noted before its outcome is known, so a failed start appears in started as
    // well. 0 is the failure answer; good ids count up from 500, so two starts can be told apart.
    int64_t Start(const std::string& program, const std::vector<std::string>& args) override {
        started.push_back({program, args});
        return failStart ? 0 : nextTask++;
    }
    bool OpenDocument(const std::string& path) override {
        opened.push_back(path);
        return viewerWorks;
    }
    void Close(int64_t id, const std::string&) override { closed.push_back(id); }
    void Forget(int64_t id) override { forgotten.push_back(id); }
    void FocusCanvas() override { ++focused; }

    std::set<std::string> runningTitles, installed;
    std::set<int64_t> runningTasks;
    bool failStart = false, viewerWorks = true;
    int64_t nextTask = 500;
    std::vector<std::string> raised, opened;
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
    std::vector<int64_t> closed, forgotten;
    int focused = 0;
};

class CountingHost : public DrawingHost {
public:
    void ZoomFit() override { ++zoomFits; }
    void UpdateGeometryMenus() override { ++menuUpdates; }
    void ShowStatus(const std::string& t) override { statuses.push_back(t); }
    int zoomFits = 0, menuUpdates = 0;
    std::vector<std::string> statuses;
};

// One temporary folder serves as program and work folder for both state and files, so the paths in
// messages and the files a test writes meet in the same place.
class Companions : public ::testing::Test {
protected:
    Companions() {
        state.ProgramFolder = folder.Path();
        state.WorkFolder = folder.Path();
        drawing.Host = &host;
        files.WorkFolder = folder.Path();
        files.ProgramFolder = folder.Path();
    }
    // The context works on the fixture's own members, so a test can read LaunchTable, Command and
    // the messages after the call.
    CompanionContext Ctx() { return CompanionContext{state, drawing, ui, fake, nullptr}; }
    // A geometry file with n lines.
    void WriteLines(const std::string& name, int n) {
        // A drawing of its own, so the lines go into the file while the fixture's drawing stays
        // empty until a load.
        Drawing d;
        for (int i = 0; i < n; ++i) {
            double z = 0;
            AddLine(d, 0, i, z, 10, i, 0);
        }
        folder.Write(name, GeometryFileText(d, files));
    }

    TempFolder folder;
    ToldrawState state;
    Drawing drawing;
    CountingHost host;
    DrawingFiles files;
    ScriptedUiHost ui;
    FakeCompanions fake;
};

// Indices 2, 3 and 4 stand for Tolpost, Toledit and Tolterm. A title that answers is enough:
// nothing is started, no id enters LaunchTable, and the command under way is dropped with its pick
// step and prompt.
TEST_F(Companions, SuiteProgramFoundByTitleIsRaisedWhoeverStartedIt) {
    fake.runningTitles = {"Tolpost", "Toledit", "Tolterm"};
    drawing.Command.PickStep = 3;
    drawing.Command.PromptText = "Pick";
    for (int index : {2, 3, 4}) {
        auto ctx = Ctx();
        EXPECT_TRUE(RunFunctionCompanion(ctx, index));
    }
    EXPECT_EQ(fake.raised, (std::vector<std::string>{"Tolpost", "Toledit", "Tolterm"}));
    EXPECT_TRUE(fake.started.empty());
    EXPECT_EQ(state.LaunchTable, (std::array<int64_t, 9>{}));
    EXPECT_EQ(drawing.Command.PickStep, 0);
    EXPECT_EQ(drawing.Command.PromptText, "");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Companions, NotRunningIsStartedWithAnArgumentVectorAndKept) {
    // runningTitles stays empty here, so each case has to go through a start. The text up to the
    // first blank names the program, and what follows, if anything, is handed over whole as one
    // argument.
    fake.installed = {"Tolpost.exe", "Tolwizard.EXE", "Tolshape.EXE", "Tolsplice.exe"};
    struct Case { std::string commandLine; int id; std::vector<std::string> args; };
    const Case cases[] = {
        {"Tolpost.exe", LaunchPost, {}},
        {"Tolwizard.EXE burn", LaunchWizard, {"burn"}},
        {ShapeCommandLine(), LaunchShape, {"burn"}},
        // A toolpath path with blanks stays one argument.
        {"Tolsplice.exe /jobs/My Job.pst/Tolmara 2000", LaunchToolpathEditor, {"/jobs/My Job.pst/Tolmara 2000"}},
    };
    for (const auto& c : cases) {
        fake.started.clear();
        auto ctx = Ctx();
        RunCompanion(ctx, c.commandLine, c.id);
        ASSERT_EQ(fake.started.size(), 1u) << c.commandLine;
        EXPECT_EQ(fake.started[0].first, "/opt/bin/" + c.commandLine.substr(0, c.commandLine.find(' ')));
        EXPECT_EQ(fake.started[0].second, c.args) << c.commandLine;
        // Start hands out nextTask and then raises it, so nextTask - 1 is the id just given, 500
        // in the first case.
        EXPECT_EQ(state.LaunchTable[static_cast<size_t>(c.id)], fake.nextTask - 1) << c.commandLine;
    }
    // The toolpath editor with its arguments apart: the path as it is, then the edition.
    fake.started.clear();
    state.LaunchTable = {};
    auto ctx = Ctx();
    RunCompanion(ctx, "Tolsplice.exe", {"/jobs/My Job.pst", "/Tolmara 2000"}, LaunchToolpathEditor);
    ASSERT_EQ(fake.started.size(), 1u);
    EXPECT_EQ(fake.started[0].first, "/opt/bin/Tolsplice.exe");
    EXPECT_EQ(fake.started[0].second, (std::vector<std::string>{"/jobs/My Job.pst", "/Tolmara 2000"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Companions, TolpostStartedHereAndNotAnsweringYetIsNotStartedTwice) {
    fake.installed = {"Tolpost.exe"};
    auto ctx = Ctx();
    RunFunctionCompanion(ctx, 2);
    const int64_t first = state.LaunchTable[LaunchPost];
    // The id now counts as running while the title still does not answer, so it is the stored id
    // that must hold back a second start.
    fake.runningTasks = {first};
    RunFunctionCompanion(ctx, 2);
    EXPECT_EQ(fake.started.size(), 1u);
    EXPECT_EQ(state.LaunchTable[LaunchPost], first);
}

TEST_F(Companions, StoredTaskIsReusedWhileRunningAndReplacedAfterItEnded) {
    fake.installed = {"Tolwizard.EXE"};
    auto ctx = Ctx();
    RunFunctionCompanion(ctx, 5);
    const int64_t first = state.LaunchTable[LaunchWizard];
    fake.runningTasks = {first};
    RunFunctionCompanion(ctx, 5);
    EXPECT_EQ(fake.started.size(), 1u);
    EXPECT_EQ(state.LaunchTable[LaunchWizard], first);
    // The user closed the wizard: the next click starts a new copy.
    fake.runningTasks.clear();
    // 500 is still stored but no longer running, so the slot takes the next id, 501.
    RunFunctionCompanion(ctx, 5);
    EXPECT_EQ(fake.started.size(), 2u);
    EXPECT_NE(state.LaunchTable[LaunchWizard], first);
}

TEST_F(Companions, MissingProgramIsReportedOnceAndTheTableKeepsItsValue) {
    state.LaunchTable[LaunchShape] = 77;  // ended on its own
    struct Case { bool installed; bool failStart; };
    // Two ways to fail with one message: the program is not found, or it is found and Start
    // answers 0. In both the old 77 must survive, unlike the editor's slot in the next test.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        ui.messages.clear();
        fake.installed.clear();
        if (c.installed) fake.installed = {"Tolshape.EXE"};
        fake.failStart = c.failStart;
        auto ctx = Ctx();
        StartShapeMacros(ctx);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "[" + folder.Path() + "Tolshape.EXE burn] not found");
        EXPECT_EQ(ui.messages[0].title, "Toldraw");
        EXPECT_EQ(ui.messages[0].icon, platform::MsgIcon::None);
        EXPECT_EQ(state.LaunchTable[LaunchShape], 77);
    }
}

TEST_F(Companions, EditorAndTerminalMissingShowNothingAndStoreNoTask) {
    // An old id that is not running: the failed start must overwrite it with 0.
    state.LaunchTable[LaunchEditor] = 12;
    auto ctx = Ctx();
    RunFunctionCompanion(ctx, 3);
    RunFunctionCompanion(ctx, 4);
    EXPECT_TRUE(ui.messages.empty());
    // No failure code is kept where the shutdown would take it for a task.
    EXPECT_EQ(state.LaunchTable[LaunchEditor], 0);
    EXPECT_EQ(state.LaunchTable[LaunchTerminal], 0);
    EXPECT_FALSE(RunFunctionCompanion(ctx, 6));
}

TEST_F(Companions, HelpFilesOpenInTheViewerOrAreReportedMissing) {
    // The name on disk differs in capitals from the one in the message, Toldraw Help.chm, so the
    // lookup must match without regard to case. Tolprimer4 is not written, which the third case
    // relies on.
    folder.Write("toldraw help.CHM", "x");
    folder.Write("Tolprimer1.chm", "x");
    struct Case { void (*show)(CompanionContext&); bool viewer; std::string title; };
    const Case cases[] = {
        {ShowHelpContents, true, ""},
        {ShowGeometryTutorial, true, ""},
        {ShowMachiningTutorial, true, "Tolprimer4 missing"},
        // The file is there but no viewer starts: reported as missing all the same.
        {ShowHelpContents, false, "Toldraw Help.chm is Missing"},
    };
    for (const auto& c : cases) {
        ui.messages.clear();
        fake.opened.clear();
        fake.viewerWorks = c.viewer;
        auto ctx = Ctx();
        c.show(ctx);
        // An empty title marks a case that must succeed: no message, and one document opened.
        if (c.title.empty()) {
            EXPECT_TRUE(ui.messages.empty());
            ASSERT_EQ(fake.opened.size(), 1u);
            EXPECT_TRUE(platform::FileExists(fake.opened[0]));
        } else {
            ASSERT_EQ(ui.messages.size(), 1u) << c.title;
            EXPECT_EQ(ui.messages[0].title, c.title);
            EXPECT_EQ(ui.messages[0].text, "The Help file is Missing from [" + folder.Path() + "]");
            EXPECT_EQ(ui.messages[0].icon, platform::MsgIcon::Information);
        }
    }
}

TEST_F(Companions, WebUpdateHandsOneArgumentOrReportsTheMissingProgram) {
    // Three fields joined by bars travel as one argument. StartWebUpdate leaves the first one
    // empty, which gives "|2.153|burn" further down.
    EXPECT_EQ(WebUpdateArgument("page"), "page|2.153|burn");
    auto ctx = Ctx();
    StartWebUpdate(ctx);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Tolfetch.exe is missing from " + folder.Path() + "  ");
    EXPECT_EQ(ui.messages[0].title, "Tolmara 2000");
    EXPECT_EQ(ui.messages[0].icon, platform::MsgIcon::Critical);

    fake.installed = {"Tolfetch.exe"};
    StartWebUpdate(ctx);
    ASSERT_EQ(fake.started.size(), 1u);
    EXPECT_EQ(fake.started[0].second, (std::vector<std::string>{"|2.153|burn"}));
    // The messages were not cleared, so the count of 1 is still the earlier report and the
    // successful start added none.
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(Companions, OnlyTheExactKeywordLoadsAndNeverAPathFromTheText) {
    // The two files differ in their number of lines: a count of 1 shows that the work folder's
    // shape file was read and the path after the bar ignored; 3 would mean that the path was
    // followed.
    WriteLines("SHAPE.TLM", 1);
    WriteLines("other.tlm", 3);
    struct Case { std::string text; bool loads; };
    const Case cases[] = {
        {"LoadShape", false},                 // no bar
        {"loadshape|", false},                // keyword in lower case
        {"xLoadShape|", false},               // more than the keyword
        {"LoadShape|" + folder.Path() + "other.tlm", true},
    };
    for (const auto& c : cases) {
        drawing.Reset();
        fake.focused = 0;
        auto ctx = Ctx();
        EXPECT_EQ(AcceptShape(ctx, files, c.text), c.loads) << c.text;
        EXPECT_EQ(drawing.Counters.Lines, c.loads ? 1 : 0) << c.text;
        EXPECT_EQ(drawing.DrawingModified != 0, c.loads) << c.text;
        // The canvas gets the focus back even when the text is refused.
        EXPECT_GE(fake.focused, 1) << c.text;
    }
    EXPECT_EQ(files.QuietLoad, 0);
    EXPECT_EQ(files.ColourByLayer, 0);
}

TEST_F(Companions, AcceptedShapeClosesTheWizardForgetsTolshapeAndFitsAFittedView) {
    WriteLines("Shape.tlm", 2);
    // The three ids meet different fates: the wizard is closed, Tolshape is forgotten without
    // being closed, and Tolpost is left alone. The first two slots go back to 0, so neither id
    // stays in the table.
    state.LaunchTable[LaunchWizard] = 41;
    state.LaunchTable[LaunchShape] = 42;
    state.LaunchTable[LaunchPost] = 43;
    // A fitted view is marked by -1 here; it makes the accepted shape end in one ZoomFit.
    drawing.ViewFitted = -1;
    auto ctx = Ctx();
    AcceptShape(ctx, files, "LoadShape|");
    EXPECT_EQ(fake.closed, (std::vector<int64_t>{41}));
    EXPECT_EQ(fake.forgotten, (std::vector<int64_t>{42}));
    EXPECT_EQ(state.LaunchTable[LaunchWizard], 0);
    EXPECT_EQ(state.LaunchTable[LaunchShape], 0);
    EXPECT_EQ(state.LaunchTable[LaunchPost], 43);
    EXPECT_EQ(host.zoomFits, 1);
    EXPECT_GE(host.menuUpdates, 1);
    EXPECT_EQ(drawing.Counters.Lines, 2);
}

}  // namespace
