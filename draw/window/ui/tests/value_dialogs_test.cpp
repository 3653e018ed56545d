// The value dialogs in the main window, used as a user would: fields typed, OK and Cancel
// clicked, keys pressed; the element table is read afterwards.
#include "draw/geometry/adding.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/ui/tests/window_fixture.h"
#include "draw/window/ui/value_dialog.h"
#include "platform/file_lookup.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>
#include <deque>
#include <functional>

using namespace draw;

namespace {

class ValueDialogsTest : public draw::testing::WindowFixture {
protected:
    ValueDialogsTest() : WindowFixture(900, 650) {
        // Each step waits for its dialog to be the active modal window, then acts on it.
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [this] {
            // A message the dialog shows is noted and answered.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                messages.push_back(box->text().toStdString());
                box->accept();
                return;
            }
            // A click still queued belongs to the step before: the dialog may stay for the next
            // values, and the next step must not type over the fields before the click read them.
            if (steps.empty() || clickPending) return;
            auto* dialog = qobject_cast<ValueDialog*>(QApplication::activeModalWidget());
            // A dialog still loading (frmFonts filling its list) takes no input yet.
            if (dialog == nullptr || !dialog->isVisible() || !dialog->isEnabled() ||
                dialog->objectName() != steps.front().first)
                return;
            auto step = steps.front().second;
            steps.pop_front();
            step(*dialog);
        });
        driver.start();
    }

    // Types the texts into the fields (empty: left as it is), then clicks OK.
    void Fill(const std::string& dialog, std::vector<std::string> texts, bool ok = true) {
        steps.push_back({QString::fromStdString(dialog), [this, texts, ok](ValueDialog& d) {
                             for (size_t i = 0; i < texts.size(); ++i) {
                                 if (texts[i].empty()) continue;
                                 d.Field(static_cast<int>(i) + 1)->setText(QString::fromStdString(texts[i]));
                             }
                             if (ok) ClickLater(d.OkButton());
                         }});
    }
    void Then(const std::string& dialog, std::function<void(ValueDialog&)> act) {
        steps.push_back({QString::fromStdString(dialog), std::move(act)});
    }
    void CancelOf(const std::string& dialog) {
        Then(dialog, [this](ValueDialog& d) { ClickLater(d.findChild<QPushButton*>("Command3D2")); });
    }
    // Later, so that a message the click shows finds the driver free to answer it.
    void ClickLater(QPushButton* button) {
        clickPending = true;
        QMetaObject::invokeMethod(
            &driver,
            [this, button = QPointer<QPushButton>(button)] {
                if (button) button->click();
                clickPending = false;
            },
            Qt::QueuedConnection);
    }
    // A press on the canvas at a world position.
    void ClickAt(double x, double y) {
        double px = 0, py = 0;
        WorldToCanvas(window->TheRenderer(), x, y, 0, px, py);
        QTest::mouseClick(window->DrawWindow(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py))));
    }
    std::vector<const ElementRecord*> Elements(int16_t type) {
        std::vector<const ElementRecord*> out;
        const Drawing& d = window->TheDrawing();
        for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i)
            if (d.Elements[i].Type() == type) out.push_back(&d.Elements[i]);
        return out;
    }
    void Shot(QWidget& w, const char* name) {
        // Pictures for a look by eye, only when asked for.
        const QByteArray folder = qgetenv("TOLMARA_SHOT_DIR");
        if (!folder.isEmpty()) w.grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
    }

    QTimer driver;
    bool clickPending = false;
    std::vector<std::string> messages;
    std::deque<std::pair<QString, std::function<void(ValueDialog&)>>> steps;
};

