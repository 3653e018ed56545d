/*
 * Takes the program through its start and its end with scripted answers, temporary folders and a
 * private store in place of the real installation. RunStartup fills a ToldrawState from the
 * settings file, the folders, the language file and the command line; RunShutdown later takes such
 * a state, asks about unsaved changes, stores the window placement and clears temporary files.
 * Smaller tests cover the parts used on the way: path and number rules, the setting readers, the
 * status line and the timed wait. Both environment variables are set before a store is created and
 * removed after each test.
 */
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/setting_rules.h"
#include "draw/window/status_line.h"
#include "draw/window/toldraw_shutdown.h"
#include "draw/window/toldraw_startup.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace draw;
using platform::MsgAnswer;
using platform::testing::ScriptedUiHost;
using platform::testing::TempFolder;

namespace {

// A program folder with a settings file, and a private registry store.
class ToldrawStart : public ::testing::Test {
protected:
    // The member folders already exist when this body runs, so their paths can be put into the
    // environment before the store is created.
    ToldrawStart() {
        qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(storeDir.Path()));
        qputenv("TOLMARA_HOME", QByteArray::fromStdString(home.Path()));
        store = std::make_unique<platform::AppStore>("Tolmara 2000");
    }
    // Without this, a test that runs later in the same process would inherit paths to folders that
    // are deleted with the fixture.
    ~ToldrawStart() override {
        qunsetenv("TOLMARA_STORE_DIR");
        qunsetenv("TOLMARA_HOME");
    }
    void Ini(const std::string& text) { home.Write("Tolmara 2000.INI", text); }
    // Creates the two folders the program expects when no setting names others. A test that leaves
    // this out gets the question about missing folders.
    void Folders() {
        QDir().mkpath(QString::fromStdString(home.Path() + "Burn Geometry"));
        QDir().mkpath(QString::fromStdString(home.Path() + "Burn Toolpath"));
    }
    // Runs the start on the fixture's own state. The default version 1.2 is accepted without a
    // message; the test for an old library passes a lower one.
    StartupOutcome Start(const std::string& commandLine = "", float version = 1.2f) {
        StartupContext ctx{ui, *store, home.Path(), commandLine, version, nullptr, nullptr};
        return RunStartup(state, ctx);
    }

    TempFolder home, storeDir;
    std::unique_ptr<platform::AppStore> store;
    ScriptedUiHost ui;
    ToldrawState state;
};

// Only the scale is set in the file, so the other values checked here are what a start supplies by
// itself. The empty message list matters as much as the outcome: a prepared installation must not
// ask anything.
TEST_F(ToldrawStart, ReadyOnAPreparedInstallation) {
    Ini("[ToolPathBurn]\r\nScale=4\r\n");
    Folders();
    ASSERT_EQ(Start(), StartupOutcome::Ready);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(state.TitlePrefix, "Toldraw v2.153 - ");
    EXPECT_EQ(state.GeometryFolder, home.Path() + "Burn Geometry");
    EXPECT_EQ(state.WorkFolder, home.Path());
    EXPECT_EQ(state.Settings.DefaultScale, 4);
    EXPECT_EQ(state.CurrentFileName, "New File.Geo");
    EXPECT_EQ(state.GeometryErrorTable[1], "Parallel Lines");
    EXPECT_EQ(state.GeometryErrorTable[30], "equal");
    EXPECT_EQ(state.AxisLabelTable[2][1], "Z");
    EXPECT_EQ(state.AxisLabelX, "X");
}

TEST_F(ToldrawStart, MissingFoldersAskAndNoEndsTheProgram) {
    Ini("");
    // The scripted host gives its answers in order, so No goes to the first question. The last
    // check makes sure that refusing leaves the disk untouched.
    ui.answers = {MsgAnswer::No};
    EXPECT_EQ(Start(), StartupOutcome::EndProgram);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Create folder structure and continue?");
    EXPECT_EQ(ui.messages[0].title, "Required Directory Missing");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(home.Path() + "Burn Geometry")));
}

