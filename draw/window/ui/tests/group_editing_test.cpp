// Group editing as a user does it in the main window: two parts chained, offset twice with
// rolled corners, transformed with repeats, mirrored, moved by the mouse as a copy, and
// nested with an allowance. Every result is read back from the element table. With
// GROUP_SHOTS naming a folder the window is pictured at each step.
#include "draw/geometry/adding.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/files/geometry_file.h"
#include "platform/file_lookup.h"
#include "draw/window/commands/pointer_tracking.h"
#include "draw/window/ui/move_palette.h"
#include "draw/window/ui/twips.h"
#include "platform/number_format.h"
#include "draw/window/ui/tests/window_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace draw::testing {
namespace {

class GroupEditingTest : public WindowFixture {
protected:
    GroupEditingTest() : WindowFixture(1000, 700) {
        Drawing& d = window->TheDrawing();
        // The first part is 40 by 30 at the origin, the second 30 by 30 at x 60.
        for (auto [x, y, w, h] : {std::array<double, 4>{0, 0, 40, 30}, {60, 0, 30, 30}}) {
            const double p[5][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
            for (int k = 0; k < 4; ++k) {
                double z = 0;
                AddLine(d, p[k][0], p[k][1], z, p[k + 1][0], p[k + 1][1], 0);
            }
        }
        // On a real display the window may still be mapped and resized.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        WaitForPendingRedraw();
        window->Action("mnuWZoomFit")->trigger();
        WaitForPendingRedraw();
        // Ctrl+G and a window round both parts, then Group to Chain.
        QTest::keyClick(window->DrawWindow(), Qt::Key_G, Qt::ControlModifier);
        Click(-2, -2);
        Move(50, 20);
        Click(92, 32);
        window->Action("mnuMWindowToFileChain")->trigger();
        QApplication::processEvents();
        EXPECT_GT(d.Elements[11].Group, 0);
        EXPECT_GT(d.Elements[15].Group, 0);
    }

    void Shot(const char* name, QWidget* w = nullptr) {
        QApplication::processEvents();
        if (const char* folder = std::getenv("GROUP_SHOTS")) (w ? w : window.get())->grab().save(QString(folder) + "/" + name + ".png");
    }
    QPoint At(double x, double y) {
        const PixelPoint p = WorldToPixel(window->Session().Host->ViewOf(0), x, y);
        return {p.X, p.Y};
    }
    // Mouse events are handed to the canvas at once, as the window system would deliver them,
    // so that a real display behaves as the offscreen one.
    void Send(QEvent::Type type, double x, double y, Qt::MouseButton button, Qt::MouseButtons held) {
        QWidget* canvas = window->DrawWindow();
        const QPointF p = At(x, y);
        QMouseEvent e(type, p, canvas->mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(canvas, &e);
        QApplication::processEvents();
    }
    void Move(double x, double y) { Send(QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton); }
    void Click(double x, double y, Qt::MouseButton button = Qt::LeftButton) {
        Move(x, y);
        Send(QEvent::MouseButtonPress, x, y, button, button);
        Send(QEvent::MouseButtonRelease, x, y, button, Qt::NoButton);
    }
    // What a modal dialog opened by the next action does once it shows.
    void WhenShown(const char* name, std::function<void(QWidget*)> fill) {
        auto* timer = new QTimer(window.get());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [this, timer, name, fill] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal->objectName() != name) return;
            timer->stop();
            timer->deleteLater();
            fill(modal);
        });
        timer->start();
    }
    // Xform > Transform with Copy: the shift, no scale, the angle and the repetitions typed.
    void CopyByTransform(const char* shiftX, const char* shiftY, const char* angle, const char* repetitions) {
        WhenShown("frmXform", [=](QWidget* dlg) {
            Type(dlg, "Text1", shiftX);
            Type(dlg, "Text2", shiftY);
            Type(dlg, "Text4", "1");
            Type(dlg, "Text5", angle);
            Type(dlg, "Text6", repetitions);
            Press(dlg, "optCopy");
            Press(dlg, "cmdOK");
        });
        window->Action("mnuMXformChain")->trigger();
    }
    static void Type(QWidget* dialog, const char* field, const char* text) {
        dialog->findChild<QLineEdit*>(field)->setText(text);
    }
    static void Press(QWidget* dialog, const char* button) {
        auto* b = dialog->findChild<QAbstractButton*>(button);
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    const Drawing& D() const { return window->TheDrawing(); }
    int Live(int16_t type) const {
        int n = 0;
        for (int32_t i = FirstDrawingSlot; i <= D().LastElementIndex; ++i) n += D().Elements[i].Type() == type;
        return n;
    }
    // A position the mouse placed is good to the pixel.
    bool HasLineFrom(double x, double y, double within = 0.1) const {
        for (int32_t i = FirstDrawingSlot; i <= D().LastElementIndex; ++i) {
            const ElementRecord& r = D().Elements[i];
            if (r.Type() == TypeLine && std::abs(r.V[1] - x) < within && std::abs(r.V[2] - y) < within) return true;
        }
        return false;
    }
};

TEST_F(GroupEditingTest, OffsetAChainTwiceWithRolledCorners) {
    window->Action("mnuMOffsetChain")->trigger();
    WhenShown("frmOffset", [this](QWidget* dlg) {
        EXPECT_FALSE(dlg->findChild<QCheckBox*>("chkFillet")->isVisible());
        Type(dlg, "Text1", "3");
        Type(dlg, "Text2", "2");
        Press(dlg, "chkRoll");
        EXPECT_TRUE(dlg->findChild<QCheckBox*>("chkFillet")->isVisible());
        Shot("group20-offset-dialog", dlg);
        Press(dlg, "Command3D1");
    });
    Click(20, 0);  // the bottom edge of the first part
    // Two passes round the first part, each four lines and four rolled corners of 3 and 6.
    EXPECT_EQ(Live(TypeLine), 8 + 8);
    EXPECT_EQ(Live(TypeArc), 8);
    std::vector<double> radii;
    for (int32_t i = FirstDrawingSlot; i <= D().LastElementIndex; ++i)
        if (D().Elements[i].Type() == TypeArc) radii.push_back(std::round(D().Elements[i].V[4] * 1000) / 1000);
    EXPECT_EQ(std::count(radii.begin(), radii.end(), 3.0), 4);
    EXPECT_EQ(std::count(radii.begin(), radii.end(), 6.0), 4);
    EXPECT_EQ(D().Command.PickStep, 1);  // Offset Chain stays armed for the next chain
    Shot("group20-offset-twice");
}

// A new session copies: the first Transform keeps the original where it was.
TEST_F(GroupEditingTest, TheFirstTransformOfASessionCopies) {
    EXPECT_TRUE(window->findChild<QPushButton*>("barToggle_5")->isChecked());
    bool copyShown = false;
    WhenShown("frmXform", [&copyShown](QWidget* dlg) {
        copyShown = dlg->findChild<QRadioButton*>("optCopy")->isChecked();
        Type(dlg, "Text1", "100");
        Type(dlg, "Text2", "0");
        Press(dlg, "cmdOK");
    });
    window->Action("mnuMXformChain")->trigger();
    EXPECT_TRUE(copyShown);
    EXPECT_EQ(Live(TypeLine), 8 * 2);
    EXPECT_TRUE(HasLineFrom(0, 0) || HasLineFrom(40, 0));
    EXPECT_TRUE(HasLineFrom(100, 0) || HasLineFrom(140, 0));
}

TEST_F(GroupEditingTest, TransformWithRepeatsThenMirror) {
    CopyByTransform("100", "0", "30", "2");
    // Two copies of both parts: shifted 100 and turned 30 degrees, then 200 and 60.
    EXPECT_EQ(Live(TypeLine), 8 * 3);
    // The origin turns onto itself: the copies of the first part start at x 100 and 200.
    EXPECT_TRUE(HasLineFrom(100, 0));
    EXPECT_TRUE(HasLineFrom(200, 0));
    // The second part's corner (60, 0) turned 30 degrees about the origin and shifted by 100.
    EXPECT_TRUE(HasLineFrom(100 + 60 * std::sqrt(3.0) / 2, 30));
    window->Action("mnuWZoomFit")->trigger();
    Shot("group20-transform");
    WhenShown("frmMirror", [](QWidget* dlg) {
        Press(dlg, "optMirror_2");  // in Y only
        Press(dlg, "optMove");
        Press(dlg, "cmdOK");
    });
    window->Action("mnuMMirrorChain")->trigger();
    // Moved, not copied, about the rotation centre's y of 0: the first part now lies below the axis.
    EXPECT_EQ(Live(TypeLine), 8 * 3);
    EXPECT_TRUE(HasLineFrom(40, 0) || HasLineFrom(0, 0));
    EXPECT_FALSE(HasLineFrom(0, 30));
    EXPECT_TRUE(HasLineFrom(40, -30) || HasLineFrom(0, -30));
    window->Action("mnuWZoomFit")->trigger();
    Shot("group20-mirror");
}

// Mirror and Transform keep their places as every value dialog does: a place kept from an
// earlier run is where each first opens, and each opens again where the user left it.
TEST_F(GroupEditingTest, MirrorAndTransformReopenWhereTheyWereLeft) {
    const double twips = TwipsPerPixel(window.get());
    for (const auto& [form, menu] : {std::pair{"frmMirror", "mnuMMirrorChain"}, {"frmXform", "mnuMXformChain"}}) {
        SCOPED_TRACE(form);
        const QPoint kept(120, 90);
        store->Write(form, "Left", platform::NumberForm(static_cast<float>(kept.x() * twips), 7));
        store->Write(form, "Top", platform::NumberForm(static_cast<float>(kept.y() * twips), 7));
        QPoint opened, left, reopened;
        WhenShown(form, [&](QWidget* dlg) {
            opened = dlg->pos();
            dlg->move(dlg->pos() + QPoint(37, 23));  // dragged by the user
            QApplication::processEvents();
            left = dlg->pos();
            Press(dlg, "cmdCancel");
        });
        window->Action(menu)->trigger();
        EXPECT_EQ(opened, kept);
        WhenShown(form, [&](QWidget* dlg) {
            reopened = dlg->pos();
            Press(dlg, "cmdCancel");
        });
        window->Action(menu)->trigger();
        EXPECT_EQ(reopened, left);
        EXPECT_EQ(platform::Val(store->Read(form, "Left")), left.x() * twips);
        EXPECT_EQ(platform::Val(store->Read(form, "Top")), left.y() * twips);
    }
}

// After a transform the drawing's extents are those of its elements as they now lie, so the
// view record of a later save tells where the drawing is.
TEST_F(GroupEditingTest, ASaveAfterATransformWritesTheDrawingsExtents) {
    WhenShown("frmXform", [this](QWidget* dlg) {
        Type(dlg, "Text1", "100");
        Type(dlg, "Text2", "50");
        Type(dlg, "Text4", "1");
        Type(dlg, "Text5", "0");
        Type(dlg, "Text6", "0");
        Press(dlg, "optMove");
        Press(dlg, "cmdOK");
    });
    window->Action("mnuMXformChain")->trigger();
    ASSERT_TRUE(HasLineFrom(100, 50) || HasLineFrom(140, 50));
    const std::string path = home.Path() + "moved.Geo";
    ASSERT_TRUE(SaveGeometryFile(window->TheDrawing(), window->Files(), path));
    std::ifstream in(path, std::ios::binary);
    std::string view;
    std::getline(in, view);
    while (in && view.rfind("WINDOW##", 0) != 0) std::getline(in, view);
    ASSERT_EQ(view.rfind("WINDOW##", 0), 0u) << view;
    std::stringstream fields(view.substr(8));
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    char comma = 0;
    fields >> xMin >> comma >> xMax >> comma >> yMin >> comma >> yMax;
    // The two parts, 0 to 90 by 0 to 30, moved by (100, 50).
    EXPECT_NEAR(xMin, 100, 1e-6) << view;
    EXPECT_NEAR(xMax, 190, 1e-6) << view;
    EXPECT_NEAR(yMin, 50, 1e-6) << view;
    EXPECT_NEAR(yMax, 80, 1e-6) << view;
}

TEST_F(GroupEditingTest, ByMouseDragsTheChainsAndPlacesACopy) {
    window->TheDrawing().CopyMode = -1;
    window->Action("mnuWZoomHalf")->trigger();  // room above the parts
    window->Action("mnuWZoomHalf")->trigger();
    window->Action("mnuMMouse")->trigger();
    auto* palette = window->findChild<QWidget*>("frmMove");
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_FALSE(palette->findChild<QWidget*>("txtOffset")->isVisible());
    EXPECT_NE(window->Session().DragActive, 0);
    // A step of 45 typed into the palette is kept and turns the ghost by it.
    auto* angle = palette->findChild<QLineEdit*>("txtAngle");
    angle->clear();
    QTest::keyClicks(angle, "45");
    EXPECT_EQ(store->Read("Nest", "Angle"), "45");
    palette->findChild<QPushButton*>("btnMoveCCW")->click();
    palette->findChild<QPushButton*>("btnMoveCW")->click();
    EXPECT_DOUBLE_EQ(window->Mover().State().MouseRotation, 0);
    palette->findChild<QPushButton*>("btnMoveCCW")->click();
    EXPECT_DOUBLE_EQ(window->Mover().State().MouseRotation, 45);
    palette->findChild<QPushButton*>("btnMoveCW")->click();
    const ChainRecord& start = window->Mover().State().Gather.Buffer.Records[1];
    const double dx = 0 - start.Value[1], dy = 40 - start.Value[2];
    Click(0, 40);
    Shot("group20-mouse-ghost");
    Shot("group20-mouse-palette", palette);
    Click(0, 40, Qt::RightButton);
    EXPECT_EQ(window->Session().DragActive, 0);
    EXPECT_FALSE(palette->isVisible());
    // The two parts are there twice, the copies where the ghost was placed.
    EXPECT_EQ(Live(TypeLine), 16);
    EXPECT_TRUE(HasLineFrom(0, 0) || HasLineFrom(40, 0));
    EXPECT_TRUE(HasLineFrom(0 + dx, 0 + dy) || HasLineFrom(40 + dx, 0 + dy));
    EXPECT_TRUE(HasLineFrom(60 + dx, 0 + dy) || HasLineFrom(90 + dx, 0 + dy));
    Shot("group20-mouse-placed");
}

// After a click the ghost follows the mouse, redrawn every few moves; a quick last flick
// and the right button: the parts land at the pointer, in a move and in a nest.
TEST_F(GroupEditingTest, TheDroppedPartsLandAtThePointer) {
    window->Action("mnuWZoomHalf")->trigger();  // room above the parts
    window->Action("mnuWZoomHalf")->trigger();
    window->TheDrawing().CopyMode = 0;
    store->Write("Nest", "Kerf", "2");
    double placedX = 0, placedY = 0;  // where the lower left corner of the first part is
    for (const char* command : {"mnuMMouse", "mnuMNest"}) {
        SCOPED_TRACE(command);
        window->Action(command)->trigger();
        ASSERT_NE(window->Session().DragActive, 0);
        const ChainRecord& start = window->Mover().State().Gather.Buffer.Records[1];
        const double fromX = start.Value[1], fromY = start.Value[2];
        Click(fromX, fromY);
        for (double step : {3.0, 6.0, 9.0, 12.0, 15.0}) Move(fromX + step, fromY + step);
        const double toX = fromX + 30.6, toY = fromY + 45.6;
        Move(toX, toY);
        Shot(command);
        Send(QEvent::MouseButtonPress, toX, toY, Qt::RightButton, Qt::RightButton);
        Send(QEvent::MouseButtonRelease, toX, toY, Qt::RightButton, Qt::NoButton);
        EXPECT_EQ(window->Session().DragActive, 0);
        EXPECT_EQ(Live(TypeLine), 8);
        placedX += 30.6, placedY += 45.6;
        // Good to a pixel of this view.
        const double pixel = 1 / window->Session().Host->ViewOf(0).ViewScale;
        EXPECT_TRUE(HasLineFrom(placedX, placedY, pixel) || HasLineFrom(placedX + 40, placedY, pixel));
    }
}

// A zoom fit during the drag repaints the canvas without the ghost, even when the view stays
// as it was: the next preview must not take away a ghost that is gone, which would paint it back.
TEST_F(GroupEditingTest, AZoomFitDuringTheDragLeavesNoGhostBehind) {
    window->TheDrawing().CopyMode = 0;
    window->Action("mnuMMouse")->trigger();
    ASSERT_NE(window->Session().DragActive, 0);
    const ChainRecord& start = window->Mover().State().Gather.Buffer.Records[1];
    const double fromX = start.Value[1], fromY = start.Value[2];
    // The bottom edge of the first part's ghost runs through the part at y 12, then at y 20.
    auto pixel = [this](double x, double y) {
        QApplication::processEvents();
        return window->DrawWindow()->grab().toImage().pixel(At(x, y));
    };
    const QRgb empty = pixel(20, 6);
    Click(fromX, fromY + 12);
    EXPECT_NE(pixel(20, 12), empty) << "the ghost is drawn";
    const auto view = window->Session().Host->ViewOf(0);
    window->Action("mnuWZoomFit")->trigger();
    WaitForPendingRedraw();
    EXPECT_EQ(window->Session().Host->ViewOf(0).ViewScale, view.ViewScale) << "the same view";
    for (int k = 0; k < 3; ++k) Move(fromX, fromY + 20);
    Shot("group20-ghost-after-zoom-fit");
    EXPECT_EQ(pixel(20, 12), empty) << "no ghost left where it was";
    EXPECT_NE(pixel(20, 20), empty) << "the ghost where the mouse is";
    Click(fromX, fromY + 20, Qt::RightButton);
}

// The allowance is the prompt's only value: Return in its field is OK.
TEST_F(GroupEditingTest, ReturnInTheAllowanceStartsTheNest) {
    bool hidden = false;
    WhenShown("frmSingle", [&](QWidget* dlg) {
        auto* field = dlg->findChild<QLineEdit*>("Text1");
        field->setText("3");
        QTest::keyClick(field, Qt::Key_Return);
        hidden = !dlg->isVisible();
        if (!hidden) Press(dlg, "Command3D2");
    });
    window->Action("mnuMNest")->trigger();
    EXPECT_TRUE(hidden);
    EXPECT_EQ(store->Read("Nest", "Kerf"), "3");
    EXPECT_EQ(window->Session().NestKerf, 3);
    EXPECT_NE(window->Session().DragActive, 0);
}

// Esc or the close box on the allowance backs out of Nest as Cancel does: the two chains keep
// their numbers and their files, and no drag starts.
TEST_F(GroupEditingTest, BackingOutOfTheAllowanceChangesNothing) {
    const std::pair<const char*, std::function<void(QWidget*)>> ways[] = {
        {"Esc", [](QWidget* dlg) { QTest::keyClick(dlg->findChild<QLineEdit*>("Text1"), Qt::Key_Escape); }},
        {"close box", [](QWidget* dlg) { dlg->close(); }},
    };
    const std::string folder = window->Chains().WorkFolder;
    auto chainFiles = [&] {
        std::vector<std::string> out;
        for (const std::string& name : platform::ListFiles(folder, "*.CB$")) {
            std::string bytes;
            EXPECT_TRUE(platform::ReadFileBytes(folder + name, bytes));
            out.push_back(name + "\n" + bytes);
        }
        return out;
    };
    auto groups = [this] {
        std::vector<int16_t> out;
        for (int32_t i = FirstDrawingSlot; i <= D().LastElementIndex; ++i) out.push_back(D().Elements[i].Group);
        return out;
    };
    const std::vector<std::string> files = chainFiles();
    ASSERT_EQ(files.size(), 2u);
    const std::vector<int16_t> before = groups();
    for (const auto& [name, backOut] : ways) {
        SCOPED_TRACE(name);
        bool asked = false;
        WhenShown("frmSingle", [&, name = name, backOut = backOut](QWidget* dlg) {
            asked = true;
            Shot(name == std::string("Esc") ? "group20-nest-esc" : "group20-nest-close", dlg);
            backOut(dlg);
        });
        window->Action("mnuMNest")->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(asked);
        EXPECT_EQ(groups(), before);
        EXPECT_EQ(chainFiles(), files);
        EXPECT_EQ(window->Session().DragActive, 0);
        EXPECT_EQ(window->Session().NestKerf, 0);
        auto* palette = window->findChild<QWidget*>("frmMove");
        EXPECT_TRUE(palette == nullptr || !palette->isVisible());
    }
}

TEST_F(GroupEditingTest, NestTwoPartsWithAKerf) {
    window->TheDrawing().CopyMode = 0;
    window->Action("mnuWZoomHalf")->trigger();
    window->Action("mnuWZoomHalf")->trigger();
    WhenShown("frmSingle", [this](QWidget* dlg) {
        Type(dlg, "Text1", "2");
        Shot("group20-nest-allowance", dlg);
        Press(dlg, "Command3D1");
    });
    window->Action("mnuMNest")->trigger();
    EXPECT_EQ(store->Read("Nest", "Kerf"), "2");
    auto* palette = window->findChild<QWidget*>("frmMove");
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->findChild<QWidget*>("txtOffset")->isVisible());
    EXPECT_EQ(window->Session().NestKerf, 2);
    // The datum is the lower left corner of the parts; the upper right one instead:
    palette->findChild<QRadioButton*>("optCorner_2")->click();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(window->Mover().State().NestDatumX, 90);
    EXPECT_DOUBLE_EQ(window->Mover().State().NestDatumY, 30);
    EXPECT_NE(window->Session().DragActive, 0);
    Click(90, 72);
    Shot("group20-nest-ghost");
    Shot("group20-nest-palette", palette);
    Click(90, 72, Qt::RightButton);
    EXPECT_EQ(window->Session().NestKerf, 0);
    // The parts moved so that their upper right corner is where the ghost's datum went.
    EXPECT_EQ(Live(TypeLine), 8);
    EXPECT_FALSE(HasLineFrom(0, 0));
    const double dx = window->Mover().State().Preview.DragTargetX - 90;
    const double dy = window->Mover().State().Preview.DragTargetY - 30;
    EXPECT_TRUE(HasLineFrom(dx, dy) || HasLineFrom(40 + dx, dy));
    EXPECT_NEAR(dx, 0, 1);
    EXPECT_NEAR(dy, 42, 1);
    Shot("group20-nest-placed");
}

