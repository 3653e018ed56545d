/*
 * Drives the burn and hole dialogs without windows: the tests type into the form structs in the
 * session, call the click, activate and OK functions, and read the results from the Machining
 * parameters, the run state, the store and the scripted messages. Loading fills a form from the
 * store, activation refreshes what depends on the chain file and the settings, and OK either
 * refuses the fields or takes them and runs. HideDialog is replaced by a counter, which shows
 * whether OK got past its checks. Many tests write no chain file, so their run ends with a message
 * although the fields were taken.
 */
#include "cutting_fixture.h"

#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/cutting/cutting_dialogs.h"

#include <cmath>

namespace draw::testing {
namespace {

using platform::MsgAnswer;

// Load comes before activate, as activation works on a form that is already filled. The lambda
// captures this, which holds because the session and the counter live in the same object.
struct BurnDialog : CuttingFixture {
    BurnDialog() {
        BurnFormLoad(s);
        BurnFormActivate(s);
        s.HideDialog = [this] { ++hidden; };
    }
    void Type(int field, const std::string& text) { s.Burn.txtData[static_cast<size_t>(field)] = text; }
    int hidden = 0;
};

TEST_F(BurnDialog, FieldsStartAtZeroAndTakeStoredValuesAndOptions) {
    for (int i = 0; i < BurnFieldCount; ++i)
        EXPECT_EQ(s.Burn.txtData[static_cast<size_t>(i)], i == BurnComment ? "" : "0") << i;
    store->Write("ToolPathBurn", "Burn1", "2500");
    store->Write("ToolPathBurn", "LastComp", "2");
    store->Write("ToolPathBurn", "LastEntry", "2");
    store->Write("ToolPathBurn", "AutoDirection", "1");
    // The fixture's own session was loaded before these values were written, so a second session
    // on the same Machining and store is needed to see them.
    CuttingSession again(m, jobs);
    BurnFormLoad(again);
    EXPECT_EQ(again.Burn.txtData[BurnFeedrate], "2500");
    EXPECT_EQ(again.Burn.optComp, CompRight);
    EXPECT_EQ(again.Burn.optEntry, EntryLine);
    EXPECT_TRUE(again.Burn.pnlModifyEnabled);
    // Entry style Line hides the lead line field and uses the entry radius field for a length,
    // hence the changed label.
    EXPECT_FALSE(again.Burn.FieldVisible[BurnLine]);
    EXPECT_EQ(again.Burn.EntryRadiusLabel, "Entry Length");
    EXPECT_TRUE(again.Burn.optCheck);
}

// Each row: what is typed, then the parameters the OK leaves.
struct OkCase {
    // The members p2 to p12 are the expected values of the parameters with the same numbers; p12
    // is also what ExitRadiusTyped must hold.
    const char* what;
    int entryStyle;
    bool autoDirection;
    std::string kerf, nozzle, entryRadius, exitRadius;
    double p2, p4, p10, p11, p12;
};

// Line style marks a length by a negative sign: a typed 5 becomes -5, while a typed -3 is already
// negative and stays -3. In the expression row "2*0.75" gives kerf 1.5, and "1+1" gives nozzle 2.
TEST_F(BurnDialog, OkFillsCuttingParameters) {
    const OkCase cases[] = {
        {"kerf 0 with Auto Direction cuts with 0.0001", EntryRadius, true, "0", "3", "2", "1", 3, 0.0001, 2, 1, 1},
        {"kerf 0 alone stays 0", EntryRadius, false, "0", "3", "2", "1", 3, 0, 2, 1, 1},
        {"nozzle 0 is tool 1", EntryRadius, false, "1.5", "0", "2", "1", 1, 1.5, 2, 1, 1},
        {"an entry radius of 0.00001 is none", EntryRadius, false, "1", "2", "0.00001", "1", 2, 1, 0, 1, 1},
        {"style Line takes lengths as negatives", EntryLine, false, "1", "2", "5", "-3", 2, 1, -5, -3, -3},
        {"fields are expressions", EntryRadius, false, "2*0.75", "1+1", "(4)/2", "-1", 2, 1.5, 2, -1, -1},
    };
    m.Settings.AutoLayerSelection = true;
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Activation can clear optCheck, so it runs before the row's own options and texts are
        // set.
        BurnFormActivate(s);
        BurnEntryClick(s, c.entryStyle);
        s.Burn.optCheck = c.autoDirection;
        Type(BurnKerf, c.kerf);
        Type(BurnNozzle, c.nozzle);
        Type(BurnEntryRadius, c.entryRadius);
        Type(BurnExitRadius, c.exitRadius);
        // No chain file exists here, yet the outcome is Ran: it says that the fields passed and
        // were taken, not that a toolpath was made.
        EXPECT_EQ(BurnOk(s), OkOutcome::Ran);
        EXPECT_DOUBLE_EQ(m.Parameter(2), c.p2);
        EXPECT_DOUBLE_EQ(m.Parameter(4), c.p4);
        EXPECT_DOUBLE_EQ(m.Parameter(10), c.p10);
        EXPECT_DOUBLE_EQ(m.Parameter(11), c.p11);
        EXPECT_DOUBLE_EQ(m.Parameter(12), c.p12);
        EXPECT_DOUBLE_EQ(m.Parameter(15), OperationProfile);
        EXPECT_DOUBLE_EQ(m.Run.ExitRadiusTyped, c.p12);
        EXPECT_EQ(m.Run.ProfileRun, 1);
        EXPECT_EQ(m.Run.OperationFlagText, "5");
    }
    // The counter is not reset between rows, so six accepted rows must have hidden the dialog six
    // times.
    EXPECT_EQ(hidden, static_cast<int>(std::size(cases)));
}

TEST_F(BurnDialog, OptionsBecomeCodesAndLeadAnglesOnlyWithLineStyle) {
    Type(BurnLine, "4");
    Type(BurnEntryAngle, "30");
    Type(BurnExitAngle, "45");
    Type(BurnGap, "2.5");
    BurnCompClick(s, CompRight);
    s.Burn.optCorner = CornerRoll;
    s.Burn.optUser = UserOn;
    BurnOk(s);
    EXPECT_DOUBLE_EQ(m.Parameter(16), CompensationRight);
    EXPECT_DOUBLE_EQ(m.Parameter(17), UserOptionOn);
    EXPECT_DOUBLE_EQ(m.Parameter(18), RollCorner);
    EXPECT_DOUBLE_EQ(m.Run.LeadLineLength, 4);
    EXPECT_DOUBLE_EQ(m.Run.GapLength, 2.5);
    // The angle 30 was typed, but the entry style is not Line yet, so the run gets 0. The same
    // text counts after the click on EntryLine below.
    EXPECT_DOUBLE_EQ(m.Run.LeadInAngle, 0);

    BurnEntryClick(s, EntryLine);
    BurnOk(s);
    EXPECT_DOUBLE_EQ(m.Run.LeadInAngle, 30);
    EXPECT_DOUBLE_EQ(m.Run.LeadOutAngle, 45);

    BurnEntryClick(s, EntryNone);
    BurnOk(s);
    // Style None drops the lead line for the run, while parameter 6 still keeps the typed 4.
    EXPECT_DOUBLE_EQ(m.Run.LeadLineLength, 0);
    EXPECT_DOUBLE_EQ(m.Parameter(6), 4);
}

TEST_F(BurnDialog, CompensationOffForcesNoEntryAndDisablesTheSideOptions) {
    // Line is chosen first so that the forced change to None can be seen; starting from None would
    // prove nothing.
    BurnEntryClick(s, EntryLine);
    BurnCompClick(s, CompOff);
    EXPECT_EQ(s.Burn.optEntry, EntryNone);
    // The array is indexed by entry style, None first. With compensation off None is the one
    // choice left, and with a side chosen it is the one choice barred.
    EXPECT_EQ(s.Burn.optEntryEnabled, (std::array<bool, 3>{true, false, false}));
    EXPECT_FALSE(s.Burn.fraEntryEnabled);
    EXPECT_FALSE(s.Burn.optCornerEnabled);
    EXPECT_FALSE(s.Burn.EdgeAllowanceEnabled);
    EXPECT_FALSE(s.Burn.FieldVisible[BurnEntryRadius]);
    EXPECT_EQ(store->Read("ToolPathBurn", "LastComp"), "0");
    EXPECT_EQ(store->Read("ToolPathBurn", "LastEntry"), "0");

    BurnCompClick(s, CompLeft);
    // Turning compensation back on selects Radius; the Line style chosen before it went off is not
    // restored.
    EXPECT_EQ(s.Burn.optEntry, EntryRadius);
    EXPECT_EQ(s.Burn.optEntryEnabled, (std::array<bool, 3>{false, true, true}));
    EXPECT_TRUE(s.Burn.optCornerEnabled && s.Burn.EdgeAllowanceEnabled && s.Burn.fraEntryEnabled);
}

TEST_F(BurnDialog, ActivationEnablesOkOnlyWithAChainFileAndAutoDirectionOnlyWithLayerSelection) {
    EXPECT_FALSE(s.Burn.cmdGOEnabled);
    // Set by hand so that activation has something to clear while layer selection is off.
    s.Burn.optCheck = true;
    BurnFormActivate(s);
    EXPECT_FALSE(s.Burn.optCheck);
    EXPECT_FALSE(s.Burn.optCheckEnabled);

    // The chain file and the setting must be in place before activation, which is when the form
    // looks at them.
    WriteChain("00001.CB$", RectangleChain(0, 0, 10, 10));
    m.Settings.AutoLayerSelection = true;
    // A leftover abort flag from an earlier command must not carry over into the dialog, so a set
    // flag has to come out as 0.
    d.Command.AbortFlag = -1;
    BurnFormActivate(s);
    EXPECT_TRUE(s.Burn.cmdGOEnabled);
    EXPECT_TRUE(s.Burn.optCheckEnabled);
    EXPECT_EQ(d.Command.AbortFlag, 0);
}

// The home point 99 is typed but not accepted, so the next activation replaces it with the stored
// 15. HomeY has no stored value and falls back to "0".
TEST_F(BurnDialog, NothingIsStoredWithoutAnAcceptedToolpathAndTheStoredHomePointComesBack) {
    store->Write("ToolPathBurn", "HomeX", "15");
    Type(BurnKerf, "3");
    s.Burn.HomeX = "99";
    BurnOk(s);  // no chain file: no run, no acceptance
    EXPECT_EQ(ui.messages.back().text, Msg(ToldrawText::NoChainExisting));
    EXPECT_EQ(store->Read("ToolPathBurn", "Burn0"), "");
    EXPECT_EQ(store->Read("ToolPathBurn", "HomeX"), "15");
    BurnFormActivate(s);
    EXPECT_EQ(s.Burn.HomeX, "15");
    EXPECT_EQ(s.Burn.HomeY, "0");
}

TEST_F(BurnDialog, SelectPointArmsThePickAndThePickedPointIsTheNextHome) {
    CuttingSelectClick(s, MachiningFormKind::Burn);
    EXPECT_EQ(s.MachiningForm, MachiningFormKind::Burn);
    EXPECT_EQ(d.Command.CommandCode, PointPickCommand);
    EXPECT_EQ(d.Command.PickStep, 1);
    EXPECT_EQ(d.Command.PromptText, Msg(ToldrawText::PickPoint));
    // The picked point does not go straight into the visible fields; the next activation brings it
    // in as text, 12.5 as "12.5" and -3 as "-3".
    StorePickedHomePoint(s, 12.5, -3);
    BurnFormActivate(s);
    EXPECT_EQ(s.Burn.HomeX, "12.5");
    EXPECT_EQ(s.Burn.HomeY, "-3");
    // Stop has to disarm the pick as well, or the next click in the drawing would still be taken
    // as a home point.
    CuttingStopClick(s);
    EXPECT_EQ(d.Command.CommandCode, 0);
    EXPECT_EQ(d.Command.PickStep, 0);
}

TEST_F(BurnDialog, AFaultyExpressionIsReportedAndCountsAsZero) {
    Type(BurnFeedrate, "12*/");
    BurnOk(s);
    EXPECT_DOUBLE_EQ(m.Parameter(5), 0);
    bool reported = false;
    // The whole list is searched because the missing chain file adds a message of its own after
    // the faulty expression.
    for (const auto& msg : ui.messages) reported |= msg.text == Msg(ToldrawText::TextBoxStructureIncorrect);
    EXPECT_TRUE(reported);
}

// A kerf no torch has, or an allowance beyond the drawing, is refused before anything moves:
// Auto Direction does not turn a chain, no parameter and no stored field changes, the
// dialog stays open and says the range.
TEST_F(BurnDialog, KerfOrAllowanceOutsideItsRangeIsRefusedAndChangesNothing) {
    // A null said stands for the general message about a faulty expression, used where the text
    // gives no number and so no range can be named.
    struct {
        const char *kerf, *allowance, *said;
    } const cases[] = {
        {"1e300", "0", "Number outside Range (Kerf): a value from 0 to 900000000"},
        {"-1", "0", "Number outside Range (Kerf): a value from 0 to 900000000"},
        {"1e400", "0", nullptr},  // beyond a double: no number at all
        {"2", "-1e10", "Number outside Range (Edge Allowance): a value from -900000000 to 900000000"},
        {"2*/", "0", nullptr},  // no number at all: said as every field's faulty expression is
    };
    // Clockwise on the outsides layer: Auto Direction under Left would turn it.
    const std::string chain = Start(0, 0) + LineTo(0, 50) + LineTo(100, 50) + LineTo(100, 0) + LineTo(0, 0);
    WriteChain("00001.CB$", chain);
    m.Settings.AutoLayerSelection = true;
    BurnFormActivate(s);
    s.Burn.optCheck = true;
    // The store and the parameter start at 1.5, a value none of the rows types, so a write during
    // a refused OK would show up.
    store->Write("ToolPathBurn", "Burn0", "1.5");
    m.Parameter(4) = 1.5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kerf + std::string(" / ") + c.allowance);
        // Cleared per row, since exactly one message is expected: a bad field must not also set
        // off a second complaint.
        ui.messages.clear();
        Type(BurnKerf, c.kerf);
        Type(BurnEdgeAllowance, c.allowance);
        EXPECT_EQ(BurnOk(s), OkOutcome::Refused);
        EXPECT_EQ(hidden, 0);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.said ? c.said : Msg(ToldrawText::TextBoxStructureIncorrect));
        // The file is compared as a whole text, so even a chain turned round with the same corners
        // would fail here.
        EXPECT_EQ(root.Read("work/00001.CB$"), chain);
        EXPECT_DOUBLE_EQ(m.Parameter(4), 1.5);
        EXPECT_EQ(store->Read("ToolPathBurn", "Burn0"), "1.5");
        // ProfileRun becomes 1 on an accepted OK; 0 shows that the refusal came before the run
        // state was touched.
        EXPECT_EQ(m.Run.ProfileRun, 0);
    }
}