TEST_F(ToldrawStart, YesCreatesEveryLevelOfBothFolders) {
    // Neither "jobs" nor its subfolders exist, so creating only the last level would fail. Both
    // settings are relative and must end up under the program folder.
    Ini("[ToolPathBurn]\r\nGeometryDirectory=jobs/geo/\r\nToolPathDirectory=jobs/paths\r\n");
    ui.answers = {MsgAnswer::Yes};
    ASSERT_EQ(Start(), StartupOutcome::Ready);
    EXPECT_EQ(state.GeometryFolder, home.Path() + "jobs/geo");  // trailing separator removed
    EXPECT_TRUE(QFileInfo(QString::fromStdString(home.Path() + "jobs/geo")).isDir());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(home.Path() + "jobs/paths")).isDir());
}

TEST_F(ToldrawStart, PerUserSectionsAndTheWorkFolderSeparator) {
    TempFolder work;
    // The geometry and toolpath folders come from the section with the user's name appended, the
    // work folder from the plain [ToolPathBurn]. The substr call cuts off the separator that
    // Path() ends in, giving a setting without one.
    Ini("[Login]\r\nCurrentUser=ann\r\n[ToolPathBurnann]\r\nGeometryDirectory=Ann Geo\r\nToolPathDirectory=Ann Paths\r\n"
        "[ToolPathBurn]\r\nTempDirectory=" + work.Path().substr(0, work.Path().size() - 1) + "\r\n");
    QDir().mkpath(QString::fromStdString(home.Path() + "Ann Geo"));
    QDir().mkpath(QString::fromStdString(home.Path() + "Ann Paths"));
    work.Write("old.CB$", "chain");
    work.Write("keep.geo", "drawing");
    // A chain file a run with the default work folder left in the program folder.
    home.Write("00002.CB$", "chain");
    ASSERT_EQ(Start(), StartupOutcome::Ready);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(home.File("00002.CB$"))));
    EXPECT_EQ(state.UserName, "ann");
    EXPECT_EQ(state.GeometryFolder, home.Path() + "Ann Geo");
    // The setting lacks its separator; chain files of the folder itself are cleared, never
    // those of its parent, and other files stay.
    EXPECT_EQ(state.WorkFolder, work.Path());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(work.File("old.CB$"))));
    EXPECT_EQ(work.Read("keep.geo"), "drawing");
    // This copy's chains go into a folder of its own there, which the copy's end removes.
    ASSERT_EQ(state.ChainFolder.rfind(work.Path() + "Chains-", 0), 0u) << state.ChainFolder;
    EXPECT_TRUE(QFileInfo(QString::fromStdString(state.ChainFolder)).isDir());
}

TEST_F(ToldrawStart, TooOldLibraryEndsTheProgram) {
    Ini("");
    Folders();
    ui.answers = {MsgAnswer::No};
    // 1.19 lies just below the 1.2 that the other tests pass. The start asks with Yes and No, and
    // No ends the program even though the folders are all present.
    EXPECT_EQ(Start("", 1.19f), StartupOutcome::EndProgram);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].buttons, platform::MsgButtons::YesNo);
}

// Msg takes no state, so the loaded texts belong to the whole process. A start without a language
// file therefore has to put the built-in texts back, or German captions would stay for the next
// start and for later tests.
TEST_F(ToldrawStart, LanguageFileReplacesCaptionsAndAppliesOnlyWhenPresent) {
    Ini("");
    Folders();
    home.Write("Tolmara 2000.rc", "350 \"Ordner anlegen?\"\r\n824 \"Ordner fehlt\"\r\n");
    ASSERT_EQ(Start(), StartupOutcome::Ready);
    EXPECT_TRUE(state.LanguageLoaded);
    EXPECT_EQ(Msg(draw::ToldrawText::CreateFolderStructureContinue), "Ordner anlegen?");
    // The next start without the file has the built-in texts again.
    QFile::remove(QString::fromStdString(home.File("Tolmara 2000.rc")));
    // A new state is used, so LanguageLoaded is not simply left over from the first start.
    ToldrawState fresh;
    StartupContext ctx{ui, *store, home.Path(), "", 1.2f, nullptr, nullptr};
    ASSERT_EQ(RunStartup(fresh, ctx), StartupOutcome::Ready);
    EXPECT_FALSE(fresh.LanguageLoaded);
    EXPECT_EQ(Msg(draw::ToldrawText::CreateFolderStructureContinue), "Create folder structure and continue?");
}

