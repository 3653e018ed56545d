#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/testing/bad_number_fields.h"
#include "platform/testing/temp_folder.h"
#include "post/tests/post_fixture.h"
#include "post/tolpost_session.h"
#include "post/toolpath_reader.h"

#include <cstring>
#include <string>
#include <vector>

namespace post::testing {
namespace {

std::string Tool(int number, double homeX = 0, double homeY = 0) {
    return "1 0 0 " + std::to_string(number) + " 0 0 0 1000 100 0 0 0 0 " + std::to_string(homeX) + " " +
           std::to_string(homeY) + " 0 0 0";
}

PostText MovePost() {
    PostText post;
    post.functions[1] = "?N!M?X?Y!^";
    post.functions[2] = "?N!M?X?Y!^";
    post.functions[3] = "?N!M?X?Y?F!^";
    post.functions[4] = "?N!M?X?Y?I?J?F!^";
    post.functions[8] = "?N?T?n!^";
    post.functions[12] = "(?x?y?t)!^";
    return post;
}

struct BadToolpath {
    const char* name;
    std::string text;
    const char* message;
};

// A damaged toolpath gives a numbered error and an incomplete run, never a hang.
TEST(ToolpathRead, DamagedFilesGiveNumberedErrors) {
    const BadToolpath cases[] = {
        {"empty", "", "Toolpath [*] cannot be read: the file is empty."},
        {"code without data", "0\r\n", "101 Past End of File."},
        {"trailing empty line", "15\r\nA\r\n" + EndRecord + "\r\n", "101 Past End of File."},
        {"last record not an end", "15\r\nA\r\n", "101 Past End of File."},
        {"short data line", "1\r\n0 5\r\n" + EndRecord, "Toolpath [*] cannot be read: line 2 holds too few values for a record 1."},
        {"garbage", std::string("\xff\xfe\x01 junk\n\n\x80", 11), "Toolpath [*] cannot be read: line 1 holds no record code."},
        {"code out of range", "99999\r\n\r\n" + EndRecord, "Number outside Range"},
    };
    for (const auto& c : cases) {
        PostBench bench;
        for (int i = 0; i < 5; ++i) bench.ui.answers.push_back(platform::MsgAnswer::No);
        bench.LoadPlainPost(MovePost().Plain());
        RunOutcome outcome = bench.Run(c.text);
        EXPECT_EQ(outcome.status, RunStatus::Failed) << c.name;
        ASSERT_FALSE(bench.ui.messages.empty()) << c.name;
        std::string message = c.message;
        if (size_t star = message.find('*'); star != std::string::npos) message.replace(star, 1, bench.state.ToolFileUsed);
        EXPECT_EQ(bench.ui.messages[0].text.rfind(message, 0), 0u) << c.name << ": " << bench.ui.messages[0].text;
    }
}

// A file that is no toolpath (a shortcut, a drawing, a damaged copy) is refused at its first
// fault with one message naming it and the line; nothing is written, and a program that was
// there stays as it was.
TEST(ToolpathRead, AnUnreadableToolpathIsRefusedOnceAndWritesNothing) {
    std::string garbage = "[InternetShortcut]\r\nURL=file:///plate.pst\r\n";
    for (int i = 0; i < 50; ++i) garbage += "IconIndex=" + std::to_string(i) + "\r\n";
    const BadToolpath cases[] = {
        {"a shortcut", garbage, "line 1 holds no record code"},
        {"a damaged copy", "1\r\n40 10 0 0 0\r\n1\r\n40 10\r\n" + EndRecord,
         "line 4 holds too few values for a record 1"},
        {"a program in place of a record", "1\r\n40 10 0 0 0\r\nG01 X10\r\n40 10 0 0 0\r\n" + EndRecord,
         "line 3 holds no record code"},
        // Read as 0, the value would send the torch to the origin of the plate.
        {"a number no double holds", "1\r\n40 10 0 0 0\r\n1\r\n40 1e400 0 0 0\r\n" + EndRecord,
         "line 4 holds a number no coordinate can be (1e400)"},
        {"a code no double holds", "1E999\r\n40 10 0 0 0\r\n" + EndRecord,
         "line 1 holds a number no coordinate can be (1E999)"},
        {"an empty file", "", "the file is empty"},
    };
    const std::string oldProgram = "%\r\nN1 G00 X0 Y0\r\n%\r\n";
    for (bool hadProgram : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (hadProgram ? " over an old program" : ""));
            PostBench bench;
            bench.LoadPlainPost(MovePost().Plain());
            if (hadProgram) bench.folder.Write("out.nc", oldProgram);
            for (int i = 0; i < 5; ++i) bench.ui.answers.push_back(hadProgram && i == 0 ? platform::MsgAnswer::Yes
                                                                                       : platform::MsgAnswer::No);
            RunOutcome outcome = bench.Run(c.text);
            EXPECT_EQ(outcome.status, RunStatus::Failed);
            EXPECT_FALSE(outcome.wroteOutput);
            ASSERT_EQ(bench.ui.messages.size(), hadProgram ? 2u : 1u);
            const auto& box = bench.ui.messages.back();
            EXPECT_EQ(box.text, "Toolpath [" + bench.state.ToolFileUsed + "] cannot be read: " + c.message +
                                    ".\r\nNo NC file was written.");
            EXPECT_EQ(box.buttons, platform::MsgButtons::Ok);
            EXPECT_EQ(bench.folder.Read("out.nc"), hadProgram ? oldProgram : "");
            EXPECT_EQ(platform::ListFiles(bench.folder.Path(), "*.nc").size(), hadProgram ? 1u : 0u);
            EXPECT_NE(outcome.detail.find(c.message), std::string::npos) << outcome.detail;
        }
    }
}

