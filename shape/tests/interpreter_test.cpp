// The macro language: brackets, loops, jumps, conditions, the prompts and the way errors
// are reported (with the macro line, never a crash, never a hand-over).
#include "shape/interpreter.h"

#include "platform/testing/temp_folder.h"
#include "shape_harness.h"

#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace shape {
namespace {

using testing::Harness;

// Both coordinates of point 5 come from brackets, so one macro checks two results. A variable
// needs brackets of its own to take part in arithmetic: with V1=4, (V1+2) gives 4, the +2 having
// no effect, while ((V1)+2) gives 6. Angles are in degrees in both directions: SIN30 is 0.5 and
// ATN1 is 45. INT2.7 gives 2 and EVEN3.2 gives 4.
TEST(Interpreter, BracketExpressions) {
    const struct {
        const char* macro;
        double x, y;
    } cases[] = {
        {"P5X(3*-2)Y1", -6, 1},
        {"P5X(SIN30)Y(COS60)", 0.5, 0.5},
        {"V1=4\nP5X(V1+2)Y((V1)+2)", 4, 6},
        {"V1=4\nV2=-1\nP5X((V1)+(V2))Y((V1)*(V2))", 3, -4},
        {"P5X(ABS-7)Y(SQR16)", 7, 4},
        {"P5X(INT2.7)Y(EVEN3.2)", 2, 4},
        {"P5X(10/4)Y(ATN1)", 2.5, 45},
        {"V1=-5\nP5X((V1)-2)Y(2-3)", -7, -1},
    };
    for (const auto& c : cases) {
        Harness h;
        h.Run(c.macro);
        // P() reads the table whether or not the point was defined, so this check has to come
        // before the coordinates. On failure it shows the last label, which names the refused
        // command.
        ASSERT_TRUE(h.state.Elements.PointDefined(5)) << c.macro << ": " << h.host.Last();
        EXPECT_NEAR(h.P(5)[0], c.x, 1e-9) << c.macro;
        EXPECT_NEAR(h.P(5)[1], c.y, 1e-9) << c.macro;
    }
}

TEST(Interpreter, LoopsRunTheirBodyTheGivenNumberOfTimes) {
    Harness h;
    // V1 climbs from 0 to 3 in three rounds, with the comment line in the body passed over. V2 is
    // set after ENDDO, so its 3 shows that the macro goes on below the loop with the final value.
    h.Run("V1=0\nDO3\nV1=((V1)+1)\n' counted\nENDDO\nV2=(V1)");
    EXPECT_EQ(h.state.Variables[1], 3);
    EXPECT_EQ(h.state.Variables[2], 3);
    Harness nested;
    nested.Run("DO2\nDO2\nENDDO");
    // The whole list of labels is searched, so the test holds even if another label is set after
    // the refusal.
    EXPECT_NE(std::find(nested.host.label1.begin(), nested.host.label1.end(), "Cannot nest DO"),
              nested.host.label1.end());
    Harness outside;
    outside.Run("ENDDO");
    EXPECT_EQ(outside.host.Last(), "Not in LOOP");
}

// Presses Esc at the tenth look the interpreter takes at the window, or closes the window.
struct KeyAtTenth : testing::RecordingHost {
    // Borrowed, not owned. It has to be set before the run, because the tenth call of YieldEvents
    // writes through it.
    ShapeState* state = nullptr;
    bool close = false;
    int yields = 0;
    void YieldEvents() override {
        // Just the tenth call acts: the earlier ones let the loop get going, and the later ones
        // leave the key alone, so Esc is pressed once and not again in the box that follows.
        if (++yields != 10) return;
        if (close) state->StopRequested = true;
        else state->LastKey = 27;
    }
};

TEST(Interpreter, EscStopsLoopsAndJumpsAndClosingEndsTheRun) {
    // The first macro has no end of its own, so the test would hang if Esc were not seen. Its
    // label is written "top:" and jumped to as TOP, so labels match in either case.
    for (const char* macro : {"top:\nV1=((V1)+1)\nGOTO TOP", "DO30000\nV1=((V1)+1)\nENDDO"}) {
        // Harness has a fixed RecordingHost, so the state, window and interpreter are put together
        // by hand here, with the messages and folders set in the same order as in its constructor.
        ShapeState state;
        state.Messages = BuiltInMessages();
        platform::testing::ScriptedUiHost ui;
        KeyAtTenth host;
        host.state = &state;
        platform::testing::TempFolder folder;
        PrepareState(state, folder.Path(), folder.Path());
        folder.Write("T.SHP", macro);
        Interpreter interpreter(state, host, ui);
        EXPECT_EQ(interpreter.RunCommand("LOAD T.SHP"), RunEnd::Returned) << macro;
        // The exact count depends on how often the interpreter looks at the window, so the bound
        // is loose. It still lies far below the 30000 rounds of the DO loop.
        EXPECT_LT(state.Variables[1], 1000) << macro;
        // The second interpreter below shares this user interface, so the prompts have to be
        // counted before it runs.
        EXPECT_EQ(ui.prompts.size(), 1u) << macro << ": then the Command Input box";

        // A fresh state keeps the pressed key and the counted V1 of the first run out of this one.
        // The folder still holds T.SHP, so the macro is not written again.
        ShapeState closing;
        closing.Messages = BuiltInMessages();
        PrepareState(closing, folder.Path(), folder.Path());
        KeyAtTenth closer;
        closer.state = &closing;
        closer.close = true;
        Interpreter second(closing, closer, ui);
        EXPECT_EQ(second.RunCommand("LOAD T.SHP"), RunEnd::EndProgram) << macro;
    }
}

TEST(Interpreter, JumpsAndConditions) {
    Harness h;
    // The numbers after IF are variable numbers, not values: V1 and V2 are both 1, so IF1#2 (not
    // equal) is false and takes ELSE, and IF1=2 is true. Read as plain values 1 and 2, both would
    // go the other way. The jump finds its label despite the blanks around it and the small
    // letters, and skips V3=9.
    h.Run("V1=1\nV2=1\nGOTO END1\nV3=9\n  end1:  \nIF1#2\nV4=9\nELSE\nV5=7\nENDIF\nIF1=2\nV6=6\nELSE\nV7=9\nENDIF\nV8=8");
    // A variable that no line has set reads 0, so the zeros here prove that the skipped branches
    // did not run. V8 shows that the macro goes on after the last ENDIF.
    EXPECT_EQ(h.state.Variables[3], 0);
    EXPECT_EQ(h.state.Variables[4], 0);
    EXPECT_EQ(h.state.Variables[5], 7);
    EXPECT_EQ(h.state.Variables[6], 6);
    EXPECT_EQ(h.state.Variables[7], 0);
    EXPECT_EQ(h.state.Variables[8], 8);
}

TEST(Interpreter, EndExitAndError) {
    Harness end;
    // END stops the macro at once: the line defining point 2 below it is not carried out.
    EXPECT_EQ(end.Run("P1X1Y1\nEND\nP2X1Y1"), RunEnd::HandOver);
    EXPECT_FALSE(end.state.Elements.PointDefined(2));

    Harness typed;
    EXPECT_EQ(typed.Typed({"exit"}), RunEnd::HandOver);  // not the answer "Exit": EXIT

    Harness leave;
    EXPECT_EQ(leave.Typed({"Exit"}), RunEnd::Returned);

    Harness error;
    // The tilde in the text becomes a line break in the message box, and the program ends instead
    // of returning to the Command Input box.
    EXPECT_EQ(error.Run("ERROR \"Width too small~Try again\""), RunEnd::EndProgram);
    ASSERT_EQ(error.ui.messages.size(), 1u);
    EXPECT_EQ(error.ui.messages[0].text, "Width too small\nTry again");
    EXPECT_EQ(error.ui.messages[0].title, "Data Incorrect");
}

TEST(Interpreter, BadMacrosAreReportedWithTheirLine) {
    const struct {
        const char* what;
        const char* macro;
        const char* label;  // "" when a message box reports it
        const char* box;
    } cases[] = {
        {"unknown command", "P1X0Y0\nFROB 3", "Line 2: Bad Input >> FROB3", ""},
        {"unknown construction word", "P1X0Y0\nP2X1Q4", "Line 2: Bad Input >> P2X1Q4", ""},
        {"undefined point", "\nL1P1P2", "Line 2: Undefined Point(s) >> L1P1P2", ""},
        {"parallel lines", "L1Y0\nL2Y5\nP1L1L2", "Line 3: Parallel Lines >> P1L1L2", ""},
        {"circles too far apart", "C1X0Y0R1\nC2X9Y0R1\nP1C1C2", "Line 3: Circles not Intersecting >> P1C1C2", ""},
        {"open bracket", "P1X(3+4Y1", "Line 1: Bad Input >> P1X(3+4Y1", ""},
        {"DO0 is no loop", "DO0", "Line 1: Bad Input >> DO0", ""},
        {"missing file", "LOAD NOFILE.SHP", "Line 1: File not found >> NOFILE.SHP", ""},
        {"INPUT without a number", "INPUT \"Width\"", "Line 1: Number Outside Range >> INPUT\"WIDTH\"", ""},
        {"division by zero", "V1=0\nP1X(5/(V1))Y0", "", "Number: 11  Division by zero >> P1X(5/ 0)Y0\nLine 2"},
        {"variable beyond the table", "V101=1", "", "Number: 9  Subscript out of range >> V101=1\nLine 1"},
        {"bracket variable beyond the table", "P1X(V900)Y0", "", "Number: 9  Subscript out of range >> P1X(V900)Y0\nLine 1"},
    };
    for (const auto& c : cases) {
        Harness h;
        // Two lines are added that must not be reached. Had the macro gone on after the error,
        // point 9 would be defined and END would give HandOver instead of Returned.
        EXPECT_EQ(h.Run(std::string(c.macro) + "\nP9X1Y1\nEND"), RunEnd::Returned) << c.what;
        EXPECT_FALSE(h.state.Elements.PointDefined(9)) << c.what << ": the macro stops";
        // Each case fills one of the two texts. The first character of an empty text is the
        // closing zero, which counts as false and skips that check.
        if (*c.label) EXPECT_EQ(h.host.Last(), c.label) << c.what;
        if (*c.box) {
            ASSERT_EQ(h.ui.messages.size(), 1u) << c.what;
            EXPECT_EQ(h.ui.messages[0].text, c.box) << c.what;
            EXPECT_EQ(h.ui.messages[0].title, "Unexpected Error") << c.what;
        }
    }
}

// A macro with no command in it says so above the Command Input box that follows; one with
// a command, or a geometry file, says nothing of the kind.
TEST(Interpreter, AnEmptyMacroSaysSo) {
    const struct {
        const char* name;
        const char* bytes;
        const char* said;
    } cases[] = {
        {"EMPTY.SHP", "", "The macro holds no commands >> EMPTY.SHP"},
        {"BLANK.SHP", "\r\n  \t\r\n\r\n", "The macro holds no commands >> BLANK.SHP"},
        {"ONE.SHP", "P1X1Y1\r\n", ""},
        {"EMPTY.GEO", "", "Finished Load"},
    };
    for (const auto& c : cases) {
        Harness h;
        // The bytes are written directly because Harness::Run adds a CR LF to whatever it gets, so
        // an empty macro would become a file of one blank line.
        h.folder.Write(c.name, c.bytes);
        EXPECT_EQ(h.interpreter.RunCommand(std::string("LOAD ") + c.name), RunEnd::Returned) << c.name;
        const bool said = std::find(h.host.label1.begin(), h.host.label1.end(),
                                    "The macro holds no commands >> " + std::string(c.name)) != h.host.label1.end();
        // The first letter tells the cases apart: T starts the message about an empty macro, F
        // starts "Finished Load", and an empty text has neither.
        EXPECT_EQ(said, *c.said == 'T') << c.name;
        if (*c.said) EXPECT_EQ(h.host.Last(), c.said) << c.name;
        // A macro file ends in the Command Input box, hence one prompt, while loading a geometry
        // file asks nothing.
        EXPECT_EQ(h.ui.prompts.size(), std::string(c.name).find(".SHP") != std::string::npos ? 1u : 0u) << c.name;
    }
}

TEST(Interpreter, MoreItemsThanTheTableHoldsIsAnUnexpectedError) {
    std::string command = "P1";
    // Forty pairs make 80 items after P1. The overflow is reported under the same number 9 as a
    // variable beyond its table, with the long command repeated whole.
    for (int n = 0; n < 40; ++n) command += "X1Y1";
    Harness h;
    EXPECT_EQ(h.Run(command), RunEnd::Returned);
    ASSERT_EQ(h.ui.messages.size(), 1u);
    EXPECT_EQ(h.ui.messages[0].text, "Number: 9  Subscript out of range >> " + command + "\nLine 1");
}

TEST(Interpreter, LoopBodyOfMoreThanFiftyLinesIsAnUnexpectedError) {
    std::string macro = "DO2\n";
    for (int n = 1; n <= 51; ++n) macro += "V1=" + std::to_string(n) + "\n";
    macro += "ENDDO";
    Harness h;
    EXPECT_EQ(h.Run(macro), RunEnd::Returned);
    ASSERT_EQ(h.ui.messages.size(), 1u);
    EXPECT_EQ(h.ui.messages[0].title, "Unexpected Error");
    EXPECT_NE(h.ui.messages[0].text.find("Line 52"), std::string::npos) << h.ui.messages[0].text;
}

TEST(Interpreter, MacrosAreFoundBelowTheProgramFolderOnly) {
    Harness h;
    ASSERT_TRUE(QDir(QString::fromStdString(h.folder.Path())).mkdir("Parts"));
    h.folder.Write("Parts/box.shp", "P1X1Y1\r\n");
    // The typed name differs from the file in its capitals and uses a backslash, and still finds
    // Parts/box.shp.
    h.Typed({"LOAD PARTS\\BOX.SHP"});
    EXPECT_TRUE(h.state.Elements.PointDefined(1)) << h.host.Last();
    Harness absolute;
    absolute.folder.Write("BOX.SHP", "P1X1Y1\r\n");
    // The full path is refused although it names a file that lies in the program folder. This
    // holds for macros; the output tests load .DOC and .GEO files by their full path.
    absolute.Typed({"LOAD " + absolute.folder.Path() + "BOX.SHP"});
    EXPECT_FALSE(absolute.state.Elements.PointDefined(1));
    EXPECT_NE(absolute.host.Last().find("File not found"), std::string::npos);
}

TEST(Interpreter, FormAnswersBecomeAssignments) {
    Harness h;
    const std::string macro = "INPUT1 \"Width\"\nINPUT2 \"Height\"\nP1X(V1)Y(V2)";
    // The scan sets the number of rows and their prompts, so it comes before the answers are
    // filled in. The blank before each prompt text is part of what it stores.
    ScanPrompts(h.state, macro);
    ASSERT_EQ(h.state.InputCount, 2);
    EXPECT_EQ(h.state.Prompts[0], " Width");
    EXPECT_EQ(h.state.Prompts[1], " Height");
    h.state.Answers = {"30", "(2*10)"};
    h.state.UseFormAnswers = true;
    h.Run(macro);
    EXPECT_EQ(h.P(1)[0], 30);
    EXPECT_EQ(h.P(1)[1], 20);
    // Each answer is recorded as an assignment right after its INPUT line, as the text that was
    // typed: V2=(2*10), not 20. The bracket is worked out when that assignment runs.
    EXPECT_EQ(h.folder.Read("SHAPE.GEO"), "INPUT1 \"Width\"\r\nV1=30\r\nINPUT2 \"Height\"\r\nV2=(2*10)\r\nP1X(V1)Y(V2)\r\n");
}

TEST(Interpreter, PromptScanRows) {
    ShapeState s;
    // A line without quotes keeps its row hidden but takes its place; a comment naming
    // INPUT in capitals counts too.
    ScanPrompts(s, "INPUT3\r\n' the INPUT lines\r\nINPUT3 \"Again\"\r\nP1X0Y0\r\n");
    // Three rows come from two INPUT commands and one comment. Rows 0 and 2 both belong to
    // variable 3, so a variable number does not identify a row.
    ASSERT_EQ(s.InputCount, 3);
    EXPECT_FALSE(s.PromptShown[0]);
    EXPECT_TRUE(s.PromptShown[2]);
    EXPECT_EQ(s.InputVarNumbers[0], 3);
    EXPECT_EQ(s.InputVarNumbers[2], 3);
    s.Answers[2] = "kept";
    ScanPrompts(s, "INPUT1 \"Only\"\r\n");
    EXPECT_EQ(s.InputCount, 1);
    // A shorter macro lowers InputCount but leaves the later answers in place, so the count, not
    // the length of Answers, tells how many rows are in use.
    EXPECT_EQ(s.Answers[2], "kept");
}

TEST(Interpreter, CommandLineMacroPassesInputsOver) {
    Harness h;
    h.state.CommandLineMacro = "T.SHP";
    h.state.UseFormAnswers = true;
    h.state.Variables[1] = 7;
    h.Run("INPUT1 \"Width\"\nP1X(V1)Y0");
    // The 7 was put into V1 before the run, and INPUT1 leaves it alone because the macro carries
    // the name given on the command line.
    EXPECT_EQ(h.P(1)[0], 7);
    ASSERT_EQ(h.ui.prompts.size(), 1u);  // only the Command Input box at the end
    EXPECT_EQ(h.ui.prompts[0], "\n\n\n\n\n\n\n\n\n(MM) Command");
}

TEST(Interpreter, InputAsksAndTestAsksAgain) {
    Harness h;
    h.ui.inputs = {"0", "5"};
    h.Run("INPUT1 \"Width\"\nTEST1 \"Must be above 0\"\nP1X(V1)Y0");
    ASSERT_EQ(h.ui.prompts.size(), 3u);  // the two INPUT boxes, then the Command Input box
    // A first asking has nine line breaks above the prompt. Asking again has six, then the reason,
    // an empty line and the prompt, so the prompt stays the last line of the text.
    EXPECT_EQ(h.ui.prompts[0], "\n\n\n\n\n\n\n\n\nWidth");
    EXPECT_EQ(h.ui.prompts[1], "\n\n\n\n\n\nMust be above 0\n\nWidth");
    EXPECT_EQ(h.P(1)[0], 5);

    Harness cleared;  // the second box offers "Exit"; an emptied answer ends the program
    cleared.ui.inputs = {"0", ""};
    EXPECT_EQ(cleared.Run("INPUT1 \"Width\"\nTEST1 \"Must be above 0\"\nP1X(V1)Y0"), RunEnd::EndProgram);

    Harness handed;
    handed.ui.inputs = {"exit"};
    // The macro holds no END, so the hand-over can come only from the word typed into the box.
    EXPECT_EQ(handed.Run("INPUT1 \"Width\"\nP1X1Y1"), RunEnd::HandOver);
}


// Cancel gives up the run, never the program, and keeps what was typed: in a first box, and
// in the box that asks again after a TEST, which offers "Exit".
TEST(Interpreter, CancelInAnInputBoxEndsTheRunOnly) {
    const std::string macro = "INPUT1 \"A\"\nINPUT2 \"B\"\nTEST2 \"Above 0\"\nP1X(V1)Y(V2)\nMOVE P1";
    // An empty optional is Cancel, unlike an empty string, which is an emptied answer and ends the
    // program. The first list cancels the first asking for B; the second answers -1, fails TEST2
    // and cancels the box that asks again.
    for (const auto& typed : {std::vector<std::optional<std::string>>{"3", std::nullopt},
                              std::vector<std::optional<std::string>>{"3", "-1", std::nullopt}}) {
        Harness h;
        h.ui.inputs.assign(typed.begin(), typed.end());
        EXPECT_EQ(h.Run(macro), RunEnd::Cancelled) << typed.size();
        ASSERT_FALSE(h.state.Answers.empty());
        EXPECT_EQ(h.state.Answers[0], "3");
        EXPECT_EQ(h.state.Variables[1], 3);
        EXPECT_FALSE(h.state.Elements.PointDefined(1));
        EXPECT_FALSE(h.state.MacroOpen);
        EXPECT_EQ(h.ui.prompts.size(), typed.size()) << "no Command Input box after Cancel";
        // The next run starts afresh and goes through.
        h.ui.inputs = {"3", "4", "Exit"};
        // The same state is used again, so anything the cancelled run left behind would show. The
        // third input, Exit, answers the Command Input box, which appears because the macro has no
        // END.
        EXPECT_EQ(h.Run(macro), RunEnd::Returned);
        EXPECT_EQ(h.Shape(), "LINE    0.0,0.0,0.0,3.0,4.0,0.0, 12,1,1\r\n");
    }
}

TEST(Interpreter, AnswersTypedIntoBoxesAreKeptRowByRow) {
    // Each box answer fills its own row, offered next time; a corrected one replaces its row
    // and the window's answers after it still go to their own variables.
    Harness h;
    h.ui.inputs = {"3", "-1", "4"};
    h.Run("INPUT1 \"A\"\nINPUT2 \"B\"\nTEST2 \"Above 0\"\nP1X(V1)Y(V2)");
    // There are two entries, not three: the refused -1 and its correction 4 belong to the same
    // row.
    EXPECT_EQ(h.state.Answers, (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(h.P(1)[0], 3);
    EXPECT_EQ(h.P(1)[1], 4);

    Harness form;
    const std::string macro = "INPUT1 \"A\"\nTEST1 \"Above 0\"\nINPUT2 \"B\"\nINPUT3 \"C\"\nP1X(V2)Y(V3)";
    ScanPrompts(form.state, macro);
    form.state.Answers = {"0", "20", "30"};
    form.state.UseFormAnswers = true;
    // The form's 0 fails TEST1, so the 10 is taken from a box. The form then goes on at its second
    // row, giving V2=20 and V3=30; the correction must not shift these answers by one variable.
    form.ui.inputs = {"10"};
    form.Run(macro);
    EXPECT_EQ(form.state.Variables[1], 10);
    EXPECT_EQ(form.P(1)[0], 20);
    EXPECT_EQ(form.P(1)[1], 30);
}

}  // namespace
}  // namespace shape
