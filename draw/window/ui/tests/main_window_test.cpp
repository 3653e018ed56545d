// The main window under the offscreen platform, wired to a start-up state as Toldraw's main
// wires it.
#include "draw/geometry/adding.h"
#include "draw/geometry/files/geometry_file.h"
#include "draw/window/tests/scripted_machining.h"
#include "draw/window/toldraw_startup.h"
#include "draw/window/ui/main_window.h"
#include "draw/window/ui/tests/modal_script.h"
#include "draw/window/ui/tests/window_fixture.h"
#include "draw/window/ui/value_dialog.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QRectF>
#include <QLayout>
#include <QScreen>

#include <algorithm>
#include <functional>
#include <utility>
#include <QTest>

using namespace draw;
using draw::testing::Click;
using draw::testing::ModalScript;
using platform::testing::TempFolder;

namespace {

class MainWindowTest : public draw::testing::WindowFixture {
protected:
    // A rectangle drawn with the mouse by its two corners.
    void DrawARectangle() {
        QWidget* canvas = window->DrawWindow();
        WaitForPendingRedraw();
        window->Action("mnuLRectPoints")->trigger();
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(500, 350));
        QTest::keyClick(canvas, Qt::Key_Escape);
        ASSERT_EQ(window->TheDrawing().Counters.Lines, 4);
        WaitForPendingRedraw();
    }

    // The pixel box of the drawing's lines in the present view.
    QRectF LinesOnCanvas() {
        double xMin = 1e300, xMax = -1e300, yMin = 1e300, yMax = -1e300;
        const Drawing& d = window->TheDrawing();
        for (int i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
            const auto& v = d.Elements[i].V;
            for (int end : {1, 4}) {
                double px = 0, py = 0;
                WorldToCanvas(window->TheRenderer(), v[end], v[end + 1], v[end + 2], px, py);
                xMin = std::min(xMin, px), xMax = std::max(xMax, px);
                yMin = std::min(yMin, py), yMax = std::max(yMax, py);
            }
        }
        return QRectF(QPointF(xMin, yMin), QPointF(xMax, yMax));
    }

    // A rectangle drawn with the mouse and taken into a window group.
    void GroupARectangle() {
        DrawARectangle();
        WindowGroupEverything();
    }

};

TEST_F(MainWindowTest, EmptyDrawingMenusAndControls) {
    EXPECT_EQ(window->windowTitle().toStdString(), "Toldraw v2.153 - Toldraw: 2-D drawing and cutting paths");
    for (const char* name : {"mnuFile", "mnuFNew", "mnuFExit", "mnuLPointPoint", "mnuMTrimOrExtend", "mnuWZoomFit",
                             "mnuPopUpCancel", "mnuHSettings"})
        EXPECT_NE(window->Action(name), nullptr) << name;
    EXPECT_FALSE(window->Action("mnuPEndPoint")->isEnabled());
    EXPECT_FALSE(window->Action("mnuPMidPoint")->isEnabled());
    EXPECT_FALSE(window->Action("mnuFSave")->isEnabled());
    EXPECT_TRUE(window->Action("mnuLPointPoint")->isEnabled());
    EXPECT_FALSE(window->Action("mnuUser")->isVisible());
    EXPECT_NE(window->findChild<QWidget*>("MessageBox"), nullptr);
    EXPECT_NE(window->findChild<QWidget*>("MouseBox"), nullptr);
    // What the machining side offers is enabled: the cutting dialogs, the backplot, the
    // arranger, the layout and the plate database.
    for (const char* name : {"tbButton_1", "tbButton_2", "tbButton_4", "tbButton_3", "tbFunctionButton_2",
                             "tbFunctionButton_0", "tbFunctionButton_1", "tbFunctionButton_6"})
        EXPECT_TRUE(window->findChild<QWidget*>(name)->isEnabled()) << name;
}

TEST_F(MainWindowTest, ViewCommandsDrawTheAxesOnTheBackground) {
    window->Action("mnuWZoomFit")->trigger();
    window->Action("mnuWRedraw")->trigger();
    QApplication::processEvents();
    const ImageCanvas& c = window->DrawWindow()->Canvas();
    ASSERT_GT(c.ScaleWidth(), 10);
    const Rgb background = window->TheRenderer().Colours.Background();
    EXPECT_EQ(c.PixelAt(2, 2), background);
    // Somewhere on the canvas the axes differ from the background.
    bool axis = false;
    for (int x = 0; x < c.ScaleWidth() && !axis; ++x)
        for (int y = 0; y < c.ScaleHeight() && !axis; y += 3) axis = c.PixelAt(x, y) != background;
    EXPECT_TRUE(axis);
    window->Action("mnuWZoomHalf")->trigger();
    window->Action("mnuWZoomLast")->trigger();
    window->Action("mnuWISO")->trigger();
    window->Action("mnuWXY")->trigger();
    EXPECT_TRUE(window->Action("mnuWXY")->isChecked());
}