// A field that is no number is refused as a number no double holds is: read as 0 or as its
// leading digits, the torch would pierce where nobody drew.
TEST(ToolpathRead, AFieldThatIsNoNumberIsRefused) {
    for (const auto& bad : platform::testing::BadNumberFields) {
        const std::string field(bad.text);
        SCOPED_TRACE(field);
        PostBench bench;
        bench.LoadPlainPost(MovePost().Plain());
        for (int i = 0; i < 5; ++i) bench.ui.answers.push_back(platform::MsgAnswer::No);
        RunOutcome outcome = bench.Run("1\r\n40 10 0 0 0\r\n1\r\n40 " + field + " 0 0 0\r\n" + EndRecord);
        EXPECT_EQ(outcome.status, RunStatus::Failed);
        EXPECT_FALSE(outcome.wroteOutput);
        EXPECT_EQ(platform::ListFiles(bench.folder.Path(), "*.nc").size(), 0u);
        ASSERT_EQ(bench.ui.messages.size(), 1u);
        const std::string why = bad.beyondRange ? "holds a number no coordinate can be (" : "holds no number where a value belongs (";
        EXPECT_EQ(bench.ui.messages[0].text, "Toolpath [" + bench.state.ToolFileUsed + "] cannot be read: line 4 " + why +
                                                 field + ").\r\nNo NC file was written.");
        const std::string status = StatusAfterRun(bench.state);
        EXPECT_NE(status.find("(" + field + ")"), std::string::npos) << status;
        EXPECT_EQ(status.find(".."), std::string::npos) << status;
    }
}

TEST(ToolpathRead, MissingToolpath) {
    PostBench bench;
    bench.ui.answers = {platform::MsgAnswer::No};
    bench.LoadPlainPost(MovePost().Plain());
    bench.ui.inputs.push_front(bench.folder.File("out.nc"));
    RunOutcome outcome = RunPost(bench.state, bench.folder.File("none.pst"), bench.host);
    EXPECT_EQ(outcome.status, RunStatus::Failed);
    ASSERT_EQ(bench.ui.messages.size(), 1u);
    EXPECT_EQ(bench.ui.messages[0].text, "Toolpath File NOT found!\r\nExit Program?");
    EXPECT_EQ(bench.ui.messages[0].title, "Warning 153");
}

