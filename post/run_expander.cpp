// The macro-line expander and its forms: "?" queries, "!" codes, "~" and "@" marks.
#include "platform/number_format.h"
#include "post/post_run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace post {

namespace {
constexpr char kLetters[] = "NIJKRAXYZTrLxydlaFStpbesn";
const std::string kVariableLetters = kLetters;
// The 1-based index of each variable letter, 0 for every other character.
constexpr auto kLetterNumbers = [] {
    std::array<unsigned char, 256> numbers{};
    for (int i = 0; kLetters[i]; ++i) numbers[static_cast<unsigned char>(kLetters[i])] = static_cast<unsigned char>(i + 1);
    return numbers;
}();
int LetterNumber(char c) { return kLetterNumbers[static_cast<unsigned char>(c)]; }
// Marks the next character of the line as plain text: user answers are written, never run
// as macro code.
constexpr char kLiteral = '\x01';
// Follows the end-of-block string in the line: the block is complete once the string is
// written, whatever characters it holds.
constexpr char kBlockEnded = '\x02';
// Inserted text (numbered strings, codes, end of block) is expanded again; these bounds stop
// a post whose strings insert each other without end.
constexpr long kMaxInsertions = 100000;
constexpr size_t kMaxWorkLine = 1 << 20;

std::string Literal(const std::string& answer) {
    std::string out;
    for (char c : answer) {
        out.push_back(kLiteral);
        out.push_back(c);
    }
    return out;
}

int TwoDigitNumber(char first, char second) { return 10 * DigitValue(first) + DigitValue(second); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether text is nothing but "!A" character codes of three digits ("!A013!A010", as most ends
// of block are), and the characters they write: such text writes the same every time.
bool CharacterCodes(const std::string& text, std::string& codes) {
    codes.clear();
    for (size_t i = 0; i < text.size(); i += 5) {
        if (text.size() - i < 5 || text[i] != '!' || text[i + 1] != 'A' || !IsDigit(text[i + 2]) ||
            !IsDigit(text[i + 3]) || !IsDigit(text[i + 4]))
            return false;
        const int code = TwoDigitNumber(text[i + 2], text[i + 3]) * 10 + DigitValue(text[i + 4]);
        if (code > 255) return false;
        codes.push_back(static_cast<char>(code));
    }
    return true;
}

}  // namespace

// Inline: every number and code a block writes is counted.
inline void PostRun::CountInsertion(size_t size) {
    if (++insertions_ > kMaxInsertions || WorkLine.size() - workPos_ + size > kMaxWorkLine) ReportPostError(141, true);
}

void PostRun::PutInFront(std::string_view text) {
    CountInsertion(text.size());
    if (text.size() <= workPos_) {
        // The part already read has room for the text: it goes in place, without a new line.
        workPos_ -= text.size();
        std::copy(text.begin(), text.end(), WorkLine.begin() + static_cast<std::ptrdiff_t>(workPos_));
        return;
    }
    WorkLine.replace(0, workPos_, text);
    workPos_ = 0;
}

// Plain text put in front would come straight back out of the scan, in one piece with the
// plain characters after it; it goes out at once instead, within the same bounds.
void PostRun::PutInFrontOrWrite(std::string_view text) { PutInFrontOrWrite(text, KindsOf(text)); }

// kinds: the kinds of the text's characters, as KindsOf gives them. Inline: every number
// and code a block writes comes through here.
inline void PostRun::PutInFrontOrWrite(std::string_view text, unsigned kinds) {
    if (kinds & kScanned) {
        PutInFront(text);
        return;
    }
    CountInsertion(text.size());
    if (!(kinds & kLineEnd) && !toStore_ && !text.empty()) WriteRun(text.data(), text.size(), kinds & kFill);
    else WriteText(text.data(), text.size());
}

void PostRun::AskProgramTitle() {
    if (WorkLine.find("&PROGRAM&", workPos_) == std::string::npos) return;
    std::string rest = WorkLine.substr(workPos_);
    size_t at = rest.find("&PROGRAM&");
    if (UserProgramTitle.empty()) UserProgramTitle = host_.Ui().InputBox("Enter Your Program Title", "User Input", "").value_or("");
    WorkLine = rest.substr(0, at) + Literal(UserProgramTitle) + rest.substr(at + 9);
    workPos_ = 0;
}

void PostRun::AskSpecial() {
    if (WorkLine.find("&SPECIAL&", workPos_) == std::string::npos) return;
    std::string rest = WorkLine.substr(workPos_);
    size_t at = rest.find("&SPECIAL&");
    std::string answer = host_.Ui().InputBox("Enter Your Special String", "User Input", "").value_or("");
    WorkLine = rest.substr(0, at) + Literal(answer) + rest.substr(at + 9);
    workPos_ = 0;
}

void PostRun::ApplyLineMarks() {
    if (WorkLine.find("&KILLSUB&", workPos_) == std::string::npos && WorkLine.find("U.CC", workPos_) == std::string::npos)
        return;
    std::string rest = WorkLine.substr(workPos_);
    size_t at = rest.find("&KILLSUB&");
    if (at != std::string::npos) {
        rest.erase(at, 9);
        KillSubFlag = -1;
    }
    at = rest.find("U.CC");
    bool update = at != std::string::npos;
    if (update) rest.erase(at, 4);
    WorkLine = rest;
    workPos_ = 0;
    if (update) CompensationUpdate();
}

void PostRun::KeywordSteps() {
    if (WorkLine.find("RESET.N", workPos_) == std::string::npos) return;
    std::string rest = WorkLine.substr(workPos_);
    size_t at = rest.find("RESET.N");
    if (at != std::string::npos) {
        BlockResetPending = 1;
        BlockStart = static_cast<float>(platform::Val(m.PostSettings[1]));
        rest.erase(at, 7);
        WorkLine = rest;
        workPos_ = 0;
    }
}

// Whether the rest of the line may hold one of the words the steps before the expansion look
// for ("&PROGRAM&", "&SPECIAL&", "&KILLSUB&", "U.CC", "RESET.N"): most lines hold none, and
// a look for their first letters costs less than a search for each word.
bool PostRun::MayHoldLineWords() const {
    const char* rest = WorkLine.data() + workPos_;
    const size_t size = WorkLine.size() - workPos_;
    return std::memchr(rest, '&', size) || std::memchr(rest, 'U', size) || std::memchr(rest, 'R', size);
}

void PostRun::ExpandTemplate() {
    WorkLine = Template;
    workPos_ = 0;
    insertions_ = 0;
    const bool words = MayHoldLineWords();
    if (words) {
        AskProgramTitle();
        AskSpecial();
    }
    if (DebugInfo) {
        DisplayLine.Clear();
        ShowOutputLine(Template);
    }
    if (words) {
        ApplyLineMarks();
        KeywordSteps();
    }
    while (workPos_ < WorkLine.size()) {
        NextChar();
        if (CharCode == 0) continue;
        switch (CurrentChar) {
        case kLiteral:
            if (workPos_ < WorkLine.size()) WriteChar(WorkLine[workPos_++]);
            break;
        case kBlockEnded: blockOpen_ = false; break;
        case '?':
            NextChar();
            AfterQuestion();
            break;
        case '!':
            NextChar();
            ExpandExclamation();
            break;
        case '@':
            NextChar();
            if (CurrentChar) AbsoluteLetters.push_back(CurrentChar);
            break;
        case '~':
            NextChar();
            if (!CurrentChar) break;
            ForceCodes.push_back(CurrentChar);
            if (CurrentChar == '!') {
                NextChar();
                if (CurrentChar) ForceCodes.push_back(CurrentChar);
            } else {
                ForceLetters.push_back(CurrentChar);
            }
            break;
        default: {
            // The plain characters that follow go with it in one call.
            const size_t from = workPos_ - 1;
            while (workPos_ < WorkLine.size() && IsPlain(WorkLine[workPos_])) ++workPos_;
            CurrentChar = WorkLine[workPos_ - 1];
            CharCode = static_cast<unsigned char>(CurrentChar);
            WriteText(WorkLine.data() + from, workPos_ - from);
        }
        }
    }
}

// ---- queries ----------------------------------------------------------------------------

// Inline, as the next: most forms of a block are queries.
inline void PostRun::AfterQuestion() {
    QueryFactor = 1.0;
    switch (CurrentChar) {
    case 'o': StartSubroutine(); return;
    case 'c': EndSubroutine(); return;
    case 'g': case 'G': case 'h': InsertSubroutines(CurrentChar); return;
    case '=':
        NextChar();
        if (CurrentChar != '[') ReportPostError(146);
        BracketMode = 1;
        BracketForm();
        return;
    case '?':
        NextChar();
        if (CurrentChar != '[') ReportPostError(146);
        BracketMode = 2;
        BracketForm();
        return;
    case '(':
        ReadQueryFactor();
        NextChar();
        ExpandQuery();
        return;
    default: ExpandQuery();
    }
}

void PostRun::ReadQueryFactor() {
    std::string text(1, '(');
    do {
        NextChar();
        if (CharCode == 0) ReportPostError(128);  // no ")" before the end of the line
        text.push_back(CurrentChar);
    } while (CurrentChar != ')');
    QueryFactor = platform::Val(text.substr(1));
}

inline void PostRun::ExpandQuery() {
    switch (CurrentChar) {
    case 'M': MacroValueForm(); return;
    case 'N': BlockNumberForm(); return;
    case '[':
        BracketMode = 0;
        BracketForm();
        return;
    default: WriteLetter();
    }
}

void PostRun::MacroValueForm() {
    NextChar();
    char c1 = CurrentChar;
    NextChar();
    int nn = TwoDigitNumber(c1, CurrentChar);
    if (nn <= 0 || nn > MacroArgCount || nn > 50) ReportPostError(124);
    FormatPrevious = 0;
    FormatValue = QueryFactor * MacroValues[static_cast<size_t>(nn)];
    NextChar();
    if (CurrentChar != '/') ReportPostError(111);
    NextChar();
    c1 = CurrentChar;
    NextChar();
    int ff = TwoDigitNumber(c1, CurrentChar);
    if (ff < 1 || ff > 16) ReportPostError(112);
    FormatText = m.NumberFormats[static_cast<size_t>(ff)];
    FormatNumber();
}

void PostRun::BlockNumberForm() { WriteBlockNumber(); }

void PostRun::WriteBlockNumber() {
    FormatPrevious = 0;
    bool reset = BlockResetPending != 0;
    if (!reset) BlockStart = BlockStart + BlockIncrement;
    FormatValue = BlockStart;
    LetterIndex = 1;
    struct Scope {
        bool& flag;
        ~Scope() { flag = false; }
    } scope{formattingBlockNumber_ = true};
    FormatNumber(m.VariableFormats[1]);
    NoteProgramBlock();
    if (reset) BlockResetPending = 0;
}

// The block numbers begin again at the start number where the next one would outgrow the N
// format, so that every block keeps a number of the width the control reads.
void PostRun::WrapBlockNumber() { BlockStart = static_cast<float>(platform::Val(m.PostSettings[1])); }

void PostRun::ReadVariableNumber() {
    NextChar();
    char c1 = CurrentChar;
    NextChar();
    VariableNumber = TwoDigitNumber(c1, CurrentChar);
    if (BracketMode > 0 && (VariableNumber < 1 || VariableNumber > 99)) ReportPostError(112);
}

void PostRun::BracketForm() {
    if (WorkLine.find(']', workPos_) == std::string::npos) ReportPostError(128);
    std::string expression;
    while (CurrentChar != ']') {
        NextChar();
        if (CharCode == 0) ReportPostError(128);
        if (CurrentChar == 'V') {
            ReadVariableNumber();
            if (CurrentChar == ']') {  // the line ended the form inside the number
                ReportPostError(128);
            }
            expression += platform::NumberForm(UserVariables[static_cast<size_t>(VariableNumber)]);
        } else if (CurrentChar != ']') {
            expression.push_back(CurrentChar);
        }
    }
    double result = ExpressionResult;
    bool comparison = false;
    int error = evaluator_.Evaluate(expression, result, comparison);
    if (error == 5 || error == 6) RaiseRunError(error);
    if (error) ReportPostError(error);
    if (!comparison) ExpressionResult = result;
    NextChar();
    switch (CurrentChar) {
    case 'X': case 'Y': case 'Z': case 'I': case 'J': case 'K': case 'x': {
        int letter = LetterNumber(CurrentChar);
        Var(letter, 2) = ExpressionResult;
        if (CurrentChar == 'x') ByteTally = ExpressionResult;
        size_t at = AbsoluteLetters.find(CurrentChar);
        if (at != std::string::npos) AbsoluteLetters.erase(at, 1);
        BracketMode = 0;
        return;
    }
    default: break;
    }
    if (BracketMode == 1 && CurrentChar != 'V') ReportPostError(144);
    if (BracketMode == 2 && CurrentChar != '!') ReportPostError(145);
    if (BracketMode == 0 && CurrentChar != '/') ReportPostError(129);
    int mode = BracketMode;
    BracketMode = mode;  // the number test of the next step reads the mode
    ReadVariableNumber();
    FormatPrevious = 0;
    FormatValue = QueryFactor * ExpressionResult;
    BracketMode = 0;
    if (mode == 1) {
        UserVariables[static_cast<size_t>(VariableNumber)] = FormatValue;
    } else if (mode == 2) {
        if (evaluator_.ConditionResult != 0) {
            StringNumber = VariableNumber;
            InsertNumberedString();
        }
    } else {
        // A number format outside the post's table cannot be written.
        if (VariableNumber < 1 || VariableNumber > 16) ReportPostError(112, true);
        FormatText = m.NumberFormats[static_cast<size_t>(VariableNumber)];
        FormatNumber();
    }
}

void PostRun::WriteLetter() {
    LetterIndex = LetterNumber(CurrentChar);
    if (CurrentChar == 's' && !m.PostSettings[15].empty() && m.PostSettings[15][0] == 'Y') {
        SpindleSpeedString = CSSMode == 1.0 ? m.PostSettings[16] : m.PostSettings[17];
        size_t bm;
        while ((bm = SpindleSpeedString.find("!B")) != std::string::npos) SpindleSpeedString.replace(bm, 2, " ");
        WriteText(SpindleSpeedString.data(), SpindleSpeedString.size());
    }
    if (LetterIndex == 0) ReportPostError(110);
    // The letter's own format, unless a mark changes it for this one number: most letters are
    // neither forced nor absolute, and their format is not copied.
    const std::string* format = &m.VariableFormats[static_cast<size_t>(LetterIndex)];
    if (LetterIndex == 9 && formatter_.ZEnabled == 0) return;
    auto setPosition = [&](size_t pos, char c) {
        if (format != &FormatText) {
            FormatText = *format;
            format = &FormatText;
        }
        if (FormatText.size() < pos) FormatText.resize(pos, ' ');
        FormatText[pos - 1] = c;
    };
    size_t at;
    if (!ForceLetters.empty() && (at = ForceLetters.find(CurrentChar)) != std::string::npos) {
        setPosition(10, 'N');
        ForceLetters.erase(at, 1);
    }
    if (!AbsoluteLetters.empty() && (at = AbsoluteLetters.find(CurrentChar)) != std::string::npos) {
        setPosition(9, 'A');
        AbsoluteLetters.erase(at, 1);
    }
    if (LetterIndex == F && FeedPending == 1.0) {
        FeedPending = 0;
        Var(F, 2) = PendingFeed;
    }
    FormatPrevious = QueryFactor * Var(LetterIndex, 1);
    if (WireMode && LetterIndex == b) FormatPrevious = QueryFactor * Var(X, 1);
    if (WireMode && LetterIndex == e) FormatPrevious = QueryFactor * Var(Y, 1);
    FormatValue = QueryFactor * Var(LetterIndex, 2);
    int letter = LetterIndex;
    FormatNumber(*format);
    Var(letter, 1) = Var(letter, 2);
}

bool PostRun::ResolveReference(const std::string& operand, double& value, int& error) {
    error = 0;
    if (operand.empty() || static_cast<unsigned char>(operand[0]) <= '9') return false;
    std::string head = operand.substr(0, 3);
    while (head.size() < 3) head.push_back(' ');
    if (FunctionNames.find(head) != std::string::npos) return false;
    if (operand.size() == 2) {
        if (operand[1] != 'A' && operand[1] != 'I') return false;
        size_t at = kVariableLetters.find(operand[0]);
        if (at == std::string::npos) {
            error = 125;
            return false;
        }
        int letter = static_cast<int>(at) + 1;
        value = operand[1] == 'A' ? Var(letter, 2) : Var(letter, 2) - Var(letter, 1);
        return true;
    }
    char prefix = operand[0];
    int number = static_cast<int>(platform::Val(operand.substr(1, 2)));
    if (prefix == 'm' || prefix == 'v') {
        if (number < 0 || number > 30) {
            error = 125;
            return false;
        }
        value = prefix == 'm' ? SetupValues[static_cast<size_t>(number)] : NextRecordValues[static_cast<size_t>(number)];
        return true;
    }
    if (number <= 0 || number > MacroArgCount || number > 50 || prefix != 'M') {
        error = 125;
        return false;
    }
    value = MacroValues[static_cast<size_t>(number)];
    return true;
}

// ---- exclamation codes ------------------------------------------------------------------

// Inline: most blocks set and clear flags of numbered strings.
inline void PostRun::ReadStringNumber() {
    NextChar();
    char c1 = CurrentChar;
    if (!IsDigit(c1)) ReportPostError(113);
    NextChar();
    if (!IsDigit(CurrentChar)) ReportPostError(113);
    StringNumber = TwoDigitNumber(c1, CurrentChar);
}

void PostRun::InsertNumberedString() {
    if (StringNumber < 1 || StringNumber > 99) ReportPostError(122, true);
    const std::string& entry = m.NumberedStrings[static_cast<size_t>(StringNumber)][2];
    size_t colon = entry.find(':');
    if (colon == std::string::npos) ReportPostError(122);
    PutInFront(entry.substr(colon + 1));
    const bool words = MayHoldLineWords();
    if (words) {
        KeywordSteps();
        AskProgramTitle();
        AskSpecial();
    }
    if (DebugInfo) DisplayLine.Append("{" + entry.substr(0, 2) + "}");
    if (words) ApplyLineMarks();
}

void PostRun::ErrorStop() {
    size_t dot = WorkLine.find('.', workPos_);
    if (dot == std::string::npos) ReportPostError(120);
    std::string message = WorkLine.substr(workPos_, dot - workPos_ + 1);
    size_t bm;
    while ((bm = message.find("!B")) != std::string::npos) message.replace(bm, 2, " ");
    auto answer = host_.Ui().MessageBox(message, Msg(TolpostText::CancelProcessing), platform::MsgButtons::YesNo,
                                        platform::MsgIcon::Critical);
    if (answer == platform::MsgAnswer::Yes) EndRun(RunStatus::Cancelled, message);
    workPos_ = dot + 1;
}

void PostRun::ExpandExclamation() {
    size_t at = CurrentChar && !ForceCodes.empty() ? ForceCodes.find(CurrentChar) : std::string::npos;
    ForcedCodePos = at == std::string::npos ? 0 : static_cast<int>(at) + 1;
    switch (CurrentChar) {
    case '!': case '?': case '@': case '~': WriteChar(CurrentChar); return;
    case 'B': WriteChar(' '); return;
    case '^':
        if (endOfBlockMarked_.empty()) {  // the same all run
            endOfBlockMarked_ = EndOfBlock + kBlockEnded;
            endOfBlockIsCodes_ = CharacterCodes(EndOfBlock, endOfBlockCodes_);
        }
        if (!endOfBlockIsCodes_) {
            PutInFront(endOfBlockMarked_);
            return;
        }
        CountInsertion(endOfBlockMarked_.size());
        for (char code : endOfBlockCodes_) WriteChar(code);
        blockOpen_ = false;
        return;
    case 'A': {
        char digits[3];
        size_t read = 0;
        bool plain = true;  // three digits, as every end of block writes its CR and LF
        for (int i = 0; i < 3; ++i) {
            NextChar();
            if (CurrentChar) digits[read++] = CurrentChar;
            plain = plain && CurrentChar >= '0' && CurrentChar <= '9';
        }
        double code = plain ? TwoDigitNumber(digits[0], digits[1]) * 10 + DigitValue(digits[2])
                            : std::nearbyint(platform::Val(std::string(digits, read)));
        if (code < 0 || code > 255) RaiseRunError(5);
        WriteChar(static_cast<char>(static_cast<int>(code)));
        return;
    }
    case 'D': {
        std::string text;
        text.swap(CommentText);
        WriteText(text.data(), text.size());
        return;
    }
    case 'E': ErrorStop(); return;
    case 'p': PutInFront(platform::NumberForm(ByteTally)); return;
    case 'M': ModalCodeOutput(1); return;
    case 'S': ModalCodeOutput(2); return;
    case 'P': ModalCodeOutput(3); return;
    case 'R': ModalCodeOutput(4); return;
    case 'C': ModalCodeOutput(5); return;
    case 'G': ModalCodeOutput(7); return;
    case '+':
    case '-': {
        char sign = CurrentChar;
        ReadStringNumber();
        if (StringNumber < 1 || StringNumber > 99) ReportPostError(sign == '+' ? 117 : 118);
        // Most blocks set the flag their string already has.
        std::string& flag = m.NumberedStrings[static_cast<size_t>(StringNumber)][1];
        const char set = sign == '+' ? '1' : '0';
        if (flag.size() != 1 || flag[0] != set) flag.assign(1, set);
        return;
    }
    default: break;
    }
    if (!IsDigit(CurrentChar)) ReportPostError(113);
    char c1 = CurrentChar;
    NextChar();
    StringNumber = TwoDigitNumber(c1, CurrentChar);
    if (StringNumber < 1 || StringNumber > 99) ReportPostError(122);
    const std::string& flag = m.NumberedStrings[static_cast<size_t>(StringNumber)][1];
    if (flag.size() != 1 || flag[0] != '1') return;
    InsertNumberedString();
}

// ---- number formatting ------------------------------------------------------------------

void PostRun::FormatNumber() { FormatNumber(FormatText); }

// formatText is FormatText or a format of the post's tables; a widened format is FormatText.
// Inline: nearly every number of a block comes through here.
inline void PostRun::FormatNumber(const std::string& formatText) {
    const int li = LetterIndex;
    const double addend = (li >= 0 && li <= 25) ? formatter_.FormatAddends[static_cast<size_t>(li)] : 0;
    FormatResult result = formatter_.Format(formatText, FormatValue, FormatPrevious, li, &Var(Z, 2));
    if (result.error) result = FormatFailed(formatText, result, addend);
    // The formatter knows what kinds of character its text holds: the text needs no look.
    if (result.written) PutInFrontOrWrite(result.text, result.kinds);
}

// A number the format could not write: the block number begins again, the user lets the
// format widen, or the run reports the error. Gives the number written in its stead.
FormatResult PostRun::FormatFailed(const std::string& formatText, FormatResult result, double addend) {
    const int li = LetterIndex;
    double* zCurrent = &Var(Z, 2);
    if (result.error == 115 && formattingBlockNumber_ && BlockNumbersWrap) {
        WrapBlockNumber();
        FormatValue = BlockStart;
        result = formatter_.Format(formatText, FormatValue, FormatPrevious, li, zCurrent);
    }
    if (result.error == 5) RaiseRunError(5);
    if (result.error == 115) {
        PostErrorDetail = std::string(1, CurrentChar ? CurrentChar : ' ') + "[" + std::to_string(li) + "] " + formatText +
                          platform::StrNumber(result.valueForDetail);
        if (ModalFlag > 0 && li >= 1 && li <= 25 && result.neededDigits <= 9) {
            PostErrorNumber = 115;
            if (!AskAfterError(156)) {
                outcome_.exitProgram = true;
                EndRun(RunStatus::Failed);
            }
            // Widened for the rest of the run; a width of 10 or more cannot be written.
            std::string& format = m.VariableFormats[static_cast<size_t>(li)];
            if (!format.empty()) format[0] = static_cast<char>('0' + result.neededDigits);
            FormatText = format;
            formatter_.FormatAddends[static_cast<size_t>(li)] = addend;
            result = formatter_.Format(FormatText, FormatValue, FormatPrevious, li, zCurrent, result.neededDigits);
        } else {
            ReportPostError(115);
        }
    }
    if (result.error) ReportPostError(result.error);
    return result;
}

}  // namespace post