TEST_F(MainWindowTest, DrawsALineWithTheMouseAndTakesItBack) {
    QWidget* canvas = window->DrawWindow();
    window->Action("mnuLPointPoint")->trigger();
    EXPECT_EQ(window->TheDrawing().Command.CommandCode, 5201);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QApplication::processEvents();
    EXPECT_EQ(window->TheDrawing().Counters.Lines, 1);
    EXPECT_TRUE(window->TheDrawing().DrawingModified != 0);
    // The command stays armed for the next line, and the menus follow the counters.
    EXPECT_EQ(window->TheDrawing().Command.CommandCode, 5201);
    EXPECT_TRUE(window->Action("mnuPEndPoint")->isEnabled());
    EXPECT_TRUE(window->Action("mnuFSave")->isEnabled());

    // Escape disarms; the delete mode and a pick on the line delete it; Insert brings it back.
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_EQ(window->TheDrawing().Command.CommandCode, 0);
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_EQ(window->TheDrawing().Command.CommandCode, 10001);
    // Pick the line at its middle, wherever the view has put it by now.
    QTest::qWait(150);
    const auto& line = window->TheDrawing().Elements[FirstDrawingSlot];
    double px = 0, py = 0;
    WorldToCanvas(window->TheRenderer(), (line.V[1] + line.V[4]) / 2, (line.V[2] + line.V[5]) / 2, 0, px, py);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(static_cast<int>(px), static_cast<int>(py)));
    EXPECT_EQ(window->TheDrawing().Counters.Lines, 0);
    QTest::keyClick(canvas, Qt::Key_Insert);
    EXPECT_EQ(window->TheDrawing().Counters.Lines, 1);
}

// With AutoFit on, the view grows with every element added: the drawing ends up centred
// as an explicit Zoom Fit would show it.
TEST_F(MainWindowTest, AutoFitCentresTheDrawingAsZoomFitDoes) {
    ASSERT_TRUE(window->Action("mnuWAutoFit")->isChecked());
    DrawARectangle();
    const QRectF automatic = LinesOnCanvas();
    const QSize canvas = window->DrawWindow()->size();
    EXPECT_GE(automatic.top(), 0);
    EXPECT_LE(automatic.bottom(), canvas.height());
    EXPECT_GE(automatic.left(), 0);
    EXPECT_LE(automatic.right(), canvas.width());

    window->Action("mnuWZoomFit")->trigger();
    const QRectF fitted = LinesOnCanvas();
    for (auto [got, want] : {std::pair{automatic.left(), fitted.left()}, {automatic.right(), fitted.right()},
                             {automatic.top(), fitted.top()}, {automatic.bottom(), fitted.bottom()}})
        EXPECT_NEAR(got, want, 1.0) << "automatic " << automatic.top() << ".." << automatic.bottom()
                                    << ", fitted " << fitted.top() << ".." << fitted.bottom();
}

TEST_F(MainWindowTest, WindowGroupSelectsTheRectangle) {
    GroupARectangle();
    int grouped = 0;
    for (int i = FirstDrawingSlot; i <= window->TheDrawing().LastElementIndex; ++i)
        if (window->TheDrawing().Elements[i].Group < 0) ++grouped;
    EXPECT_EQ(grouped, 4);

    // Group to Chain turns the group into one closed chain with its chain file.
    window->Action("mnuMWindowToFileChain")->trigger();
    EXPECT_EQ(platform::ListFiles(ChainWorkFolder(state), "*.CB$").size(), 1u);

    // The closed chain is measured on the prompt line: the area of the rectangle as drawn.
    double xMin = 1e300, xMax = -1e300, yMin = 1e300, yMax = -1e300;
    for (int i = FirstDrawingSlot; i <= window->TheDrawing().LastElementIndex; ++i) {
        const auto& v = window->TheDrawing().Elements[i].V;
        xMin = std::min({xMin, v[1], v[4]}), xMax = std::max({xMax, v[1], v[4]});
        yMin = std::min({yMin, v[2], v[5]}), yMax = std::max({yMax, v[2], v[5]});
    }
    ASSERT_GT((xMax - xMin) * (yMax - yMin), 100);
    window->Action("mnuDCalculateArea")->trigger();
    const QString prompt = window->findChild<QLabel*>("MessageBox")->text();
    const QString label = "Approximate Area: ";
    ASSERT_TRUE(prompt.contains(label)) << prompt.toStdString();
    const double area = prompt.mid(prompt.indexOf(label) + label.size()).section(',', 0, 0).trimmed().toDouble();
    EXPECT_NEAR(area, (xMax - xMin) * (yMax - yMin), 0.1) << prompt.toStdString();
    // The measuring leaves no marks on the chain: the canvas is what a redraw draws.
    QApplication::processEvents();
    const QImage measured = window->DrawWindow()->grab().toImage();
    window->Action("mnuWRedraw")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(window->DrawWindow()->grab().toImage() == measured);
}