TEST(ToolpathRead, ValuesAreReadWithBlanksAndExtras) {
    PostBench bench;
    bench.LoadPlainPost(MovePost().Plain());
    // Blanks before and between values, extra values, a code that rounds halves to even.
    RunOutcome outcome = bench.Run(CrLf({"0", "  0  5 6 0 0 99 99", "0.5", "0 7 8 0 0", "31", "0 1 2 3 4"}) + EndRecord);
    EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    // Record 31 without its macro on a post that is not a lathe writes the thread notice.
    EXPECT_EQ(bench.Output(), CrLf({"N10G00X5.Y6.", "N20X7.Y8.", "(Thread Milling Macro unavailable)", "N30X0Y0",
                                    "(x21.269y0t.021)"}));
}

// The fields of a data line as a toolpath may hold them: the record takes the values that
// the general reading gives, however the numbers are written and wherever the line ends. A
// field that is not a number as a whole ("1,5", "0x", "1.2.3") refuses the toolpath: its
// leading digits would be a move nobody wrote.
TEST(ToolpathRead, FieldsOfEveryFormTakeTheirValues) {
    const struct {
        const char* line;  // the data line of a feed move: compensation, X, Y, Z, feed
        const char* written;  // the program's first line, or the message ("*" the toolpath)
    } cases[] = {
        {"0 5 6 0 0", "N10X5.Y6."},
        {"0 1e1 -2.5E-1 0 0", "N10X10.Y-.25"},
        {"0 +3 -.5 0 0", "N10X3.Y-.5"},
        {"0  7.  8.125   0   0   ", "N10X7.Y8.125"},
        {"0 1,5 2 0 0", "Toolpath [*] cannot be read: line 2 holds no number where a value belongs (1,5).\r\nNo NC file was written."},
        {"0 0x 4 0 0", "Toolpath [*] cannot be read: line 2 holds no number where a value belongs (0x).\r\nNo NC file was written."},
        {"0 00 -0 0 0", "(x0y0t0)"},
        {"0 0.0 +0 0 0", "(x0y0t0)"},
        {"0 12345678901234567 1 0 0", "115 Number too big to format.\n\nX[7] 5300YNYNNY(0)X 1.23456789012346E+16\r\nExit Program?"},
        {"0 123456789012345 .000000000000001 0 0", "115 Number too big to format.\n\nX[7] 5300YNYNNY(0)X 123456789012345\r\nExit Program?"},
        // Blanks part the fields; a tab is part of one.
        {"0\t9\t10\t0\t0", "Toolpath [*] cannot be read: line 2 holds no number where a value belongs (0\t9\t10\t0\t0).\r\nNo NC file was written."},
        {"0 9\t10 0 0", "Toolpath [*] cannot be read: line 2 holds no number where a value belongs (9\t10).\r\nNo NC file was written."},
        {"0 5 6 0 0 extra junk", "N10X5.Y6."},
        {"0 &H10 &O10 0 0", "N10X16.Y8."},
        {"0 1.2.3 4 0 0", "Toolpath [*] cannot be read: line 2 holds no number where a value belongs (1.2.3).\r\nNo NC file was written."},
        {"0 .5e1 5e 0 0", "Toolpath [*] cannot be read: line 2 holds no number where a value belongs (5e).\r\nNo NC file was written."},
        {"0 5 6 0 0\t", "N10X5.Y6."},
        {"0 5 6 0 0 ", "N10X5.Y6."},
        {"0 5 6 0", "Toolpath [*] cannot be read: line 2 holds too few values for a record 1.\r\nNo NC file was written."},
        {"0 5 6 0 ", "Toolpath [*] cannot be read: line 2 holds too few values for a record 1.\r\nNo NC file was written."},
        {"0 5 6 0 0x", "Toolpath [*] cannot be read: line 2 holds no number where a value belongs (0x).\r\nNo NC file was written."},
        {" 0 5 6 0 0", "N10X5.Y6."},
        {"0 5 6 0 5e1", "N10X5.Y6.F50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        PostBench bench;
        for (int i = 0; i < 5; ++i) bench.ui.answers.push_back(platform::MsgAnswer::No);
        PostText post = MovePost();
        post.functions[3] = "?N?X?Y?F!^";
        bench.LoadPlainPost(post.Plain());
        RunOutcome outcome = bench.Run(CrLf({"1", c.line}) + EndRecord);
        std::string got;
        if (outcome.status == RunStatus::Completed) {
            const std::string program = bench.Output();
            got = program.substr(0, program.find('\r'));
        } else {
            got = bench.ui.messages.empty() ? "no message" : bench.ui.messages[0].text;
        }
        std::string expected = c.written;
        if (size_t star = expected.find('*'); star != std::string::npos) expected.replace(star, 1, bench.state.ToolFileUsed);
        EXPECT_EQ(got, expected);
    }
}

// A plain decimal is read directly, a division of its digits by a power of ten; it is the
// same double as the general reading gives, to the last bit.
TEST(ToolpathRead, PlainDecimalsReadAsTheGeneralReadingDoes) {
    const char* fields[] = {"0", "-0", "+0", "5", "-5", "+5", ".5", "-.5", "5.", "0.1", "0.3", "2.675", "-1234.56785",
                            "999999999999999", "99999999999999.9", ".000000000000001", "-123456789.012345",
                            "0.000000000000000", "1.7976931348623", "4503599627370497", "9007199254740993"};
    for (const char* field : fields) {
        const std::string text = field;
        const double general = platform::ValWithinRange(text).value_or(-1);
        const double direct = FieldValue(text.data(), text.size());
        EXPECT_EQ(std::memcmp(&general, &direct, sizeof general), 0) << field << ": " << general << " " << direct;
    }
}

TEST(ToolpathRead, MachineTypeMustFitThePost) {
    PostText post = MovePost();
    post.settings[7] = "2";
    for (int type : {5, 0, 4}) {
        PostBench bench;
        bench.LoadPlainPost(post.Plain());
        RunOutcome outcome = bench.Run("11\r\n0 0 0 1 " + std::to_string(type) + "\r\n" + EndRecord);
        if (type == 4) {
            EXPECT_EQ(outcome.status, RunStatus::Failed);
            ASSERT_EQ(bench.ui.messages.size(), 1u);
            EXPECT_EQ(bench.ui.messages[0].text, "Post Processor is Burn\r\nToolpath Created as Mill");
            EXPECT_EQ(bench.ui.messages[0].title, "Type Error");
        } else {
            EXPECT_EQ(outcome.status, RunStatus::Completed) << type;
        }
    }
}

TEST(ToolChange, NextToolFromThePrescanAndHomeMoveBeforeAChange) {
    PostText post = MovePost();
    post.settings[13] = "Y";  // the next tool is needed
    PostBench bench;
    bench.LoadPlainPost(post.Plain());
    RunOutcome outcome = bench.Run(CrLf({"10", Tool(5), "0", "0 10 0 0 0", "10", Tool(7, 50, 60), "14", Tool(7), "10",
                                         Tool(9)}) + EndRecord);
    EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    EXPECT_EQ(bench.Output(), CrLf({"N10T5n7", "N20G00X10.", "N30X50.Y60.", "N40T7n9", "N50X0Y0", "N60T9n5",
                                    "(x160.214y0t.16)"}));
}

TEST(ToolChange, ToolingOnlyWritesTheToolDefinitions) {
    PostBench bench;
    bench.state.ToolingOnly = true;
    bench.LoadPlainPost(MovePost().Plain());
    RunOutcome outcome = bench.Run(CrLf({"15", "FIRST", "10", Tool(3), "1", "0 5 5 0 100", "10", Tool(4)}) + EndRecord);
    EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    EXPECT_EQ(bench.Output(), CrLf({"Tool:3\tRadius:0\tFeed:100.0\tSpindle:1000\t(FIRST)",
                                    "Tool:4\tRadius:0\tFeed:100.0\tSpindle:1000"}));
}

// Only hole cycles move the current position; an index record leaves it, so the next
// incremental move and the distances are measured from where the tool really is.
TEST(Macros, OnlyHoleCyclesSetThePosition) {
    PostText post = MovePost();
    post.variables[6] = "5300YNYNIN(0)X";
    post.macros = {"81:12?NG81X?M02/01Y?M03/01!^", "91:01?NM91!^"};
    PostBench bench;
    bench.LoadPlainPost(post.Plain());
    RunOutcome outcome =
        bench.Run(CrLf({"0", "0 10 0 0 0", "91", "2", "0", "0 20 0 0 0", "81", "0 40 5 0 5 500 0 3 0 0 0 2", "0",
                        "0 50 5 0 0"}) + EndRecord);
    EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    EXPECT_EQ(bench.Output(), CrLf({"N10G00X10.", "N20M91", "N30X10.", "N40G81X40.Y5.", "N50X10.", "N60X-50.Y0",
                                    "(x80.249y0t.08)"}));
}

TEST(Arcs, ArcOutsideTheXyPlaneIsRefused) {
    PostBench bench;
    bench.ui.answers = {platform::MsgAnswer::No};
    bench.LoadPlainPost(MovePost().Plain());
    RunOutcome outcome = bench.Run(CrLf({"0", "0 10 0 0 0", "3", "0 1 0 10 0 0 0 0"}) + EndRecord);
    EXPECT_EQ(outcome.status, RunStatus::Failed);
    ASSERT_FALSE(bench.ui.messages.empty());
    EXPECT_EQ(bench.ui.messages[0].text.rfind("105 Arc out of plane.", 0), 0u);
    EXPECT_EQ(bench.Output().find("G03"), std::string::npos);
}

TEST(Cancel, CancelAnsweredYesStopsAndSaysSo) {
    PostBench bench;
    bench.LoadPlainPost(MovePost().Plain());
    bench.state.CancelRequest = 1;
    RunOutcome outcome = bench.Run(CrLf({"0", "0 10 0 0 0"}) + EndRecord);
    EXPECT_EQ(outcome.status, RunStatus::Cancelled);
    ASSERT_EQ(bench.ui.messages.size(), 1u);
    EXPECT_EQ(bench.ui.messages[0].text, "Cancel Processing");
    EXPECT_EQ(bench.state.CancelRequest, 0);
}

}  // namespace
}  // namespace post::testing

