#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/launcher.h"
#include "platform/text8.h"
#include "platform/ui/qt_ui_host.h"
#include "post/tests/post_fixture.h"
#include "post/tolpost_session.h"
#include "post/ui/post_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace post::testing {
namespace {

// The window's dialogs answered from a script, as the user would answer them.
class ScriptedQtUi : public platform::QtUiHost {
public:
    platform::testing::ScriptedUiHost script;
    platform::MsgAnswer MessageBox(const std::string& text, const std::string& title, platform::MsgButtons buttons,
                                   platform::MsgIcon icon) override {
        return script.MessageBox(text, title, buttons, icon);
    }
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& initial) override {
        return script.InputBox(prompt, title, initial);
    }
    std::optional<std::string> ChooseOpenFile(const platform::FileChoice& choice) override {
        return script.ChooseOpenFile(choice);
    }
    std::optional<std::string> ChooseSaveFile(const platform::FileChoice& choice) override {
        return script.ChooseSaveFile(choice);
    }
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& start) override {
        return script.ChooseFolder(title, start);
    }
};

// The folder of a window test: the shipped burning post and a toolpath of `moves` cuts.
void WriteJob(platform::testing::TempFolder& folder, int moves, const std::string& ini = "") {
    QDir(QString::fromStdString(folder.Path())).mkpath("Posts");
    std::string stored;
    ASSERT_TRUE(edit_tools::ScramblePost(ReadData("iso_burn.plain"), stored));
    folder.Write("Posts/ISO.CFG", stored);
    const std::string plate = ReadData("burn_plate.pst");
    const size_t cut = plate.find("40 10 0 0 0\r\n") + 13;
    std::string toolpath = plate.substr(0, cut);
    for (int i = 0; i < moves; ++i) toolpath += "1\r\n41 20 0 0 500\r\n1\r\n0 10 20 0 0\r\n";
    folder.Write("plate.pst", toolpath + plate.substr(cut));
    folder.Write("Tolmara 2000.INI",
                 "[PostProcessor]\r\nToolFileUsed=plate.pst\r\nPostProcessorUsed=Posts/ISO.CFG\r\n" + ini);
}

// Tolpost started on a folder, its window filled from what the start read.
struct StartedWindow {
    TolpostState state;
    ScriptedQtUi ui;
    platform::Launcher launcher;
    PostWindow window{state, ui, launcher};
    bool started;
    explicit StartedWindow(const std::string& folder) : started(StartTolpost(state, window.Host(), folder, "")) {
        window.Refresh();
    }
};

// The window of Tolpost started on the folder, shown at its usual size.
void ShowStarted(PostWindow& window, TolpostState& state, const std::string& folder) {
    ASSERT_TRUE(StartTolpost(state, window.Host(), folder, ""));
    window.Refresh();
    window.resize(640, 480);
    window.show();
}

// The output box as it holds a program: its lines, each after a line end, until the text
// reaches 24000 characters; then its oldest 3999 characters go, a line cut where they end.
QString BoxText(const std::string& program) {
    std::string box;
    for (size_t from = 0; from < program.size();) {
        size_t end = program.find("\r\n", from);
        if (end == std::string::npos) end = program.size();
        const std::string line = program.substr(from, end - from);
        from = end + 2;
        if (box.size() + line.size() >= 24000) box.erase(0, std::min<size_t>(box.size(), 3999));
        if (!box.empty()) box += '\n';
        box += line;
    }
    return platform::FromWindows1252(box);
}