TEST_F(ToldrawStart, CommandLineDrawing) {
    Ini("");
    Folders();
    home.Write("Burn Geometry/Bracket.Geo", "");
    // The path is passed in quotes and must arrive in PendingImport without them; the caption then
    // shows only the bare name, Bracket.
    ASSERT_EQ(Start("\"" + home.Path() + "Burn Geometry/Bracket.Geo\""), StartupOutcome::Ready);
    EXPECT_EQ(state.PendingImport, home.Path() + "Burn Geometry/Bracket.Geo");
    EXPECT_EQ(state.Caption, "Toldraw v2.153 - [Bracket]");

    ToldrawState missing;
    // A drawing that does not exist is passed over without a message, and the program starts with
    // a new file.
    StartupContext ctx{ui, *store, home.Path(), home.Path() + "nothing.geo", 1.2f, nullptr, nullptr};
    ASSERT_EQ(RunStartup(missing, ctx), StartupOutcome::Ready);
    EXPECT_EQ(missing.PendingImport, "");
    EXPECT_EQ(missing.CurrentFileName, "New File.Geo");
    EXPECT_TRUE(ui.messages.empty());
}

// For a .tli job file, in either letter case, the last folder level drops out:
// /jobs/Plate7/Plate7.tli gives /jobs/Plate7.Geo. A bare Part.tli has no folder to go up from and
// gives just "Part", without an extension. A .geo path passes through unchanged.
TEST(CommandLineDrawing, JobFileMapsToTheDrawingOneFolderUp) {
    std::string folder;
    EXPECT_EQ(CommandLineDrawing("\"C:\\Jobs\\Bracket\\Bracket.TLI\"", &folder), "C:\\Jobs\\Bracket.Geo");
    EXPECT_EQ(folder, "C:\\Jobs");
    EXPECT_EQ(CommandLineDrawing("/jobs/Plate7/Plate7.tli"), "/jobs/Plate7.Geo");
    EXPECT_EQ(CommandLineDrawing("Part.tli"), "Part");
    EXPECT_EQ(CommandLineDrawing("/a/b.geo"), "/a/b.geo");
}

