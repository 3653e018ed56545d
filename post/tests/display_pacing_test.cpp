// The window follows a run by the clock: the output box, the status line and the event pass
// come at most every 50 ms of the run's clock, and at the end show everything the run wrote.
#include "post/tests/post_fixture.h"

#include <algorithm>

namespace post::testing {
namespace {

// A clock that moves on by `step` each time it is read: the run reads it once a line.
class LineClock : public platform::Clock {
public:
    explicit LineClock(double step) : step_(step) {}
    double Seconds() const override { return now_ += step_; }
    void Sleep(double seconds) override { now_ += seconds; }
    double Now() const { return now_; }  // without moving on

private:
    double step_;
    mutable double now_ = 0;
};

class PacedHost : public RecordingHost {
public:
    PacedHost(platform::UiHost& ui, double step) : RecordingHost(ui), clock(step) { SetClock(clock); }
    void FlushOutput() override { flushedAt.push_back(clock.Now()); }
    void ProcessEvents() override { passedAt.push_back(clock.Now()); }
    void SetStatus(const std::string& text) override { statuses.push_back(text); }
    LineClock clock;
    std::vector<double> flushedAt, passedAt;
    std::vector<std::string> statuses;
};

std::string ManyMoves(int moves) {
    const std::string plate = ReadData("burn_plate.pst");
    const size_t cut = plate.find("40 10 0 0 0\r\n") + 13;
    std::string out = plate.substr(0, cut);
    for (int i = 0; i < moves; ++i) out += "1\r\n41 20 0 0 500\r\n1\r\n0 10 20 0 0\r\n";
    return out + plate.substr(cut);
}

double WidestGap(const std::vector<double>& times) {
    double widest = 0;
    for (size_t i = 1; i < times.size(); ++i) widest = std::max(widest, times[i] - times[i - 1]);
    return widest;
}

double NarrowestGap(const std::vector<double>& times) {
    double narrowest = 1e9;
    for (size_t i = 1; i < times.size(); ++i) narrowest = std::min(narrowest, times[i] - times[i - 1]);
    return narrowest;
}

TEST(DisplayPacing, WindowIsUpdatedByTheClockAndShowsEverythingAtTheEnd) {
    struct Case {
        const char* what;
        int allowDisplay;
        double step;  // of the clock, per line
    } cases[] = {
        {"fast lines, box shown", 1, 0.001},
        {"fast lines, display off", 0, 0.001},
        {"slow lines, box shown", 1, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PostBench bench;
        bench.state.AllowDisplay = c.allowDisplay;
        bench.LoadPlainPost(ReadData("iso_burn.plain"));
        PacedHost host(bench.ui, c.step);
        bench.folder.Write("part.pst", ManyMoves(2000));
        bench.state.ToolFileUsed = bench.folder.File("part.pst");
        bench.ui.inputs.push_front(bench.folder.File("out.nc"));
        RunOutcome outcome = RunPost(bench.state, bench.state.ToolFileUsed, host);
        ASSERT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;

        const std::string program = bench.Output();
        const size_t lines = static_cast<size_t>(std::count(program.begin(), program.end(), '\r'));
        ASSERT_GT(lines, 4000u);
        // Every line reaches the box, the last one included, however late.
        EXPECT_EQ(host.shown.size(), c.allowDisplay ? lines : 0u);
        if (c.allowDisplay) EXPECT_EQ(host.shown.back() + "\r\n", program.substr(program.rfind('\r', program.size() - 3) + 2));
        // The status line ends with the whole count.
        ASSERT_FALSE(host.statuses.empty());
        EXPECT_EQ(host.statuses.back(), " out  [" + std::to_string(bench.state.OutputByteCount) + " bytes]");
        EXPECT_EQ(bench.state.OutputByteCount, static_cast<long long>(program.size()));

        // Updates no closer than 50 ms apart, but for the last one that completes the box.
        std::vector<double> flushes = host.flushedAt;
        if (c.allowDisplay) {
            ASSERT_GE(flushes.size(), 2u);
            flushes.pop_back();
            EXPECT_GE(NarrowestGap(flushes), 0.05 - 1e-9);
        } else {
            EXPECT_TRUE(flushes.empty());
        }
        // An event pass at least every 50 ms and a line: Cancel is seen within a tenth of a second.
        EXPECT_LE(WidestGap(host.passedAt), 0.05 + 2 * c.step + 1e-9);
        if (c.step < 0.01) EXPECT_LT(host.passedAt.size(), lines / 10);  // rationed, not once a line
    }
}

}  // namespace
}  // namespace post::testing

namespace post::testing {
namespace {

// Without the output box a run counts its lines' lengths instead of keeping their text: the
// status line's byte count and the count of lines shown are those of a run with the box, for
// lines of every making (stored and inserted, renumbered, debug text, line feeds alone).
TEST(DisplayPacing, TheByteCountIsTheSameWithTheBoxOff) {
    const struct {
        const char* what;
        const char* endOfBlock;
        const char* lastLine;
        bool debug;
    } cases[] = {
        {"plain blocks", "!A013!A010", "?NM30!^", false},
        {"stored lines inserted", "!A013!A010", "?g?NM30!^", false},
        {"stored lines renumbered", "!A013!A010", "?G?NM30!^", false},
        {"line feeds alone", "!A010", "?G?NM30!^", false},
        {"fill blanks and debug text", "!A013!A010", "?N?[12.5]/01!01?NM30!^", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        long long bytes[2] = {}, shown[2] = {};
        for (int display : {1, 0}) {
            PostBench bench;
            bench.state.AllowDisplay = display;
            bench.state.DebugInfo = c.debug;
            PostText post;
            post.settings[5] = c.endOfBlock;
            post.numbers[0] = "4220YNYBNN(0)Q";
            post.strings = {"01:1:(NOTE)"};
            post.functions[2] = "?N!M?X!^";
            post.functions[12] = c.lastLine;
            post.macros = {"20:02?o", "21:03?c"};
            bench.LoadPlainPost(post.Plain());
            RunOutcome outcome = bench.Run(CrLf({"20", "0 0", "0", "0 1 0 0 0", "0", "0 2 0 0 0", "21", "0 0 0"}) + EndRecord);
            ASSERT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
            bytes[display] = bench.state.OutputByteCount;
            shown[display] = bench.state.DisplayCallCount;
            if (!display) EXPECT_TRUE(bench.host.shown.empty());
        }
        EXPECT_EQ(bytes[0], bytes[1]);
        EXPECT_EQ(shown[0], shown[1]);
    }
}

}  // namespace
}  // namespace post::testing
