// Drawings opened and saved through the main window: the view record follows what the
// canvas shows, and a damaged file says so and keeps what came before the damage.
#include "draw/geometry/canvas/renderer.h"
#include "draw/geometry/files/geometry_records.h"
#include "draw/window/ui/main_window.h"
#include "draw/window/ui/tests/modal_script.h"
#include "draw/window/ui/tests/window_fixture.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <string>

namespace draw::testing {
namespace {

// Runs the main window as a user would: a test writes a drawing file, opens it by drop or through
// the menu, then checks the renderer's view, the menu ticks, canvas pixels and the element table,
// or reads a saved file back from disc. Drop opens what Drawing builds, AxisShown tells what was
// really painted, and ViewRecordOf what was really stored. Window and drawing are shared through a
// whole test, so a test that opens over earlier content first resets the drawing or clears its
// modified mark.
class DrawingFileWindowTest : public WindowFixture {
protected:
    // A drawing file dropped on the canvas, as the user opens one from the file manager.
    void Drop(const std::string& name, const std::string& bytes) {
        const std::string path = state.GeometryFolder + "/" + name;
        // A failed write ends only this helper, not the calling test, whose own checks then fail.
        ASSERT_TRUE(platform::WriteFileAtomically(path, bytes));
        WaitForPendingRedraw();
        window->DrawWindow()->onDrop(path);
        QApplication::processEvents();
    }
    // In the view record, 40 and 300 are the canvas offsets and 2 the scale. The angles text must
    // bring two numbers joined by a comma, and axis is text because files may hold a word or a
    // number there. The single line ends at x 90, the value tests look for in V[4].
    static std::string Drawing(const std::string& angles, const char* axis) {
        return "WINDOW## 0, 100, 0, 50, 40, 300, 2, 0, " + angles + ", " + axis + ", 0\r\n"
               "ELEMENTS 11 ,0,0\r\n"
               "LINE     10,  10,  0,  90,  40,  0, 3, 0, 1, 0\r\n";
    }
    // Whether the vertical axis shows on the canvas: the pixels just below the origin differ
    // from the background. The axes are drawn inverting what lies under them.
    bool AxisShown() {
        // Repainting first makes the pixel reflect the present settings, not an earlier picture.
        window->Action("mnuWRedraw")->trigger();
        QApplication::processEvents();
        const CanvasView& v = window->TheRenderer().View.Canvases[DrawingCanvas];
        const ImageCanvas& c = window->DrawWindow()->Canvas();
        const int x = static_cast<int>(std::lround(v.ViewOffsetX));
        // Canvas y grows downwards, so adding 20 goes below the origin: offsets 40 and 300 probe
        // pixel (40, 320). The test line starts at x 10, right of the origin, and cannot colour
        // that column.
        const int y = static_cast<int>(std::lround(v.ViewOffsetY)) + 20;
        // A probe off the canvas fails here, so that it cannot pass for a hidden axis.
        EXPECT_TRUE(x > 0 && x < c.ScaleWidth() && y > 0 && y < c.ScaleHeight()) << x << "," << y;
        return c.PixelAt(x, y) != window->TheRenderer().Colours.Background();
    }
    std::string ViewRecordOf(const std::string& name) {
        std::string bytes;
        EXPECT_TRUE(platform::ReadFileBytes(state.GeometryFolder + "/" + name, bytes));
        return bytes.substr(0, bytes.find("\r\n"));
    }
};

TEST_F(DrawingFileWindowTest, TheAxesAndTheViewTicksFollowTheOpenedFile) {
    struct Case {
        const char* axis;
        const char* angles;
        bool axes, xy;
    };
    // The axes go off, on, off, on, so from the second case a file whose setting was ignored would
    // leave the previous state and fail. Angles other than zero must switch the ticks from XY to
    // ISO.
    for (const Case& c : {Case{"False", "0, 0", false, true}, Case{"True", ".5, .25", true, false},
                          Case{"0", "0, 0", false, true}, Case{"1", "0, 0", true, true}}) {
        window->TheDrawing().DrawingModified = 0;
        Drop("Axes.Geo", Drawing(c.angles, c.axis));
        EXPECT_EQ(window->TheRenderer().Settings.AxesVisible != 0, c.axes) << c.axis;
        EXPECT_EQ(window->Action("mnuWAxis")->isChecked(), c.axes) << c.axis;
        EXPECT_EQ(window->Action("mnuWXY")->isChecked(), c.xy) << c.angles;
        EXPECT_EQ(window->Action("mnuWISO")->isChecked(), !c.xy) << c.angles;
        EXPECT_EQ(window->TheRenderer().View.Rotated(), !c.xy) << c.angles;
        // In a turned view the vertical axis need not pass through the probed pixel, so only the
        // plan view is checked by pixel.
        if (c.xy) EXPECT_EQ(AxisShown(), c.axes) << c.axis;
        window->TheDrawing().Reset();
    }
}

TEST_F(DrawingFileWindowTest, SavingWritesTheAxesAndTheOffsetsTheCanvasShows) {
    Drop("Shown.Geo", Drawing("0, 0", "True"));
    QWidget* canvas = window->DrawWindow();
    QTest::keyClick(canvas, Qt::Key_A);
    window->Action("mnuWZoomHalf")->trigger();
    // Key A must have hidden the axes that the file turned on, or the False sought in the record
    // would prove nothing.
    ASSERT_FALSE(AxisShown());
    QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
    const CanvasView& v = window->TheRenderer().View.Canvases[DrawingCanvas];
    // The zoom must have moved the offset away from the file's 40, or a record merely copied from
    // the opened file could pass.
    ASSERT_NE(v.ViewOffsetX, 40);
    const std::string record = ViewRecordOf("Shown.Geo");
    // The commas on both sides make whole fields match, x directly before y. The opened text had
    // spaces after its commas, so a match also shows the record was written anew.
    EXPECT_NE(record.find("," + GeoNumber(v.ViewOffsetX) + "," + GeoNumber(v.ViewOffsetY) + ","), std::string::npos)
        << record;
    EXPECT_NE(record.find(",False, 0"), std::string::npos) << record;

    // Opened again, the axes stay off.
    window->TheDrawing().Reset();
    // A second press toggles the axes the other way, so that the hidden axes checked below come
    // from the file and not from what the window was left with.
    QTest::keyClick(canvas, Qt::Key_A);
    std::string bytes;
    ASSERT_TRUE(platform::ReadFileBytes(state.GeometryFolder + "/Shown.Geo", bytes));
    Drop("Again.Geo", bytes);
    EXPECT_FALSE(window->Action("mnuWAxis")->isChecked());
    EXPECT_FALSE(AxisShown());
}

TEST_F(DrawingFileWindowTest, OpeningShowsTheDrawingWhereItWasSaved) {
    Drop("Scaled.Geo", "WINDOW## 0, 30, 0, 20, 120, 350, 21.85, 0, 0, 0, True, 0\r\n"
                       "ELEMENTS 11 ,0,0\r\n"
                       "LINE     0,  0,  0,  30,  0,  0, 3, 0, 1, 0\r\n");
    const CanvasView& v = window->TheRenderer().View.Canvases[DrawingCanvas];
    // The scale is compared as a float because 21.85 has no exact binary form; the whole-number
    // offsets can be compared exactly.
    EXPECT_FLOAT_EQ(v.ViewScale, 21.85f);
    EXPECT_DOUBLE_EQ(v.ViewOffsetX, 120);
    EXPECT_DOUBLE_EQ(v.ViewOffsetY, 350);
    // The pick radius is in drawing units, so it has to be worked out again from the opened scale
    // to keep its reach on screen constant.
    EXPECT_NEAR(v.PickRadius * v.ViewScale, window->TheRenderer().Settings.GravityField, 1e-3);
}

// A drawing cut off in the middle of a record: the user is told, and the element the cut
// record would have made, a line from (0, 60) to the origin, is not there.
TEST_F(DrawingFileWindowTest, ACutDrawingIsReportedAndKeepsWhatCameBefore) {
    QString warning;
    // The message box is modal and holds up Drop until closed, so a timer firing inside the box's
    // own event loop has to answer it. Declared after the text it fills, the timer is destroyed
    // first.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&warning] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            warning = box->text();
            box->close();
        }
    });
    answer.start();
    Drop("Cut.Geo", Drawing("0, 0", "True") + "LINE     0,  60,  0");
    const draw::Drawing& d = window->TheDrawing();
    EXPECT_EQ(d.Counters.Lines, 1);
    // The last index is still the first slot, so no half-read element was added after the complete
    // line.
    EXPECT_EQ(d.LastElementIndex, FirstDrawingSlot);
    EXPECT_EQ(d.Elements[FirstDrawingSlot].V[4], 90);
    EXPECT_TRUE(warning.contains("Cut.Geo] is damaged: End of File reached unexpectedly")) << warning.toStdString();
    const QString status = window->findChild<QLabel*>("MessageBox")->text();
    EXPECT_TRUE(status.contains("is damaged")) << status.toStdString();
    // The damage message must not be replaced by the one for a successful load.
    EXPECT_FALSE(status.contains("Loaded File")) << status.toStdString();
}