// Hatch is a command without a prompt of its own: once the chains are filled the prompt line
// is empty again, without the chain reader's last word; a chain found open keeps its word.
TEST_F(MainWindowTest, HatchLeavesThePromptLineEmpty) {
    GroupARectangle();
    window->Action("mnuMWindowToFileChain")->trigger();
    ASSERT_EQ(platform::ListFiles(ChainWorkFolder(state), "*.CB$").size(), 1u);
    auto hatch = [this] {
        ModalScript script({{"frmDouble", [](QWidget* w) {
                                 auto* dialog = static_cast<ValueDialog*>(w);
                                 dialog->Field(1)->setText("5");
                                 dialog->Field(2)->setText("45");
                                 dialog->OkButton()->click();
                             }}});
        window->Action("mnuDHatch")->trigger();
        EXPECT_EQ(script.seen, std::vector<std::string>{"frmDouble"});
        return window->findChild<QLabel*>("MessageBox")->text().toStdString();
    };
    EXPECT_EQ(hatch(), " ");
    EXPECT_GT(window->TheDrawing().Counters.HatchLines, 0);

    // The chain file cut short before its closing line: the fill refuses and says why.
    const std::string chain = ChainWorkFolder(state) + platform::ListFiles(ChainWorkFolder(state), "*.CB$").front();
    QFile file(QString::fromStdString(chain));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
    lines.removeLast();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n') + '\n');
    file.close();
    const int32_t hatched = window->TheDrawing().Counters.HatchLines;
    EXPECT_EQ(hatch(), " Chain [1] is not closed");
    EXPECT_EQ(window->TheDrawing().Counters.HatchLines, hatched);
}

// At a junction Group to Chain waits for the user's choice with the window's events running:
// Esc pressed on the canvas meanwhile ends the wait and the run.
TEST_F(MainWindowTest, EscOnTheCanvasEndsTheWaitAtAChainJunction) {
    Drawing& d = window->TheDrawing();
    GroupAJunction();

    bool waited = false;
    QTimer esc;
    QObject::connect(&esc, &QTimer::timeout, [&] {
        if (!window->Chains().Cursor.ChainWaiting) return;
        waited = true;
        esc.stop();
        QTest::keyClick(window->DrawWindow(), Qt::Key_Escape);
    });
    esc.start(0);
    window->Action("mnuMWindowToFileChain")->trigger();
    EXPECT_TRUE(waited);
    EXPECT_FALSE(window->Chains().Cursor.ChainWaiting);
    EXPECT_FALSE(window->Chains().Cursor.ChainChoiceCancel);
    // The run stopped at the junction: something is left ungrouped into chains.
    int stillGrouped = 0;
    for (int i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) stillGrouped += d.Elements[i].Group < 0;
    EXPECT_GT(stillGrouped, 0);
}

QPushButton* Button(MainWindow& w, const char* name) { return w.findChild<QPushButton*>(name); }

// The second corner of a window must land where the user put it: the canvas keeps its size
// while the read-out empties and fills again.
TEST_F(MainWindowTest, CanvasKeepsItsSizeWhenTheReadoutEmpties) {
    QWidget* canvas = window->DrawWindow();
    QLabel* readout = window->findChild<QLabel*>("MouseBox");
    readout->setText("X1.000\nY2.000");
    QTest::qWait(100);
    const QSize withReadout = canvas->size();
    readout->setText("");
    QTest::qWait(100);
    EXPECT_EQ(canvas->size(), withReadout);
}

TEST_F(MainWindowTest, ButtonBarTogglesModesAndArmsCommands) {
    QPushButton* branch = Button(*window, "barToggle_6");
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->toolTip(), "Branch on/off");
    branch->click();
    EXPECT_TRUE(window->Chains().Cursor.BranchMode);
    EXPECT_TRUE(branch->isChecked());
    branch->click();
    EXPECT_FALSE(window->Chains().Cursor.BranchMode);
    EXPECT_FALSE(branch->isChecked());

    Button(*window, "barSelect_5")->click();  // Delete: delete by pick
    EXPECT_EQ(window->TheDrawing().Command.CommandCode, 10001);
    EXPECT_EQ(window->TheDrawing().Command.PromptText, "Select Element to Delete");
}

