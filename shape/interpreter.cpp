/*
 * Runs commands typed by the user or read from a macro file. RunCommand resets the run and enters
 * MainLoop, which takes the next line from a loop being replayed, then from the open macro, then
 * from the pending first command or the Command box. Execute normalises a line, replaces its
 * brackets by numbers, splits it into items and lets Dispatch act on it; a positive code reports a
 * numbered error and a negative one an unknown command. The callers set plain_ before Execute,
 * because quoted texts and the transcript are taken from it. Stop and Fault leave from any depth
 * and are caught in RunCommand.
 */
#include "shape/interpreter.h"

#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text_lines.h"
#include "platform/whole_number.h"
#include "shape/constructions.h"
#include "shape/shape_messages.h"
#include "shape/shape_output.h"
#include "shape/shape_text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace shape {

namespace {

constexpr int EscapeKey = 27;
// Every this many replayed loop lines the loop count is shown and the window may act.
constexpr int LoopShowEvery = 17;
constexpr int BeepSound = 48;
const std::string ThreeLineFeeds = "\n\n\n";
const std::string SixLineFeeds = "\n\n\n\n\n\n";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// For a name ResolveName has already matched to the folders' spelling: a second look-up
// would only repeat the first, listing each folder it does not find the name in.
bool IsResolvedFile(const std::string& resolved) {
    std::error_code ec;
    return std::filesystem::is_regular_file(resolved, ec);
}

// A leading slash of either kind or a drive letter with a colon makes a name absolute.
bool IsAbsolute(const std::string& name) {
    return (!name.empty() && (name[0] == '/' || name[0] == '\\')) || (name.size() > 1 && name[1] == ':');
}

}  // namespace

void ScanPrompts(ShapeState& s, const std::string& bytes) {
    s.InputCount = 0;
    for (const std::string& line : platform::SplitLines(bytes)) {
        // Test counts its rows by this same search for INPUT anywhere in the line, so the two must
        // stay alike or a repeated question would land on another row.
        if (!Contains(line, "INPUT")) continue;
        // The window has room for so many rows; further INPUT lines find no row at run time.
        if (s.InputCount > MaxPromptRows) break;
        const size_t k = size_t(s.InputCount);
        const double value = platform::Val(line.size() > 5 ? line.substr(5) : "");
        // A number too large for an int becomes -1, which VariableIndex refuses when the
        // assignment is run.
        const int number = platform::RoundedWhole<int>(value).value_or(-1);
        // The tables only grow here, so answers typed earlier stay in their rows when a macro is
        // scanned again.
        if (s.InputVarNumbers.size() <= k) {
            s.InputVarNumbers.resize(k + 1);
            s.Answers.resize(k + 1);
            s.Prompts.resize(k + 1);
            s.PromptShown.resize(k + 1);
        }
        s.InputVarNumbers[k] = number;
        std::string prompt;
        s.PromptShown[k] = QuotedText(line, prompt);
        if (s.PromptShown[k]) s.Prompts[k] = " " + prompt;
        ++s.InputCount;
    }
}