// File > Open over a chained drawing: the chains go with the drawing they were made of, so
// that neither the profile, a curve nor an export finds them in the job opened after it.
TEST_F(DrawingFileWindowTest, OpeningAJobForgetsTheChainsOfTheDrawingItReplaces) {
    draw::Drawing& d = window->TheDrawing();
    double z = 0;
    // Three lines closing a triangle make one run, hence the single chain file expected below.
    AddLine(d, 0, 0, z, 40, 0, 0);
    AddLine(d, 40, 0, z, 40, 30, 0);
    AddLine(d, 40, 30, z, 0, 0, 0);
    WaitForPendingRedraw();
    window->Action("mnuWZoomFit")->trigger();
    WindowGroupEverything();
    window->Action("mnuMWindowToFileChain")->trigger();
    // Without a chain file here, finding none after the opening would prove nothing.
    ASSERT_EQ(platform::ListFiles(ChainWorkFolder(state), "*.CB$").size(), 1u);
    ASSERT_TRUE(platform::WriteFileAtomically(state.GeometryFolder + "/Part.Geo", Drawing("0, 0", "True")));
    d.DrawingModified = 0;
    ModalScript script({
        {"frmFiles", [](QWidget* w) {
             w->findChild<QLineEdit*>("txtFilename")->setText("Part");
             Click(w, "cmdOk");
         }},
        {"QMessageBox", [](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); }},
    });
    window->Action("mnuFOpen")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(d.LastElementIndex, FirstDrawingSlot);
    EXPECT_EQ(d.Elements[FirstDrawingSlot].V[4], 90);
    // The chains must be gone both from disc and from the window's own count.
    EXPECT_TRUE(platform::ListFiles(ChainWorkFolder(state), "*.CB$").empty());
    EXPECT_EQ(window->Chains().GroupCount, 0);
}

