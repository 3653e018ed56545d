// A nested plate longer than the shipped post's block numbers: hundreds of parts laid out on
// one plate by Toldraw, posted with the post as it ships, must come out as one whole program
// that a control reads to its end.
#include "road/tests/road_fixture.h"

#include "draw/paths/ui/layout_window.h"

#include <cctype>

namespace road::testing {
namespace {

class LongPlate : public RoadFixture {};

// The block number of a line ("N12340G01X5." gives "12340"); empty when it has none.
std::string BlockNumber(const std::string& line) {
    if (line.empty() || line[0] != 'N') return "";
    size_t end = 1;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    return line.substr(1, end - 1);
}

// A part of 30 x 20 with two windows on the Insides layer, profiled, then laid out 30 by 40:
// 1,200 parts, 3,600 contours, more than 30,000 blocks. The program ends with its program end,
// every contour is there and closed with its insides cut first, no question came up, and no
// block number is longer than the five digits an ISO control reads: they begin again.
TEST_F(LongPlate, TwelveHundredPartsMakeOneWholeProgramWithReadableBlockNumbers) {
    Rectangle(0, 0, 30, 20, 0);
    Rectangle(5, 5, 8, 10, 1);
    Rectangle(17, 5, 8, 10, 1);
    Fit();
    GroupEverythingToChains();
    ASSERT_EQ(ChainFiles(), 3u);
    Profile("2");

    draw::LayoutWindow layout(window->TheMachining(), store.get());
    layout.show();
    layout.SetInput(JobToolpath());
    const std::string output = state.ToolpathFolder + "/Plate1200.pst";
    layout.SetOutput(output);
    layout.findChild<QLineEdit*>("txtTool_1")->setText("1000");
    layout.findChild<QLineEdit*>("txtTool_2")->setText("2000");
    layout.findChild<QPushButton*>("cmdProcess")->click();
    layout.findChild<QLineEdit*>("txtX")->setText("30");
    layout.findChild<QLineEdit*>("txtY")->setText("40");
    ModalScript script({{"QMessageBox", [](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); }}});
    layout.findChild<QPushButton*>("cmdOK")->click();

    std::string toolpath;
    ASSERT_TRUE(platform::ReadFileBytes(output, toolpath));
    post::testing::PostBench bench;
    bench.state.PostProcessorUsed = home.Path() + "Posts/ISO Burn.CFG";
    post::LoadPostFile(bench.state, bench.state.PostProcessorUsed, bench.host);
    const post::RunOutcome outcome = bench.Run(toolpath);
    EXPECT_EQ(outcome.status, post::RunStatus::Completed) << outcome.detail;
    ASSERT_TRUE(bench.ui.messages.empty()) << bench.ui.messages.size() << " boxes, the first: " << bench.ui.messages[0].text;
    program = bench.Output();
    const NcProgram nc = ReadNc(program);

    ASSERT_GT(nc.lines.size(), 30000u);
    size_t last = nc.lines.size();
    while (last > 0 && nc.lines[last - 1].empty()) --last;
    ASSERT_GT(last, 0u);
    EXPECT_NE(nc.lines[last - 1].find("M30"), std::string::npos) << nc.lines[last - 1];

    long numbered = 0, wraps = 0, previous = 0;
    for (const std::string& line : nc.lines) {
        const std::string n = BlockNumber(line);
        if (n.empty()) continue;
        ASSERT_LE(n.size(), 5u) << line;
        const long value = std::stol(n);
        if (numbered > 0 && value != previous + 10) {
            EXPECT_EQ(previous, 99990) << line;
            EXPECT_EQ(value, 10) << line;
            ++wraps;
        }
        previous = value;
        ++numbered;
    }
    EXPECT_GT(numbered, 30000);
    EXPECT_GE(wraps, 1);

    const auto loops = PostedLoops(nc);
    EXPECT_EQ(loops.size(), 1200u * 3);
    EXPECT_EQ(InsideCutAfterItsOutside(loops), "");
}

}  // namespace
}  // namespace road::testing
