// Tolshape's windows as a user meets them: the macro list, the prompt window and a run
// that ends in the hand-over.
#include "shape/ui/input_window.h"
#include "shape/ui/shape_ui_host.h"
#include "shape/ui/shape_window.h"

#include "platform/atomic_file.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"
#include "shape/shape_messages.h"
#include "shape/shape_startup.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>


namespace shape {
namespace {

struct FakeChannel : HandOverChannel {
    std::string program, text;
    bool Send(const std::string& p, const std::string& t) override {
        program = p;
        text = t;
        return true;
    }
};

struct WindowFixture {
    platform::testing::TempFolder folder;
    ShapeState state;
    platform::testing::ScriptedUiHost ui;
    FakeChannel channel;
    bool ended = false;
    std::unique_ptr<ShapeWindow> window;

    WindowFixture() {
        state.Messages = BuiltInMessages();
        state.TechnologyMode = "burn";
        PrepareState(state, folder.Path(), folder.Path());
    }
    ShapeWindow& Window() {
        if (!window) {
            window = std::make_unique<ShapeWindow>(state, ui, channel);
            window->endProgram = [this] { ended = true; };
            window->show();
        }
        return *window;
    }
    // The macro BOX in the list, selected as a click selects it.
    void SelectBox(const std::string& macro) {
        folder.Write("BOX.SHP", macro);
        Window().Start("", false);
        Window().SelectMacro("BOX");
    }
    template <class T>
    T* Find(const char* name) {
        return Window().findChild<T*>(name);
    }
};

// Answers the prompt window as soon as it is shown: the answers in order, then OK.
void AnswerPrompts(const std::vector<QString>& answers, std::function<void(QDialog*)> inspect = {}) {
    QTimer::singleShot(0, [answers, inspect] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (inspect) inspect(dialog);
        for (size_t k = 0; k < answers.size(); ++k) {
            auto* box = dialog->findChild<QLineEdit*>(QString("txtInput%1").arg(k));
            ASSERT_NE(box, nullptr);
            box->setText(answers[k]);
        }
        dialog->findChild<QPushButton*>("cmdOK")->click();
    });
}

TEST(ShapeWindow, MacroListAndSelection) {
    WindowFixture f;
    f.folder.Write("FLANGE.SHP", "END\r\n");
    f.folder.Write("splash.shp", "");
    f.Window().Start("", false);
    auto* list = f.Find<QListWidget>("List1");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "FLANGE");
    EXPECT_EQ(f.Find<QLabel>("Label4")->text(), "Select Macro to Run");
    EXPECT_FALSE(f.Find<QPushButton>("Command1")->isVisible());
    f.Window().SelectMacro("FLANGE");
    EXPECT_EQ(f.Find<QLabel>("Label4")->text(), "Macro File [FLANGE] Selected");
    EXPECT_TRUE(f.Find<QPushButton>("Command1")->isVisible());
    EXPECT_EQ(f.Find<QPushButton>("Command1")->text(), "Run");
    for (const char* name : {"Command2", "Command3", "Command4", "Command5"})
        EXPECT_TRUE(f.Find<QPushButton>(name)->isVisible()) << name;

    WindowFixture empty;
    empty.Window().Start("", false);
    EXPECT_EQ(empty.Find<QLabel>("Label4")->text(), "No Macro Files found!");
}

// A macro's file name is the file system's: listed and selected in its own letters, and run.
TEST(ShapeWindow, AMacroNamedInItsOwnLettersIsListedAndRuns) {
    WindowFixture f;
    f.folder.Write("Blech \xC3\xA4\xC3\xB6\xC3\xBC.SHP", "P1X30Y40\r\nMOVE P1\r\nEND\r\n");  // "Blech äöü"
    f.Window().Start("", false);
    auto* list = f.Find<QListWidget>("List1");
    ASSERT_EQ(list->count(), 1);
    const QString name = QString::fromUtf8("Blech \xC3\xA4\xC3\xB6\xC3\xBC");
    EXPECT_EQ(list->item(0)->text(), name);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(f.Find<QLabel>("Label4")->text(), "Macro File [" + name + "] Selected");
    f.Find<QPushButton>("Command1")->click();
    EXPECT_TRUE(f.ended);
    EXPECT_EQ(f.folder.Read("SHAPE.TLM"), "LINE    0.0,0.0,0.0,30.0,40.0,0.0, 12,1,1\r\n");
}

