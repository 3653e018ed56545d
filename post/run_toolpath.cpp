// Reading the toolpath: lines, values, look-ahead, the tool pre-scan and the record loop.
#include "platform/number_format.h"
#include "platform/text8.h"
#include "post/post_run.h"

#include <cctype>
#include <cmath>
#include <string_view>

namespace post {

namespace {
// A code line begins with its number: a sign or a point may come first, or the "&H" and "&O"
// forms; blanks before it are allowed.
bool BeginsWithNumber(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos) return false;
    if (line[i] == '&') return i + 1 < line.size() && (std::toupper(static_cast<unsigned char>(line[i + 1])) == 'H' ||
                                                       std::toupper(static_cast<unsigned char>(line[i + 1])) == 'O');
    if (line[i] == '+' || line[i] == '-') ++i;
    if (i < line.size() && line[i] == '.') ++i;
    return i < line.size() && line[i] >= '0' && line[i] <= '9';
}

// A field of a data line is a decimal number as a whole, or one of the "&H" and "&O" forms.
// "nan", "1.2.3" or "12abc" read the general way would be 0 or 12: a move nobody wrote.
bool IsToolpathNumber(std::string_view field) {
    if (platform::IsNumberField(field)) return true;
    if (field.size() < 3 || field[0] != '&') return false;
    const char base = static_cast<char>(std::toupper(static_cast<unsigned char>(field[1])));
    if (base != 'H' && base != 'O') return false;
    for (char c : field.substr(2)) {
        const bool fits = base == 'H' ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : c >= '0' && c <= '7';
        if (!fits) return false;
    }
    return true;
}
}  // namespace

void PostRun::ReadLine() {
    LineExhausted = false;
    inputPos_ = 0;
    if (!toolpath_.ReadLine(InputLine)) ReportPostError(101, true);
    ++toolpathLine_;
    EndOfToolpath = toolpath_.AtEnd();
}

// A toolpath that is not one (a shortcut, another program's file, a damaged copy) is refused
// at its first fault, once, by its name and line: going on would read every later line as
// another record and blame the post for each of them.
void PostRun::ToolpathFault(const std::string& what) {
    RefuseToolpath("line " + std::to_string(toolpathLine_) + " " + what);
}

void PostRun::RefuseToolpath(const std::string& why) {
    const std::string text = "Toolpath [" + platform::PathInText(toolpathPath_) + "] cannot be read: " + why + ".";
    FlushDisplay();
    host_.Ui().MessageBox(text + "\r\nNo NC file was written.", "Toolpath Error", platform::MsgButtons::Ok,
                          platform::MsgIcon::Exclamation);
    discardOutput_ = true;
    EndRun(RunStatus::Failed, text);
}

// The code line of the next record, then its data line in InputLine. An empty line at the end
// of the file passes: it is the code line whose data line is missing ("Past End of File").
void PostRun::ReadRecordStart() {
    ExpectCode = true;
    ReadLine();
    if (!BeginsWithNumber(InputLine) && !(EndOfToolpath && InputLine.find_first_not_of(" \t\r\n") == std::string::npos))
        ToolpathFault("holds no record code");
    ParseValue();
    ReadLine();
}

// A field that is not a plain decimal (or is followed by more than a blank), read the general
// way; gives where the field ends.
size_t PostRun::GeneralField(size_t from, size_t end) {
    const char* s = InputLine.data();
    size_t p = from;
    while (p < end && s[p] != ' ') ++p;
    const std::string_view field(s + from, p - from);
    // The data lines of a compensation-off record and of the last feed's marker name the
    // record ("Comp.Off", "LastFeed"), as the suite writes them: no value stands there.
    const bool nameLine = !ExpectCode && (RecordCode == 4 || RecordCode == 99);
    if (!nameLine && !IsToolpathNumber(field)) ToolpathFault("holds no number where a value belongs (" + std::string(field) + ")");
    bool outOfRange = false;
    ParsedValue = FieldValue(s + from, p - from, &outOfRange);
    // Read as 0, such a number would send the torch to the origin of the plate.
    if (outOfRange) ToolpathFault("holds a number no coordinate can be (" + std::string(field) + ")");
    return p;
}