TEST_F(MainWindowTest, GotoMachiningModeTwiceReturnsToDrawingMode) {
    QWidget* show = window->findChild<QWidget*>("tbShow");
    QWidget* functions = window->findChild<QWidget*>("tbFunction");
    QPushButton* mode = Button(*window, "tbButton_10");
    Button(*window, "tbButton_0")->click();
    EXPECT_TRUE(functions->isVisible());
    EXPECT_FALSE(show->isVisible());

    // The function row gives way to the machining row.
    mode->click();
    EXPECT_TRUE(show->isVisible());
    EXPECT_FALSE(functions->isVisible());
    EXPECT_TRUE(mode->isChecked());
    EXPECT_EQ(mode->toolTip(), "Goto Drawing Mode");

    mode->click();
    EXPECT_FALSE(show->isVisible());
    EXPECT_FALSE(mode->isChecked());
    EXPECT_EQ(mode->toolTip(), "Goto Machining Mode");
    EXPECT_EQ(window->Panels().ShowTag, "Off");
}

TEST_F(MainWindowTest, ProfileChainsTheGroupThenContinuesTheJobWithoutAskingAgain) {
    draw::testing::ScriptedMachining services;
    services.jobs = {"Plate"};
    std::vector<bool> forms;
    MachiningAvailability available;
    available.Profile = available.Hole = true;
    window->UseMachiningServices(&services, available, [&forms](bool profile) { forms.push_back(profile); });
    EXPECT_TRUE(Button(*window, "tbButton_2")->isEnabled());
    EXPECT_TRUE(Button(*window, "tbButton_4")->isEnabled());
    // The replay is not offered, so its button stays off.
    EXPECT_FALSE(Button(*window, "tbButton_3")->isEnabled());

    GroupARectangle();
    Button(*window, "tbButton_10")->click();
    Button(*window, "tbButton_2")->click();
    EXPECT_EQ(platform::ListFiles(ChainWorkFolder(state), "*.CB$").size(), 1u);
    Button(*window, "tbButton_2")->click();
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "ChooseToolpathFile"), 1);
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "StartToolpathSession"), 1);
    EXPECT_EQ(services.calls.back(), "frmBurn Continue [/toolpaths/Plate.pst]");
    EXPECT_EQ(forms, (std::vector<bool>{true, true}));
    EXPECT_EQ(window->Jobs().Title, "Toolpath Filename");
}

// A profile's work yields every few records (for Esc and its progress). Yield by yield the
// whole canvas was repainted, which on a long chain cost seconds where the work took
// milliseconds: within a machining button the passes are paced, and what the work drew is
// shown once it is done. Elsewhere every yield still lets events run.
TEST_F(MainWindowTest, AProfilesYieldsRepaintTheCanvasAFewTimesASecondAndOnceAfter) {
    struct CountPaints : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
        int paints = 0;
    } counter;
    QWidget* canvas = window->DrawWindow();
    WaitForPendingRedraw();
    canvas->installEventFilter(&counter);
    constexpr int Yields = 3000;
    struct YieldingProfile : draw::testing::ScriptedMachining {
        std::function<void()> work;
        void ShowProfileCutting() override {
            ScriptedMachining::ShowProfileCutting();
            work();
        }
    } services;
    services.jobs = {"Plate"};
    qint64 workMs = 0;
    int paintsDuringWork = -1;
    // The first profile chains the group before its work: the chaining's own pace must not
    // end the button's.
    services.work = [&] {
        if (paintsDuringWork >= 0) return;
        QElapsedTimer clock;
        clock.start();
        counter.paints = 0;
        for (int k = 0; k < Yields; ++k) window->TheDrawing().Host->YieldEvents();
        workMs = clock.elapsed();
        paintsDuringWork = counter.paints;
    };
    MachiningAvailability available;
    available.Profile = true;
    window->UseMachiningServices(&services, available, [](bool) {});
    GroupARectangle();
    Button(*window, "tbButton_10")->click();
    Button(*window, "tbButton_2")->click();
    ASSERT_GE(paintsDuringWork, 0) << "the profile's work did not run";
    ASSERT_EQ(platform::ListFiles(ChainWorkFolder(state), "*.CB$").size(), 1u);
    // A pass at once, then one each 50 ms at most.
    EXPECT_LE(paintsDuringWork, workMs / 50 + 2) << "in " << workMs << " ms";
    counter.paints = 0;
    QApplication::processEvents();
    EXPECT_GE(counter.paints, 1);
    // Outside a machining button nothing holds a pass back.
    counter.paints = 0;
    for (int k = 0; k < 5; ++k) window->TheDrawing().Host->YieldEvents();
    EXPECT_EQ(counter.paints, 5);
    canvas->removeEventFilter(&counter);
}

TEST_F(MainWindowTest, BackplotOfAJobNameReplaysThatToolpathOfTheToolpathFolder) {
    draw::testing::ScriptedMachining services;
    services.askedName = "flange";
    MachiningAvailability available;
    available.Backplot = true;
    window->UseMachiningServices(&services, available, [](bool) {});
    window->TheMachining().Settings.ToolpathFolder = "/shop/paths";
    Button(*window, "tbButton_3")->click();
    EXPECT_EQ(services.calls.back(), "Backplot /shop/paths/flange.pst");
    EXPECT_EQ(window->TheMachining().State.CurrentToolpath, "/shop/paths/flange.pst");
}