// The macro highlighted is the macro that runs, whether a click, an arrow key or Home and
// End put it there.
TEST(ShapeWindow, TheArrowKeysSelectTheMacroThatRuns) {
    WindowFixture f;
    f.folder.Write("FLANGE.SHP", "P1X1Y0\r\nMOVE P1\r\nEND\r\n");
    f.folder.Write("GUSSET.SHP", "P1X2Y0\r\nMOVE P1\r\nEND\r\n");
    f.folder.Write("PLATE.SHP", "P1X3Y0\r\nMOVE P1\r\nEND\r\n");
    f.Window().Start("", false);
    auto* list = f.Find<QListWidget>("List1");
    auto* label = f.Find<QLabel>("Label4");
    auto* run = f.Find<QPushButton>("Command1");
    ASSERT_EQ(list->count(), 3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(label->text(), "Macro File [FLANGE] Selected");
    const struct {
        Qt::Key key;
        const char* macro;
    } steps[] = {{Qt::Key_Down, "GUSSET"}, {Qt::Key_End, "PLATE"}, {Qt::Key_Up, "GUSSET"}, {Qt::Key_Home, "FLANGE"},
                 {Qt::Key_Down, "GUSSET"}};
    for (const auto& step : steps) {
        QTest::keyClick(list, step.key);
        ASSERT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->selectedItems()[0]->text(), step.macro);
        EXPECT_EQ(label->text(), QString("Macro File [%1] Selected").arg(step.macro));
        EXPECT_TRUE(run->isVisible()) << step.macro;
    }
    // Nothing highlighted: nothing to run.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->item(1)).center());
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(run->isVisible());
    EXPECT_EQ(label->text(), "Select Macro to Run");

    QTest::keyClick(list, Qt::Key_Space);
    ASSERT_TRUE(run->isVisible());
    run->click();
    EXPECT_TRUE(f.ended);
    EXPECT_EQ(f.folder.Read("SHAPE.TLM"), "LINE    0.0,0.0,0.0,2.0,0.0,0.0, 12,1,1\r\n");
}

// Esc on the window stops a loop; an Esc that closed another window is not left behind for
// the next run.
TEST(ShapeWindow, OnlyKeysOfTheWindowAreKeptForTheLoops) {
    WindowFixture f;
    f.Window().Start("", false);
    QDialog box(&f.Window());
    box.show();
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_EQ(f.state.LastKey, 0);
    QTest::keyClick(f.Find<QPushButton>("Command5"), Qt::Key_Escape);
    EXPECT_EQ(f.state.LastKey, 27);
}

TEST(ShapeWindow, PromptWindowRowsAndHandOver) {
    WindowFixture f;
    f.SelectBox("INPUT1 \"Width\"\r\nINPUT2 \"Height\"\r\nP1X(V1)Y(V2)\r\nMOVE P1\r\nEND\r\n");
    int height = 0, buttonTop = 0;
    QString first, second;
    AnswerPrompts({"30", "40"}, [&](QDialog* d) {
        height = d->height();
        buttonTop = d->findChild<QPushButton*>("cmdOK")->y();
        first = d->findChild<QLabel*>("pnlInput0")->text();
        second = d->findChild<QLabel*>("pnlInput1")->text();
        EXPECT_EQ(d->windowTitle(), "Variable Input");
    });
    f.Find<QPushButton>("Command1")->click();
    EXPECT_EQ(height, 1800 / 15);
    EXPECT_EQ(buttonTop, 840 / 15);
    EXPECT_EQ(first, " Width");
    EXPECT_EQ(second, " Height");
    EXPECT_TRUE(f.ended);
    EXPECT_EQ(f.channel.program, "Toldraw");
    EXPECT_EQ(f.channel.text, "LoadShape|");
    EXPECT_EQ(f.folder.Read("SHAPE.TLM"), "LINE    0.0,0.0,0.0,30.0,40.0,0.0, 12,1,1\r\n");
}

