#include "post/tests/post_fixture.h"
#include "post/tolpost_session.h"

namespace post::testing {
namespace {

struct FormCase {
    const char* name;
    const char* text;      // the "Text Line" function
    const char* expected;  // the NC output
};

// Output of one template, run at a comment record, with numbered string 5 "G04!BP1" and
// string 6 without ":".
std::string Expand(const std::string& text, RunOutcome* outcome = nullptr, PostBench* bench = nullptr) {
    PostBench local;
    PostBench& b = bench ? *bench : local;
    PostText post;
    post.strings = {"05:G04!BP1", "06 G90", "07:?N", "08:RESET.N"};
    post.functions[13] = text;
    b.LoadPlainPost(post.Plain());
    RunOutcome o = b.Run(CommentToolpath("DRILL 6MM"));
    if (outcome) *outcome = o;
    return b.Output();
}

TEST(Forms, WriteWhatTheLanguageSays) {
    const FormCase cases[] = {
        {"blanks skipped", "AB C", "ABC"},
        {"blank code", "A!BC", "A C"},
        {"lead characters", "!!!?!@!~", "!?@~"},
        {"character codes", "!A065!A013!A010", "A\r\n"},
        {"end of block", "X!^", "X\r\n"},
        {"string off", "!05", ""},
        {"string on", "!+05!05", "G04 P1"},
        {"string off again", "!+05!-05!05", ""},
        {"comment once", "(!D)!D", "(DRILL 6MM)"},
        {"block numbers", "?N?N", "N10N20"},
        {"block number reset", "?N?N!+08!08?N", "N10N20N10"},
        {"expression in a number format", "?[(1+2)*3]/01", "9."},
        {"factor", "?(2.5)[4]/01", "10."},
        {"user value", "?=[5]V01?=[V01+1]V01?[V01]/01", "6."},
        {"condition true", "??[(1>0)]!05", "G04 P1"},
        {"condition false", "??[(0>1)]!05", ""},
        {"assignment", "?[12.5]X?X?X", "X12.5"},
        {"forced letter", "?[1]X?X~X?X?X", "X1.X1."},
        {"absolute once", "?[5]I?I@I?I?I", "I5.I5.I0"},
        {"reference in expression", "?[4]X?[(XA*2)]/01", "8."},
        {"keyword in lower case stays text", "&program&", "&program&"},
        {"byte count", "ABC!p", "ABC3"},
    };
    for (const auto& c : cases) EXPECT_EQ(Expand(c.text), c.expected) << c.name;
}

// An end of block of character codes writes what the codes say; any other end of block, and a
// number whose address or zero text holds forms of its own, is expanded as it always was.
TEST(Forms, EndsOfBlockAndNumbersWithFormsOfTheirOwn) {
    const struct {
        const char* name;
        const char* endOfBlock;
        const char* xFormat;
        const char* text;
        const char* expected;
    } cases[] = {
        {"codes", "!A013!A010", "5300YNYNNN(0)X", "?[1]X?X!^?[2]X?X!^", "X1.\r\nX2.\r\n"},
        {"codes with a blank", "!A013 !A010", "5300YNYNNN(0)X", "?[1]X?X!^?[2]X?X!^", "X1.\r\nX2.\r\n"},
        {"text before the codes", ";!A013!A010", "5300YNYNNN(0)X", "?[1]X?X!^?[2]X?X!^", "X1.;\r\nX2.;\r\n"},
        {"a carriage return alone", "!A013", "5300YNYNNN(0)X", "?[1]X?X!^?[2]X?X!^", "X1.\rX2.\r"},
        {"a block number", "?N!A013!A010", "5300YNYNNN(0)X", "?[1]X?X!^", "X1.N10\r\n"},
        {"address with a blank code", "!A013!A010", "5300YNYNNN(0)X!B", "?[1]X?X!^", "X 1.\r\n"},
        {"address with a blank", "!A013!A010", "5300YNYNNN(0) X", "?[1]X?X!^", "X1.\r\n"},
        {"zero text with a block number", "!A013!A010", "5300YNYNNN(?N)X", "?[0]X?X!^", "XN10\r\n"},
        {"address with a line end", "!A013!A010", "5300YNYNNN(0)!A013!A010X", "?[1]X?X!^", "\r\nX1.\r\n"},
    };
    for (const auto& c : cases) {
        PostText post;
        post.settings[5] = c.endOfBlock;
        post.variables[6] = c.xFormat;
        post.functions[13] = c.text;
        PostBench bench;
        bench.LoadPlainPost(post.Plain());
        RunOutcome outcome = bench.Run(CommentToolpath("X"));
        EXPECT_EQ(outcome.status, RunStatus::Completed) << c.name << " " << outcome.detail;
        EXPECT_EQ(bench.Output(), c.expected) << c.name;
    }
}

// The point of a number may be a form of its own too, and the blank fill (here for the plus
// sign not written, and two digits) is written as blanks.
TEST(Forms, PointsAndFillsOfNumbersAreWrittenAsTheyAlwaysWere) {
    const struct {
        const char* name;
        const char* point;
        const char* xFormat;
        const char* expected;
    } cases[] = {
        {"a point", ".", "5300YNYNNN(0)X", "X1.5\r\n"},
        {"a point that is a character code", "!A044", "5300YNYNNN(0)X", "X1,5\r\n"},
        {"a point that is a blank code", "!B", "5300YNYNNN(0)X", "X1 5\r\n"},
        {"a blank fill", ".", "5333YNYBNN(0)X", "X   1.500\r\n"},
    };
    for (const auto& c : cases) {
        PostText post;
        post.settings[4] = c.point;
        post.variables[6] = c.xFormat;
        post.functions[13] = "?[1.5]X?X!^";
        PostBench bench;
        bench.LoadPlainPost(post.Plain());
        RunOutcome outcome = bench.Run(CommentToolpath("X"));
        EXPECT_EQ(outcome.status, RunStatus::Completed) << c.name << " " << outcome.detail;
        EXPECT_EQ(bench.Output(), c.expected) << c.name;
    }
}

TEST(Forms, NumberedStringRunsItsOwnForms) { EXPECT_EQ(Expand("?N!+07!07"), "N10N20"); }

TEST(Forms, ErrorStopAsksAndGoesOnWhenTold) {
    PostBench bench;
    bench.ui.answers = {platform::MsgAnswer::No};
    EXPECT_EQ(Expand("!Echeck!Btool.G00", nullptr, &bench), "G00");
    ASSERT_FALSE(bench.ui.messages.empty());
    EXPECT_EQ(bench.ui.messages[0].text, "check tool.");
    EXPECT_EQ(bench.ui.messages[0].title, "Cancel Processing");

    PostBench stop;
    RunOutcome outcome;
    EXPECT_EQ(Expand("!Echeck.G00", &outcome, &stop), "");
    EXPECT_EQ(outcome.status, RunStatus::Cancelled);
}

TEST(Forms, ProgramTitleIsAskedOnceAndWrittenAsText) {
    PostBench bench;
    bench.ui.inputs = {std::string("PART ?X 7")};
    EXPECT_EQ(Expand("(&PROGRAM&)(&PROGRAM&)", nullptr, &bench), "(PART ?X 7)(&PROGRAM&)");
    EXPECT_EQ(bench.ui.prompts.size(), 1u);
}

TEST(Forms, SpecialStringIsAskedEachTime) {
    PostBench bench;
    bench.ui.inputs = {std::string("A"), std::string("B")};
    EXPECT_EQ(Expand("&SPECIAL&!+07!07", nullptr, &bench), "AN10");
    EXPECT_EQ(bench.ui.prompts.size(), 1u);
}

struct ErrorCase {
    const char* text;
    const char* message;  // the start of the error box's text
};

// Each post error of the macro language, as the user sees it; the run goes on when the user
// answers No, and reports itself as failed.
TEST(Forms, PostErrorsAreNumberedAndReported) {
    const ErrorCase cases[] = {
        {"?q", "110 Bad character after question mark."},
        {"?M00/01", "124 Macro parameter out of range."},
        {"!Q", "113 Bad character after exclamation mark."},
        {"!+5X", "113 Bad character after exclamation mark."},
        {"!+00", "117 Illegal character after plus sign."},
        {"!-00", "118 Illegal character after minus sign."},
        {"!00", "122 Bad 01 .. 99 field."},
        {"!+06!06", "122 Bad 01 .. 99 field."},
        {"?=5", "146 Bracket expected"},
        {"?=[5]Q", "144 Variable expected"},
        {"?=[5]V00", "112 Field not found."},
        {"??[1]Q", "145 Special string  expected"},
        {"?[1+2]Q", "129 Field format must be used for algebraic expression."},
        {"?[1+2", "128 Algebraic expression must end with a closed bracket."},
        {"?[(QA)]/01", "125 Variable does not exist."},
        {"?[(FCT33)]/01", "132 Can not take factorial of the specified expression."},
        {"?[()]/01", "126 Illegal function call."},
        {"?[(7/0)]/01", "142 Division by zero in an expression."},
        {"?[123456]/01", "115 Number too big to format."},
        {"!Eno end", "There is an error in the post/configure file"},
        {"!+01!01", "141 Inserted text nested too deep or too long."},
    };
    for (const auto& c : cases) {
        PostBench bench;
        bench.ui.answers = {platform::MsgAnswer::No};
        PostText post;
        post.strings = {"01:!01", "06 G90"};
        post.functions[13] = c.text;
        bench.LoadPlainPost(post.Plain());
        RunOutcome outcome = bench.Run(CommentToolpath());
        ASSERT_FALSE(bench.ui.messages.empty()) << c.text;
        EXPECT_EQ(bench.ui.messages[0].text.rfind(c.message, 0), 0u) << c.text << ": " << bench.ui.messages[0].text;
        EXPECT_EQ(bench.ui.messages[0].title.rfind("Warning ", 0), 0u);
        EXPECT_EQ(outcome.status, RunStatus::Failed) << c.text;
    }
}

// A template that a post error cut short still ends its block when the user goes on: the next
// block starts a line of its own, whatever the post's end of block is.
TEST(Forms, ABlockCutShortByAnErrorStillEnds) {
    const struct {
        const char* endOfBlock;
        const char* lineEnd;
    } cases[] = {{"!A013!A010", "\r\n"}, {"!A010", "\n"}, {";!A013!A010", ";\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endOfBlock);
        PostBench bench;
        bench.ui.answers = {platform::MsgAnswer::No, platform::MsgAnswer::No};
        PostText post;
        post.settings[5] = c.endOfBlock;
        post.functions[2] = "?N!M?X?Y!^";
        post.functions[3] = "?N!M?X?q?Y?F!^";  // a feed move fails after its X word
        bench.LoadPlainPost(post.Plain());
        bench.Run(CrLf({"1", "0 1 1 0 100", "0", "0 5 5 0 0", "1", "0 6 6 0 0"}) + EndRecord);
        EXPECT_EQ(bench.ui.messages.size(), 1u);  // the same error again is not asked again
        const std::string e = c.lineEnd;
        EXPECT_EQ(bench.Partial(), "N10G01X1." + e + "N20G00X5.Y5." + e + "N30G01X6." + e);
    }
}

// Twelve comment records, each one block "?N" of a post whose block numbers have two digits:
// the tenth number (100) outgrows them.
RunOutcome TwelveNumberedBlocks(PostBench& bench, const std::string& setting9, const std::string& lastLine = "") {
    PostText post;
    post.settings[8] = setting9;
    post.variables[0] = "2000NNNNNN(0)N";
    post.functions[13] = "?N!^";
    post.functions[12] = lastLine;
    bench.LoadPlainPost(post.Plain());
    std::string toolpath;
    for (int i = 0; i < 12; ++i) toolpath += "15\r\nC\r\n";
    return bench.Run(toolpath + EndRecord);
}

// "&NWRAP" in setting 9: where the next block number would outgrow the N format, the numbers
// begin again at the start number, and the program goes on without a question.
TEST(Forms, BlockNumbersBeginAgainWhereThePostSaysSo) {
    PostBench bench;
    RunOutcome outcome = TwelveNumberedBlocks(bench, "N&NWRAP");
    EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    EXPECT_TRUE(bench.ui.messages.empty());
    EXPECT_EQ(bench.Output(), CrLf({"N10", "N20", "N30", "N40", "N50", "N60", "N70", "N80", "N90", "N10", "N20", "N30"}));
}

// An error the user let pass comes back in block after block: it is asked once, the run goes
// on, and its end says in how many blocks it came. Another error is still asked.
TEST(Forms, AnErrorLetPassIsAskedOnceAndCounted) {
    PostBench bench;
    bench.ui.answers = {platform::MsgAnswer::No, platform::MsgAnswer::No};
    RunOutcome outcome = TwelveNumberedBlocks(bench, "N", "?q");
    EXPECT_EQ(outcome.status, RunStatus::Failed);
    ASSERT_EQ(bench.ui.messages.size(), 2u);
    EXPECT_EQ(bench.ui.messages[0].text.rfind("115 Number too big to format.", 0), 0u) << bench.ui.messages[0].text;
    EXPECT_EQ(bench.ui.messages[1].text.rfind("110 Bad character after question mark.", 0), 0u);
    EXPECT_EQ(bench.Partial(), CrLf({"N10", "N20", "N30", "N40", "N50", "N60", "N70", "N80", "N90"}));
    ASSERT_EQ(outcome.passedErrors.size(), 2u);
    EXPECT_EQ(outcome.passedErrors[0].count, 3);
    EXPECT_EQ(outcome.passedErrors[1].count, 1);
    const std::string status = StatusAfterRun(bench.state);
    EXPECT_NE(status.find(", 115 Number too big to format. (3 blocks); 110 Bad character after question mark. (1 block))"),
              std::string::npos)
        << status;
}

TEST(Forms, YesToAPostErrorEndsTheProgram) {
    PostBench bench;
    RunOutcome outcome;
    Expand("?q", &outcome, &bench);
    EXPECT_TRUE(outcome.exitProgram);
    EXPECT_EQ(outcome.status, RunStatus::Failed);
}

}  // namespace
}  // namespace post::testing

namespace post::testing {
namespace {

TEST(PostHeader, LinesPromptsAndPresets) {
    PostBench bench;
    bench.folder.Write("TEST.txt", "/(PROGRAM START)\r\nSpindle speed?V12\r\n\\V13=7\r\n\\V00=5\r\n");
    bench.ui.inputs = {std::string("1500")};
    // The save dialog is asked first, then the prompt of the header file.
    EXPECT_EQ(Expand("?[V12]/01,?[V13]/01", nullptr, &bench), "(PROGRAM START)\r\n1500.,7.");
    ASSERT_EQ(bench.ui.prompts.size(), 1u);
    EXPECT_EQ(bench.ui.prompts[0], std::string(8, '\n') + "Spindle speed");
}

}  // namespace
}  // namespace post::testing
