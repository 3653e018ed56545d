#include "cutting_fixture.h"

#include "draw/paths/cutting/machining_side.h"
#include "platform/file_lookup.h"

namespace draw::testing {
namespace {

// Notes the form held by the session at the moment a window is asked for, so the session must be
// switched before the window is shown.
struct RecordingWindows : CuttingWindows {
    void ShowProfileCutting(CuttingSession& s) override { shown.push_back(s.MachiningForm); }
    void ShowHoleCutting(CuttingSession& s) override { shown.push_back(s.MachiningForm); }
    std::vector<MachiningFormKind> shown;
};

struct Side : CuttingFixture {
    RecordingWindows windows;
    MachiningSide side{m, jobs, windows};
};

TEST_F(Side, OnlyTheCuttingDialogsAreAvailable) {
    EXPECT_TRUE(side.Available(MachiningFeature::ProfileCutting));
    EXPECT_TRUE(side.Available(MachiningFeature::HoleCutting));
    for (MachiningFeature f : {MachiningFeature::Backplot, MachiningFeature::Arranger, MachiningFeature::AutoLayout,
                               MachiningFeature::PlateDatabase})
        EXPECT_FALSE(side.Available(f));
}

TEST_F(Side, EachDialogBecomesTheOneInUseAndComesBackOnRequest) {
    side.ShowHoleCutting();
    side.ShowProfileCutting();
    // Brings back the dialog shown last, hence Burn twice in the list.
    side.ShowMachiningForm();
    EXPECT_EQ(windows.shown, (std::vector<MachiningFormKind>{MachiningFormKind::Hole, MachiningFormKind::Burn,
                                                             MachiningFormKind::Burn}));
    side.SetMachiningForm(MachiningFormKind::Hole);
    m.State.JobName = "/paths/Plate.pst";
    side.SetOperationCaption();
    EXPECT_EQ(side.Session().Hole.Caption, "Start [/paths/Plate.pst]");
}

TEST_F(Side, KillPathsDeletesOnlyOperationFiles) {
    root.Write("work/$PATH1.pst", "x");
    // Differs in case and has a two-digit number, yet must be deleted too.
    root.Write("work/$path12.PST", "x");
    root.Write("work/00001.CB$", "x");
    side.KillPaths();
    EXPECT_FALSE(platform::FileExists(root.File("work/$PATH1.pst")));
    EXPECT_FALSE(platform::FileExists(root.File("work/$path12.PST")));
    EXPECT_TRUE(platform::FileExists(root.File("work/00001.CB$")));
}

TEST_F(Side, ReadChainFileLoadsTheNamedChain) {
    WriteChain("00002.CB$", RectangleChain(0, 0, 10, 5));
    EXPECT_TRUE(side.ReadChainFile("00002.CB$"));
    EXPECT_EQ(m.Buffer.Count(), 5);
    EXPECT_EQ(m.Read.CurrentChainFile, "00002.CB$");
}

}  // namespace
}  // namespace draw::testing