TEST(ShapeWindow, ExitInThePromptWindowRunsNothing) {
    WindowFixture f;
    f.SelectBox("INPUT1 \"Width\"\r\nP1X1Y1\r\nEND\r\n");
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton*>("cmdCancel")->click();
    });
    f.Find<QPushButton>("Command1")->click();
    EXPECT_FALSE(f.ended);
    EXPECT_FALSE(f.state.Elements.PointDefined(1));
    EXPECT_TRUE(f.channel.text.empty());
}

TEST(ShapeWindow, LoadGeoRunsTheChosenFile) {
    WindowFixture f;
    f.folder.Write("part.geo", "POINT   1.0,2.0,0.0, 12,1,1\r\n");
    f.Window().Start("", false);
    f.ui.inputs.push_back(f.folder.Path() + "part.geo");
    f.Find<QPushButton>("Command3")->click();
    ASSERT_EQ(f.ui.fileChoices.size(), 1u);
    EXPECT_EQ(f.ui.fileChoices[0].title, "Load GEO File");
    EXPECT_EQ(f.ui.fileChoices[0].filter, "GEO Files *.GEO|*.GEO|TLM Files *.TLM|*.TLM");
    EXPECT_TRUE(f.state.Elements.PointDefined(1));
    EXPECT_EQ(f.Find<QLabel>("Label1")->text(), "Finished Load");
}


TEST(ShapeWindow, AShapeThatCannotBeWrittenLeavesTheWindowToRunAgain) {
    WindowFixture f;
    f.SelectBox("INPUT1 \"Width\"\r\nP1X(V1)Y4\r\nMOVE P1\r\nEND\r\n");
    {
        platform::ScopedWriteFailure fullDisk(0, ENOSPC);
        f.ui.answers.push_back(platform::MsgAnswer::Cancel);
        AnswerPrompts({"30"});
        f.Find<QPushButton>("Command1")->click();
    }
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].buttons, platform::MsgButtons::RetryCancel);
    EXPECT_FALSE(f.ended);
    EXPECT_TRUE(f.channel.text.empty());
    EXPECT_TRUE(f.Find<QPushButton>("Command1")->isVisible());
    // Run again: the prompt window still holds the typed value, and the shape comes once.
    QString offered;
    AnswerPrompts({}, [&](QDialog* d) { offered = d->findChild<QLineEdit*>("txtInput0")->text(); });
    f.Find<QPushButton>("Command1")->click();
    EXPECT_EQ(offered, "30");
    EXPECT_TRUE(f.ended);
    EXPECT_EQ(f.channel.text, "LoadShape|");
    EXPECT_EQ(f.folder.Read("SHAPE.TLM"), "LINE    0.0,0.0,0.0,30.0,4.0,0.0, 12,1,1\r\n");
}

// Cancel where a bad value is asked again: the program stays with the values typed, and a
// second run goes on from them.
TEST(ShapeWindow, CancelInAnInputBoxKeepsTheWindowAndTheValues) {
    WindowFixture f;
    f.SelectBox("INPUT1 \"Width\"\r\nTEST1 \"Above 0\"\r\nINPUT2 \"Height\"\r\nP1X(V1)Y(V2)\r\nMOVE P1\r\nEND\r\n");
    AnswerPrompts({"0", "4"});
    f.Find<QPushButton>("Command1")->click();  // the Width is asked again, and cancelled
    ASSERT_EQ(f.ui.prompts.size(), 1u);
    EXPECT_FALSE(f.ended);
    EXPECT_TRUE(f.Window().isVisible());
    EXPECT_TRUE(f.channel.text.empty());
    EXPECT_TRUE(f.Find<QPushButton>("Command1")->isVisible());

    QString width, height;
    AnswerPrompts({"30"}, [&](QDialog* d) {
        width = d->findChild<QLineEdit*>("txtInput0")->text();
        height = d->findChild<QLineEdit*>("txtInput1")->text();
    });
    f.Find<QPushButton>("Command1")->click();
    EXPECT_EQ(width, "0");
    EXPECT_EQ(height, "4");
    EXPECT_TRUE(f.ended);
    EXPECT_EQ(f.folder.Read("SHAPE.TLM"), "LINE    0.0,0.0,0.0,30.0,4.0,0.0, 12,1,1\r\n");
}