// Only a relative name gets the base folder put in front. A drive letter, a double backslash and a
// leading slash each mark a full path, which keeps its own separators and loses just a trailing
// one.
TEST(AbsoluteFolder, Rules) {
    EXPECT_EQ(AbsoluteFolder("Burn Geometry", "/home/t/"), "/home/t/Burn Geometry");
    EXPECT_EQ(AbsoluteFolder("C:\\Geo\\", "/home/t/"), "C:\\Geo");
    EXPECT_EQ(AbsoluteFolder("\\\\server\\share", "/home/t/"), "\\\\server\\share");
    EXPECT_EQ(AbsoluteFolder("/srv/geo/", "/home/t/"), "/srv/geo");
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. 40000 is refused because it
// exceeds 32767, the top of a signed 16-bit integer. The two integer readers differ on empty text:
// ReadInteger takes it as 0, ReadIntegerText refuses it.
TEST(SettingRules, Conversions) {
    EXPECT_EQ(ReadInteger("2.5"), 2);   // halves to the even neighbour
    EXPECT_EQ(ReadInteger("3.5"), 4);
    EXPECT_EQ(ReadInteger(""), 0);
    EXPECT_FALSE(ReadInteger("40000"));
    EXPECT_EQ(ReadIntegerText(" 12 "), 12);
    EXPECT_FALSE(ReadIntegerText(""));
    EXPECT_FALSE(ReadIntegerText("12a"));
    EXPECT_EQ(ReadFlag("TRUE"), true);
    EXPECT_EQ(ReadFlag("false"), false);
    EXPECT_EQ(ReadFlag("-1"), true);
    EXPECT_EQ(ReadFlag("0"), false);
    EXPECT_FALSE(ReadFlag("yes"));
    EXPECT_FALSE(ReadFlag(""));
}

// The ini text is the whole settings file of one case. A failing check reports only "false", so
// the what text is traced to tell which case it was.
struct SettingCase {
    const char* ini;
    std::function<bool(const DrawSettings&)> check;
    const char* what;
};

TEST(StartupSettings, ReadingRulesAndBounds) {
    // Numbers out of range mostly fall back to the default instead of the nearest limit:
    // MaximumChains accepts 8192, but 8193 gives 99, not 8192. A few values are adjusted instead:
    // ErrorSound 50 becomes 48, and a chaining tolerance of 0.00001 still leaves GeometricEpsilon
    // at 0.00002. Missing and empty keys are separate cases too, and HideMenus with nothing after
    // the equals sign counts as 0.
    const SettingCase cases[] = {
        {"[ToolPathBurn]\r\nDrawDelay=-5\r\n", [](const DrawSettings& s) { return s.DrawDelay == 10; }, "negative delay keeps 10"},
        {"[ToolPathBurn]\r\nDrawDelay=2500\r\n", [](const DrawSettings& s) { return s.Timer2Interval == 10; }, "long delay busy-waits"},
        {"[Options]\r\nErrorSound=50\r\n", [](const DrawSettings& s) { return s.ErrorSoundType == 48; }, "error sound"},
        {"[Options]\r\nErrorSound=-3\r\n", [](const DrawSettings& s) { return s.ErrorSoundType <= 0; }, "silence"},
        {"[Options]\r\nAxesDisplay=0\r\n", [](const DrawSettings& s) { return !s.AxesDisplay; }, "axes off"},
        {"[Options]\r\nAxesDisplay=7\r\n", [](const DrawSettings& s) { return s.AxesDisplay; }, "axes on"},
        {"", [](const DrawSettings& s) { return s.AxesDisplay && s.MaximumChains == 99; }, "defaults"},
        {"[ToolPathBurn]\r\nMaximumChains=8192\r\n", [](const DrawSettings& s) { return s.MaximumChains == 8192; }, "chains at limit"},
        {"[ToolPathBurn]\r\nMaximumChains=8193\r\n", [](const DrawSettings& s) { return s.MaximumChains == 99; }, "chains beyond"},
        {"[ToolPathBurn]\r\nMaximumChains=-40\r\n", [](const DrawSettings& s) { return s.MaximumChains == 99; }, "negative chains"},
        {"[Options]\r\nMaximumElements=40000\r\n", [](const DrawSettings& s) { return s.MaximumElements == 2000; }, "elements beyond"},
        {"[Options]\r\nMaximumElements=-7\r\n", [](const DrawSettings& s) { return s.MaximumElements == 2000; }, "negative elements"},
        {"[Options]\r\nWaitMouseUp=0\r\n", [](const DrawSettings& s) { return s.WaitMouseUp; }, "any text turns it on"},
        {"[Options]\r\nHideMenus=maybe\r\n", [](const DrawSettings& s) { return s.HideMenus; }, "odd text hides"},
        {"[Options]\r\nHideMenus=\r\n", [](const DrawSettings& s) { return !s.HideMenus; }, "empty is 0"},
        {"[ToolPathBurn]\r\nDXFText=1\r\n", [](const DrawSettings& s) { return s.DXFPolyline; }, "DXF text forces polylines"},
        {"[ToolPathBurn]\r\nChainingTolerance=0\r\n", [](const DrawSettings& s) { return s.ChainingTolerance == 0.001; }, "tolerance"},
        {"[ToolPathBurn]\r\nChainingTolerance=0.00001\r\n", [](const DrawSettings& s) { return s.GeometricEpsilon == 0.00002; }, "epsilon floor"},
        {"[Options]\r\nAspect=4/3\r\n", [](const DrawSettings& s) { return std::abs(s.Aspect - 4.0 / 3) < 1e-12; }, "aspect expression"},
        {"[Options]\r\nAspect=4/0\r\n", [](const DrawSettings& s) { return s.Aspect == 1; }, "bad aspect keeps 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets new folders and a new store, so no value written by one case can be read
        // by the next.
        TempFolder dir, storeDir;
        qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(storeDir.Path()));
        platform::AppStore store("Tolmara 2000");
        dir.Write("s.ini", c.ini);
        suite::SuiteIni ini(dir.File("s.ini"));
        DrawSettings s;
        SettingSources src{ini, store, ""};
        // The readers share one DrawSettings and run as a sequence; a case may depend on a key
        // from any of the groups, so all of them run before the check.
        ReadEarlyKeys(s, src);
        ReadGroupA(s, src, false, ini);
        ReadGroupB(s, src);
        ReadLaterKeys(s, src);
        ReadGroupC(s, src);
        ReadGroupD(s, src);
        EXPECT_TRUE(c.check(s));
        // EXPECT_TRUE lets the loop go on after a failure, so this line is reached for failing
        // cases as well.
        qunsetenv("TOLMARA_STORE_DIR");
    }
}

TEST(StartupSettings, EmptyDrawDelayIsCalibratedAndStored) {
    TempFolder dir, storeDir;
    qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(storeDir.Path()));
    platform::AppStore store("Tolmara 2000");
    dir.Write("s.ini", "[Login]\r\nCurrentUser=bo\r\n");
    suite::SuiteIni ini(dir.File("s.ini"));
    DrawSettings s;
    SettingSources src{ini, store, ""};
    ReadEarlyKeys(s, src);
    ReadGroupA(s, src, false, ini);
    // The file has no DrawDelay. The reader must settle on 10 and write it back, into the section
    // of the user named under [Login], which is why the name ends in "bo".
    EXPECT_EQ(ini.ReadIni("ToolPathBurnbo", "DrawDelay"), "10");
    EXPECT_EQ(s.Timer2Interval, 10);
    qunsetenv("TOLMARA_STORE_DIR");
}