// Ctrl+S after an export saves the drawing's own file, never the exported one.
TEST_F(DrawingFileWindowTest, CtrlSAfterAnExportSavesTheDrawingsOwnFile) {
    ASSERT_TRUE(platform::WriteFileAtomically(state.GeometryFolder + "/AX1.Geo", Drawing("0, 0", "True")));
    {
        ModalScript open({{"frmFiles", [](QWidget* w) {
                               w->findChild<QLineEdit*>("txtFilename")->setText("AX1");
                               Click(w, "cmdOk");
                           }}});
        window->Action("mnuFOpen")->trigger();
        QApplication::processEvents();
    }
    ASSERT_EQ(window->TheDrawing().LastElementIndex, FirstDrawingSlot);
    const std::string exported = home.Path() + "PARTX.dxf";
    ModalScript save({{"QFileDialog", [&exported](QWidget* w) {
                           auto* dialog = static_cast<QFileDialog*>(w);
                           dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(exported));
                           // QFileDialog keeps accept protected; called through QDialog, where it
                           // is public, the virtual call still reaches the file dialog's version.
                           static_cast<QDialog*>(dialog)->accept();
                       }}});
    window->Action("mnuFExport")->trigger();
    std::string dxf;
    ASSERT_TRUE(platform::ReadFileBytes(exported, dxf));
    double z = 0;
    // Added after the export, this line puts 130 into the drawing, a number the original file
    // lacks, so finding it later shows that the save reached AX1.Geo.
    AddLine(window->TheDrawing(), 100, 100, z, 130, 100, 0);
    QTest::keyClick(window->DrawWindow(), Qt::Key_S, Qt::ControlModifier);
    std::string after;
    ASSERT_TRUE(platform::ReadFileBytes(exported, after));
    // Byte for byte the same as before the save, so the export was not written over.
    EXPECT_EQ(after, dxf);
    std::string own;
    ASSERT_TRUE(platform::ReadFileBytes(state.GeometryFolder + "/AX1.Geo", own));
    EXPECT_NE(own.find("130"), std::string::npos);
    EXPECT_TRUE(window->windowTitle().endsWith("[AX1]")) << window->windowTitle().toStdString();
}

}  // namespace
}  // namespace draw::testing