TEST_F(ValueDialogsTest, APlateWithAHoleAndABoltCircle) {
    // A 200 by 100 plate from its lower-left corner.
    Then("frmRect", [this](ValueDialog& d) {
        d.findChild<QRadioButton*>("optDatum_0")->click();
        Shot(d, "value-rectangle");
    });
    Fill("frmRect", {"0", "0", "200", "100", "0"});
    CancelOf("frmRect");
    window->Action("mnuLRectValues")->trigger();
    ASSERT_TRUE(steps.empty());
    const auto lines = Elements(TypeLine);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NEAR(lines[0]->V[4], 200, 1e-9);
    EXPECT_NEAR(lines[1]->V[5], 100, 1e-9);

    // A hole of 22 at 40,50, typed as a diameter.
    Fill("frmCircleValues", {"40", "50", "22/2", "0", "0"});
    Then("frmCircleValues", [this](ValueDialog& d) { Shot(d, "value-circle"); });
    CancelOf("frmCircleValues");
    window->Action("mnuCValues")->trigger();
    ASSERT_TRUE(steps.empty());
    ASSERT_EQ(Elements(TypeArc).size(), 1u);
    EXPECT_NEAR(Elements(TypeArc)[0]->V[4], 11, 1e-9);

    // Six points on a pitch circle of 80 round a centre point, joined into a chain.
    double z = 0;
    AddPoint(window->TheDrawing(), 130, 50, z);
    window->View().ZoomFit();
    window->UpdateGeometryMenus();
    WaitForPendingRedraw();
    window->Action("mnuPOnPCD")->trigger();
    Then("frmPCD", [this](ValueDialog& d) { Shot(d, "value-pitch-circle"); });
    Fill("frmPCD", {"80/2", "6", "0", "0"});
    ClickAt(130, 50);
    ASSERT_TRUE(steps.empty());
    const auto points = Elements(TypePoint);
    ASSERT_EQ(points.size(), 7u);
    EXPECT_NEAR(points[1]->V[1], 170, 1e-9);
    EXPECT_NE(points[1]->Group, 0);
    EXPECT_TRUE(platform::FileExists(ChainPathOnDisk(ChainFilePath(window->Chains(), points[1]->Group))));
    EXPECT_EQ(window->TheDrawing().Command.PromptText, "Pick Centre Point");
}

TEST_F(ValueDialogsTest, ABadEntryKeepsTheDialogOpenWithTheTextSelected) {
    bool stillOpen = false, selected = false;
    Fill("frmCircleValues", {"40", "50", "22/", "0", "0"});
    Then("frmCircleValues", [&](ValueDialog& d) {
        stillOpen = d.isVisible();
        selected = d.Field(3)->selectedText() == "22/" && d.focusWidget() == d.Field(3);
        d.findChild<QPushButton*>("Command3D2")->click();
    });
    window->Action("mnuCValues")->trigger();
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(selected);
    EXPECT_EQ(messages, std::vector<std::string>{"Text box structure incorrect!"});
    EXPECT_TRUE(Elements(TypeArc).empty());
}

TEST_F(ValueDialogsTest, EnterWalksToOkAndEscOnlyHides) {
    double z = 0;
    AddLine(window->TheDrawing(), 0, 0, z, 100, 100, 0);
    window->View().ZoomFit();
    window->UpdateGeometryMenus();
    WaitForPendingRedraw();
    window->Action("mnuCCentrePoint")->trigger();
    bool okFocused = false;
    Then("frmSingle", [&](ValueDialog& d) {
        Shot(d, "value-single");
        d.Field(1)->setText("5");
        QTest::keyClick(d.Field(1), Qt::Key_Return);
        okFocused = d.focusWidget() == d.OkButton();
        QTest::keyClick(d.OkButton(), Qt::Key_Escape);
    });
    ClickAt(50, 50);
    EXPECT_TRUE(okFocused);
    EXPECT_TRUE(Elements(TypeArc).empty());
    // Esc is not Cancel: the command waits for its next centre.
    EXPECT_EQ(window->TheDrawing().Command.CommandCode, 5302);
    // The same prompt again starts on OK, so Enter accepts what it shows.
    bool startsOnOk = false;
    Then("frmSingle", [&](ValueDialog& d) {
        startsOnOk = d.focusWidget() == d.OkButton();
        d.Field(1)->setText("5");
        ClickLater(d.OkButton());
    });
    window->TheDrawing().Command.PickStep = 1;
    ClickAt(50, 50);
    EXPECT_TRUE(startsOnOk);
    ASSERT_EQ(Elements(TypeArc).size(), 1u);
    EXPECT_NEAR(Elements(TypeArc)[0]->V[4], 5, 1e-9);
}