TEST_F(MainWindowTest, ProfileWithTheMachiningSideTakesTheJobAndAPickedPoint) {
    GroupARectangle();
    ModalScript script({
        {"frmFiles", [](QWidget* w) {
             w->findChild<QLineEdit*>("txtFilename")->setText("Plate");
             Click(w, "cmdOk");
         }},
        {"frmBurn", [](QWidget* w) { Click(w, "cmdSelect"); }},
    });
    Button(*window, "tbButton_10")->click();
    Button(*window, "tbButton_2")->click();
    // The group became a chain before the dialog; the dialog hid itself for a point.
    EXPECT_EQ(platform::ListFiles(ChainWorkFolder(state), "*.CB$").size(), 1u);
    EXPECT_TRUE(platform::FileExists(state.GeometryFolder + "/Plate.Geo"));
    EXPECT_EQ(window->TheDrawing().Command.PromptText, "Pick Point");
    EXPECT_EQ(window->TheMachining().State.JobName, state.ToolpathFolder + "/Plate.pst");

    // The picked point goes back to the dialog, which shows again.
    QTest::mouseClick(window->DrawWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 90));
    QTest::qWait(600);
    ASSERT_GE(script.seen.size(), 3u);
    EXPECT_EQ(script.seen[2], "frmBurn");
}

// The moves of the toolpath are on the canvas while the user is asked to accept it.
TEST_F(MainWindowTest, ProfileRunDrawsTheToolpathBeforeAskingToAcceptIt) {
    GroupARectangle();
    int feedPixels = -1;
    ModalScript script({
        {"frmFiles", [](QWidget* w) {
             w->findChild<QLineEdit*>("txtFilename")->setText("Plate");
             Click(w, "cmdOk");
         }},
        {"frmBurn", [](QWidget* w) {
             w->findChild<QLineEdit*>("txtData_0")->setText("2");
             Click(w, "cmdGO");
         }},
        {"QMessageBox", [this, &feedPixels](QWidget* w) {
             const QImage& image = window->DrawWindow()->Canvas().Image();
             feedPixels = 0;
             for (int y = 0; y < image.height(); ++y)
                 for (int x = 0; x < image.width(); ++x)
                     if (image.pixelColor(x, y) == QColor(224, 96, 128)) ++feedPixels;
             static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
         }},
        // "Undo Chain(s)": the chains stay.
        {"QMessageBox", [](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); }},
    });
    Button(*window, "tbButton_10")->click();
    Button(*window, "tbButton_2")->click();
    QTest::qWait(300);
    EXPECT_GT(feedPixels, 100);
    EXPECT_TRUE(platform::FileExists(state.ToolpathFolder + "/Plate.pst"));
}

TEST_F(MainWindowTest, FileNewStartsANewToolpath) {
    window->TheMachining().State.ContinueToolpath = 1;
    window->FileMenu().New();
    EXPECT_EQ(window->TheMachining().State.ContinueToolpath, 0);
}

TEST_F(MainWindowTest, ShapeHandOffLoadsTheWorkFolderShapeOnly) {
    // A shape of one line as Tolshape writes it, and another file the text names.
    Drawing shape;
    double z = 0;
    AddLine(shape, 0, 0, z, 50, 20, 0);
    platform::WriteFileAtomically(state.WorkFolder + "SHAPE.TLM", GeometryFileText(shape, window->Files()));
    AddLine(shape, 0, 10, z, 50, 30, 0);
    platform::WriteFileAtomically(state.WorkFolder + "other.tlm", GeometryFileText(shape, window->Files()));

    window->HandleInstanceMessage("loadshape|");
    EXPECT_EQ(window->TheDrawing().Counters.Lines, 0);
    window->HandleInstanceMessage(QString::fromStdString("LoadShape|" + state.WorkFolder + "other.tlm"));
    EXPECT_EQ(window->TheDrawing().Counters.Lines, 1);
    EXPECT_TRUE(window->Action("mnuPEndPoint")->isEnabled());
}

// A shape whose element lies beyond the coordinate limit arrives without it, and says so.
TEST_F(MainWindowTest, AShapeElementBeyondTheLimitIsReportedNotDroppedSilently) {
    platform::WriteFileAtomically(state.WorkFolder + "SHAPE.TLM",
                                  "LINE     0,  0,  0,  1E+300,  0,  0, 7, 0, 1,  0\r\n"
                                  "LINE     0,  0,  0,  50,  20,  0, 7, 0, 1,  0\r\n");
    std::string text;
    ModalScript script({{"QMessageBox", [&text](QWidget* w) {
                             text = static_cast<QMessageBox*>(w)->text().toStdString();
                             w->close();
                         }}});
    window->HandleInstanceMessage("LoadShape|");
    EXPECT_EQ(window->TheDrawing().Counters.Lines, 1);
    EXPECT_EQ(text, "1 Element(s) Ignored: beyond 900000000, the largest coordinate a drawing holds");
}