TEST(StartupSettings, RegistryLayers) {
    TempFolder dir, storeDir;
    qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(storeDir.Path()));
    platform::AppStore store("Tolmara 2000");
    store.Write("Layer", "Name2", "Outer");
    // none.ini is never written, so the names can come only from the store or from the defaults:
    // Name2 was stored and gives "Outer", while layer 3 falls back to "Layer 3".
    suite::SuiteIni ini(dir.File("none.ini"));
    DrawSettings s;
    SettingSources src{ini, store, ""};
    ReadRegistryValues(s, src, "Layer");
    EXPECT_EQ(s.LayerNames[2], "Outer");
    EXPECT_EQ(s.LayerNames[3], "Layer 3");
    qunsetenv("TOLMARA_STORE_DIR");
}

// An entry is cut, not rounded, to 8 characters, or to 7 when a label is given: 1234567.25 becomes
// "1234567." and 123456.5 with "X" becomes "123456.", the point staying in both. The readout does
// round, 12.3456789 giving 12.3457. BaseFileName drops .geo but keeps .gz, and CountOccurrences
// counts overlapping matches, so "aaa" holds "aa" twice, at positions 0 and 1.
TEST(StatusHelpers, NumberTextsAndNames) {
    EXPECT_EQ(FormatEntry(1234567.25), "1234567.");
    EXPECT_EQ(FormatEntry(-0.5), "-0.5");
    EXPECT_EQ(FormatEntry(2.5, "X"), "2.5");
    EXPECT_EQ(FormatEntry(123456.5, "X"), "123456.");
    EXPECT_EQ(FormatReadout(12.3456789), "12.3457");
    EXPECT_EQ(BaseFileName("C:\\Jobs\\Part.geo"), "Part");
    EXPECT_EQ(BaseFileName("/jobs/Part.geo"), "Part");
    EXPECT_EQ(BaseFileName("Part"), "Part");
    EXPECT_EQ(BaseFileName("archive.gz"), "archive.gz");
    EXPECT_EQ(CountOccurrences("C:\\a\\b\\c", "\\"), 3);
    EXPECT_EQ(CountOccurrences("aaa", "aa"), 2);
}