// However long the program, the box ends with its newest lines in view: also once the box
// was full and its oldest text dropped. It holds the text the program's bytes stand for.
TEST(Window, OutputBoxFollowsTheNewestLines) {
    for (int moves : {20, 3000}) {
        SCOPED_TRACE(moves);
        platform::testing::TempFolder folder;
        WriteJob(folder, moves);
        std::string toolpath = folder.Read("plate.pst");
        toolpath.replace(toolpath.find("PLATE 1"), 7, "PLATE \xD8 \x80 \xFC");  // the program's first comment
        folder.Write("plate.pst", toolpath);
        TolpostState state;
        ScriptedQtUi ui;
        platform::Launcher launcher;
        PostWindow window(state, ui, launcher);
        ShowStarted(window, state, folder.Path());
        ui.script.inputs.push_back(folder.File("out.nc"));
        window.findChild<QPushButton*>("Command2")->click();
        QApplication::processEvents();
        ASSERT_EQ(state.LastRun.status, RunStatus::Completed) << state.LastRun.detail;

        const std::string program = folder.Read("out.nc");
        auto* term = window.findChild<QPlainTextEdit*>("Term");
        const QString shown = term->toPlainText();
        EXPECT_LT(shown.size(), 24000);
        std::string tail = program.substr(program.size() - std::min<size_t>(program.size(), 3000));
        QString expected = QString::fromStdString(tail).remove('\r').trimmed();
        if (program.size() > 24000) {
            EXPECT_TRUE(shown.endsWith(expected)) << shown.right(200).toStdString();
        } else {
            EXPECT_TRUE(shown.startsWith(QString::fromUtf8("(PLATE \u00D8 \u20AC \u00FC)\n"))) << shown.left(40).toStdString();
        }
        EXPECT_EQ(shown, BoxText(program));
        QScrollBar* bar = term->verticalScrollBar();
        if (moves > 20) EXPECT_GT(bar->maximum(), 0);
        EXPECT_EQ(bar->value(), bar->maximum()) << "the view stays on the newest line";
    }
}

// A clock that moves on a little each time the run reads it, once a line: the run brings the
// box up to date every few dozen lines.
class LineClock : public platform::Clock {
public:
    double Seconds() const override { return now_ += 0.001; }
    void Sleep(double seconds) override { now_ += seconds; }
    double Now() const { return now_; }  // without moving on

private:
    mutable double now_ = 0;
};

// A window started on the folder and shown, its runs paced by a LineClock.
template <class Ui>
struct PacedWindow {
    TolpostState state;
    Ui ui;
    platform::Launcher launcher;
    PostWindow window{state, ui, launcher};
    LineClock clock;
    explicit PacedWindow(const std::string& folder) {
        window.Host().SetClock(clock);
        ShowStarted(window, state, folder);
    }
};

// A question in the middle of a long run (Cancel pressed, answered No) comes with the newest
// lines written so far filling the box, the last at its foot; the run then goes on, and the
// box ends with all it holds.
TEST(Window, AQuestionDuringTheRunShowsTheNewestLines) {
    platform::testing::TempFolder folder;
    WriteJob(folder, 3000);
    struct Seen {
        QString text;
        long long bytes = 0;
        bool viewFull = false, atFoot = false;
    };
    class AskingUi : public ScriptedQtUi {
    public:
        QPlainTextEdit* term = nullptr;
        TolpostState* state = nullptr;
        std::vector<Seen> seen;
        platform::MsgAnswer MessageBox(const std::string& text, const std::string& title, platform::MsgButtons buttons,
                                       platform::MsgIcon icon) override {
            QScrollBar* bar = term->verticalScrollBar();
            const QRect end = term->cursorRect(QTextCursor(term->document()->lastBlock()));
            seen.push_back({term->toPlainText(), state->OutputByteCount,
                            term->cursorForPosition(QPoint(1, 1)).blockNumber() > 0,
                            bar->value() == bar->maximum() && term->viewport()->rect().contains(end)});
            return ScriptedQtUi::MessageBox(text, title, buttons, icon);
        }
    };
    PacedWindow<AskingUi> paced(folder.Path());
    TolpostState& state = paced.state;
    AskingUi& ui = paced.ui;
    PostWindow& window = paced.window;
    ui.term = window.findChild<QPlainTextEdit*>("Term");
    ui.state = &state;
    ui.script.inputs.push_back(folder.File("out.nc"));
    ui.script.answers = {platform::MsgAnswer::No};
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (state.OutputByteCount < 40000) return;
        window.findChild<QPushButton*>("Command1")->click();
        press.stop();
    });
    press.start(0);
    window.findChild<QPushButton*>("Command2")->click();
    ASSERT_EQ(state.LastRun.status, RunStatus::Completed) << state.LastRun.detail;
    ASSERT_EQ(ui.seen.size(), 1u);
    EXPECT_EQ(ui.script.messages[0].title, state.MessageTable[TolpostText::UserRequest]);

    const std::string program = folder.Read("out.nc");
    const Seen& asked = ui.seen[0];
    ASSERT_GT(asked.bytes, 40000);
    ASSERT_LT(asked.bytes, static_cast<long long>(program.size()) - 40000);
    EXPECT_FALSE(asked.text.isEmpty());
    EXPECT_TRUE(BoxText(program.substr(0, static_cast<size_t>(asked.bytes))).endsWith(asked.text))
        << asked.text.right(200).toStdString();
    EXPECT_TRUE(asked.viewFull) << "lines above the view";
    EXPECT_TRUE(asked.atFoot) << "the newest line at the foot of the box";
    EXPECT_EQ(ui.term->toPlainText(), BoxText(program));
}

