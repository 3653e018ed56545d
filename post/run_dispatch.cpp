// Record dispatch: what each toolpath record code does, and the per-code macros.
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "post/post_run.h"

#include <cmath>

namespace post {

// ValueCount is set before ReadValues runs and keeps the count afterwards; StartRecord copies that
// many values.
void PostRun::ReadCount(int count) {
    ValueCount = count;
    ReadValues();
}

// Slot 1 of a letter is its previous value, slot 2 its current one. The caller sets NewX, NewY and
// NewZ first. AccumulateMove must run between the two steps, while the start is in PrevX, PrevY
// and PrevZ and the end still in the New values. Going from X 10 to 25, PrevX and slot 1 get 10,
// then slot 2 gets 25.
void PostRun::TrackMove() {
    for (int letter : {X, Y, Z}) Var(letter, 1) = Var(letter, 2);
    PrevX = Var(X, 1);
    PrevY = Var(Y, 1);
    PrevZ = Var(Z, 1);
    AccumulateMove();
    Var(X, 2) = NewX;
    Var(Y, 2) = NewY;
    Var(Z, 2) = NewZ;
}

// Saves the record, takes the home point from values 14 to 16 and puts it over values 2 to 4,
// where a straight move has its end point. In a tool record value 4 is the tool number, so a
// caller that still needs it must restore the values first.
void PostRun::PrepareHomeMove() {
    for (int i = 1; i <= 18; ++i) dispatch_.SavedRecordValues[i] = RecordValues[i];
    HomeX = RecordValues[14];
    HomeY = RecordValues[15];
    HomeZ = RecordValues[16];
    ProgramNumber = static_cast<float>(RecordValues[1]);
    SetHomeValues();
}

void PostRun::SetHomeValues() {
    RecordValues[2] = HomeX;
    RecordValues[3] = HomeY;
    RecordValues[4] = HomeZ;
}

// Brings back the record as the latest PrepareHomeMove found it; each such call writes over the
// saved copy.
void PostRun::RestoreRecordValues() {
    for (int i = 1; i <= 18; ++i) RecordValues[i] = dispatch_.SavedRecordValues[i];
}

void PostRun::ExpandStandardFunction(int index) {
    Template = m.StandardFunctions[index];
    ExpandTemplate();
}

namespace {
// The codes whose record runs a code macro of the post (or its built-in stand-in).
bool IsMacroCode(int code) {
    switch (code) {
    case 20: case 21: case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37:
    case 60: case 61: case 62: case 66: case 70: case 71: case 72: case 91: case 98: case 99: return true;
    default: return false;
    }
}
}  // namespace

void PostRun::DispatchRecord() {
    // Macro codes leave before WireMode is cleared, so the b and e letters of a macro still follow
    // the mode of the last other record.
    if (IsMacroCode(RecordCode)) {
        MacroCode(RecordCode);
        return;
    }
    WireMode = false;
    switch (RecordCode) {
    case 0: case 1: case 9: StraightMoveRecord(); break;
    case 2: case 3: ArcRecord(); break;
    case 4: CompensationOffRecord(); break;
    case 5: SetupRecord(); break;
    case 6: case 7: case 8: MultiAxesRecord(); break;
    case 10: ToolChangeRecord(); break;
    case 11: StartRecord(); break;
    case 12: EndOperationRecord(); break;
    case 13: ExpandStandardFunction(12); break;  // "Start/End Ch"
    case 14: SameToolRecord(); break;
    case 15: CommentRecord(); break;
    case 18: ExpandStandardFunction(6); break;  // "Stop Point"
    case 80:
        ReadCount(1);
        RunCodeMacro();
        break;
    case 81: HoleCycleRecord(); break;
    default: break;  // a code without a meaning for the post does nothing
    }
}

// A rule tells how many values to read, which block flag to clear or set, and how many arguments
// the macro may ask for. Where the feed goes along it is argument 13: code 31 reads 8 values, then
// LastFeed is put into value 13.
void PostRun::MacroCode(int code) {
    struct Rule {
        int code, count;
        double DispatchState::*closes;  // flag cleared before
        double DispatchState::*opens;   // flag set after
        int args;
        bool feed;
    };
    static const Rule rules[] = {
        {20, 2, nullptr, nullptr, 2, false},
        {21, 3, nullptr, nullptr, 3, false},
        {30, 1, &DispatchState::BlockFlag31, nullptr, 13, true},
        {31, 8, nullptr, &DispatchState::BlockFlag31, 13, true},
        {32, 1, &DispatchState::BlockFlag33, nullptr, 13, true},
        {33, 12, nullptr, &DispatchState::BlockFlag33, 13, true},
        {34, 1, &DispatchState::BlockFlag35, nullptr, 13, true},
        {35, 10, nullptr, &DispatchState::BlockFlag35, 13, true},
        {36, 3, nullptr, &DispatchState::BlockFlag31, 3, false},
        {37, 1, &DispatchState::BlockFlag31, nullptr, 3, false},
        {60, 1, &DispatchState::BlockFlag61, nullptr, 13, true},
        {61, 8, nullptr, &DispatchState::BlockFlag61, 13, true},
        {62, 2, nullptr, nullptr, 2, false},
        {66, 7, nullptr, nullptr, 7, false},
        {70, 1, &DispatchState::BlockFlag71, nullptr, 13, true},
        {71, 8, nullptr, &DispatchState::BlockFlag71, 13, true},
        {72, 2, nullptr, nullptr, 2, false},
        {91, 1, nullptr, nullptr, 1, false},
        {98, 1, nullptr, nullptr, 1, false},
        {99, 1, nullptr, nullptr, 1, false},
    };
    const Rule* rule = nullptr;
    for (const Rule& r : rules)
        if (r.code == code) rule = &r;
    if (!rule) return;
    ReadCount(rule->count);
    // Cleared before the early returns below, so a closing code such as 30 ends its block even
    // when the post has no macro for it.
    if (rule->closes) dispatch_.*(rule->closes) = 0;
    if ((code == 98 || code == 99) && dispatch_.BlockFlag31 == 1.0) return;
    if (m.CodeMacros[code].empty()) {
        bool goOn = code == 91 || ((code == 31 || code == 36) && LatheMode == 0);
        if (!goOn) return;
    }
    if (rule->opens) dispatch_.*(rule->opens) = 1.0;
    dispatch_.MacroNumber = code;
    MacroArgCount = rule->args;
    if (rule->feed) RecordValues[13] = LastFeed;
    RunCodeMacro();
}

// Expands the macro that MacroNumber names, then works out its time formula. The caller sets
// MacroNumber, MacroArgCount and the record values first; for code 80 they are set here, with a
// single argument of 0.
void PostRun::RunCodeMacro() {
    if (RecordCode == 80) {
        MacroArgCount = 1;
        RecordValues[1] = 0;
        dispatch_.MacroNumber = 80;
    }
    // The number indexes CodeMacros and TimeMacros, so it is checked before either is touched.
    if (dispatch_.MacroNumber < 1 || dispatch_.MacroNumber > 99) ReportPostError(109, true);
    std::string macroText = m.CodeMacros[dispatch_.MacroNumber];
    if (macroText.empty()) {
        if (dispatch_.MacroNumber == 31 && LatheMode != 1.0) {
            macroText = "31:13(Thread!BMilling!BMacro!Bunavailable)!^";
            dispatch_.BlockFlag31 = 0;
        } else if (dispatch_.MacroNumber > 80 && dispatch_.MacroNumber < 90) {
            // Cycle 83 without a macro runs the text of 81 with a remark naming 83. The number
            // becomes 81 only after the remark is built, and from then on also picks the time
            // formula of 81.
            macroText = m.CodeMacros[81] + "(Used!BG81,!BG" + platform::StrNumber(dispatch_.MacroNumber) + "!Bunavailable)!^";
            dispatch_.MacroNumber = 81;
        } else if (dispatch_.MacroNumber == 91) {
            macroText = "91:01(Index!B" + platform::NumberForm(RecordValues[1]) + "!BRequired;!Bmacro!Bunavailable)!^";
        }
        if (macroText.empty()) return;
    }
    MacroValues.fill(0);
    for (int i = 1; i <= MacroArgCount && i <= 20; ++i) MacroValues[i] = RecordValues[i];
    // Only hole cycles place the tool: other macros leave the position as the moves left it.
    if (dispatch_.MacroNumber >= 81 && dispatch_.MacroNumber <= 89) {
        Var(X, 2) = MacroValues[2];
        Var(Y, 2) = MacroValues[3];
    }
    // The first five characters are a heading and are not written: of "91:01(Index" the output
    // starts at the bracket.
    Template = macroText.size() > 5 ? macroText.substr(5) : "";
    ExpandTemplate();
    const std::string& timeMacro = m.TimeMacros[dispatch_.MacroNumber];
    if (!timeMacro.empty()) {
        double result = ExpressionResult;
        bool comparison = false;
        // Evaluated after the text, starting from the ExpressionResult the macro left. The first
        // three characters of the formula are skipped. A comparison gives no new number, so
        // MacroTime then takes ExpressionResult as it stood.
        int error = evaluator_.Evaluate(timeMacro.size() > 3 ? timeMacro.substr(3) : "", result, comparison);
        if (error == 5 || error == 6) RaiseRunError(error);
        if (error) ReportPostError(error);
        if (!comparison) ExpressionResult = result;
        MacroTime = ExpressionResult;
    }
}

// Inside a block whose moves the post's macro writes, a move is followed, not written: the
// position, the distances and the time still follow the toolpath. endX, endY and endZ are
// where the record holds its end point.
void PostRun::TrackRecordMove(int endX, int endY, int endZ) {
    NewX = RecordValues[endX];
    NewY = RecordValues[endY];
    // A ZEnabled of 0 makes the Z end 0 whatever the record holds.
    NewZ = formatter_.ZEnabled * RecordValues[endZ];
    TrackMove();
}

void PostRun::StraightMoveRecord() {
    // Takes back the forced output that a hole cycle turned on.
    if (RecordCode == 0) ForceMoveOutput = 0;
    ReadCount(5);
    if (dispatch_.Suppressed()) TrackRecordMove(2, 3, 4);
    else LinearMove();
}

void PostRun::ArcRecord() {
    ReadCount(8);
    // An arc holds its end point in values 3, 4 and 7, a straight move in 2, 3 and 4.
    if (dispatch_.Suppressed()) TrackRecordMove(3, 4, 7);
    else ArcMove();
}

void PostRun::CompensationOffRecord() {
    ReadCount(1);
    CompValue = 40;
    ApplyCompensation();
}

// A post reads SetupValues as m01 to m30. This record fills 1 to 5, a tool record 6 to 23 and a
// start record 25 onwards, so the tool number, value 4 of a tool record, is m09.
void PostRun::SetupRecord() {
    ReadCount(5);
    for (int i = 1; i <= 5; ++i) SetupValues[i] = RecordValues[i];
}

void PostRun::MultiAxesRecord() {
    WireMode = true;
    if (TypeVariant < 2) {
        ExpandStandardFunction(6);  // "Stop Point": no values are read
        return;
    }
    ReadCount(8);
    const auto& v = RecordValues;
    // A feed of 0 or less changes nothing. A new one waits in PendingFeed until the next F letter
    // is written, which takes it and clears FeedPending.
    if (v[8] > 0) {
        PendingFeed = v[8];
        FeedPending = 1;
        LastFeed = v[8];
    }
    MultiAxesEnds();
    // The speed multiplies the feed below, so 0 is replaced first. A feed of 0.2 at speed 500
    // gives a TimeFeed of 100.
    if (SpindleSpeed == 0) SpindleSpeed = MinSpindleSpeed != 0 ? MinSpindleSpeed : 1;
    if (Var(S, 1) != SpindleSpeed) {
        Var(S, 1) = Var(S, 2);
        Var(S, 2) = SpindleSpeed;
    }
    TimeFeed = PendingFeed * SpindleSpeed;
    if (TimeFeed == 0) TimeFeed = PendingFeed;
    if (v[1] > 0) {
        CompValue = CInt(v[1]);
        ApplyCompensation();
    }
    SetMotionCode();
    ExpandStandardFunction(7);  // "Multi Axes"
}

// The ends of a multi-axes move: X, Y, Z and the wire's p, b, e take new values only where
// they moved at the precision they are written with.
void PostRun::MultiAxesEnds() {
    const auto& v = RecordValues;
    // Both sides are rounded before the test: at 3 places 10.0001 and 10.0004 are the same
    // position.
    auto eq = [](double a, double b, int places) { return RoundPlaces(a, places) == RoundPlaces(b, places); };
    if (!(eq(v[2], Var(X, 2), XDigits) && eq(v[3], Var(Y, 2), YDigits))) {
        for (int letter : {X, Y, Z}) Var(letter, 1) = Var(letter, 2);
        Var(X, 2) = v[2];
        Var(Y, 2) = v[3];
        Var(Z, 2) = v[4];
    }
    if (RecordCode == 6) {
        Var(p, 2) = v[4];
        Var(b, 2) = v[5];
        Var(e, 2) = v[6];
    }
    if (!(eq(v[5] - v[2], Var(b, 2), XDigits) && eq(v[6] - v[3], Var(e, 2), YDigits))) {
        for (int letter : {p, b, e}) Var(letter, 1) = Var(letter, 2);
        Var(p, 2) = v[7];
        Var(b, 2) = v[5];
        Var(e, 2) = v[6];
    }
}

void PostRun::ToolChangeRecord() {
    ++dispatch_.ToolChangeCount;
    ReadCount(18);
    if (TypeVariant == 2) ToolFlag = CInt(RecordValues[7]);
    for (int i = 1; i <= 18; ++i) SetupValues[5 + i] = RecordValues[i];
    // Another tool (or any tool of a wire machine) goes home first, to this record's home.
    if ((RecordValues[4] != dispatch_.CurrentTool && dispatch_.CurrentTool != 0) || WireMachine != 0) {
        // LinearMove runs under code 12, as at the end of an operation. The values must be
        // restored before CurrentTool is taken below, or value 4 would be the home Z instead of
        // the tool number.
        RecordCode = 12;
        PrepareHomeMove();
        LinearMove();
        RestoreRecordValues();
        RecordCode = 10;
    }
    dispatch_.CurrentTool = static_cast<float>(RecordValues[4]);
    ToolChangeSetup();
    ExpandStandardFunction(9);  // "Tool change"
    // Comes after the tool change text, which needs the record as read. Nothing restores it here,
    // so values 2 to 4 hold the home point when the record ends.
    PrepareHomeMove();
}

void PostRun::StartRecord() {
    ReadCount(TypeVariant == 2 ? 6 : 5);
    // Value 1 goes to entry 25 and value 6, read only for variant 2, to entry 30, the last one a
    // post can name.
    for (int i = 1; i <= static_cast<int>(ValueCount) && 24 + i <= 30; ++i) SetupValues[24 + i] = RecordValues[i];
    CompState = CInt(RecordValues[1]);
    Kerf = RecordValues[2];
    ToolpathType = static_cast<float>(RecordValues[5]);
    if (ToolpathType == 5) ToolpathType = 2;
    double type = std::fabs(ToolpathType);
    // A type of 0 on either side skips the check. The sign is ignored and 5 already counts as 2,
    // so toolpaths of type -2 and 5 both suit a post of type 2.
    if (type != PostType && PostType != 0 && ToolpathType != 0) {
        // The name of a type lies that many messages after PostProcessorIs; outside 0 to 72 it is
        // left empty.
        auto entry = [&](double k) {
            return (k >= 0 && k <= 72) ? Msg(TolpostText::PostProcessorIs + static_cast<int>(k)) : std::string();
        };
        std::string text = Msg(TolpostText::PostProcessorIs) + entry(PostType) + "\r\n" +
                           Msg(TolpostText::ToolpathCreatedAs) + entry(type);
        host_.Ui().MessageBox(text, Msg(TolpostText::TypeError), platform::MsgButtons::Ok, platform::MsgIcon::Critical);
        EndRun(RunStatus::Failed, Msg(TolpostText::TypeError));
    }
}

void PostRun::EndOperationRecord() {
    HomeDone = 0;
    ReadCount(18);
    // Compared before PrepareHomeMove, which puts the home Z over value 4. With the same tool no
    // home move is made and HomeDone stays 0.
    if (RecordValues[4] != dispatch_.CurrentTool) {
        HomeDone = 1;
        PrepareHomeMove();
        LinearMove();
    }
    if (CompState == 140 || CompState == 40) {
        // Compensation is off by state, but LastComp may still name a side. The state then becomes
        // 140 and the table gets the code of that side: 42 gives CompRightCode. After 40 only the
        // table changes.
        if (LastComp == 41) {
            CompState = 140;
            ModalCodeTable[4][2] = CompLeftCode;
        } else if (LastComp == 42) {
            CompState = 140;
            ModalCodeTable[4][2] = CompRightCode;
        } else if (LastComp == 40) {
            ModalCodeTable[4][2] = CompOffCode;
        }
    }
}

void PostRun::SameToolRecord() {
    if (dispatch_.ToolChangeCount == 0) {  // the first tool record of the run is a tool change
        // No values have been read yet, so ToolChangeRecord reads them itself, under its own code.
        RecordCode = 10;
        ToolChangeRecord();
        return;
    }
    ReadCount(18);
    for (int i = 1; i <= 18; ++i) SetupValues[5 + i] = RecordValues[i];
    ToolChangeSetup();
    // For variant 0 the setup is still brought up to date, but no text is written and the home
    // point stays as it was.
    if (TypeVariant != 0) {
        ExpandStandardFunction(11);  // "Null change"
        PrepareHomeMove();
    }
}

void PostRun::CommentRecord() {
    // Trimmed before the test, so that a comment with nothing left writes no line.
    TrimComment();
    if (!CommentText.empty()) ExpandStandardFunction(14);  // "Text Line"
}

void PostRun::HoleCycleRecord() {
    ForceMoveOutput = 1;
    ReadCount(12);
    // Value 1 counts the cycles from 81: 0 is macro 81, 2 is macro 83.
    const double type = RecordValues[1] + 81;
    // A cycle type from the toolpath must name a macro of the post's table.
    if (!(type >= 81 && type <= 99)) ReportPostError(109, true);
    dispatch_.MacroNumber = static_cast<int>(std::nearbyint(type));
    MacroArgCount = 13;
    // Set after the read, which covers only 12 values, so the macro finds the feed as argument 13.
    RecordValues[13] = LastFeed;
    RunCodeMacro();
}

}  // namespace post