TEST_F(ValueDialogsTest, APolylineByIncrementalValues) {
    window->TheDrawing().Pick.NearX = 10;
    window->TheDrawing().Pick.NearY = 10;
    Then("frmLVal", [](ValueDialog& d) { d.findChild<QRadioButton*>("optIncremental")->click(); });
    Fill("frmLVal", {"100", "0"});
    Fill("frmLVal", {"0", "50"});
    Then("frmLVal", [this](ValueDialog& d) { Shot(d, "value-polyline"); });
    CancelOf("frmLVal");
    window->Action("mnuLValues")->trigger();
    const auto lines = Elements(TypeLine);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0]->V[4], 110, 1e-9);
    EXPECT_NEAR(lines[1]->V[4], 110, 1e-9);
    EXPECT_NEAR(lines[1]->V[5], 60, 1e-9);
}

TEST_F(ValueDialogsTest, FilletChainRoundsTheCornersOfAChainedPlate) {
    Drawing& d = window->TheDrawing();
    double z = 0;
    AddLine(d, 0, 0, z, 100, 0, 0);
    AddLine(d, 100, 0, z, 100, 50, 0);
    AddLine(d, 100, 50, z, 0, 50, 0);
    AddLine(d, 0, 50, z, 0, 0, 0);
    window->View().ZoomFit();
    window->UpdateGeometryMenus();
    WaitForPendingRedraw();
    // The plate chained: a click on it under the chain command, then the command again.
    StartChainCommand(window->Session());
    ClickAt(50, 0);
    StartChainCommand(window->Session());
    CancelCommand(window->Session());
    ASSERT_NE(d.Elements[FirstDrawingSlot].Group, 0);
    window->UpdateGeometryMenus();

    Fill("frmDouble", {"5", "1"});
    window->Action("mnuMFilletChain")->trigger();
    ClickAt(50, 0);
    ASSERT_TRUE(steps.empty());
    EXPECT_EQ(Elements(TypeArc).size(), 4u) << ::testing::PrintToString(messages);
    for (const ElementRecord* a : Elements(TypeArc)) EXPECT_NEAR(a->V[4], 5, 1e-6);
}

TEST_F(ValueDialogsTest, OnCornerRoundsTheCornerWithTheTypedRadius) {
    Drawing& d = window->TheDrawing();
    // The same corner drawn both ways round.
    const std::array<double, 4> corners[] = {{50, 0, 0, 50}, {0, 50, 50, 0}};
    for (const auto& c : corners) {
        SCOPED_TRACE(c[0]);
        d.Reset();
        double z = 0;
        AddLine(d, c[0], c[1], z, 0, 0, 0);
        AddLine(d, 0, 0, z, c[2], c[3], 0);
        window->View().ZoomFit();
        window->UpdateGeometryMenus();
        WaitForPendingRedraw();
        Fill("frmSingle", {"5"});
        window->Action("mnuCCorner")->trigger();
        ClickAt(0, 0);
        ASSERT_TRUE(steps.empty());
        ASSERT_EQ(Elements(TypeArc).size(), 1u) << ::testing::PrintToString(messages);
        EXPECT_NEAR(Elements(TypeArc)[0]->V[4], 5, 1e-6);
        EXPECT_EQ(d.Command.PromptText, "Pick Corner");
        EXPECT_TRUE(platform::ListFiles(ChainWorkFolder(state), "*.CB$").empty());
        CancelCommand(window->Session());
    }
}