RunEnd Interpreter::RunCommand(const std::string& command) {
    if (!s_.CommandLineMacro.empty()) host_.StartProgressTimer();
    firstCommand_ = command;
    // The command is not run at once: EndOfInput takes it when MainLoop finds no open macro to
    // read.
    firstPending_ = true;
    promptPad_ = SixLineFeeds;
    promptHeader_ = ThreeLineFeeds;
    boxDefault_.clear();
    answerIndex_ = 0;
    forcePrompt_ = false;
    s_.CurrentLayer = 1;
    // LoopState is 0 outside a loop, 2 while the lines after DO are collected and run for the
    // first time, and 1 while they are replayed.
    s_.LoopState = 0;
    s_.LoopRepeats = 0;
    s_.LoopPosition = 0;
    s_.LoopTicks = 0;
    s_.LoopLines.clear();
    loopLineNumbers_.clear();

    RunEnd end = RunEnd::Returned;
    try {
        MainLoop();
    } catch (const Stop& stop) {
        end = stop.end;
        // The half-read macro is dropped and the THEN part forgotten, so that the next run does
        // not carry on in the middle of this one.
        if (end == RunEnd::Cancelled) {
            CloseMacro();
            s_.InThenPart = false;
        }
    } catch (const Fault& fault) {
        std::string text = M(msg::Number) + " " + std::to_string(fault.number) + "  " + fault.description;
        if (!normal_.empty()) text += " >> " + normal_;
        // commandLine_ is 0 for a typed command, which has no macro line to name.
        if (commandLine_ > 0) text += "\n" + M(msg::Line) + " " + std::to_string(commandLine_);
        CloseMacro();
        ui_.MessageBox(text, M(msg::UnexpectedError), platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
    } catch (const std::exception& e) {
        // Anything else that goes wrong inside a run (memory) ends the run, not the program.
        CloseMacro();
        ui_.MessageBox(M(msg::Number) + " 51  " + e.what(), M(msg::UnexpectedError), platform::MsgButtons::Ok,
                       platform::MsgIcon::Exclamation);
    }
    // A run can end by an exception in the middle of a loop, so the loop is cleared here for each
    // way out.
    s_.LoopState = 0;
    s_.LoopRepeats = 0;
    if (end != RunEnd::HandOver) {
        // Kept current for a look at them, not synced: a run ends often, and under disk load
        // a sync can take seconds. The hand-over syncs what it hands over.
        std::string error;
        if (!WriteOutputFiles(s_, error))
            ui_.MessageBox(error, M(msg::UnexpectedError), platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
    }
    return end;
}

void Interpreter::MainLoop() {
    for (;;) {
        // Replaying comes before reading, so the macro stays at the line after ENDDO until the
        // passes are used up.
        if (s_.LoopState == 1 && s_.LoopRepeats > 0) {
            if (s_.LoopPosition < static_cast<int>(s_.LoopLines.size())) {
                const size_t k = size_t(s_.LoopPosition++);
                const std::string line = s_.LoopLines[k];
                // The number kept with the line, so that an error in a later pass names the macro
                // line it came from.
                commandLine_ = loopLineNumbers_[k];
                // Ticks count replayed lines over all passes of the loop, so the count is shown at
                // 17, 34 and so on.
                if (++s_.LoopTicks % LoopShowEvery == 0) {
                    const std::string text = M(msg::Loop) + platform::StrNumber(s_.LoopTicks);
                    host_.SetLabel2(text);
                    host_.SetProgress(text);
                    if (!s_.CommandLineMacro.empty()) host_.ShowProgressWindow();
                    YieldEvents();
                    // Esc drops the remaining passes and the macro; the line in hand is still run
                    // below.
                    if (s_.LastKey == EscapeKey) {
                        s_.LastKey = 0;
                        s_.LoopRepeats = 0;
                        s_.LoopState = 0;
                        CloseMacro();
                    }
                }
                plain_ = MakePlainLine(line);
                Execute(line);
                continue;
            }
            // The end of one pass. An empty loop comes straight here each time and so still runs
            // out.
            --s_.LoopRepeats;
            s_.LoopPosition = 0;
            continue;
        }
        // No passes are left, so reading goes on behind ENDDO. DO1 comes here at once, its only
        // pass having run while it was collected.
        if (s_.LoopState == 1) {
            s_.LoopState = 0;
            s_.LoopTicks = 0;
        }
        // True means that one command was run. False means that the macro has run out and is
        // closed, and the input falls to EndOfInput.
        if (s_.MacroOpen && ReadAndExecute()) continue;
        items_.clear();
        if (!EndOfInput()) return;
    }
}

bool Interpreter::NextLine(std::string& line) {
    // LineNo is the index of the next line to read, and so also the number, counted from 1, of the
    // line just read.
    if (!s_.MacroOpen || s_.LineNo >= static_cast<int>(s_.MacroLines.size())) return false;
    line = s_.MacroLines[size_t(s_.LineNo++)];
    return true;
}

bool Interpreter::ReadAndExecute() {
    for (;;) {
        std::string line;
        if (!NextLine(line)) {
            CloseMacro();
            plain_.clear();
            normal_.clear();
            return false;
        }
        // Label lines only mark where a GOTO lands.
        if (Contains(line, ":") && !Contains(line, "\"")) continue;
        // While a data file is loaded its records are rewritten as construction commands; false
        // drops the record.
        if ((s_.DocLoad || s_.GeoLoad) && !ConvertLoadedLine(line)) continue;
        plain_ = MakePlainLine(line);
        const std::string up = Upper(plain_);
        // Reaching ELSE inside the THEN part means that the branch taken is finished, so the other
        // one is read past. Nesting is not counted: the first ENDIF ends the skip.
        if (up == "ELSE" && s_.InThenPart) {
            std::string skipped;
            while (NextLine(skipped) && Upper(WithoutBlanks(skipped)) != "ENDIF") {
            }
            s_.InThenPart = false;
            continue;
        }
        if (StartsWith(up, "IF")) {
            IfStatement();
            continue;
        }
        if (up.empty() || up == "ENDIF" || StartsWith(up, "NOTE")) continue;
        // An apostrophe starts a remark. Without one the whole line is taken.
        std::string command = line.substr(0, line.find('\''));
        ReplaceEvery(command, '\t', ' ');
        commandLine_ = s_.LineNo;
        // ENDDO must not be stored: replaying it would set the position back to the start of the
        // loop, and the pass would never end. IF, ELSE and label lines are dealt with before this
        // point, so a replay repeats the branch taken in the first pass.
        if (s_.LoopState == 2 && !StartsWith(Upper(WithoutBlanks(command)), "ENDDO")) {
            if (static_cast<int>(s_.LoopLines.size()) >= MaxLoopLines) throw Fault{9, "Subscript out of range"};
            s_.LoopLines.push_back(command);
            // Kept in step with LoopLines, since MainLoop reads both with one index.
            loopLineNumbers_.push_back(s_.LineNo);
        }
        Execute(command);
        return true;
    }
}

void Interpreter::IfStatement() {
    commandLine_ = s_.LineNo;
    // Both sides are numbers of variables, not values: IF3>4 compares V3 with V4, and # stands for
    // unequal.
    const double left = s_.Variables[size_t(VariableIndex(platform::Val(plain_.substr(2))))];
    bool holds = false;
    for (char op : std::string("#=><")) {
        const size_t at = plain_.find(op);
        if (at == std::string::npos) continue;
        const double right = s_.Variables[size_t(VariableIndex(platform::Val(plain_.substr(at + 1))))];
        holds = holds || (op == '#' && left != right) || (op == '=' && left == right) || (op == '>' && left > right) ||
                (op == '<' && left < right);
    }
    if (holds) {
        // Tells ReadAndExecute that the next ELSE ends this branch.
        s_.InThenPart = true;
        return;
    }
    std::string skipped;
    // Only an ELSE line stops this skip, so an IF needs one even when there is nothing to do in
    // it; otherwise the rest of the macro is read past.
    while (NextLine(skipped) && Upper(WithoutBlanks(skipped)) != "ELSE") {
    }
}

bool Interpreter::ConvertLoadedLine(std::string& line) {
    auto nextFree = [&](int& pointer, int max, bool (ElementTables::*defined)(int) const) {
        while (pointer <= max && (s_.Elements.*defined)(pointer)) ++pointer;
        return pointer <= max ? pointer : -1;
    };
    if (s_.DocLoad) {
        if (platform::Trim(line).empty()) return false;
        std::string t = line;
        // Blanks, tabs and axis letters become commas, and runs of commas shrink to one: "X10 Y20
        // Z5" turns into ",10,20,5", and "10 20 5" reaches the same form with the comma put in
        // front.
        for (char c : std::string(" \tXYZ")) ReplaceEvery(t, c, ',');
        std::string fields;
        for (char c : t)
            if (!(c == ',' && !fields.empty() && fields.back() == ',')) fields += c;
        if (fields.empty() || fields[0] != ',') fields = "," + fields;
        double xyz[3] = {0, 0, 0};
        size_t at = 0;
        for (double& v : xyz) {
            // Coordinates missing at the end of a record stay 0.
            if (at == std::string::npos) break;
            v = platform::Val(fields.substr(at + 1, fields.find(',', at + 1) - at - 1));
            at = fields.find(',', at + 1);
        }
        const int n = nextFree(s_.PointLoadPointer, MaxPoint, &ElementTables::PointDefined);
        // The point table is full, so the load ends here with the points it has.
        if (n < 0) {
            CloseMacro();
            return false;
        }
        // V0 takes the number of the first point, for as long as V100 is 0, and V100 the running
        // count. EndOfInput shows both when the load is done.
        if (s_.Variables[100] == 0) s_.Variables[0] = n;
        s_.Variables[100] = ++s_.LoadedPointCount;
        WritePointRecord(s_, xyz[0], xyz[1], xyz[2]);
        line = "P" + std::to_string(n) + "X" + platform::NumberForm(xyz[0]) + "Y" + platform::NumberForm(xyz[1]);
        return true;
    }
    auto starts = [&](const char* keyword) { return StartsWith(Upper(WithoutBlanks(line)), keyword); };
    // Each header line is replaced by the line after it. The test looks at the new line each time,
    // so headers that follow one another in this order are passed in one go.
    for (const char* header : {"WINDOW", "ELEMENTS", "LAYER", "CHAIN"})
        if (starts(header) && !NextLine(line)) return false;
    if (starts("DIM") || starts("TEXT")) return false;
    const std::string u = Upper(WithoutBlanks(line));
    const char* kinds[] = {"POINT", "LINE", "ARC"};
    for (int kind = 0; kind < 3; ++kind) {
        const std::string keyword = kinds[kind];
        if (!StartsWith(u, keyword)) continue;
        std::vector<std::string> f;
        std::string rest = u.substr(keyword.size());
        size_t at = 0;
        while (f.size() < 13) {
            const size_t comma = rest.find(',', at);
            // Each field is rewritten to the number format of FormatReal4, and reading stops after
            // 13 of them.
            f.push_back(FormatReal4(platform::Val(rest.substr(at, comma - at))));
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        // A short record is filled up so that f[3] and f[4] exist below.
        f.resize(std::max<size_t>(f.size(), 5), ".");
        int n;
        if (kind == 0) n = nextFree(s_.PointLoadPointer, MaxPoint, &ElementTables::PointDefined);
        else if (kind == 1) n = nextFree(s_.LineLoadPointer, MaxLine, &ElementTables::LineDefined);
        else n = nextFree(s_.CircleLoadPointer, MaxCircle, &ElementTables::CircleDefined);
        if (n < 0) {
            CloseMacro();
            return false;
        }
        const std::string num = std::to_string(n);
        // The third field, f[2], is left out. The results are the words PXY, LXYXY and CXYR, so an
        // ARC record becomes a full circle.
        if (kind == 0) line = "P" + num + "X" + f[0] + "Y" + f[1];
        else if (kind == 1) line = "L" + num + "X" + f[0] + "Y" + f[1] + "X" + f[3] + "Y" + f[4];
        else line = "C" + num + "X" + f[0] + "Y" + f[1] + "R" + f[3];
        return true;
    }
    return true;  // another record: run as it is, where it ends the load
}

bool Interpreter::EndOfInput() {
    // Runs the command given to RunCommand, once. If it was a LOAD, MainLoop finds the macro open
    // on its next turn.
    if (firstPending_) {
        firstPending_ = false;
        commandLine_ = 0;
        plain_ = MakePlainLine(firstCommand_);
        Execute(firstCommand_);
        return true;
    }
    // The end of a data file ends the run, where the end of a macro goes on to the Command box.
    if (s_.DocLoad) {
        s_.DocLoad = false;
        host_.SetLabel1(M(msg::LoadedPoints) + platform::StrNumber(s_.Variables[0]) + " -" +
                        platform::StrNumber(s_.Variables[100]));
        return false;
    }
    if (s_.GeoLoad) {
        host_.SetLabel1(M(msg::FinishedLoad));
        s_.GeoLoad = false;
        return false;
    }
    // Input treats this default as a sign that clearing the box means the end.
    boxDefault_ = "Exit";
    for (;;) {
        const auto answer =
            ui_.InputBox(promptPad_ + promptHeader_ + s_.UnitTag + " Command", M(msg::CommandInput), boxDefault_);
        // Cancel leaves the box as "Exit" does; only an empty OK asks again.
        if (!answer || *answer == "Exit") return false;
        if (answer->empty()) continue;
        std::string command = platform::Trim(*answer);
        if (command.empty()) continue;
        const std::string up = Upper(command);
        // A macro's name alone runs it; one already typed after LOAD keeps its one LOAD.
        if (up.size() >= 4 && up.compare(up.size() - 4, 4, ".SHP") == 0 && !StartsWith(up, "LOAD"))
            command = "LOAD " + command;
        commandLine_ = 0;
        plain_ = MakePlainLine(command);
        Execute(command);
        // Back to MainLoop after each command, because it may have opened a macro.
        return true;
    }
}

// Execute is entered again from within Dispatch and the error handlers, and each entry overwrites
// normal_ and items_. A caller must copy what it needs of them beforehand.
void Interpreter::Execute(std::string command) {
    normal_.clear();
    const bool isLoad = StartsWith(Upper(command), "LOAD");
    if (!isLoad) keyText_ = Upper(WithoutBlanks(command));
    else if (command.size() > 4 && command[4] == ' ') command.erase(4, 1);
    // A jump needs nothing further. When the label is not found the command goes on to Dispatch,
    // which knows no GOTO and answers with bad input.
    if (!isLoad && StartsWith(keyText_, "GOTO") && Goto(keyText_.substr(4) + ":")) return;
    Normalise(command, isLoad);
    if (int e = ReplaceBrackets()) {
        NumberedError(e);
        return;
    }
    if (!isLoad) normal_ = WithoutBlanks(normal_);
    SplitItems();
    const int code = Dispatch();
    if (code > 0) NumberedError(code);
    else if (code < 0) Unrecognised();
}

bool Interpreter::Goto(const std::string& label) {
    YieldEvents();
    // Esc stops a macro that jumps back for ever, as it stops a loop.
    if (s_.LastKey == EscapeKey) {
        s_.LastKey = 0;
        CloseMacro();
        return true;
    }
    std::string bytes;
    if (s_.MacroFile.empty() || !platform::ReadFileBytes(s_.MacroFile, bytes)) return false;
    // The file is read again because an earlier CloseMacro may have emptied the lines, and the
    // search has to start at the top to find labels on either side of the jump.
    s_.MacroLines = platform::SplitLines(bytes);
    s_.MacroOpen = true;
    s_.LineNo = 0;
    std::string line;
    while (NextLine(line)) {
        // GOTO NEXT looks for a line that is just "NEXT:", in capitals or not. Reading then goes
        // on with the line after it.
        if (Upper(platform::Trim(line)) == label) {
            // The jump may leave a THEN part, and an ELSE met later must not be taken as its end.
            s_.InThenPart = false;
            return true;
        }
    }
    CloseMacro();
    return false;
}

void Interpreter::Normalise(const std::string& command, bool isLoad) {
    normal_.reserve(command.size());
    for (char c : command) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // An assignment keeps its equals sign, which SplitItems turns into an item that carries
        // the value. Elsewhere the comma is passed over as a separator.
        if (c == '=' && !StartsWith(normal_, "V")) c = ',';
        if (c == ' ' && !isLoad) continue;
        normal_ += c;
    }
}

int Interpreter::ReplaceBrackets() {
    for (;;) {
        const size_t first = normal_.find('(');
        if (first == std::string::npos) return 0;
        // A bracket needs something in front of it to take the number, so one at the very start is
        // refused.
        if (first == 0) return err::BadInput;
        const size_t close = normal_.find(')', first);
        if (close == std::string::npos) return err::BadInput;
        // The first closing bracket and the last opening one before it enclose the innermost pair,
        // so each round works out one: R((2+3)*4) becomes R(5*4) and then R20.
        const size_t open = normal_.rfind('(', close);
        const std::string value = EvaluateBracket(normal_.substr(open + 1, close - open - 1));
        normal_.replace(open, close - open + 1, value);
    }
}

std::string Interpreter::EvaluateBracket(const std::string& content) {
    double value = 0;
    bool done = false;
    static const char* functions[] = {"SIN", "COS", "TAN", "ATN", "SQR", "INT", "EVEN"};
    for (const char* f : functions) {
        // The argument is a plain number by now, as inner brackets are worked out first: SIN30
        // gives 0.5.
        if (!StartsWith(content, f)) continue;
        const double x = platform::Val(content.substr(std::string(f).size()));
        const std::string name = f;
        double r;
        if (name == "SIN") r = std::sin(x * DegToRad);
        else if (name == "COS") r = std::cos(x * DegToRad);
        else if (name == "TAN") r = std::tan(x * DegToRad);
        else if (name == "ATN") r = std::atan(x) * 180 / Pi;
        else if (name == "SQR") {
            if (x < 0) throw Fault{5, "Invalid procedure call or argument"};
            r = std::sqrt(x);
        } else {
            r = std::floor(x);
            // EVEN rounds down and then up to the next even number: 5.3 gives 6 and 4.9 gives 4.
            if (name == "EVEN" && std::fmod(r, 2) != 0) r += 1;
        }
        // The result goes on as text, as it always has: its digits are what later steps see.
        std::string text = WithoutBlanks(platform::StrNumber(r));
        if (Contains(text, "E")) text = FormatReal4(r);
        value = platform::Val(text);
        done = true;
        break;
    }
    if (!done) {
        if (StartsWith(content, "ABS")) {
            std::string t = content.substr(3);
            if (!t.empty() && t[0] == '-') t.erase(0, 1);
            value = platform::Val(t);
        } else if (StartsWith(content, "V")) {
            // Only the variable's number is read here, so sums need an inner bracket: with V7 = 3,
            // X((V7)+1) becomes X(3+1) and then X4.
            value = s_.Variables[size_t(VariableIndex(platform::Val(content.substr(1))))];
        } else {
            // Looked for first, so that in 3*-2 the minus stays with the 2 and gives -6; the
            // search below would find the minus before the star.
            size_t at = content.find("*-");
            char op = '*';
            if (at == std::string::npos) {
                for (char c : std::string("+-*/")) {
                    // Starts at the second character, so that a leading sign stays part of the
                    // left number. One bracket holds one operation, and longer sums are nested.
                    at = content.find(c, 1);
                    if (at != std::string::npos) {
                        op = c;
                        break;
                    }
                }
            }
            value = platform::Val(content);
            if (at != std::string::npos) {
                const double right = platform::Val(content.substr(at + 1));
                switch (op) {
                case '+': value += right; break;
                case '-': value -= right; break;
                case '*': value *= right; break;
                default:
                    if (right == 0) throw Fault{11, "Division by zero"};
                    value /= right;
                }
            }
        }
    }
    if (!std::isfinite(value)) throw Fault{6, "Overflow"};
    std::string text = platform::StrNumber(value);
    // The E of an exponent would become an item of its own in SplitItems.
    if (Contains(text, "E")) text = FormatReal13(value);
    return text;
}

void Interpreter::SplitItems() {
    items_.clear();
    for (size_t i = 0; i < normal_.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(normal_[i]);
        // Digits, signs, points and commas sort below '=' and are passed over here, since the item
        // before them has read its own number.
        if (c < '=') continue;
        // A "T" right after a point of a path makes that point a POINT record.
        if (c == 'T' && !items_.empty() && items_.back().letter == "P" && i > 0 &&
            !std::isalpha(static_cast<unsigned char>(normal_[i - 1]))) {
            items_.back().pointRecord = true;
            continue;
        }
        Item item;
        item.letter = std::string(1, static_cast<char>(c));
        const size_t letterAt = i;
        // XI, YI and ZI are letters of two characters, and the number starts behind the I.
        if ((c == 'X' || c == 'Y' || c == 'Z') && i + 1 < normal_.size() && normal_[i + 1] == 'I') {
            item.letter += 'I';
            ++i;
        }
        item.value = platform::Val(normal_.substr(i + 1, 255));
        // A minus in front of the letter counts like one in front of the number: -C3 is read as C
        // with -3, which Load takes as the circle turned round.
        if (letterAt > 0 && normal_[letterAt - 1] == '-') item.value = -item.value;
        if (static_cast<int>(items_.size()) >= MaxItems) throw Fault{9, "Subscript out of range"};
        items_.push_back(item);
    }
}

int Interpreter::Dispatch() {
    const std::string& nc = normal_;
    auto first = [&](const char* letter) { return !items_.empty() && items_[0].letter == letter; };
    // Set only while MOVE or START runs its remainder through Execute, and then the items belong
    // to the path, whatever their letters would mean as a command.
    if (s_.PathMode > 0) {
        WalkPath(s_, items_);
        return 0;
    }
    if (nc.empty()) return 0;
    if (nc == "END" || nc == "EXIT") throw Stop{RunEnd::HandOver};
    if (StartsWith(nc, "NOTE")) return 0;
    // A DO without a positive number is no loop, and falls through to the bad input at the end.
    if (StartsWith(nc, "DO") && platform::Val(nc.substr(2)) > 0) {
        if (s_.LoopState != 0) {
            Beep();
            host_.SetLabel1(M(msg::CannotNestDo));
            return 0;
        }
        const auto n = platform::RoundedWhole<int16_t>(platform::Val(nc.substr(2)));
        if (!n) throw Fault{6, "Overflow"};
        s_.LoopLines.clear();
        loopLineNumbers_.clear();
        // One less than asked for, since the lines are run once while they are collected: DO3
        // leaves 2 passes to replay.
        s_.LoopRepeats = *n - 1;
        s_.LoopState = 2;
        return 0;
    }
    if (StartsWith(nc, "ENDDO")) {
        if (s_.LoopState != 0) {
            // Starts the replay from the first line; MainLoop does the rest.
            s_.LoopState = 1;
            s_.LoopPosition = 0;
        } else {
            Beep();
            host_.SetLabel1(M(msg::NotInLoop));
        }
        return 0;
    }
    if (StartsWith(nc, "LOAD")) return Load(Upper(nc.substr(4)));
    if (StartsWith(nc, "ERROR")) {
        std::string text;
        // Taken from plain_, as normal_ has lost the blanks and small letters of the message.
        if (!QuotedText(plain_, text)) return err::NeedQuotes;
        ReplaceEvery(text, '~', '\n');
        ui_.MessageBox(text, "Data Incorrect", platform::MsgButtons::Ok, platform::MsgIcon::Information);
        throw Stop{RunEnd::EndProgram};
    }
    if (StartsWith(nc, "INPUT")) return Input();
    if (StartsWith(nc, "COLOUR")) {
        const auto colour = platform::RoundedWhole<int16_t>(platform::Val(nc.substr(6)));
        if (!colour) throw Fault{6, "Overflow"};
        s_.PenColour = *colour;
        return 0;
    }
    if (StartsWith(nc, "LAYER")) {
        // Anything outside 0 to 9 is pulled to the nearer end, so LAYER12 means layer 9.
        s_.CurrentLayer = static_cast<int>(std::nearbyint(std::clamp(platform::Val(nc.substr(5)), 0.0, 9.0)));
        return 0;
    }
    if (StartsWith(nc, "TEST")) return Test();
    if (StartsWith(nc, "AXES")) {
        s_.PathMode = 0;
        return 0;
    }
    if (StartsWith(nc, "INCH")) {
        // Applies to coordinates and radii read from now on. Elements already stored are kept
        // multiplied and do not change.
        s_.UnitFactor = 25.4;
        s_.UnitTag = "(IN)";
        return 0;
    }
    if (StartsWith(nc, "MM")) {
        s_.UnitFactor = 1;
        s_.UnitTag = "(MM)";
        return 0;
    }
    if (StartsWith(nc, "MOVE") || StartsWith(nc, "START")) {
        WriteTranscript(s_, plain_);
        const bool move = StartsWith(nc, "MOVE");
        s_.BaseMode = s_.PathMode = move ? 2 : 1;
        // The mode is set first so that the inner Execute ends in WalkPath. It overwrites normal_,
        // which nc refers to, so nothing below may read nc.
        Execute(nc.substr(move ? 4 : 5));
        s_.PathMode = 0;
        return 0;
    }
    if (StartsWith(nc, "DELE")) return Dele();
    if (first("V")) return Contains(nc, "=") ? Assign() : -1;
    // The longer words have to be tested before the letters P, L and C further down, or PASS would
    // be taken for a point.
    if (StartsWith(nc, "PASS")) {
        WritePassLine(s_, nc.substr(4));
        return 0;
    }
    for (int mode = 0; mode < 3; ++mode) {
        static const char* swaps[] = {"SWAPXY", "SWAPXZ", "SWAPYZ"};
        if (!StartsWith(nc, swaps[mode])) continue;
        s_.PlaneMode = mode;
        s_.PlaneValue = platform::Val(nc.substr(6));
        return 0;
    }
    const std::string head = nc.substr(0, 4);
    // Tests the head inside the full word, so a shortened form such as Z or RED works too.
    if (Contains("ZOOM", head) || Contains("REDR", head)) {
        ShowElements();
        return 0;
    }
    if (first("P") || first("L") || first("C")) {
        // A lone element builds nothing. The negative code lets Unrecognised try it as a file
        // name.
        if (items_.size() < 2) return -1;
        const ConstructionOutcome o = Construct(s_, items_, s_.DocLoad, [&] {
            return ui_.MessageBox("Abort Processing?", M(err::PointsMakeALine), platform::MsgButtons::YesNo,
                                  platform::MsgIcon::Exclamation) == platform::MsgAnswer::Yes;
        });
        if (o.unrecognised) return -1;
        if (o.error) return o.error;
        // A construction may end with neither an error nor a new element, and then there is
        // nothing to show or write.
        if (o.stored) {
            host_.SetLabel1(o.label);
            WriteTranscript(s_, plain_);
        }
        return 0;
    }
    return err::BadInput;
}

std::string Interpreter::ResolveName(const std::string& name, bool shapeMacro) const {
    // Macros always lie in or below the program folder; other files are taken as named, a
    // relative name meaning the program folder, which is the program's current folder.
    if (shapeMacro || !IsAbsolute(name)) return platform::ResolvePath(s_.ProgramFolder + name);
    return platform::ResolvePath(name);
}

int Interpreter::Load(const std::string& name) {
    // A LOAD replaces the macro that contains it; there is no way back to the line after it.
    CloseMacro();
    const bool macro = Contains(name, ".SHP");
    const std::string path = ResolveName(name, macro);
    if (!macro) {
        // The ending decides how ReadAndExecute treats the lines: as geometry records, as points
        // or, with neither flag, as plain commands.
        s_.GeoLoad = Contains(name, ".GEO") || Contains(name, ".TLM");
        s_.DocLoad = Contains(name, ".DOC");
    }
    std::string bytes;
    if (name.empty() || !IsResolvedFile(path) || !platform::ReadFileBytes(path, bytes)) {
        s_.GeoLoad = s_.DocLoad = false;
        Beep();
        ReportLine(M(msg::FileNotFound) + " >> " + name);
        // The failure is reported here already, and a code would report it a second time. The run
        // goes on with the macro closed.
        return 0;
    }
    s_.MacroLines = platform::SplitLines(bytes);
    // A macro without a command would open the Command Input box with nothing said.
    if (macro && std::all_of(s_.MacroLines.begin(), s_.MacroLines.end(),
                             [](const std::string& line) { return WithoutBlanks(line).empty(); }))
        ReportLine(M(msg::EmptyMacro) + " >> " + name);
    // Kept after the macro is closed, because Goto and Test read the file again.
    s_.MacroFile = path;
    s_.MacroOpen = true;
    s_.LineNo = 0;
    return 0;
}

int Interpreter::Input() {
    WriteTranscript(s_, plain_);
    // Remembered for Test, which goes back to this line when the value fails.
    lastInputLine_ = plain_;
    lastInputLineNo_ = s_.LineNo;
    if (s_.UseFormAnswers && !forcePrompt_) {
        // A macro started from the command line asks nothing, so the variable keeps the value it
        // has.
        if (!s_.CommandLineMacro.empty()) return 0;
        if (answerIndex_ >= s_.InputCount || answerIndex_ >= static_cast<int>(s_.Answers.size()))
            throw Fault{9, "Subscript out of range"};
        const size_t k = size_t(answerIndex_++);
        // Handed on as an ordinary assignment, so that an answer may contain brackets: (2+3) for
        // variable 4 runs V4=(2+3) and stores 5.
        const std::string command = "V" + std::to_string(s_.InputVarNumbers[k]) + "=" + s_.Answers[k];
        plain_ = MakePlainLine(command);
        Execute(command);
        return 0;
    }
    const double n = platform::Val(normal_.substr(5));
    if (n == 0) return err::OutsideRange;
    const int variable = VariableIndex(n);
    std::string prompt;
    if (!QuotedText(plain_, prompt)) return err::NeedQuotes;
    // "Exit" is offered only after a TEST has failed or the Command box has been open, and only
    // then does an empty answer end the program.
    const std::string offered = boxDefault_ == "Exit" ? "Exit" : "";
    const auto answered = ui_.InputBox(promptPad_ + promptHeader_ + prompt, M(msg::VariableInput), offered);
    // Cancel gives up this run only: the program and every value typed so far stay, so that
    // the user can put one right and run again. An emptied "Exit" is the way to end.
    if (!answered) throw Stop{RunEnd::Cancelled};
    const std::string& answer = *answered;
    if (answer.empty() && offered == "Exit") throw Stop{RunEnd::EndProgram};
    // The message of a TEST stands above one question only.
    promptHeader_ = ThreeLineFeeds;
    boxDefault_.clear();
    host_.SetLabel2("");
    const std::string word = Upper(WithoutBlanks(answer));
    if (word == "END" || word == "EXIT") throw Stop{RunEnd::HandOver};
    // The same bound as in ScanPrompts, which makes rows 0 to MaxPromptRows.
    if (s_.CommandLineMacro.empty() && answerIndex_ <= MaxPromptRows) {
        const size_t k = size_t(answerIndex_);
        if (s_.Answers.size() <= k) s_.Answers.resize(k + 1);
        s_.Answers[k] = answer;
    }
    // The row is used up: the next INPUT takes the row after it, whether from the window or
    // asked again. Without this a value corrected after a TEST would be assigned once more
    // to the next INPUT's variable, and every later answer would land one row late.
    ++answerIndex_;
    const std::string command = "V" + std::to_string(variable) + "=" + answer;
    plain_ = MakePlainLine(command);
    Execute(command);
    return 0;
}

int Interpreter::Test() {
    const int n = VariableIndex(platform::Val(normal_.substr(4)));
    std::string message;
    if (!QuotedText(plain_, message)) return err::NeedQuotes;
    // Only a value above 0 passes. INPUT lines after it take their answers from the window again.
    if (s_.Variables[size_t(n)] > 0) {
        forcePrompt_ = false;
        return 0;
    }
    // The last INPUT is asked again, with the message above its prompt.
    std::string bytes;
    // Without an earlier INPUT, or when the file cannot be read, there is nothing to ask again and
    // the macro goes on.
    if (lastInputLine_.empty() || !platform::ReadFileBytes(s_.MacroFile, bytes)) return 0;
    s_.MacroLines = platform::SplitLines(bytes);
    s_.MacroOpen = true;
    int rows = 0;
    for (int k = 0; k < lastInputLineNo_ && k < static_cast<int>(s_.MacroLines.size()); ++k)
        if (Contains(s_.MacroLines[size_t(k)], "INPUT")) ++rows;
    answerIndex_ = std::max(rows - 1, 0);
    // Reading goes on behind that INPUT, so the lines between it and the TEST run again with the
    // new value and the TEST is made once more.
    s_.LineNo = lastInputLineNo_;
    // Makes Input open its box even when answers come from the window, until a TEST passes.
    forcePrompt_ = true;
    Beep();
    host_.SetLabel1("");
    host_.SetLabel2("");
    promptHeader_ = message + "\n\n";
    boxDefault_ = "Exit";
    plain_ = lastInputLine_;
    Execute(lastInputLine_);
    return 0;
}

int Interpreter::Assign() {
    const int n = VariableIndex(items_[0].value);
    // Item 0 is V and item 1 the equals sign with any number behind it, so a named source is item
    // 2: V3=X copies the last X, V3=12 has no item 2.
    const std::string source = items_.size() > 2 ? items_[2].letter : "";
    double value = items_.size() > 1 ? items_[1].value : 0;
    if (source == "A") value = s_.LastAngle;
    else if (source == "X") value = s_.LastX;
    else if (source == "Y") value = s_.LastY;
    else if (source == "D") value = s_.RefA.v3;
    else if (source == "R") value = s_.LastRadius;
    else if (source == "P" && items_.size() > 3 && items_[3].letter == "P") {
        const int a = ElementNumber(items_[2].value), b = ElementNumber(items_[3].value);
        if (!s_.Elements.PointDefined(a) || !s_.Elements.PointDefined(b)) return err::UndefinedPoint;
        const auto& p = s_.Elements.Points[size_t(a)];
        const auto& q = s_.Elements.Points[size_t(b)];
        value = std::hypot(q[0] - p[0], q[1] - p[1]);
    }
    s_.Variables[size_t(n)] = value;
    // Inside a loop, its first pass included, assignments are neither written to the transcript
    // nor shown.
    if (s_.LoopState == 0) {
        if (!plain_.empty()) WriteTranscript(s_, plain_);
        host_.SetLabel1(M(msg::StoredV) + FormatInteger(n) + "=" + FormatInteger(value));
    }
    return 0;
}

int Interpreter::Dele() {
    WriteTranscript(s_, plain_);
    if (items_.size() < 5) return err::BadInput;
    // The letters of DELE are themselves items 0 to 3, so the element is item 4.
    const Item& item = items_[4];
    const int n = ElementNumber(item.value);
    bool defined = false;
    if (item.letter == "P" && s_.Elements.PointDefined(n)) {
        defined = true;
        // The label has to be made before the mark replaces the first coordinate.
        host_.SetLabel1(PointLabel(s_, n));
        // The mark frees the number for a new construction. Element 0 is found but never removed.
        if (n > 0) s_.Elements.Points[size_t(n)][0] = UndefinedMark;
    } else if (item.letter == "L" && s_.Elements.LineDefined(n)) {
        defined = true;
        if (n > 0) s_.Elements.Lines[size_t(n)][0] = UndefinedMark;
    } else if (item.letter == "C" && s_.Elements.CircleDefined(n)) {
        defined = true;
        host_.SetLabel1(CircleLabel(s_, n));
        if (n > 0) s_.Elements.Circles[size_t(n)][0] = UndefinedMark;
    } else if (item.letter != "P" && item.letter != "L" && item.letter != "C") {
        return err::BadInput;
    }
    if (!defined) {
        Beep();
        host_.SetLabel1(item.letter + FormatInteger(std::fabs(item.value)) + M(msg::Undefined));
    }
    return 0;
}

void Interpreter::ShowElements() {
    // As with DELE, the four letters of the command come first and the element is item 4.
    if (items_.size() > 4) {
        const Item& item = items_[4];
        const int n = ElementNumber(item.value);
        if (item.letter == "P" && s_.Elements.PointDefined(n)) host_.SetLabel1(PointLabel(s_, n));
        if (item.letter == "L" && s_.Elements.LineDefined(n)) host_.SetLabel1(LineLabel(s_, n));
        if (item.letter == "C" && s_.Elements.CircleDefined(n)) host_.SetLabel1(CircleLabel(s_, n));
        return;
    }
    // Without an element the first numbers of each table are gone through, the lines last.
    for (int n = 1; n <= 200; ++n)
        if (s_.Elements.PointDefined(n)) host_.SetLabel1(PointLabel(s_, n));
    for (int n = 1; n <= 50; ++n)
        if (s_.Elements.CircleDefined(n)) host_.SetLabel1(CircleLabel(s_, n));
    for (int n = 1; n <= 50; ++n)
        if (s_.Elements.LineDefined(n)) host_.SetLabel1(LineLabel(s_, n));
}

void Interpreter::NumberedError(int code) {
    const std::string command = normal_;
    // S with a digit from 1 to 9 is short for loading the file of that name, and the open macro
    // gives way to it.
    if (code == err::BadInput && command.size() > 1 && command[0] == 'S' && command[1] >= '1' && command[1] <= '9') {
        Execute("LOAD" + command);
        return;
    }
    Beep();
    host_.SetLabel1("");
    host_.SetProgress("");
    const std::string prefix = LinePrefix();
    CloseMacro();
    // Without this, later commands would still be collected for, or replayed from, the loop that
    // failed.
    s_.LoopState = 0;
    s_.LoopRepeats = 0;
    // A command that is the name of an existing file loads it. A LOAD with a faulty bracket also
    // comes here and must not get a second LOAD in front.
    if (code == err::BadInput && !Contains(command, "LOAD") && !command.empty() &&
        IsResolvedFile(ResolveName(command, Contains(command, ".SHP")))) {
        Execute("LOAD" + command);
        return;
    }
    const std::string text = prefix + M(code) + " >> " + command;
    host_.SetLabel1(text);
    host_.SetProgress(text);
    YieldEvents();
}

void Interpreter::Unrecognised() {
    // Copied, because the Execute below clears normal_.
    const std::string command = normal_;
    Beep();
    host_.SetLabel1("");
    host_.SetProgress("");
    const std::string prefix = LinePrefix();
    CloseMacro();
    s_.LoopState = 0;
    s_.LoopRepeats = 0;
    if (IsResolvedFile(ResolveName(command, Contains(command, ".SHP")))) {
        Execute("LOAD" + command);
        return;
    }
    // Not a command and not a file: said so, rather than stopping the macro without a word.
    const std::string text = prefix + M(msg::BadInput) + " >> " + command;
    host_.SetLabel1(text);
    host_.SetProgress(text);
}

void Interpreter::ReportLine(const std::string& text) {
    const std::string full = LinePrefix() + text;
    host_.SetLabel1(full);
    host_.SetProgress(full);
}

std::string Interpreter::LinePrefix() const {
    return commandLine_ > 0 ? M(msg::Line) + " " + std::to_string(commandLine_) + ": " : "";
}

// MacroFile is left alone, so that Goto and Test can open the same file again.
void Interpreter::CloseMacro() {
    s_.MacroOpen = false;
    s_.MacroLines.clear();
}

void Interpreter::Beep() { ui_.Beep(BeepSound); }

void Interpreter::YieldEvents() {
    host_.YieldEvents();
    // A request to stop leaves by exception, so a caller must not count on the lines after this
    // call being reached.
    if (s_.StopRequested) throw Stop{RunEnd::EndProgram};
}

int Interpreter::VariableIndex(double value) const {
    // The one check on the index of a variable: 0 to MaxVariable are allowed, and anything else
    // ends the run as a fault.
    const auto n = platform::RoundedWhole<int>(value);
    if (!n || *n < 0 || *n > MaxVariable) throw Fault{9, "Subscript out of range"};
    return *n;
}

}  // namespace shape
