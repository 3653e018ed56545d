// Record dispatch: what each toolpath record code does, and the per-code macros.
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "post/post_run.h"

#include <cmath>

namespace post {

bool PostRun::Suppressed() const {
    return BlockFlag31 == 1.0 || BlockFlag33 == 1.0 || BlockFlag35 == 1.0 || BlockFlag61 == 1.0 || BlockFlag71 == 1.0;
}

void PostRun::ReadCount(int count) {
    ValueCount = count;
    ReadValues();
}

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

void PostRun::PrepareHomeMove() {
    for (int i = 1; i <= 18; ++i) SavedRecordValues[i] = RecordValues[i];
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

void PostRun::RestoreRecordValues() {
    for (int i = 1; i <= 18; ++i) RecordValues[i] = SavedRecordValues[i];
}

void PostRun::DispatchRecord() {
    switch (RecordCode) {
    case 20: case 21: case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37:
    case 60: case 61: case 62: case 66: case 70: case 71: case 72: case 91: case 98: case 99:
        MacroCode(RecordCode);
        return;
    default: break;
    }
    WireMode = false;
    switch (RecordCode) {
    case 0: case 1: case 9:
        if (RecordCode == 0) ForceMoveOutput = 0;
        ReadCount(5);
        if (!Suppressed()) {
            LinearMove();
        } else {
            NewX = RecordValues[2];
            NewY = RecordValues[3];
            NewZ = formatter_.ZEnabled * RecordValues[4];
            TrackMove();
        }
        break;
    case 2: case 3:
        ReadCount(8);
        if (!Suppressed()) {
            ArcMove();
        } else {
            NewX = RecordValues[3];
            NewY = RecordValues[4];
            NewZ = formatter_.ZEnabled * RecordValues[7];
            TrackMove();
        }
        break;
    case 4:
        ReadCount(1);
        CompValue = 40;
        ApplyCompensation();
        break;
    case 5:
        ReadCount(5);
        for (int i = 1; i <= 5; ++i) SetupValues[i] = RecordValues[i];
        break;
    case 6: case 7: case 8: {
        WireMode = true;
        if (TypeVariant < 2) {
            Template = m.StandardFunctions[6];
            ExpandTemplate();
            break;
        }
        ReadCount(8);
        auto& v = RecordValues;
        if (v[8] > 0) {
            PendingFeed = v[8];
            FeedPending = 1;
            LastFeed = v[8];
        }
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
        Template = m.StandardFunctions[7];
        ExpandTemplate();
        break;
    }
    case 10:
        ++ToolChangeCount;
        ReadCount(18);
        if (TypeVariant == 2) ToolFlag = CInt(RecordValues[7]);
        for (int i = 1; i <= 18; ++i) SetupValues[5 + i] = RecordValues[i];
        if ((RecordValues[4] != CurrentTool && CurrentTool != 0) || WireMachine != 0) {
            RecordCode = 12;
            PrepareHomeMove();
            LinearMove();
            RestoreRecordValues();
            RecordCode = 10;
        }
        CurrentTool = static_cast<float>(RecordValues[4]);
        ToolChangeSetup();
        Template = m.StandardFunctions[9];
        ExpandTemplate();
        PrepareHomeMove();
        break;
    case 11: StartRecord(); break;
    case 12:
        HomeDone = 0;
        ReadCount(18);
        if (RecordValues[4] != CurrentTool) {
            HomeDone = 1;
            PrepareHomeMove();
            LinearMove();
        }
        if (CompState == 140 || CompState == 40) {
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
        break;
    case 13:
        Template = m.StandardFunctions[12];
        ExpandTemplate();
        break;
    case 14:
        if (ToolChangeCount == 0) {
            RecordCode = 10;
            DispatchRecord();
            return;
        }
        ReadCount(18);
        for (int i = 1; i <= 18; ++i) SetupValues[5 + i] = RecordValues[i];
        ToolChangeSetup();
        if (TypeVariant != 0) {
            Template = m.StandardFunctions[11];
            ExpandTemplate();
            PrepareHomeMove();
        }
        break;
    case 15:
        TrimComment();
        if (!CommentText.empty()) {
            Template = m.StandardFunctions[14];
            ExpandTemplate();
        }
        break;
    case 18:
        Template = m.StandardFunctions[6];
        ExpandTemplate();
        break;
    case 80:
        ReadCount(1);
        RunCodeMacro();
        break;
    case 81:
        ForceMoveOutput = 1;
        ReadCount(12);
        {
            double type = RecordValues[1] + 81;
            // A cycle type from the toolpath must name a macro of the post's table.
            if (!(type >= 81 && type <= 99)) ReportPostError(109, true);
            MacroNumber = static_cast<int>(std::nearbyint(type));
        }
        MacroArgCount = 13;
        RecordValues[13] = LastFeed;
        RunCodeMacro();
        break;
    default: break;
    }
}

void PostRun::StartRecord() {
    ReadCount(TypeVariant == 2 ? 6 : 5);
    for (int i = 1; i <= static_cast<int>(ValueCount) && 24 + i <= 30; ++i) SetupValues[24 + i] = RecordValues[i];
    CompState = CInt(RecordValues[1]);
    Kerf = RecordValues[2];
    ToolpathType = static_cast<float>(RecordValues[5]);
    if (ToolpathType == 5) ToolpathType = 2;
    double type = std::fabs(ToolpathType);
    if (type != PostType && PostType != 0 && ToolpathType != 0) {
        auto entry = [&](double k) {
            return (k >= 0 && k <= 72) ? Msg(TolpostText::PostProcessorIs + static_cast<int>(k)) : std::string();
        };
        std::string text = Msg(TolpostText::PostProcessorIs) + entry(PostType) + "\r\n" +
                           Msg(TolpostText::ToolpathCreatedAs) + entry(type);
        host_.Ui().MessageBox(text, Msg(TolpostText::TypeError), platform::MsgButtons::Ok, platform::MsgIcon::Critical);
        EndRun(RunStatus::Failed, Msg(TolpostText::TypeError));
    }
}

void PostRun::MacroCode(int code) {
    struct Rule {
        int code, count;
        double PostRun::*closes;  // flag cleared before
        double PostRun::*opens;   // flag set after
        int args;
        bool feed;
    };
    static const Rule rules[] = {
        {20, 2, nullptr, nullptr, 2, false},
        {21, 3, nullptr, nullptr, 3, false},
        {30, 1, &PostRun::BlockFlag31, nullptr, 13, true},
        {31, 8, nullptr, &PostRun::BlockFlag31, 13, true},
        {32, 1, &PostRun::BlockFlag33, nullptr, 13, true},
        {33, 12, nullptr, &PostRun::BlockFlag33, 13, true},
        {34, 1, &PostRun::BlockFlag35, nullptr, 13, true},
        {35, 10, nullptr, &PostRun::BlockFlag35, 13, true},
        {36, 3, nullptr, &PostRun::BlockFlag31, 3, false},
        {37, 1, &PostRun::BlockFlag31, nullptr, 3, false},
        {60, 1, &PostRun::BlockFlag61, nullptr, 13, true},
        {61, 8, nullptr, &PostRun::BlockFlag61, 13, true},
        {62, 2, nullptr, nullptr, 2, false},
        {66, 7, nullptr, nullptr, 7, false},
        {70, 1, &PostRun::BlockFlag71, nullptr, 13, true},
        {71, 8, nullptr, &PostRun::BlockFlag71, 13, true},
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
    if (rule->closes) this->*(rule->closes) = 0;
    if ((code == 98 || code == 99) && BlockFlag31 == 1.0) return;
    if (m.CodeMacros[code].empty()) {
        bool goOn = code == 91 || ((code == 31 || code == 36) && LatheMode == 0);
        if (!goOn) return;
    }
    if (rule->opens) this->*(rule->opens) = 1.0;
    MacroNumber = code;
    MacroArgCount = rule->args;
    if (rule->feed) RecordValues[13] = LastFeed;
    RunCodeMacro();
}

void PostRun::RunCodeMacro() {
    if (RecordCode == 80) {
        MacroArgCount = 1;
        RecordValues[1] = 0;
        MacroNumber = 80;
    }
    if (MacroNumber < 1 || MacroNumber > 99) ReportPostError(109, true);
    std::string macroText = m.CodeMacros[MacroNumber];
    if (macroText.empty()) {
        if (MacroNumber == 31 && LatheMode != 1.0) {
            macroText = "31:13(Thread!BMilling!BMacro!Bunavailable)!^";
            BlockFlag31 = 0;
        } else if (MacroNumber > 80 && MacroNumber < 90) {
            macroText = m.CodeMacros[81] + "(Used!BG81,!BG" + platform::StrNumber(MacroNumber) + "!Bunavailable)!^";
            MacroNumber = 81;
        } else if (MacroNumber == 91) {
            macroText = "91:01(Index!B" + platform::NumberForm(RecordValues[1]) + "!BRequired;!Bmacro!Bunavailable)!^";
        }
        if (macroText.empty()) return;
    }
    MacroValues.fill(0);
    for (int i = 1; i <= MacroArgCount && i <= 20; ++i) MacroValues[i] = RecordValues[i];
    // Only hole cycles place the tool: other macros leave the position as the moves left it.
    if (MacroNumber >= 81 && MacroNumber <= 89) {
        Var(X, 2) = MacroValues[2];
        Var(Y, 2) = MacroValues[3];
    }
    Template = macroText.size() > 5 ? macroText.substr(5) : "";
    ExpandTemplate();
    const std::string& timeMacro = m.TimeMacros[MacroNumber];
    if (!timeMacro.empty()) {
        double result = ExpressionResult;
        bool comparison = false;
        int error = evaluator_.Evaluate(timeMacro.size() > 3 ? timeMacro.substr(3) : "", result, comparison);
        if (error == 5 || error == 6) RaiseRunError(error);
        if (error) ReportPostError(error);
        if (!comparison) ExpressionResult = result;
        MacroTime = ExpressionResult;
    }
}

}  // namespace post
