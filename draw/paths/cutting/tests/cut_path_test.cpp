/*
 * Tests how a cutting run derives its side offset and lead radii, and how a gap is left at the end
 * of a chain. The offset cases set numbered parameters and read back the derived driver values.
 * The gap cases put a single record into the chain buffer and look at how LeaveGap moves its end
 * point, or at the message it gives when the element is too short. The last test starts a run with
 * no chain file.
 */
#include "cutting_fixture.h"

#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/cutting/cut_path.h"

#include <cmath>

namespace draw::testing {
namespace {

struct Driver : CuttingFixture {
    void Set(double kerf, double compensation, double allowance, double operation = OperationProfile) {
        m.Parameter(4) = kerf;
        m.Parameter(16) = compensation;
        m.Parameter(14) = allowance;
        m.Parameter(15) = operation;
        m.Parameter(10) = 2;
        m.Parameter(11) = 3;
        // SetCutOffsets comes last because the lead radii are worked out from the parameters set
        // above it.
        SetCutOffsets(m);
    }
    ChainRecord& Last() { return m.Buffer.Records.back(); }
    void AddRecord(int16_t kind, std::array<double, 9> v) {
        ChainRecord r;
        r.Kind = kind;
        r.Value = v;
        m.Buffer.Records.push_back(r);
    }
};

// The side gives the sign: kerf 2 on the right with allowance 0.5 is -(2 / 2 + 0.5) = -1.5, and
// the leads 2 and 3 become -2 and -3. For a hole the lead-out takes the lead-in's 2 instead of 3.
TEST_F(Driver, OffsetOfTheRunFromKerfCompensationAndAllowance) {
    const struct {
        const char* what;
        double kerf, compensation, allowance, operation;
        bool offset;
        double distance, leadIn, leadOut;
    } cases[] = {
        {"kerf 2 right, allowance 0.5", 2, CompensationRight, 0.5, OperationProfile, true, -1.5, -2, -3},
        {"kerf 0 left, allowance 0.5", 0, CompensationLeft, 0.5, OperationProfile, true, 0.50000001, 2, 3},
        {"kerf 0 left, no allowance", 0, CompensationLeft, 0, OperationProfile, false, 0, 2, 3},
        {"a negative kerf counts as 0", -4, CompensationLeft, 0, OperationProfile, false, 0, 2, 3},
        {"compensation off", 2, CompensationOff, 0.5, OperationProfile, false, 0, 0, 0},
        {"holes are never offset", 2, CompensationLeft, 0, OperationHole, false, 0, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Set(c.kerf, c.compensation, c.allowance, c.operation);
        EXPECT_EQ(OffsetsChains(m), c.offset);
        if (c.offset) EXPECT_DOUBLE_EQ(ChainOffsetDistance(m), c.distance + OffsetBias);
        EXPECT_DOUBLE_EQ(m.Driver.LeadInRadius, c.leadIn);
        EXPECT_DOUBLE_EQ(m.Driver.LeadOutRadius, c.leadOut);
    }
}

TEST_F(Driver, GapShortensTheFinalLineOrRefuses) {
    AddRecord(TypeLine, {0, 0, 0, 0, 10, 0, 0});
    EXPECT_TRUE(LeaveGap(m, 3));
    EXPECT_NEAR(Last().Value[4], 7, 1e-12);
    EXPECT_NEAR(Last().Value[5], 0, 1e-12);
    // The line is 7 long after the first gap, so 12 does not fit; a refusal leaves the end at 7.
    EXPECT_FALSE(LeaveGap(m, 12));
    EXPECT_NEAR(Last().Value[4], 7, 1e-12);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Final Line is smaller than the Gap");
    EXPECT_EQ(ui.messages[0].title, "Gap not possible");
}

TEST_F(Driver, GapOnAnArcIsMeasuredAlongTheArc) {
    const double pi = 3.14159265358979;
    // An arc length, radius times angle: 10 * pi / 6 is about 5.236. Taken off a counter-clockwise
    // arc that ends at 90 degrees it gives 60, so the end moves to (5, 8.66). A negative radius
    // means clockwise, where the end angle grows instead, from 0 to 30.
    const double thirtyDegrees = 10 * pi / 6;  // on radius 10
    const struct {
        const char* what;
        double radius, start, end, newEnd, endX, endY;
    } cases[] = {
        {"counter-clockwise", 10, 0, 90, 60, 5, 10 * std::sqrt(3.0) / 2},
        {"clockwise", -10, 90, 0, 30, 10 * std::sqrt(3.0) / 2, 5},
        {"across 0 degrees", 10, 330, 400, 370, 10 * std::cos(pi / 18), 10 * std::sin(pi / 18)},
        // A round part or a bore: the gap is its tab, not a circle left closed.
        {"a full circle, counter-clockwise", 10, 0, 360, 330, 10 * std::sqrt(3.0) / 2, -5},
        {"a full circle, clockwise", -10, 360, 0, 30, 10 * std::sqrt(3.0) / 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m.Buffer.Clear();
        AddRecord(TypeArc, {0, 0, 0, 0, 0, 0, c.radius, c.start, c.end});
        EXPECT_TRUE(LeaveGap(m, thirtyDegrees));
        EXPECT_NEAR(Last().Value[8], c.newEnd, 1e-9);
        EXPECT_NEAR(Last().Value[1], c.endX, 1e-9);
        EXPECT_NEAR(Last().Value[2], c.endY, 1e-9);
    }
    m.Buffer.Clear();
    // A quarter of a circle of radius 1 is about 1.571 long, shorter than the gap of 2, so the end
    // angle has to stay at 90.
    AddRecord(TypeArc, {0, 1, 0, 0, 0, 0, 1, 0, 90});
    EXPECT_FALSE(LeaveGap(m, 2));
    EXPECT_EQ(ui.messages.back().text, "Final Arc Length is smaller than the Gap");
    EXPECT_DOUBLE_EQ(Last().Value[8], 90);
}

TEST_F(Driver, NoChainFileNoRun) {
    MakeCutPath(m);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, Msg(ToldrawText::NoChainExisting));
    EXPECT_EQ(ui.messages[0].title, Msg(ToldrawText::MachiningError));
    EXPECT_FALSE(m.LineFile.Open);
}

}  // namespace
}  // namespace draw::testing
