// The bottom panel's rows and the call order of the Profile and Hole Cutting buttons.
#include "draw/window/machining_buttons.h"

#include "draw/window/tests/scripted_machining.h"

#include <gtest/gtest.h>

using namespace draw;
using draw::testing::ScriptedMachining;

namespace {

// Writes into the same list as the scripted services, so the order of calls across the two can be
// compared. calls_ is a reference: the list has to outlive the host.
class ButtonHost : public MachiningButtonHost {
public:
    explicit ButtonHost(std::vector<std::string>& calls) : calls_(calls) {}
    void SelectMachiningForm(bool profile) override { calls_.push_back(profile ? "form frmBurn" : "form frmHole"); }
    void SetJobWindowTitle(const std::string& t) override { calls_.push_back("title " + t); }
    bool ChainFilesExist() override { return chainFiles; }
    int GroupCount() override { return groups; }
    void ClearGroupCount() override { groups = 0; }
    // The chain files exist from here on, so a later ChainFilesExist answers true.
    void GroupToChain() override { calls_.push_back("GroupToChain"); chainFiles = true; }
    void FocusCanvas() override { ++focused; }
    bool chainFiles = false;
    int groups = 0;
    int focused = 0;

private:
    std::vector<std::string>& calls_;
};

TEST(BottomRows, MachiningModeTwiceReturnsToDrawingAndHidesTheFunctionRow) {
    BottomPanels p;
    // The machining row is off here, so the function row comes up alone; switching machining on
    // below then turns it off.
    EXPECT_FALSE(ToggleFunctionRow(p, false).ShowRowVisible);
    EXPECT_TRUE(IsOn(p.FunctionTag));
    PanelLook on = ToggleMachiningRow(p, true);
    EXPECT_TRUE(on.ShowRowVisible);
    EXPECT_FALSE(on.FunctionRowVisible);
    EXPECT_TRUE(on.SlideIn);
    EXPECT_EQ(p.FunctionTag, "Off");
    EXPECT_EQ(MachiningModeTip(p), "Goto Drawing Mode");
    // The function row over the machining row, then away again: the machining row returns.
    EXPECT_TRUE(ToggleFunctionRow(p, false).FunctionRowVisible);
    EXPECT_TRUE(ToggleFunctionRow(p, false).ShowRowVisible);
    PanelLook off = ToggleMachiningRow(p, true);
    EXPECT_FALSE(off.ShowRowVisible);
    EXPECT_FALSE(off.BottomInFront);
    EXPECT_EQ(p.ShowTag, "Off");
    EXPECT_EQ(MachiningModeTip(p), "Goto Machining Mode");
}

TEST(BottomRows, SlidingNeedsTheBarLeftAndSmoothScrolling) {
    EXPECT_TRUE(RowsSlide(true, true));
    EXPECT_FALSE(RowsSlide(false, true));
    EXPECT_FALSE(RowsSlide(true, false));
    EXPECT_FALSE(DesktopSmoothScroll(""));
    EXPECT_TRUE(DesktopSmoothScroll("1"));
    EXPECT_EQ(SlideStepTwips(10), 45);
    EXPECT_EQ(SlideStepTwips(20000), 15);
}

struct MachiningButtons : ::testing::Test {
    ScriptedMachining services;
    // Bound to services.calls, so services must be declared above it: members are built in the
    // order of their declaration.
    ButtonHost host{services.calls};
    BottomPanels panels;
};

TEST_F(MachiningButtons, ProfileChainsTheGroupOnceAndContinuesWithoutAskingAgain) {
    host.groups = 2;
    // One job name serves both presses. The first leaves the panels prepared, so the second skips
    // title, file choice and session and goes from form and caption straight to Continue. After
    // the first press the group count is 0 and the chain files exist, which leaves nothing to
    // chain.
    services.jobs = {"Plate"};
    EXPECT_TRUE(RunMachiningButton(services, host, panels, true));
    EXPECT_TRUE(RunMachiningButton(services, host, panels, true));
    EXPECT_EQ(services.calls, (std::vector<std::string>{
                                  "form frmBurn", "title Toolpath Filename", "ChooseToolpathFile",
                                  "SetOperationCaption", "StartToolpathSession", "GroupToChain",
                                  "frmBurn Start [/toolpaths/Plate.pst]",
                                  "form frmBurn", "SetOperationCaption", "frmBurn Continue [/toolpaths/Plate.pst]"}));
    EXPECT_EQ(host.groups, 0);
}

TEST_F(MachiningButtons, CancelledJobOpensNoDialogAndHolesNeverChain) {
    host.groups = 1;
    // The first answer is a cancelled choice: the run ends right after ChooseToolpathFile, leaves
    // the panels unprepared and gives the focus back to the canvas. The second press therefore
    // asks again.
    services.jobs = {"", "Holes"};
    EXPECT_FALSE(RunMachiningButton(services, host, panels, true));
    EXPECT_FALSE(panels.MachiningPrepared);
    EXPECT_EQ(host.focused, 1);
    EXPECT_TRUE(RunMachiningButton(services, host, panels, false));
    EXPECT_EQ(services.calls, (std::vector<std::string>{
                                  "form frmBurn", "title Toolpath Filename", "ChooseToolpathFile",
                                  "form frmHole", "title Toolpath Filename", "ChooseToolpathFile",
                                  "SetOperationCaption", "StartToolpathSession", "frmHole Start [/toolpaths/Holes.pst]"}));
    // The group is still waiting: the hole button neither chained nor cleared it, though no chain
    // files existed.
    EXPECT_EQ(host.groups, 1);
}

}  // namespace