// With Output Tooling Data ticked the run reads every record for its tools and offers the
// window an event pass for each: the window takes one in 20 ms of the run's clock, and hears
// Cancel in it.
TEST(Window, ARecordByRecordStepTakesEventPassesByTheClock) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        platform::testing::TempFolder folder;
        WriteJob(folder, 20000);
        PacedWindow<ScriptedQtUi> paced(folder.Path());
        TolpostState& state = paced.state;
        ScriptedQtUi& ui = paced.ui;
        PostWindow& window = paced.window;
        window.findChild<QCheckBox*>("chkToolOut")->setChecked(true);
        ui.script.inputs.push_back(folder.File("out.nc"));
        ui.script.answers = {platform::MsgAnswer::Yes};
        int passes = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (++passes == 1 && cancel) window.findChild<QPushButton*>("Command1")->click();
        });
        tick.start(0);
        const double from = paced.clock.Now();
        window.findChild<QPushButton*>("Command2")->click();
        const double seconds = paced.clock.Now() - from;
        tick.stop();
        EXPECT_GE(passes, 1);
        EXPECT_LE(passes, seconds / 0.02 + 3) << seconds << " s";
        if (cancel) {
            EXPECT_EQ(state.LastRun.status, RunStatus::Cancelled);
            ASSERT_EQ(ui.script.messages.size(), 1u);
            EXPECT_EQ(ui.script.messages[0].title, state.MessageTable[TolpostText::UserRequest]);
        } else {
            EXPECT_EQ(state.LastRun.status, RunStatus::Completed) << state.LastRun.detail;
        }
    }
}

TEST(Window, ShowsTheChosenFilesAndEnablesStart) {
    platform::testing::TempFolder folder;
    QDir(QString::fromStdString(folder.Path())).mkpath("Posts");
    std::string stored;
    ASSERT_TRUE(edit_tools::ScramblePost(ReadData("iso_burn.plain"), stored));
    folder.Write("Posts/ISO.CFG", stored);
    folder.Write("plate.pst", ReadData("burn_plate.pst"));
    folder.Write("Tolmara 2000.INI",
                 "[PostProcessor]\r\nToolFileUsed=plate.pst\r\nPostProcessorUsed=Posts/ISO.CFG\r\nAllowDisplay=0\r\n");
    TolpostState state;
    platform::QtUiHost ui;
    platform::Launcher launcher;
    PostWindow window(state, ui, launcher);
    ASSERT_TRUE(StartTolpost(state, window.Host(), folder.Path(), ""));
    window.Refresh();
    EXPECT_EQ(window.findChild<QLabel*>("Label2")->text(), "Posts/ISO.CFG");
    EXPECT_EQ(window.findChild<QLabel*>("Label3")->text(), "plate.pst");
    EXPECT_TRUE(window.findChild<QPushButton*>("Command2")->isEnabled());
    EXPECT_FALSE(window.findChild<QPushButton*>("Command1")->isVisibleTo(&window));
    EXPECT_FALSE(window.findChild<QPlainTextEdit*>("Term")->isVisibleTo(&window));
    EXPECT_EQ(window.findChild<QPushButton*>("Command8")->text(), "Comms");
}