TEST_F(ValueDialogsTest, OnCornerRoundsALineAndAnArcWhicheverWayTheyMeet) {
    Drawing& d = window->TheDrawing();
    // The corner at the origin between a line along the X axis and an arc of radius 30 root 2
    // that leaves the origin upwards, from its start or from its end.
    const double r = 30 * std::sqrt(2.0);
    struct Case {
        double lineX;                       // the line runs from (lineX, 0) into the origin
        double cx, cy, start, end;          // the arc
    } cases[] = {
        {50, -30, 30, 315, 360},   // an acute corner, the arc leaving anticlockwise
        {-50, -30, 30, 315, 360},  // an obtuse one
        {50, 30, 30, 180, 225},    // the arc leaving clockwise from its end
        {-50, 30, 30, 180, 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lineX << " " << c.cx);
        d.Reset();
        double z = 0;
        AddLine(d, c.lineX, 0, z, 0, 0, 0);
        AddArc(d, c.cx, c.cy, z, r, c.start, c.end);
        window->View().ZoomFit();
        window->UpdateGeometryMenus();
        WaitForPendingRedraw();
        messages.clear();
        Fill("frmSingle", {"5"});
        window->Action("mnuCCorner")->trigger();
        ClickAt(0, 0);
        ASSERT_TRUE(steps.empty());
        // One fillet of radius 5, touching the line and the arc.
        std::vector<const ElementRecord*> fillets;
        for (const ElementRecord* a : Elements(TypeArc))
            if (std::fabs(a->V[4] - 5) < 1e-6) fillets.push_back(a);
        ASSERT_EQ(fillets.size(), 1u) << ::testing::PrintToString(messages);
        const auto& f = fillets[0]->V;
        EXPECT_NEAR(std::fabs(f[2]), 5, 1e-6);
        EXPECT_NEAR(std::fabs(std::hypot(f[1] - c.cx, f[2] - c.cy) - r), 5, 1e-6);
        EXPECT_EQ(d.Command.PromptText, "Pick Corner");
        CancelCommand(window->Session());

        // Oops puts the corner back as it was.
        window->findChild<QAbstractButton*>("barSelect_2")->click();
        ASSERT_EQ(Elements(TypeLine).size(), 1u);
        ASSERT_EQ(Elements(TypeArc).size(), 1u);
        const auto& line = Elements(TypeLine)[0]->V;
        EXPECT_NEAR(std::hypot(line[1] - c.lineX, line[2]) + std::hypot(line[4], line[5]), 0, 1e-6);
        const auto& arc = Elements(TypeArc)[0]->V;
        EXPECT_NEAR(arc[4], r, 1e-6);
        EXPECT_NEAR(arc[5], c.start, 1e-6);
        EXPECT_NEAR(arc[6], c.end, 1e-6);
    }
}

TEST_F(ValueDialogsTest, OnCornerRefusesACornerOfThreeElements) {
    Drawing& d = window->TheDrawing();
    double z = 0;
    AddLine(d, 50, 0, z, 0, 0, 0);
    AddLine(d, 0, 0, z, 0, 50, 0);
    AddLine(d, 0, 0, z, -40, -40, 0);
    window->View().ZoomFit();
    window->UpdateGeometryMenus();
    WaitForPendingRedraw();
    const int32_t last = d.LastElementIndex;
    window->Action("mnuCCorner")->trigger();
    ClickAt(0, 0);
    EXPECT_EQ(d.Command.PromptText, "Mulltiple choice corner, remove excess Geometry and try again");
    EXPECT_EQ(d.LastElementIndex, last);
    EXPECT_TRUE(Elements(TypeArc).empty());
    EXPECT_EQ(d.FirstPick, 0);
    EXPECT_EQ(d.SecondPick, 0);
    EXPECT_TRUE(platform::ListFiles(ChainWorkFolder(state), "*.CB$").empty());
}

TEST_F(ValueDialogsTest, TheDimensionFontListFillsUnderAProgressBar) {
    const int families = static_cast<int>(QFontDatabase::families().size());
    ASSERT_GT(families, 0);
    const std::string face = QFontDatabase::families().front().toStdString();
    window->State().Settings.FontName = face;
    bool seen = false;
    Then("frmFonts", [&](ValueDialog& d) {
        seen = true;
        auto* bar = d.findChild<QProgressBar*>("barFonts");
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->isVisible());
        EXPECT_EQ(bar->maximum(), families);
        // The bar moved on every 17th name and stopped at the last of them.
        EXPECT_EQ(bar->value(), (families - 1) / 17 * 17);
        EXPECT_EQ(d.findChild<QListWidget*>("ScreenFont")->count(), families);
        EXPECT_EQ(d.findChild<QLabel*>("lblFont")->text().toStdString(), face);
        EXPECT_EQ(d.findChild<QListWidget*>("ScreenFont")->currentItem()->text().toStdString(), face);
        ClickLater(d.findChild<QPushButton*>("Command3D2"));
    });
    window->Action("mnuDDimFont")->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(steps.empty());
}