// Loads the hole form without activating it; the test that depends on the chain file calls
// HoleFormActivate itself.
struct HoleDialog : CuttingFixture {
    HoleDialog() {
        HoleFormLoad(s);
        s.HideDialog = [this] { ++hidden; };
    }
    int hidden = 0;
};

// The comment is written into the NC program: never typed, it is empty, not "0".
TEST_F(HoleDialog, FieldsStartAtZeroButTheCommentStartsEmpty) {
    for (int i = 0; i < HoleFieldCount; ++i)
        EXPECT_EQ(s.Hole.txtData[static_cast<size_t>(i)], i == HoleComment ? "" : "0") << i;
}

// The limit is strict: with kerf 2 it is 3 * 2 = 6, so 6 is refused and 6.01 passes.
TEST_F(HoleDialog, DiameterMustExceedThreeKerfs) {
    struct {
        const char* diameter;
        OkOutcome outcome;
    } const cases[] = {{"6", OkOutcome::Refused}, {"6.01", OkOutcome::Ran}, {"3", OkOutcome::Refused}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.diameter);
        ui.messages.clear();
        // The accepted row raises the counter to 1 and a refused row follows it, so it starts
        // again from 0 for each row.
        hidden = 0;
        s.Hole.txtData[HoleKerf] = "2";
        s.Hole.txtData[HoleDiameter] = c.diameter;
        EXPECT_EQ(HoleOk(s), c.outcome);
        if (c.outcome == OkOutcome::Refused) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, "Kerf is to big for this entry style");
            EXPECT_EQ(ui.messages[0].title, "Machining Error");
            EXPECT_EQ(hidden, 0);
        } else {
            EXPECT_EQ(hidden, 1);
            // Parameter 14 holds the diameter in a hole run, whereas a profile run keeps the edge
            // allowance there.
            EXPECT_DOUBLE_EQ(m.Parameter(14), 6.01);
            EXPECT_DOUBLE_EQ(m.Parameter(6), 2);
        }
    }
}

