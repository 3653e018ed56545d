// The pump that paces a long command's event passes: a pass runs when the last one is old
// enough, the first at once, waits for the user always, and every pass once the pace is off.
#include "draw/window/paced_pump.h"

#include <gtest/gtest.h>

namespace draw {
namespace {

class CountingPump : public platform::EventPump {
public:
    void ProcessEvents() override { ++passes; }
    void WaitForEvents(int) override { ++waits; }
    int passes = 0, waits = 0;
};

TEST(PacedPump, PassesRunAtMostOncePerPace) {
    CountingPump inner;
    PacedPump pump(inner);
    platform::VirtualClock clock;
    pump.ProcessEvents();
    EXPECT_EQ(inner.passes, 1);  // not paced: every pass

    pump.Pace(&clock, 0.05);
    struct Step {
        double advance;
        int passes;  // passes handed on after the step's two calls
    };
    // The first pass after the pace is set runs at once; then one per 50 ms however many
    // are asked for.
    for (const Step& step : {Step{0, 2}, Step{0.01, 2}, Step{0.03, 2}, Step{0.011, 3}, Step{0.049, 3},
                             Step{0.002, 4}, Step{1.0, 5}}) {
        clock.Advance(step.advance);
        pump.ProcessEvents();
        pump.ProcessEvents();
        EXPECT_EQ(inner.passes, step.passes) << "after " << step.advance;
    }
    // A wait for the user is never held back.
    pump.WaitForEvents(50);
    pump.WaitForEvents(50);
    EXPECT_EQ(inner.waits, 2);

    pump.Pace(nullptr, 0);
    pump.ProcessEvents();
    pump.ProcessEvents();
    EXPECT_EQ(inner.passes, 7);
}

// A pace held within another, as Group to Chain run from a machining button, gives the
// outer one back when it ends, and the outer one ends unpaced.
TEST(PacedPump, AHeldPaceGivesThePaceBeforeItBack) {
    CountingPump inner;
    PacedPump pump(inner);
    platform::VirtualClock clock;
    {
        const PacedPump::Held outer(pump, &clock, 0.05);
        {
            const PacedPump::Held nested(pump, &clock, 1.0);
        }
        pump.ProcessEvents();  // due again once the nested pace ends
        clock.Advance(0.06);
        pump.ProcessEvents();
        pump.ProcessEvents();
        EXPECT_EQ(inner.passes, 2) << "the outer 50 ms pace";
    }
    pump.ProcessEvents();
    pump.ProcessEvents();
    EXPECT_EQ(inner.passes, 4);
}

}  // namespace
}  // namespace draw