TEST(StatusHelpers, PromptLineAndBeep) {
    ScriptedUiHost ui;
    platform::VirtualClock clock;
    platform::TickingPump pump(clock, 0.01);
    StatusLine line(ui, pump);
    struct RecordingVoice : platform::Voice {
        std::vector<std::string> said;
        void Speak(const std::string& t) override { said.push_back(t); }
    } voice;
    line.SetVoice(&voice);
    line.PromptText = "";
    line.ShowStatus();
    line.PromptText = "Pick Point";
    line.ShowStatus();
    line.ShowStatusQuiet();
    // Each status text gets a leading blank, so an empty prompt shows as " ". Three calls give
    // three texts but only one spoken line, because the empty prompt and the quiet call say
    // nothing.
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{" ", " Pick Point", " Pick Point"}));
    EXPECT_EQ(voice.said, std::vector<std::string>{"Pick Point"});
    line.SetErrorSoundType(0);
    // Sound type 0 means silence: the beep must not reach the host at all, rather than reach it
    // with a 0.
    line.ErrorBeep();
    EXPECT_TRUE(ui.beeps.empty());
    line.SetErrorSoundType(48);
    line.ErrorBeep();
    EXPECT_EQ(ui.beeps, std::vector<int>{48});
}

TEST(WaitSeconds, UsesTheMonotonicClockAndLetsEventsRun) {
    platform::VirtualClock clock;
    platform::TickingPump pump(clock, 0.25);
    const double start = clock.Seconds();
    // The clock is virtual, so the test takes no real time. With a step of 0.25 given to the pump,
    // 2 seconds amount to about eight passes; asking for at least four shows that events keep
    // running during the wait without fixing the exact count.
    platform::WaitSeconds(2.0, clock, pump);
    EXPECT_GE(clock.Seconds() - start, 2.0);
    EXPECT_GE(pump.calls, 4);
}

// Inherits the folders, store and scripted host of the start tests but never runs a start: each
// test sets the fields of state that it needs.
class ToldrawShutdown : public ToldrawStart {
protected:
    ShutdownContext Ctx() {
        // The callbacks read and change the fixture's members when they are called, so a test may
        // set modified before or after it builds the context. The save callback only counts and
        // leaves modified as it is, which acts like a save the user cancelled.
        ShutdownContext ctx{ui, *store, nullptr, [this] { return modified; }, [this] { ++saves; },
                            {}, 2.5, [this](int64_t id, const std::string& t) { closed.emplace_back(id, t); }};
        return ctx;
    }
    bool modified = false;
    int saves = 0;
    std::vector<std::pair<int64_t, std::string>> closed;
};

TEST_F(ToldrawShutdown, UnchangedDrawingClosesWithoutAQuestion) {
    auto ctx = Ctx();
    ctx.placement = {0, 100, 200, 9000, 7000};
    EXPECT_TRUE(RunShutdown(state, ctx));
    EXPECT_TRUE(ui.messages.empty());
    // 9000 is the fourth value of the placement above. The grid is the 2.5 that Ctx() passes in,
    // stored as text.
    EXPECT_EQ(store->Read("Display", "Width"), "9000");
    EXPECT_EQ(store->Read("ToolPathBurn", "Grid"), "2.5");
}