// The range is checked before the rule of three kerfs: kerf 1e300 with diameter 10 breaks both,
// and the one message is about the range. Parameter 15 still at 0 shows that no operation was set.
TEST_F(HoleDialog, KerfOrDiameterOutsideItsRangeIsRefused) {
    struct {
        const char *kerf, *diameter, *said;
    } const cases[] = {
        {"-1", "10", "Number outside Range (Kerf): a value from 0 to 900000000"},
        {"1e300", "10", "Number outside Range (Kerf): a value from 0 to 900000000"},
        {"1", "1e300", "Number outside Range (Hole Diameter): a value from 0 to 900000000"},
        {"1", "-10", "Number outside Range (Hole Diameter): a value from 0 to 900000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kerf + std::string(" / ") + c.diameter);
        ui.messages.clear();
        s.Hole.txtData[HoleKerf] = c.kerf;
        s.Hole.txtData[HoleDiameter] = c.diameter;
        EXPECT_EQ(HoleOk(s), OkOutcome::Refused);
        EXPECT_EQ(hidden, 0);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.said);
        EXPECT_DOUBLE_EQ(m.Parameter(15), 0);
    }
}

TEST_F(HoleDialog, DirectionSetsCompensationAndHoleCode) {
    // The kerf stays at its initial "0", so diameter 10 meets the rule of three kerfs in both
    // directions.
    s.Hole.txtData[HoleDiameter] = "10";
    for (int dir : {DirectionClockwise, DirectionAntiClockwise}) {
        s.Hole.optCorner = dir;
        HoleOk(s);
        // Clockwise gives compensation right and code 2, anti-clockwise gives left and code 3. The
        // corner is sharp in both cases, because optCorner carries the direction in this form.
        EXPECT_DOUBLE_EQ(m.Parameter(16), dir == DirectionClockwise ? CompensationRight : CompensationLeft);
        EXPECT_DOUBLE_EQ(m.Parameter(13), dir == DirectionClockwise ? 2 : 3);
        EXPECT_DOUBLE_EQ(m.Parameter(15), OperationHole);
        EXPECT_DOUBLE_EQ(m.Parameter(18), SharpCorner);
        EXPECT_EQ(m.Run.HoleRunActive, 0);
        EXPECT_EQ(m.Run.OutsideHoleRun, 1);
        EXPECT_EQ(m.Run.HoleDialogRun, 1);
    }
}

TEST_F(HoleDialog, OnlyAChainOfPointsCanBeCut) {
    WriteChain("00001.CB$", Start(0, 0) + PointAt(10, 0) + PointAt(20, 0));
    HoleFormActivate(s);
    EXPECT_TRUE(s.Hole.cmdGOEnabled);
    EXPECT_TRUE(ui.messages.empty());

    // Overwrites the same file, now with one line after a point: a single element of another kind
    // is enough to disable OK and bring up the message.
    WriteChain("00001.CB$", Start(0, 0) + PointAt(10, 0) + LineTo(20, 0));
    HoleFormActivate(s);
    EXPECT_FALSE(s.Hole.cmdGOEnabled);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, Msg(ToldrawText::HoleCuttingCanOnlyPerformedChain));
}

}  // namespace
}  // namespace draw::testing