// The fields are taken in place: inputPos_ is where the unread part of InputLine begins.
void PostRun::ParseValue() {
    const char* s = InputLine.data();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t from = inputPos_, end = InputLine.size();
    while (from < end && blank(s[from])) ++from;
    while (end > from && blank(s[end - 1])) --end;
    // Most fields are plain decimals that end at a blank or with the line.
    const char* stop = s + from;
    double value = 0;
    size_t p;
    if (PlainDecimal(stop, s + end, value) && (stop == s + end || *stop == ' ')) {
        p = static_cast<size_t>(stop - s);
        ParsedValue = value;
    } else {
        p = GeneralField(from, end);
    }
    inputPos_ = p;
    if (p >= end) LineExhausted = true;
    if (ExpectCode) {
        ExpectCode = false;
        RecordCode = CInt(ParsedValue);
    }
}

void PostRun::ReadValues() {
    RecordValues.fill(0);
    int count = static_cast<int>(std::nearbyint(ValueCount));
    // The line's blanks at its end are found once, not once a field: a field ends at the last
    // character that is not one, or where the field begins when only blanks are left.
    const char* s = InputLine.data();
    const char* lineEnd = s + InputLine.size();
    while (lineEnd > s && (lineEnd[-1] == ' ' || lineEnd[-1] == '\t')) --lineEnd;
    const bool plainOnly = !ExpectCode;
    // Where the unread part begins, kept here and given to inputPos_ only for the general steps.
    const char* at = s + inputPos_;
    for (int i = 1; i <= count && i <= 20; ++i) {
        const char* from = at;
        while (from < lineEnd && (*from == ' ' || *from == '\t')) ++from;
        const char* stop = from;
        double value = 0;
        // A lone 0 before a blank, as most fields of a toolpath are, reads as PlainDecimal reads it.
        if (plainOnly && lineEnd - from >= 2 && from[0] == '0' && from[1] == ' ') {
            at = from + 1;
            ParsedValue = 0;
            RecordValues[static_cast<size_t>(i)] = 0;
            continue;
        }
        if (plainOnly && from < lineEnd && PlainDecimal(stop, lineEnd, value) && (stop == lineEnd || *stop == ' ')) {
            // What ParseValue makes of a plain decimal, without its general steps.
            at = stop;
            ParsedValue = value;
            if (stop != lineEnd) {
                RecordValues[static_cast<size_t>(i)] = value;
                continue;
            }
            LineExhausted = true;
        } else {
            inputPos_ = static_cast<size_t>(at - s);
            ParseValue();
            at = s + inputPos_;
        }
        if (LineExhausted && i != count) {
            if (RecordCode == 31 && i == 5) {
                ValueCount = 5;
                RecordValues[5] = ParsedValue;
                break;
            }
            InputLine.clear();
            inputPos_ = 0;
            ToolpathFault("holds too few values for a record " + std::to_string(RecordCode));
        }
        RecordValues[static_cast<size_t>(i)] = ParsedValue;
    }
    InputLine.clear();
    inputPos_ = 0;
    LineExhausted = false;
    if (RecordCode == 11) {
        StartMachineType = RecordValues[5];
        ArcPlane = 0;
        LatheMode = std::fabs(StartMachineType) == 1 ? 1.0 : 0.0;
        if (std::fabs(StartMachineType) == 3) WireMachine = 1.0;
    }
}

void PostRun::TrimComment() {
    // The byte-wise reading keeps the line end; it is not part of the comment.
    std::string text = InputLine;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    CommentText = platform::Trim(text);
}

void PostRun::Lookahead() {
    long long back = toolpath_.Position();
    std::string line;
    auto code = [&](const std::string& text) { return std::floor(platform::Val(text)); };
    if (toolpath_.ReadLine(line)) {
        UserVariables[95] = code(line);
        if (UserVariables[95] == 99) {
            toolpath_.ReadLine(line);
            if (toolpath_.ReadLine(line)) UserVariables[95] = code(line);
        }
        if (toolpath_.ReadLine(line)) {
            int k = 0;
            size_t blank;
            while ((blank = line.find(' ')) != std::string::npos && k < 30) {
                NextRecordValues[++k] = platform::Val(line.substr(0, blank));
                line.erase(0, blank + 1);
            }
            UserVariables[96] = k;
        }
    }
    toolpath_.Seek(back);
}