// A shape the drawing program could not keep whole is not handed over: the window says so
// and stays, and the run with a corrected value builds the shape once.
TEST(ShapeWindow, AShapeBeyondTheDrawingsLimitIsNotHandedOver) {
    WindowFixture f;
    f.SelectBox("INPUT1 \"Width\"\r\nP1X(V1)Y4\r\nMOVE P1\r\nEND\r\n");
    AnswerPrompts({"2000000000"});
    f.Find<QPushButton>("Command1")->click();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_NE(f.ui.messages[0].text.find("900000000"), std::string::npos) << f.ui.messages[0].text;
    EXPECT_NE(f.ui.messages[0].text.find("LINE    0.0,0.0,0.0,2000000000.0,4.0,\n0.0, 12,1,1"), std::string::npos)
        << f.ui.messages[0].text;
    EXPECT_FALSE(f.ended);
    EXPECT_TRUE(f.channel.text.empty());
    EXPECT_TRUE(f.Find<QPushButton>("Command1")->isVisible());

    AnswerPrompts({"30"});
    f.Find<QPushButton>("Command1")->click();
    EXPECT_TRUE(f.ended);
    EXPECT_EQ(f.channel.text, "LoadShape|");
    EXPECT_EQ(f.folder.Read("SHAPE.TLM"), "LINE    0.0,0.0,0.0,30.0,4.0,0.0, 12,1,1\r\n");
}

// A macro with the most prompts the window takes: the window stays on the screen with OK and
// Exit in it, and every row can be scrolled to and answered.
TEST(ShapeWindow, ALongPromptListKeepsTheWindowOnTheScreen) {
    WindowFixture f;
    std::string macro;
    for (int k = 1; k <= MaxPromptRows; ++k) macro += "INPUT" + std::to_string(k) + " \"Value " + std::to_string(k) + "\"\r\n";
    f.SelectBox(macro + "P1X(V1)Y(V100)\r\nMOVE P1\r\nEND\r\n");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        const QRect frame = dialog->frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                            << frame.height() << " on " << screen.width() << "x" << screen.height();
        for (const char* name : {"cmdOK", "cmdCancel"}) {
            auto* button = dialog->findChild<QPushButton*>(name);
            EXPECT_TRUE(dialog->rect().contains(button->geometry())) << name;
        }
        // The last row, scrolled to as Tab takes the focus there, is in sight and takes a value.
        auto* area = dialog->findChild<QScrollArea*>("rowArea");
        auto* last = dialog->findChild<QLineEdit*>(QString("txtInput%1").arg(MaxPromptRows - 1));
        ASSERT_NE(area, nullptr);
        ASSERT_NE(last, nullptr);
        area->ensureWidgetVisible(last);
        const QRect inSight(last->mapTo(area->viewport(), QPoint(0, 0)), last->size());
        EXPECT_TRUE(area->viewport()->rect().contains(inSight));
        dialog->findChild<QLineEdit*>("txtInput0")->setText("3");
        last->setText("4");
        checked = true;
        dialog->findChild<QPushButton*>("cmdOK")->click();
    });
    f.Find<QPushButton>("Command1")->click();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(f.ended);
    EXPECT_EQ(f.folder.Read("SHAPE.TLM"), "LINE    0.0,0.0,0.0,3.0,4.0,0.0, 12,1,1\r\n");
}

// The box of a shape beyond the drawing's limit, as the program shows it: a value of hundreds
// of digits is whole inside the box, and the box on the screen.
TEST(ShapeWindow, TheBeyondLimitBoxShowsAHugeValueWhole) {
    WindowFixture f;
    f.Window().Start("", false);
    f.state.ExchangeText = "ARC     0.0,0.0,0.0," + std::string(301, '9') + ".0,0.0,0.0,1,12,1,1\r\n";
    ShapeUiHost host;
    host.SetWindow(&f.Window());
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QCoreApplication::processEvents();
        const QRect screen = box->screen()->availableGeometry();
        EXPECT_LE(box->frameGeometry().width(), screen.width());
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(label, nullptr);
        // The label wraps between words: only a word wider than the label is cut.
        for (const QString& word : label->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
            EXPECT_LE(label->fontMetrics().horizontalAdvance(word), label->contentsRect().width()) << word.toStdString();
        EXPECT_TRUE(label->text().remove('\n').contains(QString(301, '9')));
        checked = true;
        box->accept();
    });
    EXPECT_EQ(HandOverShape(f.state, f.channel, host), HandOverResult::BeyondLimit);
    EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace shape