TEST(ValueDialog, AClickWhileOkStillBuildsIsIgnored) {
    Drawing d;
    CommandSession s(d);
    ValueSession v(s);
    ValueDialog dialog("frmSingle", DialogSingle, v, nullptr, {"0"}, nullptr);
    int oks = 0, cancels = 0;
    // OK's work lets events run, and the user clicks OK and Cancel again meanwhile.
    dialog.onOk = [&] {
        ++oks;
        dialog.OkButton()->click();
        dialog.findChild<QPushButton*>("Command3D2")->click();
        return PromptOutcome{};
    };
    dialog.onCancel = [&] { ++cancels; };
    dialog.OkButton()->click();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(cancels, 0);
    // Afterwards both act again.
    dialog.findChild<QPushButton*>("Command3D2")->click();
    EXPECT_EQ(cancels, 1);
}

class MachiningTextTest : public ValueDialogsTest {
protected:
    MachiningTextTest() {
        const QString from = QStringLiteral(TOLMARA_DIST_DIR) + "/Fonts/Text";
        const QString to = QString::fromStdString(home.Path()) + "Fonts/Text";
        QDir().mkpath(to);
        for (const QString& name : QDir(from).entryList(QDir::Files)) QFile::copy(from + "/" + name, to + "/" + name);
    }
};

TEST_F(MachiningTextTest, BentRoundTheTopOfAPickedCircle) {
    double z = 0;
    AddArc(window->TheDrawing(), 0, 0, z, 50, 0, 360);
    window->View().ZoomFit();
    window->UpdateGeometryMenus();
    WaitForPendingRedraw();
    Then("frmText", [](ValueDialog& d) {
        d.findChild<QCheckBox*>("optTopOfArc")->setChecked(true);
        EXPECT_FALSE(d.Field(4)->isEnabled());
    });
    Fill("frmText", {"AB", "10"});
    window->Action("mnuDTolmaraFonts")->trigger();
    ASSERT_TRUE(steps.empty());
    EXPECT_EQ(window->TheDrawing().Command.PromptText, "Pick Arc");
    const int32_t before = window->TheDrawing().LastElementIndex;
    ClickAt(50, 0);
    ASSERT_GT(window->TheDrawing().LastElementIndex, before);
    // The letters stand round the circle, above its centre.
    const Drawing& d = window->TheDrawing();
    for (int32_t i = before + 1; i <= d.LastElementIndex; ++i) {
        const auto& v = d.Elements[i].V;
        EXPECT_GT(v[2], 30) << i;
        EXPECT_LT(std::hypot(v[1], v[2]), 75) << i;
        // One window group, like a straight text.
        EXPECT_EQ(d.Elements[i].Group, d.Elements[d.LastElementIndex].Group) << i;
    }
    EXPECT_LT(d.Elements[d.LastElementIndex].Group, 0);
}

TEST_F(MachiningTextTest, StraightFromTheShippedFont) {
    Then("frmText", [this](ValueDialog& d) { Shot(d, "value-text"); });
    Fill("frmText", {"10", "", "", "5", "5"});
    window->Action("mnuDTolmaraFonts")->trigger();
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(Elements(TypeLine).empty() && Elements(TypeArc).empty());
    // The letters form one window group, of a number no later chain takes.
    const Drawing& d = window->TheDrawing();
    const int16_t group = d.Elements[d.LastElementIndex].Group;
    EXPECT_LT(group, 0);
    for (const auto type : {TypeLine, TypeArc})
        for (const ElementRecord* e : Elements(type)) EXPECT_EQ(e->Group, group);
    EXPECT_TRUE(window->Chains().NumberInUse(static_cast<int16_t>(-group)));
    EXPECT_TRUE(window->Action("mnuMWindowToFileChain")->isEnabled());
}