void PostRun::AskCancel(int messageEntry) {
    FlushDisplay();
    auto answer = host_.Ui().MessageBox(Msg(messageEntry), Msg(TolpostText::UserRequest), platform::MsgButtons::YesNo,
                                        platform::MsgIcon::Question);
    if (answer == platform::MsgAnswer::Yes) {
        if (state_.CancelRequest == 10) outcome_.exitProgram = true;
        state_.CancelRequest = 0;
        EndRun(RunStatus::Cancelled, Msg(TolpostText::CancelProcessing));
    }
    state_.CancelRequest = 0;
}

void PostRun::MainPass() {
    PreScanPass = 0;
    SpindleSpeedString = m.PostSettings[17];
    MaxSpindleSpeed = platform::Val(m.PostSettings[10]);
    size_t colon = m.PostSettings[10].find(':');
    MinSpindleSpeed = colon != std::string::npos ? platform::Val(m.PostSettings[10].substr(colon + 1))
                                                 : MaxSpindleSpeed / 3;
    EndOfToolpath = false;
    for (;;) {
        if (EndOfToolpath) {
            EndOfToolpathSteps();
            return;
        }
        if (state_.CancelRequest > 0) AskCancel(70);
        Guarded([&] {
            ReadRecordStart();
            if (OpcodeMode) Lookahead();
            DispatchRecord();
        });
    }
}

void PostRun::EndOfToolpathSteps() {
    Guarded([&] {
        Var(y, 2) = FeedDistance;
        if (!CountBytes) Var(x, 2) = RapidDistance;
        RecordValues[2] = HomeX;
        RecordValues[3] = HomeY;
        RecordValues[4] = HomeZ;
        LinearMove();
    });
    Guarded([&] {
        Template = m.StandardFunctions[13];
        ExpandTemplate();
    });
    Guarded([&] {
        if (RecordCode != 12) ReportPostError(101, true);
        if (HomeDone == 0) {
            PrepareHomeMove();
            LinearMove();
        }
    });
}

void PostRun::ToolPrescan() {
    toolpath_.Close();
    if (ToolingOnly) {
        m.StandardFunctions[8] = "Tool?[TA]/01!A009Radius?[rA]/02!A009Feed?[FA]/02!A009Spindle?[SA]/01!D!^";
        m.NumberFormats[1] = "7000NNNNNN(0):";
        m.NumberFormats[2] = "7311YNNNNN(0):";
    }
    Guarded([&] { OpenToolpath(toolpathPath_); });
    std::string path = toolpathPath_;
    size_t slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    base = base.substr(0, base.find('.'));
    host_.SetStatus(" " + Msg(TolpostText::ReadingToolDataFrom) + platform::PathInText(base) + "]");
    host_.ProcessEvents();
    const bool writeDefinitions = (!m.PostSettings[9].empty() && m.PostSettings[9][0] == 'Y') || ToolingOnly;
    EndOfToolpath = false;
    while (!EndOfToolpath) {
        Guarded([&] { ReadRecordStart(); });
        if (state_.CancelRequest > 0) AskCancel(70);
        Guarded([&] {
            if (RecordCode == 11) {
                ValueCount = TypeVariant == 2 ? 6 : 5;
                ReadValues();
                Kerf = RecordValues[2];
            } else if (RecordCode == 15) {
                TrimComment();
                if (!CommentText.empty()) CommentText = "\t(" + CommentText + ")";
            } else if (RecordCode == 10) {
                ValueCount = 18;
                ReadValues();
                if (ToolIndex >= 256) RaiseRunError(6, true);  // no room for another tool
                ToolIndex += 1;
                ToolList[static_cast<size_t>(ToolIndex)] = RecordValues[4];
                if (writeDefinitions) {
                    ToolChangeSetup();
                    Var(X, 2) = RecordValues[14];
                    Var(Y, 2) = RecordValues[15];
                    Var(Z, 2) = RecordValues[16];
                    Template = m.StandardFunctions[8];
                    if (TypeVariant == 2) ToolFlag = CInt(RecordValues[7]);
                    ExpandTemplate();
                }
            }
        });
        host_.ProcessEvents();
    }
    Guarded([&] {
        if (RecordCode != 12 && RecordCode != 91) ReportPostError(101, true);
    });
    toolpath_.Close();
    Guarded([&] { OpenToolpath(toolpathPath_); });
    for (int i = 1; i <= 20; ++i) VariableTable[i][1] = VariableTable[i][2] = 0;
    RecordCode = -1;
    Var(X, 2) = Var(Y, 2) = Var(Z, 2) = 0;
    host_.SetStatus("");
    host_.ProcessEvents();
}

}  // namespace post