// The rotation dialog offers the four views, ZY among them: its angles are 270 and 90 degrees.
TEST_F(MainWindowTest, TheRotationDialogOffersTheZYView) {
    bool found = false;
    ModalScript script({{"frmSpin", [&found](QWidget* w) {
                             auto* zy = w->findChild<QPushButton*>("btnZY");
                             found = zy != nullptr;
                             if (zy) zy->click();
                             Click(w, "btnSET");
                         }}});
    window->Action("mnuWRotate")->trigger();
    ASSERT_TRUE(found);
    EXPECT_NEAR(window->TheDrawing().ViewAngle1, 1.5 * M_PI, 1e-9);
    EXPECT_NEAR(window->TheDrawing().ViewAngle2, 0.5 * M_PI, 1e-9);
    EXPECT_FALSE(window->Action("mnuWXY")->isChecked());
    EXPECT_FALSE(window->Action("mnuWISO")->isChecked());
}

TEST_F(MainWindowTest, JobSaveIsACopyThatLeavesTheDrawingAsItWas) {
    Drawing& d = window->TheDrawing();
    double z = 0;
    AddLine(d, 0, 0, z, 50, 20, 0);
    d.DrawingModified = -1;
    const std::string job = state.GeometryFolder + "/Plate.Geo";
    platform::WriteFileAtomically(job, "old");
    EXPECT_TRUE(window->Jobs().SaveDrawingSilently(job, false));
    std::string bytes;
    ASSERT_TRUE(platform::ReadFileBytes(job, bytes));
    // The old job is replaced without a question; the drawing keeps its modified mark.
    EXPECT_NE(bytes.find("\r\nLINE     0,  0,  0,  50,  20,"), std::string::npos);
    EXPECT_NE(d.DrawingModified, 0);
    EXPECT_EQ(window->Files().SaveCopyOnly, 0);
    EXPECT_EQ(window->Files().SilentOverwrite, 0);

    // A drawing never saved has no file the job could look for.
    EXPECT_EQ(window->Jobs().DrawingPath(), "");
    window->Jobs().SetDrawingPath(job);
    EXPECT_EQ(window->Jobs().DrawingPath(), job);

    const std::string thumbnail = state.GeometryFolder + "/EMPTY.TMB";
    window->Jobs().WritePlaceholderThumbnail(thumbnail);
    ASSERT_TRUE(platform::ReadFileBytes(thumbnail, bytes));
    EXPECT_EQ(bytes.substr(0, 2), "BM");
}

TEST_F(MainWindowTest, AFirstStartOpensLargeAndAStoredAutoFitOffIsApplied) {
    store->Write("Display", "AutoFit", "1");
    state.Settings.AutoFit = 1;
    window->ApplyStartupState();
    EXPECT_EQ(window->ViewState().AutoFitTicked, 0);
    EXPECT_FALSE(window->Action("mnuWAutoFit")->isChecked());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window->size(), QSize(area.width() * 80 / 100, area.height() * 80 / 100));
}

TEST_F(MainWindowTest, TheFileMenuListsTheRecentDrawings) {
    // The names are paths, in the file system's letters.
    state.Ini.WriteIni("ToolPathBurn", "Recent", "Plate.Geo`Blech \xC3\xA4\xC3\xB6\xC3\xBC.Geo");
    window->FileState().RecentFilesOn = true;
    window->FileMenu().ShowRecentFiles();
    EXPECT_TRUE(window->Action("mnuFRecentFile0")->isVisible());
    EXPECT_EQ(window->Action("mnuFRecentFile0")->text(), "Plate.Geo");
    EXPECT_EQ(window->Action("mnuFRecentFile1")->text(), QString::fromUtf8("Blech \xC3\xA4\xC3\xB6\xC3\xBC.Geo"));
    EXPECT_FALSE(window->Action("mnuFRecentFile2")->isVisible());
    EXPECT_TRUE(window->Action("mnuFRecentSeparator")->isVisible());
    const auto items = window->Menu("mnuFile")->actions();
    EXPECT_LT(items.indexOf(window->Action("mnuFRecentFile0")), items.indexOf(window->Action("mnuFExit")));
}

TEST_F(MainWindowTest, TheMachiningRowNamesItsButtonsInItsOrder) {
    auto* row = window->findChild<QWidget*>("tbShow");
    ASSERT_NE(row, nullptr);
    std::vector<std::pair<std::string, std::string>> shown;
    for (int i = 0; i < row->layout()->count(); ++i) {
        auto* b = qobject_cast<QPushButton*>(row->layout()->itemAt(i)->widget());
        if (b) shown.push_back({b->objectName().toStdString(), b->text().toStdString()});
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"tbButton_1", "Chain"}, {"tbButton_2", "Profile"}, {"tbButton_4", "Hole"}, {"tbButton_3", "Backplot"}};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Button(*window, "tbButton_10")->text(), "Machining");
}