// "AB" from X 899999999: the position is in range but the letters would end beyond the
// limit. Refused as any value beyond it, with the dialog kept for the correction and nothing
// of the drawing used up (each try took the slots of its letters before). A little nearer
// the letters fit and are set.
TEST_F(MachiningTextTest, LettersThatWouldEndBeyondTheLimitAreRefusedAndTheDialogStays) {
    Drawing& d = window->TheDrawing();
    const int32_t last = d.LastElementIndex;
    const int16_t modified = d.DrawingModified;
    const int16_t numbers = window->Chains().ChainCount;
    bool stillOpen = false;
    std::string selected;
    Fill("frmText", {"AB", "10", "20", "899999999", "0"});
    Then("frmText", [&](ValueDialog& dialog) {
        stillOpen = dialog.isVisible();
        selected = dialog.Field(4)->selectedText().toStdString();
        Shot(dialog, "value-text-refused");
    });
    Fill("frmText", {"", "", "", "899999900"});
    window->Action("mnuDTolmaraFonts")->trigger();
    ASSERT_TRUE(steps.empty());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(selected, "899999999");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "Number outside Range: beyond 900000000, the largest coordinate a drawing holds");
    EXPECT_EQ(messages.size(), 1u);
    // Only the second try set letters: one group number, every slot a live glyph element.
    EXPECT_EQ(window->Chains().ChainCount, numbers + 1);
    EXPECT_NE(d.DrawingModified, modified);
    ASSERT_GT(d.LastElementIndex, last);
    for (int32_t i = last + 1; i <= d.LastElementIndex; ++i) {
        EXPECT_GE(d.Elements[i].Type(), 0) << i;
        EXPECT_GE(d.Elements[i].V[1], 899999900) << i;
        EXPECT_LE(d.Elements[i].V[1], ValueLimit) << i;
    }
}

}  // namespace

namespace {
// A grid spacing that cannot be worked out is refused with a message, and the grid stays.
TEST_F(ValueDialogsTest, AGridSpacingThatCannotBeWorkedOutIsRefused) {
    window->TheRenderer().Settings.GridSpacing = 10;
    bool stillOpen = false;
    Fill("frmSingle", {"5/0"});
    Then("frmSingle", [&](ValueDialog& d) {
        stillOpen = d.isVisible();
        d.findChild<QPushButton*>("Command3D2")->click();
    });
    window->Action("mnuWGridValue")->trigger();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(window->TheRenderer().Settings.GridSpacing, 10);
}
}  // namespace

namespace {
// 1e300 in a field of a value dialog is refused with a word: the dialog stays for the
// correction and nothing is drawn or stored, neither an element nor a setting.
TEST_F(ValueDialogsTest, ANumberBeyondTheCoordinateLimitIsRefusedInEveryValueDialog) {
    struct Case {
        const char* menu;
        const char* dialog;
        std::vector<std::string> fields;
    } cases[] = {
        {"mnuPValues", "frmPointValues", {"1e300", "0"}},
        {"mnuLRectValues", "frmRect", {"0", "0", "1e300", "100", "0"}},
        {"mnuCValues", "frmCircleValues", {"0", "1e20", "5", "0", "0"}},
        {"mnuWGridValue", "frmSingle", {"1e300"}},
        {"mnuDDimFont", "frmFonts", {"1e300", "3"}},
    };
    Drawing& d = window->TheDrawing();
    window->TheRenderer().Settings.GridSpacing = 10;
    d.TextHeight = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        messages.clear();
        const int32_t last = d.LastElementIndex;
        bool stillOpen = false;
        Fill(c.dialog, c.fields);
        Then(c.dialog, [&](ValueDialog& dialog) {
            stillOpen = dialog.isVisible();
            dialog.findChild<QPushButton*>("Command3D2")->click();
        });
        QAction* menu = window->Action(c.menu);
        ASSERT_NE(menu, nullptr);
        menu->setEnabled(true);
        menu->trigger();
        ASSERT_TRUE(steps.empty());
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(messages, std::vector<std::string>{"Number outside Range: beyond 900000000, the largest coordinate a drawing holds"});
        EXPECT_EQ(d.LastElementIndex, last);
    }
    EXPECT_EQ(window->TheRenderer().Settings.GridSpacing, 10);
    EXPECT_EQ(d.TextHeight, 7);
}
}  // namespace