namespace post::testing {
namespace {

// Lines short and long, some longer than the reader takes from the disk at once, come back as
// written: text reading drops CR LF or LF, byte reading keeps them, the end shows after the
// last line only (which has no line end), and a look back reads a line again.
TEST(ToolpathRead, LinesAcrossTheReadersBlocksComeBackAsWritten) {
    platform::testing::TempFolder folder;
    std::vector<std::string> lines, raw;
    std::string text;
    for (int i = 0; text.size() < 400000; ++i) {
        const size_t size = i % 7 == 3 ? 70000 + static_cast<size_t>(i) : static_cast<size_t>(i * 37 % 300);
        lines.push_back(std::string(size, static_cast<char>('a' + i % 26)));
        raw.push_back(lines.back() + (i % 2 ? "\r\n" : "\n"));
        text += raw.back();
    }
    lines.push_back("last");
    raw.push_back("last");
    text += "last";
    folder.Write("long.pst", text);
    for (bool byteMode : {false, true}) {
        ToolpathReader reader;
        ASSERT_TRUE(reader.Open(folder.File("long.pst"), byteMode));
        EXPECT_EQ(reader.Length(), static_cast<long long>(text.size()));
        std::vector<long long> starts;
        std::string line;
        for (size_t i = 0; i < lines.size(); ++i) {
            starts.push_back(reader.Position());
            ASSERT_TRUE(reader.ReadLine(line)) << i;
            EXPECT_EQ(line, byteMode ? raw[i] : lines[i]) << i;
            EXPECT_EQ(reader.AtEnd(), i + 1 == lines.size()) << i;
        }
        EXPECT_FALSE(reader.ReadLine(line));
        for (size_t i : {lines.size() - 1, size_t{3}, size_t{0}, lines.size() / 2, size_t{4}}) {
            reader.Seek(starts[i]);
            ASSERT_TRUE(reader.ReadLine(line)) << i;
            EXPECT_EQ(line, byteMode ? raw[i] : lines[i]) << i;
            EXPECT_EQ(reader.Position(), i + 1 < starts.size() ? starts[i + 1] : static_cast<long long>(text.size()));
        }
    }
}

TEST(ToolpathRead, ByteReadingLooksAheadToTheNextRecord) {
    PostText post = MovePost();
    post.settings[8] = "N&OPCODE";
    post.functions[13] = "(!D)?[V95]/01,?[V96]/01,?[(v02)]/01!^";
    PostBench bench;
    bench.LoadPlainPost(post.Plain());
    RunOutcome outcome = bench.Run(CrLf({"15", "AHEAD", "99", "LastFeed", "1", "0 10.5 20 3 100"}) + EndRecord);
    EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    // The record 99 after the comment is looked past; the last field of a line is not taken.
    EXPECT_EQ(bench.Output().substr(0, bench.Output().find('\n') + 1), "(AHEAD)1.,4.,10.5\r\n");
}

}  // namespace
}  // namespace post::testing