// A point circle, a rounded rectangle and a lone point grouped beside the two chained parts,
// copied twice by Transform, the copies windowed too, each command ended with Esc: Group to
// Chain then chains every element, and the export holds every chain's records.
TEST_F(GroupEditingTest, GroupToChainAfterCopiesChainsEveryPartAndPoint) {
    Drawing& d = window->TheDrawing();
    double z = 0;
    for (int k = 0; k < 6; ++k) AddPoint(d, 20 + 8 * std::cos(k * M_PI / 3), 60 + 8 * std::sin(k * M_PI / 3), 0);
    const double x1 = 60, y1 = 50, x2 = 90, y2 = 70, r = 4;
    for (auto [ax, ay, bx, by] : {std::array<double, 4>{x1 + r, y1, x2 - r, y1}, {x2, y1 + r, x2, y2 - r},
                                  {x2 - r, y2, x1 + r, y2}, {x1, y2 - r, x1, y1 + r}})
        AddLine(d, ax, ay, z, bx, by, 0);
    AddArc(d, x2 - r, y1 + r, 0, r, 270, 360);
    AddArc(d, x2 - r, y2 - r, 0, r, 0, 90);
    AddArc(d, x1 + r, y2 - r, 0, r, 90, 180);
    AddArc(d, x1 + r, y1 + r, 0, r, 180, 270);
    AddPoint(d, 45, 60, 0);
    auto windowAll = [this](double top) {
        window->Action("mnuWZoomFit")->trigger();
        WaitForPendingRedraw();
        QTest::keyClick(window->DrawWindow(), Qt::Key_G, Qt::ControlModifier);
        Click(-5, -5);
        Move(50, top / 2);
        Click(95, top);
        QTest::keyClick(window->DrawWindow(), Qt::Key_Escape);
    };
    windowAll(75);
    CopyByTransform("0", "100", "0", "2");
    windowAll(275);
    window->Action("mnuMWindowToFileChain")->trigger();
    QApplication::processEvents();
    Shot("group20-chained-copies");

    int points = 0;
    for (int32_t i = FirstDrawingSlot; i <= D().LastElementIndex; ++i) {
        EXPECT_GT(D().Elements[i].Group, 0) << "slot " << i;
        points += D().Elements[i].Type() == TypePoint;
    }
    ASSERT_EQ(points, 3 * 7);
    EXPECT_FALSE(window->Action("mnuMWindowToFileChain")->isEnabled());
    // Per set: two parts, the rounded rectangle, the point circle and the lone point.
    const std::string exported = window->Chains().WorkFolder + "all.chn";
    ASSERT_TRUE(ExportChains(d, window->Chains(), exported));
    std::string text;
    ASSERT_TRUE(platform::ReadFileBytes(exported, text));
    std::istringstream lines(text);
    int chains = 0, exportedPoints = 0;
    std::string line, previous;
    while (std::getline(lines, line)) {
        if (line.rfind("CHAIN", 0) == 0) {
            ++chains;
            EXPECT_NE(previous.rfind("CHAIN", 0), 0u) << "a chain without records before " << line;
        }
        exportedPoints += line.rfind("POINT", 0) == 0;
        previous = line;
    }
    EXPECT_NE(previous.rfind("CHAIN", 0), 0u) << "the last chain has no records";
    EXPECT_EQ(chains, static_cast<int>(platform::ListFiles(window->Chains().WorkFolder, "*.CB$").size()));
    EXPECT_GE(chains, 3 * 5);
    EXPECT_EQ(exportedPoints, points);
}

}  // namespace
}  // namespace draw::testing