// With no toolpath chosen yet, the Tool Path dialog opens in the toolpath folder Toldraw
// writes to (the signed-in user's, else the shipped one), not in the working folder.
TEST(Window, ToolPathDialogOpensInTheToolpathFolder) {
    struct Case {
        const char* ini;
        const char* folder;
    } cases[] = {
        {"[ToolPathBurn]\r\nToolPathDirectory=Burn Toolpath\r\n", "Burn Toolpath/"},
        {"[Login]\r\nCurrentUser=Ann\r\n[ToolPathBurn]\r\nToolPathDirectory=Burn Toolpath\r\n", "Burn Toolpath/"},
        {"[Login]\r\nCurrentUser=Ann\r\n[ToolPathBurnAnn]\r\nToolPathDirectory=Ann Paths\r\n", "Ann Paths/"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        platform::testing::TempFolder folder;
        folder.Write("Tolmara 2000.INI", std::string("[PostProcessor]\r\nToolFileUsed=\r\n") + c.ini);
        StartedWindow t(folder.Path());
        ASSERT_TRUE(t.started);
        t.window.findChild<QPushButton*>("Command4")->click();
        ASSERT_EQ(t.ui.script.fileChoices.size(), 1u);
        EXPECT_EQ(t.ui.script.fileChoices[0].folder, platform::WithTrailingSeparator(folder.Path()) + c.folder);
    }
}

// Renumber offers the programs the post writes (by the post's own key in the settings, else
// by its output setting: "nc" for the shipped burning post) and All Files, from the folder
// the last program went to, and Start is away while its dialog is up.
TEST(Window, RenumberOffersThePostsProgramsAndHidesStart) {
    for (const char* extension : {"NCP", ""}) {
        SCOPED_TRACE(extension);
        platform::testing::TempFolder folder;
        WriteJob(folder, 2);
        QDir(QString::fromStdString(folder.Path())).mkpath("Out");
        folder.Write("Out/P1.NC", "%\r\nN10 G00 X1\r\n%\r\n");
        StartedWindow t(folder.Path());
        ASSERT_TRUE(t.started);
        t.window.show();
        t.state.Post.PostOutputExtension = extension;
        t.state.LastOutputPath = folder.File("Out/P1.NC");
        t.ui.script.inputs.push_back(folder.File("Out/P1.NC"));
        auto* start = t.window.findChild<QPushButton*>("Command2");
        t.window.findChild<QPushButton*>("Command7")->click();
        ASSERT_EQ(t.ui.script.fileChoices.size(), 1u);
        const std::string ext = *extension ? extension : "nc";
        EXPECT_EQ(t.ui.script.fileChoices[0].filter, "Renumber *." + ext + "|*." + ext + "|All Files *.*|*.*");
        EXPECT_EQ(t.ui.script.fileChoices[0].folder, folder.File("Out/"));
        auto* dialog = t.window.findChild<QDialog*>("Form2");
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(start->isVisible());
        dialog->findChild<QPushButton*>("Command2")->click();
        EXPECT_TRUE(start->isVisible());
    }
}

// Without the display (AllowDisplay=0, or a display failure during a run) there is no output
// box, and the window shrinks to its bars.
TEST(Window, WithoutTheDisplayTheWindowIsItsBars) {
    platform::testing::TempFolder folder;
    WriteJob(folder, 2);
    StartedWindow t(folder.Path());
    ASSERT_TRUE(t.started);
    t.window.resize(640, 480);
    t.window.show();
    QApplication::processEvents();
    auto* panel = t.window.findChild<QWidget*>("Panel3D1");
    auto below = [&] { return t.window.height() - panel->mapTo(&t.window, QPoint(0, panel->height())).y(); };
    EXPECT_GT(below(), 200) << "the output box fills the rest";
    t.state.AllowDisplay = 0;
    t.window.Refresh();
    QApplication::processEvents();
    EXPECT_LT(below(), 60) << "only the status line under the bars";
}

// A failed run on a toolpath in a folder with a long name gives a long status line, and the
// files' panels hold long paths: the window still fits a screen 1,280 wide, with Start and
// Tool Path on it; each panel keeps its whole text in its tool tip.
TEST(Window, LongPathsAndStatusTextsKeepTheWindowOnTheScreen) {
    platform::testing::TempFolder top;
    const std::string deep = top.File(std::string(100, 'd') + "/");
    QDir().mkpath(QString::fromStdString(deep));
    platform::testing::TempFolder folder;
    WriteJob(folder, 2);
    folder.Write("Tolmara 2000.INI", "[PostProcessor]\r\nToolFileUsed=" + deep +
                                         "plate.pst\r\nPostProcessorUsed=Posts/ISO.CFG\r\n");
    platform::WriteFileAtomically(deep + "plate.pst", ReadData("burn_plate.pst") + "\r\n");  // cut short
    StartedWindow t(folder.Path());
    ASSERT_TRUE(t.started);
    t.window.resize(640, 480);
    t.window.show();
    t.ui.script.inputs.push_back(deep + "out.nc");
    t.ui.script.answers = {platform::MsgAnswer::No};
    t.window.findChild<QPushButton*>("Command2")->click();
    QApplication::processEvents();
    ASSERT_EQ(t.state.LastRun.status, RunStatus::Failed);
    auto* status = t.window.findChild<QLabel*>("Label1");
    ASSERT_GT(status->text().size(), 300);
    EXPECT_EQ(status->toolTip(), status->text());
    EXPECT_EQ(t.window.findChild<QLabel*>("Label3")->toolTip().toStdString(), deep + "plate.pst");
    EXPECT_LE(t.window.minimumSizeHint().width(), 1280);
    EXPECT_LE(t.window.minimumWidth(), 1280);
    t.window.resize(1280, 800);
    QApplication::processEvents();
    EXPECT_LE(t.window.width(), 1280);
    for (const char* name : {"Command2", "Command4", "Command5"}) {
        auto* b = t.window.findChild<QPushButton*>(name);
        EXPECT_LE(b->mapTo(&t.window, QPoint(b->width(), 0)).x(), t.window.width()) << name;
    }
}


// What Edit and Comms hand their companions, instead of starting them.
class RecordingLauncher : public platform::Launcher {
public:
    std::vector<std::pair<QString, QStringList>> started;
    qint64 Start(const QString& program, const QStringList& arguments) override {
        started.emplace_back(program, arguments);
        return 1;
    }
};

// Tolpost started on a folder, with Toledit and Tolterm as programs that can be started (in
// the folder the launcher looks in until TOLMARA_BIN_DIR is unset) and a launcher that records.
struct CompanionWindow {
    platform::testing::TempFolder bin;
    TolpostState state;
    ScriptedQtUi ui;
    RecordingLauncher launcher;
    PostWindow window{state, ui, launcher};
    explicit CompanionWindow(const std::string& folder) {
        for (const char* name : {"toledit", "tolterm"}) {
            bin.Write(name, "#!/bin/sh\n");
            QFile::setPermissions(QString::fromStdString(bin.File(name)), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        qputenv("TOLMARA_BIN_DIR", QByteArray::fromStdString(bin.Path()));
        EXPECT_TRUE(StartTolpost(state, window.Host(), folder, ""));
        window.Refresh();
    }
};

// A file name in the user's own letters is UTF-8 on disk, as the dialogs return it: the
// panels show those letters, and Toledit and Tolterm get the very name the file has.
TEST(Window, FileNamesInTheUsersLettersReachTheCompanionsAsTheyAre) {
    platform::testing::TempFolder folder;
    WriteJob(folder, 1);
    const std::string toolpath = "Blech \xC3\xA4\xC3\xB6\xC3\xBC.pst";  // "Blech äöü.pst"
    folder.Write(toolpath, folder.Read("plate.pst"));
    folder.Write("Tolmara 2000.INI", "[PostProcessor]\r\nToolFileUsed=" + toolpath +
                                         "\r\nPostProcessorUsed=Posts/ISO.CFG\r\n");
    CompanionWindow w(folder.Path());
    auto& [bin, state, ui, launcher, window] = w;
    EXPECT_EQ(window.findChild<QLabel*>("Label3")->text(), QString::fromUtf8("Blech äöü.pst"));

    const std::string program = folder.File("Blech \xC3\xA4\xC3\xB6\xC3\xBC.nc");
    ui.script.inputs.push_back(program);
    window.findChild<QPushButton*>("Command2")->click();
    ASSERT_EQ(state.LastRun.status, RunStatus::Completed) << state.LastRun.detail;
    ASSERT_TRUE(QFileInfo::exists(QString::fromUtf8(program.c_str())));
    EXPECT_TRUE(window.findChild<QLabel*>("Label1")->text().startsWith(QString::fromUtf8(" Blech äöü  [")))
        << window.findChild<QLabel*>("Label1")->text().toStdString();

    window.findChild<QPushButton*>("Command6")->click();
    window.findChild<QPushButton*>("Command8")->click();
    qunsetenv("TOLMARA_BIN_DIR");
    ASSERT_EQ(launcher.started.size(), 2u);
    for (const auto& [companion, arguments] : launcher.started) {
        ASSERT_EQ(arguments.size(), 1) << companion.toStdString();
        EXPECT_EQ(arguments[0].toStdString(), program) << companion.toStdString();
    }
}

// Start backed out of says so on the status line; Edit after a run that wrote no program
// opens the part that run left, said to be partial, and with none opens nothing and says so.
TEST(Window, BackingOutAndAFailedRunAreSaidAndEditNeverOpensAnUnwrittenProgram) {
    platform::testing::TempFolder folder;
    WriteJob(folder, 1);
    CompanionWindow w(folder.Path());
    auto& [bin, state, ui, launcher, window] = w;
    auto* status = window.findChild<QLabel*>("Label1");
    auto* start = window.findChild<QPushButton*>("Command2");
    auto* edit = window.findChild<QPushButton*>("Command6");

    ui.script.inputs.push_back(std::nullopt);  // Esc in the save dialog
    start->click();
    EXPECT_EQ(status->text().toStdString(), " Not started: no name was chosen for the NC program, nothing was written");
    folder.Write("old.nc", "%\r\nN1 M30\r\n%\r\n");
    ui.script.inputs.push_back(folder.File("old.nc"));
    ui.script.answers = {platform::MsgAnswer::No};  // Overwrite?
    start->click();
    EXPECT_EQ(status->text().toStdString(), " Not started: " + folder.File("old.nc") + " was kept as it was, nothing was written");
    EXPECT_EQ(folder.Read("old.nc"), "%\r\nN1 M30\r\n%\r\n");

    // A toolpath that ends in an empty line fails the run with "Past End of File".
    folder.Write("plate.pst", folder.Read("plate.pst") + "\r\n");
    ui.script.inputs.push_back(folder.File("bad.nc"));
    ui.script.answers = {platform::MsgAnswer::No};  // Exit Program?
    start->click();
    ASSERT_EQ(state.LastRun.status, RunStatus::Failed);
    ASSERT_FALSE(QFileInfo::exists(QString::fromStdString(folder.File("bad.nc"))));
    edit->click();
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].second, QStringList{QString::fromStdString(folder.File("bad.partial.nc"))});
    EXPECT_EQ(status->text().toStdString(),
              " " + folder.File("bad.partial.nc") + " is the part written before the run failed, not a complete program");

    QFile::remove(QString::fromStdString(folder.File("bad.partial.nc")));
    edit->click();
    qunsetenv("TOLMARA_BIN_DIR");
    EXPECT_EQ(launcher.started.size(), 1u) << "nothing to open";
    EXPECT_EQ(status->text().toStdString(),
              " The last run wrote no program: " + folder.File("bad.nc") + " does not exist");
}

}  // namespace
}  // namespace post::testing