// Cancel returns false before anything is stored, so Display/Size is still empty. In the second
// run the drawing stays modified after each Yes, so the question returns: Yes, Yes, No makes three
// questions and two saves, and No lets the program end.
TEST_F(ToldrawShutdown, SaveQuestionLoop) {
    modified = true;
    ui.answers = {MsgAnswer::Cancel};
    auto ctx = Ctx();
    EXPECT_FALSE(RunShutdown(state, ctx));  // Cancel: the program goes on
    EXPECT_EQ(store->Read("Display", "Size"), "");
    ui.answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::No};  // two cancelled saves, then No
    EXPECT_TRUE(RunShutdown(state, ctx));
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(ui.messages.back().text, "Save Changes");
    EXPECT_EQ(ui.messages.back().title, "Exit");
}

TEST_F(ToldrawShutdown, MaximisedStoresTheFixedPlacement) {
    auto ctx = Ctx();
    // The size of a maximised window, 30000 by 20000 here, must not be stored as its normal size.
    // Fixed numbers go into the store instead, and only the 2 in Size records the maximised state.
    ctx.placement = {2, 0, 0, 30000, 20000};
    ASSERT_TRUE(RunShutdown(state, ctx));
    EXPECT_EQ(store->Read("Display", "Top"), "510");
    EXPECT_EQ(store->Read("Display", "Left"), "525");
    EXPECT_EQ(store->Read("Display", "Width"), "9240");
    EXPECT_EQ(store->Read("Display", "Height"), "6810");
    EXPECT_EQ(store->Read("Display", "Size"), "2");
}

TEST_F(ToldrawShutdown, ClosesOnlyStartedCompanionsAndClearsTemporaryFiles) {
    TempFolder work;
    state.WorkFolder = work.Path();
    // Only slots 0 and 6 hold an id. Each must be closed once, with the title that belongs to its
    // slot, and the slots left alone must cause no call.
    state.LaunchTable[0] = 4242;
    state.LaunchTable[6] = 4343;
    for (const char* f : {"a.M$$", "b.M$$", "x.rl$", "y.rl$", "z.dl$", "p.ln$", "part.geo"}) work.Write(f, "x");
    auto ctx = Ctx();
    ASSERT_TRUE(RunShutdown(state, ctx));
    EXPECT_EQ(closed, (std::vector<std::pair<int64_t, std::string>>{{4242, "Tolpost"}, {4343, "Tolterm"}}));
    auto left = QDir(QString::fromStdString(work.Path())).entryList(QDir::Files);
    // Seven files go in and two stay.
    EXPECT_EQ(left.size(), 2);  // one of the two copies, and the drawing
    EXPECT_TRUE(left.contains("part.geo"));
}

TEST_F(ToldrawShutdown, TheEndRemovesThisCopysChainFolderOnly) {
    TempFolder work;
    state.WorkFolder = work.Path();
    state.ChainFolder = work.Path() + "Chains-here-1/";
    // A second chain folder in the same work folder, as another running copy would have. Removing
    // whatever starts with "Chains-" would delete chains still in use there, so the end must go by
    // the exact path in state.ChainFolder.
    const std::string other = work.Path() + "Chains-here-2/";
    for (const std::string& f : {state.ChainFolder, other}) QDir().mkpath(QString::fromStdString(f));
    work.Write("Chains-here-1/00001.CB$", "chain");
    work.Write("Chains-here-2/00001.CB$", "chain");
    auto ctx = Ctx();
    ASSERT_TRUE(RunShutdown(state, ctx));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(state.ChainFolder)));
    EXPECT_EQ(work.Read("Chains-here-2/00001.CB$"), "chain");
}

}  // namespace
