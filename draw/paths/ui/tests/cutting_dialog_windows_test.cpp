// frmBurn and frmHole under the offscreen platform, driven through their controls while
// they are shown modally.
#include "draw/paths/ui/cutting_dialog_windows.h"

#include "draw/geometry/chains/chain_state.h"
#include "draw/paths/cutting/cutting_dialogs.h"
#include "platform/app_store.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace draw {
namespace {

// Stands in for the job side of the session: no job name is given, and a silent save reports
// success without writing.
class NoJobs : public JobHost {
public:
    std::optional<JobAnswer> AskJobName(const JobRequest&) override { return std::nullopt; }
    bool SaveDrawingSilently(const std::string&, bool) override { return true; }
    void WritePlaceholderThumbnail(const std::string&) override {}
};

class CuttingWindowsTest : public ::testing::Test {
protected:
    CuttingWindowsTest() {
        // Set before the AppStore is made, so that the stored settings belong to this test's
        // temporary folder.
        qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(storeDir.Path()));
        store = std::make_unique<platform::AppStore>("Tolmara 2000");
        d.Ui = &ui;
        m.Settings.WorkFolder = work.Path();
        m.Store = store.get();
        dialogs = std::make_unique<CuttingDialogs>(store.get());
    }
    ~CuttingWindowsTest() override {
        dialogs.reset();
        qunsetenv("TOLMARA_STORE_DIR");
    }
    // Runs body once the modal dialog is up; the body must hide it.
    void WhileShown(QDialog* dialog, std::function<void()> body) {
        // The show calls block in a modal loop, so the body is queued first and runs from that
        // loop. It is copied, but what it captures by reference must outlive the show call. The
        // closing hide ends the loop even when the body returned early.
        QTimer::singleShot(0, dialog, [dialog, body] {
            EXPECT_TRUE(dialog->isVisible());
            body();
            if (dialog->isVisible()) dialog->hide();
        });
    }
    template <typename W>
    W* Get(QWidget* parent, const char* name) {
        // The search goes through nested children by object name. A missing widget is recorded as
        // a failure and null is returned.
        W* w = parent->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Members are destroyed in reverse order, so the folders outlast the store, and the drawing
    // and chains outlast the Machining that refers to them.
    platform::testing::TempFolder storeDir, work;
    platform::testing::ScriptedUiHost ui;
    std::unique_ptr<platform::AppStore> store;
    Drawing d;
    ChainState chains;
    Machining m{d, chains};
    NoJobs jobs;
    CuttingSession s{m, jobs};
    std::unique_ptr<CuttingDialogs> dialogs;
};

TEST_F(CuttingWindowsTest, BurnControlsFollowTheCompensationAndStopDisarms) {
    work.Write("00001.CB$", "9,0,0,0,0,0\r\n1,10,0,0,0,0\r\n");
    // A command is armed beforehand so that the zero expected after the dialog closes shows that
    // Stop cleared it.
    d.Command.CommandCode = PointPickCommand;
    QDialog* burn = dialogs->Burn();
    WhileShown(burn, [&] {
        EXPECT_EQ(burn->windowTitle(), "Burn");
        // Get itself checks that the control exists, so the result is not needed here.
        for (const char* name : {"txtData_0", "txtData_11", "HomeX", "HomeY"}) Get<QLineEdit>(burn, name);
        for (const char* name : {"optCheck", "chkIndex"}) Get<QCheckBox>(burn, name);
        EXPECT_TRUE(Get<QPushButton>(burn, "cmdGO")->isEnabled());
        EXPECT_TRUE(Get<QRadioButton>(burn, "optComp_1")->isChecked());
        EXPECT_FALSE(Get<QGroupBox>(burn, "pnlModify")->isEnabled());

        Get<QRadioButton>(burn, "optEntry_2")->click();
        EXPECT_TRUE(Get<QGroupBox>(burn, "pnlModify")->isEnabled());
        EXPECT_FALSE(Get<QLineEdit>(burn, "txtData_7")->isVisible());

        // Turning compensation off must also undo the entry style picked above: the choice falls
        // back to optEntry_0, and the controls that depend on compensation are disabled or hidden.
        Get<QRadioButton>(burn, "optComp_0")->click();
        EXPECT_TRUE(Get<QRadioButton>(burn, "optEntry_0")->isChecked());
        EXPECT_FALSE(Get<QRadioButton>(burn, "optEntry_1")->isEnabled());
        EXPECT_FALSE(Get<QGroupBox>(burn, "fraCorner")->isEnabled());
        EXPECT_FALSE(Get<QLineEdit>(burn, "txtData_6")->isEnabled());
        EXPECT_FALSE(Get<QLineEdit>(burn, "txtData_8")->isVisible());

        Get<QLineEdit>(burn, "txtData_0")->setText("1.5");
        Get<QPushButton>(burn, "cmdStop")->click();
        EXPECT_FALSE(burn->isVisible());
    });
    // Returns only once the body has hidden the dialog, so the checks below see what the session
    // and the store were left with.
    dialogs->ShowProfileCutting(s);
    EXPECT_EQ(s.MachiningForm, MachiningFormKind::Burn);
    EXPECT_EQ(d.Command.CommandCode, 0);
    EXPECT_EQ(s.Burn.optComp, CompOff);
    EXPECT_EQ(store->Read("ToolPathBurn", "LastComp"), "0");
    // Only the presence of a saved position is checked, since the actual place depends on the
    // window system.
    EXPECT_FALSE(store->Read("frmBurn", "Top").empty());
    EXPECT_FALSE(store->Read("frmBurn", "Left").empty());
}

TEST_F(CuttingWindowsTest, HoleRefusalKeepsTheDialogOpen) {
    work.Write("00001.CB$", "9,0,0,0,0,0\r\n0,10,0,0,0,0\r\n");
    QDialog* hole = dialogs->Hole();
    WhileShown(hole, [&] {
        EXPECT_EQ(hole->windowTitle(), "Hole Cutting on Points");
        Get<QLineEdit>(hole, "txtData_1")->setText("2");
        Get<QLineEdit>(hole, "txtData_3")->setText("6");
        Get<QPushButton>(hole, "cmdGO")->click();
        EXPECT_TRUE(hole->isVisible());
        // The scripted host collects messages in a list. A failed ASSERT leaves only the lambda,
        // and WhileShown then hides the dialog, so the test still ends.
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.back().text, "Kerf is to big for this entry style");
        Get<QPushButton>(hole, "cmdStop")->click();
    });
    dialogs->ShowHoleCutting(s);
    // The 6 typed into txtData_3 reaches the session although Go was refused and the dialog was
    // left by Stop.
    EXPECT_EQ(s.Hole.txtData[HoleDiameter], "6");
    EXPECT_FALSE(hole->isVisible());
}

TEST_F(CuttingWindowsTest, StoredPlaceIsKeptOnTheScreen) {
    // Both coordinates lie off the screen in opposite directions: the top is above it and must
    // come back to 0, the left is far beyond the right edge and must be pulled in until the whole
    // width fits.
    store->Write("frmHole", "Top", "-500");
    store->Write("frmHole", "Left", "99999999");
    QDialog* hole = dialogs->Hole();
    // This body leaves the dialog open and relies on WhileShown to hide it.
    WhileShown(hole, [&] {
        EXPECT_EQ(hole->y(), 0);
        EXPECT_LE(hole->x() + hole->width(), hole->screen()->availableGeometry().width());
        EXPECT_GE(hole->x(), 0);
    });
    dialogs->ShowHoleCutting(s);
}

}  // namespace
}  // namespace draw