namespace post::testing {
namespace {

// Gear ranges 0-500:M41 (the default gear, in force from the start) and 500-2000:M42: the
// first range that holds the speed wins, a speed
// above the machine's maximum is cut to it, and no range at all is error 139.
TEST(ToolChange, GearIsChosenFromTheSpindleSpeed) {
    struct Case {
        const char* maxSpeed;
        int speed;
        const char* expected;  // "E" for error 139
    } cases[] = {{"3000", 500, ""}, {"3000", 1200, "M42"}, {"2000", 2500, "M42"}, {"3000", 2500, "E"}};
    for (const auto& c : cases) {
        PostText post = MovePost();
        post.settings[9] = c.maxSpeed;
        post.settings[38] = "0-500:M41";
        post.settings[39] = "500-2000:M42";
        post.functions[8] = "!G!^";
        post.functions[12] = "";
        PostBench bench;
        bench.ui.answers = {platform::MsgAnswer::No};
        bench.LoadPlainPost(post.Plain());
        std::string tool = "1 0 0 1 0 0 0 " + std::to_string(c.speed) + " 100 0 0 0 0 0 0 0 0 0";
        RunOutcome outcome = bench.Run(CrLf({"10", tool}) + EndRecord);
        if (std::string(c.expected) == "E") {
            ASSERT_FALSE(bench.ui.messages.empty());
            EXPECT_EQ(bench.ui.messages[0].text.rfind("139 Gear out of range.", 0), 0u);
            EXPECT_EQ(outcome.status, RunStatus::Failed);
        } else {
            EXPECT_EQ(bench.Output(), std::string(c.expected) + "\r\n") << c.speed;
        }
    }
}

// A lathe's output X is the toolpath's Y and its Z the toolpath's X; with constant surface
// speed the spindle follows the diameter up to the machine's maximum.
TEST(Lathe, AxesAndSurfaceSpeed) {
    PostText post = MovePost();
    post.settings[7] = "1";
    post.settings[9] = "500";
    post.functions[3] = "?N!M?X?Z?S!^";
    post.functions[8] = "";
    post.functions[12] = "";
    PostBench bench;
    bench.LoadPlainPost(post.Plain());
    std::string tool = "1 0 0 1 0 0 0 100 0.2 0 0 0 0 0 0 0 0 0";
    RunOutcome outcome = bench.Run(CrLf({"11", "0 0 0 1 -1", "10", tool, "1", "0 10 50 0 0.2", "1", "0 12 20 0 0"}) +
                                   EndRecord);
    EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    // 1000 x 100 / (2 pi x 50) = 318.3 at X 50; 795.8 at X 20 is cut to 500.
    EXPECT_EQ(bench.Output(), CrLf({"N10G01X50.Z10.S318", "N20X20.Z12.S500", "N30G00X0"}));
}

}  // namespace
}  // namespace post::testing

namespace post::testing {
namespace {

TEST(Macros, HoleCycleTypeOutsideTheMacroTableEndsTheRun) {
    PostText post = MovePost();
    post.macros = {"81:12?NG81!^"};
    PostBench bench;
    bench.ui.answers = {platform::MsgAnswer::No};
    bench.LoadPlainPost(post.Plain());
    RunOutcome outcome = bench.Run(CrLf({"81", "30 5 5 0 5 100 0 3 0 0 0 2", "0", "0 9 9 0 0"}) + EndRecord);
    EXPECT_EQ(outcome.status, RunStatus::Failed);
    ASSERT_EQ(bench.ui.messages.size(), 1u);
    EXPECT_EQ(bench.ui.messages[0].text.rfind("109 Macro number out of range.", 0), 0u);
    EXPECT_EQ(bench.Output(), "");  // nothing after the error is written
}

}  // namespace
}  // namespace post::testing