TEST_F(MainWindowTest, TheLayerBoxChoosesHidesAndColoursLayers) {
    QPushButton* layerBox = Button(*window, "LayerBox");
    ASSERT_NE(layerBox, nullptr);
    EXPECT_EQ(layerBox->text(), "Layer 0");  // the current layer's name from the start
    ModalScript script({
        {"frmLayer", [](QWidget* w) {
             w->findChild<QRadioButton*>("selLayerOn_2")->click();
             w->findChild<QCheckBox*>("chkVisable_3")->click();
             w->findChild<QPushButton*>("SSCommand1")->click();  // the colour of layer 2
         }},
        {"frmColour", [](QWidget* w) {
             QWidget* swatch = w->findChild<QWidget*>("PanelColour_6");
             QTest::mouseClick(swatch, Qt::LeftButton);
             Click(w, "cmdOK");
         }},
        {"frmLayer", [](QWidget* w) { Click(w, "cmdOK"); }},
    });
    layerBox->click();
    const Drawing& d = window->TheDrawing();
    EXPECT_EQ(d.CurrentLayer, 2);
    EXPECT_EQ(d.CurrentColour, 6);
    EXPECT_EQ(d.Layers[2].Colour, 6);
    EXPECT_EQ(d.Layers[3].Visible, 0);
    EXPECT_EQ(layerBox->text(), "Layer 2");
    EXPECT_EQ(store->Read("Layer", "LayerOn"), "2");
    EXPECT_EQ(store->Read("Layer", "Colour2"), "6");
    EXPECT_EQ(script.seen, (std::vector<std::string>{"frmLayer", "frmColour", "frmLayer"}));
}

TEST_F(MainWindowTest, GeometryColourAndTheColourBarOpenTheColourSelector) {
    {
        ModalScript script({{"frmColour", [](QWidget* w) {
                                 QTest::mouseDClick(w->findChild<QWidget*>("PanelColour_9"), Qt::LeftButton);  // accepts
                             }}});
        window->Action("mnuWGeomColour")->trigger();
        EXPECT_EQ(script.seen, std::vector<std::string>{"frmColour"});
    }
    EXPECT_EQ(window->TheDrawing().CurrentColour, 9);
    EXPECT_EQ(store->Read("Colour", "Pen"), "9");
    ModalScript script({{"frmColour", [](QWidget* w) { Click(w, "cmdCancel"); }}});
    QTest::mouseDClick(Button(*window, "ColourBar"), Qt::LeftButton);
    EXPECT_EQ(script.seen, std::vector<std::string>{"frmColour"});
    EXPECT_EQ(window->TheDrawing().CurrentColour, 9);  // cancelled
}

TEST_F(MainWindowTest, AutomaticLayersEnableThePlaneOptionsThatChooseOutsideOrInside) {
    auto* xy = window->findChild<QRadioButton*>("optXY");
    auto* uv = window->findChild<QRadioButton*>("optUV");
    ASSERT_TRUE(xy && uv);
    EXPECT_FALSE(uv->isEnabled());
    state.Settings.AutoLayerSelection = true;
    window->ApplyStartupState();
    EXPECT_TRUE(uv->isEnabled());
    EXPECT_EQ(Button(*window, "LayerBox")->text(), "Outsides");
    // The start chose the outside layer: its plane option shows it.
    EXPECT_TRUE(xy->isChecked());
    EXPECT_FALSE(uv->isChecked());
    window->TheDrawing().Layers[1].Visible = 0;
    uv->click();
    EXPECT_EQ(window->TheDrawing().CurrentLayer, 1);
    EXPECT_EQ(window->TheDrawing().Layers[1].Visible, -1);
    EXPECT_EQ(Button(*window, "LayerBox")->text(), "Insides");
}

TEST_F(MainWindowTest, TheLastImportFilterIsKeptForTheNextRun) {
    EXPECT_EQ(window->FileMenu().w.LastImportFilter(), 0);  // none stored yet
    window->FileMenu().w.StoreImportFilter(5);
    EXPECT_EQ(store->Read("FilterToolPathBurn", "LastImport"), "5");
    MainWindow next(state, *store, launcher);
    EXPECT_EQ(next.FileMenu().w.LastImportFilter(), 5);
}

}  // namespace

// Ctrl+B keeps the canvas as a picture; a write that fails leaves the older picture whole
// and says so on the status line.
TEST_F(MainWindowTest, CanvasPictureIsReplacedOnlyWhenWrittenWhole) {
    DrawARectangle();
    QWidget* canvas = window->DrawWindow();
    QTest::keyClick(canvas, Qt::Key_B, Qt::ControlModifier);
    const std::string saved = window->Status().PromptText;
    ASSERT_NE(saved.find("Bitmaps/"), std::string::npos) << saved;
    QFile first(QString::fromStdString(saved));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly)) << saved;
    const QByteArray before = first.readAll();
    first.close();
    ASSERT_GT(before.size(), 54);
    {
        platform::ScopedWriteFailure full(100, ENOSPC);
        QTest::keyClick(canvas, Qt::Key_B, Qt::ControlModifier);
    }
    EXPECT_NE(window->Status().PromptText.find("Picture not saved"), std::string::npos)
        << window->Status().PromptText;
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), before);
}

// A program folder in the user's own letters gets its picture folder under that very name.
TEST_F(MainWindowTest, CanvasPictureGoesIntoAFolderInTheUsersOwnLetters) {
    DrawARectangle();
    const std::string program = state.ProgramFolder + "Blech \xC3\xA4\xC3\xB6\xC3\xBC/";
    ASSERT_TRUE(std::filesystem::create_directory(program));
    state.ProgramFolder = program;
    QTest::keyClick(window->DrawWindow(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(std::filesystem::is_directory(program + "Bitmaps")) << window->Status().PromptText;
}

// The drawing's keys are read by the canvas: closing a menu with Esc hands the keyboard to the
// menu bar, and neither a menu command nor the dialog it opens may leave it there.
TEST_F(MainWindowTest, KeysReachTheCanvasAfterAMenuIsClosedOrItsCommandRuns) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWidget* canvas = window->DrawWindow();
    canvas->setFocus();
    const auto choose = [this](const char* item) {
        return [this, item](QMenu* menu) {
            menu->setActiveAction(window->Action(item));
            QTest::keyClick(menu, Qt::Key_Return);
        };
    };
    struct Case {
        const char* menu;
        std::function<void(QMenu*)> close;
    };
    const std::vector<Case> cases{
        {"mnuFile", [](QMenu* m) { QTest::keyClick(m, Qt::Key_Escape); }},
        {"mnuFile", [this](QMenu* m) { QTest::keyClick(m, Qt::Key_Escape), QTest::keyClick(window->menuBar(), Qt::Key_Escape); }},
        {"mnuWindow", choose("mnuWRedraw")},
        {"mnuWindow", choose("mnuWGridValue")},  // a dialog, closed by the script below
    };
    const auto axes = [this] { return window->TheRenderer().Settings.AxesVisible != 0; };
    ModalScript closeDialogs({});
    for (size_t i = 0; i < cases.size(); ++i) {
        QMenu* menu = window->Menu(cases[i].menu);
        window->menuBar()->setActiveAction(menu->menuAction());
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); })) << i;
        cases[i].close(menu);
        ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible() && !QApplication::activeModalWidget(); })) << i;
        QApplication::processEvents();
        // The widget that gets the keys whenever the main window is active. (Without a window
        // manager the closed menu stays the active window, so the application's is no guide.)
        EXPECT_EQ(window->focusWidget(), canvas) << i;
        const bool before = axes();
        QTest::keyClick(window->focusWidget(), Qt::Key_A);
        EXPECT_NE(axes(), before) << i;
    }
}

// Erasing an element puts back the axes and the grid dots that ran under it: the canvas
// then shows what a redraw without the element shows.
TEST_F(MainWindowTest, ErasingALineLeavesTheAxesAndTheGridUnderIt) {
    Renderer& r = window->TheRenderer();
    r.Settings.GridSpacing = 10;
    WaitForPendingRedraw();
    // A line across the canvas, over the vertical axis and a row of grid dots.
    Drawing& d = window->TheDrawing();
    const ImageCanvas& c = window->DrawWindow()->Canvas();
    double x0 = 0, x1 = 0, y = 0;
    CanvasToWorld(r, 20, r.View.Current().ViewOffsetY, x0, y);
    CanvasToWorld(r, c.ScaleWidth() - 20, r.View.Current().ViewOffsetY, x1, y);
    double z = 0;
    AddLine(d, x0, 10, z, x1, 10, 0);
    window->Action("mnuWRedraw")->trigger();
    QApplication::processEvents();
    const QImage drawn = c.Image().copy();
    LoadElem(d, d.LastElementIndex);
    d.Host->EraseCurrentElement(d.CurrentElement);
    const QImage erased = c.Image().copy();
    ASSERT_NE(erased, drawn);
    d.Elements[d.LastElementIndex].Code = PackCode(DeletedLine, 0);
    window->Action("mnuWRedraw")->trigger();
    QApplication::processEvents();
    int differing = 0;
    for (int py = 0; py < erased.height(); ++py)
        for (int px = 0; px < erased.width(); ++px) differing += erased.pixel(px, py) != c.Image().pixel(px, py);
    EXPECT_EQ(differing, 0);
}
