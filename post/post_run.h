#pragma once
// The state and local routines of one post run. Internal to the post library: the window and
// the tests go through RunPost.
#include "post/expression_evaluator.h"
#include "post/number_formatter.h"
#include "post/piece_text.h"
#include "post/post_loader.h"
#include "post/post_processor.h"
#include "post/toolpath_reader.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace post {

// A numbered post error found by a routine of the run.
struct PostErrorSignal {
    int number;
    bool endsRun;
};
// A run-time failure with its error code (5 bad argument, 6 overflow, 57 file I/O, 153 ...).
struct RunErrorSignal {
    int code;
    bool endsRun;
};
// The run stops here (cancel, "!E", type mismatch, an error that ends it).
struct RunEndSignal {};

// What the steps of the record dispatch keep from record to record; only they read it.
struct DispatchState {
    // An opening record sets its flag when the post has its macro; the closing record clears
    // it. While one is set, the moves of the block are tracked, not written.
    double BlockFlag31 = 0, BlockFlag33 = 0, BlockFlag35 = 0, BlockFlag61 = 0, BlockFlag71 = 0;
    long ToolChangeCount = 0;
    float CurrentTool = 0;
    int MacroNumber = 0;
    std::array<double, 21> SavedRecordValues{};  // a tool record's values across its home move

    // Inline: every move asks.
    bool Suppressed() const {
        return BlockFlag31 == 1.0 || BlockFlag33 == 1.0 || BlockFlag35 == 1.0 || BlockFlag61 == 1.0 || BlockFlag71 == 1.0;
    }
};

// The run error of a failed output write: 61 "Disk Full", 70 "Write Protect Violation",
// 75 "Path Error", else 57 "File I/O Error".
int OutputErrorCode(int error);

class PostRun {
public:
    PostRun(TolpostState& state, RunHost& host);
    ~PostRun();
    RunOutcome Run(const std::string& toolpathPath);

    // Letter indexes of VariableLetters, 1-based.
    enum Letter { N = 1, I, J, K, R, A, X, Y, Z, T, r, L, x, y, d, l, a, F, S, t, p, b, e, s, n };

private:
    // set-up
    void ResetRun();
    void ApplySettings();
    void OutputFolderAndExtension(std::string& folder);
    bool ChooseOutput(const std::string& folder);
    void ReadPostHeaderFile();
    [[noreturn]] void RefusePost(const SettingNumberFault& fault);
    void OpenToolpath(const std::string& path);
    void CloseFiles();
    void FinishOutput();
    bool OutputOpen() const { return toStore_ ? storeFile_ != nullptr : nc_.IsOpen(); }
    void PutOutput(const char* data, size_t size);
    // The program's characters come one at a time; they reach the writer a few thousand at
    // once, which is soon enough for a full disk to stop the run within a few lines.
    void PassNcPending();
    static constexpr size_t kNcPendingSize = 4096;
    [[noreturn]] void OutputFailed(int error);

    // toolpath
    void ReadLine();
    void ParseValue();
    size_t GeneralField(size_t from, size_t end);
    void ReadValues();
    void TrimComment();
    void ReadRecordStart();
    [[noreturn]] void ToolpathFault(const std::string& what);  // at the line read last
    [[noreturn]] void RefuseToolpath(const std::string& why);
    void Lookahead();
    void MainPass();
    void EndOfToolpathSteps();
    void AskCancel(int messageEntry);
    void ToolPrescan();

    // dispatch, in the order a record meets its steps
    void DispatchRecord();
    void MacroCode(int code);
    void RunCodeMacro();
    void TrackRecordMove(int endX, int endY, int endZ);
    void StraightMoveRecord();
    void ArcRecord();
    void CompensationOffRecord();
    void SetupRecord();
    void MultiAxesRecord();
    void MultiAxesEnds();
    void ToolChangeRecord();
    void StartRecord();
    void EndOperationRecord();
    void SameToolRecord();
    void CommentRecord();
    void HoleCycleRecord();
    void PrepareHomeMove();
    void SetHomeValues();
    void RestoreRecordValues();
    void TrackMove();
    void ReadCount(int count);
    void ExpandStandardFunction(int index);

    // motion
    void LinearMove();
    void TakeMoveFeed(double feed, bool setLetter);
    void SamePosition();
    void LoadMoveEnds();
    void ArcMove();
    void ArcFeedModify();
    void SetArcAxes();
    void SetCentreLetters();
    void ChooseArcTemplate();
    void QuadrantOf();
    int QuadrantLabel(double a, double b) const;
    void SplitArc();
    void QuadrantPoint(int boundary);
    void BlockEndToAxes();
    void AccumulateMove();
    double MoveLength();
    void AccumulateArc();
    void SetFeed();
    void ToolChangeSetup();
    void SpindleStep();
    void ArcTimeStep(bool count);

    // modal codes
    void ModalCodeOutput(int row);
    void SetMotionCode();
    void SetSpindleCode();
    void SelectGear();
    void SetPlaneCode();
    void SetCoolantCode();
    void ApplyCompensation();
    void CompensationUpdate();

    // expander
    void ExpandTemplate();
    bool MayHoldLineWords() const;
    // The next character of the line that is not a blank; 0 past its end. Inline: the scan
    // takes every character of every block through here.
    void NextChar() {
        do {
            if (workPos_ >= WorkLine.size()) {
                CurrentChar = 0;
                CharCode = 0;
                return;
            }
            CurrentChar = WorkLine[workPos_++];
            CharCode = static_cast<unsigned char>(CurrentChar);
        } while (CharCode == 32);
    }
    void CountInsertion(size_t size);  // text put in front of the line, or written in its stead
    void PutInFront(std::string_view text);
    void PutInFrontOrWrite(std::string_view text);
    void PutInFrontOrWrite(std::string_view text, unsigned kinds);
    void ApplyLineMarks();
    void KeywordSteps();
    void AskProgramTitle();
    void AskSpecial();
    void AfterQuestion();
    void ReadQueryFactor();  // "?(factor)"
    void ExpandQuery();
    void MacroValueForm();
    void BlockNumberForm();
    void BracketForm();
    void ReadVariableNumber();
    void WriteLetter();
    void ExpandExclamation();
    void ReadStringNumber();
    void InsertNumberedString();
    void ErrorStop();
    bool ResolveReference(const std::string& operand, double& value, int& error);
    void Evaluate();
    void FormatNumber();  // of FormatText
    void FormatNumber(const std::string& formatText);
    FormatResult FormatFailed(const std::string& formatText, FormatResult result, double addend);
    void WriteBlockNumber();
    void WrapBlockNumber();

    // output
    void WriteChar(char c);
    void WriteText(const char* text, size_t size);  // WriteChar for each character, in order
    void WriteRun(const char* text, size_t size, bool fill);  // WriteText of text without line ends
    void ShowOutputLine(std::string_view line);
    void ShowDisplayLine();  // DisplayLine, its text or only its length
    void ShowLineOf(size_t size, const std::string_view* text);  // text: none when the box is off
    // True at most once per DisplayInterval: the moment to bring the window up to date.
    bool DisplayDue();
    // The box and the status line as the run left them, whatever the last DisplayDue said.
    void FlushDisplay();
    void StartSubroutine();
    void EndSubroutine();
    void InsertSubroutines(char mode);
    void NoteProgramBlock();  // a block number went into the NC program
    void EndOpenBlock();

    // errors
    [[noreturn]] void ReportPostError(int number, bool endsRun = false);
    [[noreturn]] void RaiseRunError(int code, bool endsRun = false);
    bool AskAfterError(int code);  // true: go on; false: the user ends the program
    void HandleRunError(int code, bool endsRun);
    [[noreturn]] void EndRun(RunStatus status, const std::string& detail = "");
    void Guarded(const std::function<void()>& step);

    // Inline: every record rounds its code and a few values through it.
    static int CInt(double v) {
        if (!std::isfinite(v) || v > 32767.49 || v < -32768.49) throw RunErrorSignal{6, false};
        return static_cast<int>(std::nearbyint(v));
    }
    double& Var(int letter, int column) { return VariableTable[letter][column]; }
    const std::string& Msg(int n) const { return state_.MessageTable[n]; }
    const std::string& Msg(TolpostText id) const { return Msg(static_cast<int>(id)); }

    TolpostState& state_;
    RunHost& host_;
    RunOutcome outcome_;
    int errorsShown_ = 0;
    std::vector<std::pair<int, int>> passedKinds_;  // code and post error number, as in outcome_.passedErrors

    // post model and tables
    PostModel m;
    std::array<double, 101> UserVariables{};
    std::array<double, 21> RecordValues{};
    std::array<double, 31> NextRecordValues{};
    std::array<double, 31> SetupValues{};
    std::array<double, 51> MacroValues{};
    std::array<std::array<double, 3>, 26> VariableTable{};
    std::array<std::array<std::string, 3>, 9> ModalCodeTable{};
    std::array<double, 257> ToolList{};

    NumberFormatter formatter_;
    ExpressionEvaluator evaluator_;

    // settings
    float BlockStart = 0, BlockIncrement = 0;
    double RapidRate = 1, MaxArcDegrees = 0;
    std::string DecimalPoint, EndOfBlock, OutputExtension;
    bool DecimalNotRequired = false;
    bool EndOfBlockHasCrLf = false;
    float PostType = 0;
    int TypeVariant = 0, ModalFlag = 0;
    std::string WireCode, FirstMoveCode, HomeCode, RapidCode, FeedCode, ArcCwCode, ArcCcwCode, FirstSpindleCode,
        SpindleCwCode, SpindleCcwCode, ReservedCode, PlaneXyCode, PlaneYzCode, PlaneZxCode, FirstCompCode,
        CompOffCode, CompLeftCode, CompRightCode, FirstCoolantCode, CoolantOnCode, CoolantOffCode;
    int ADigits = 0, XDigits = 0, YDigits = 0, ZDigits = 0;
    double HalfPi = 0, AngleFactor = 1, ArcRoundFactor = 0.1;
    bool OpcodeMode = false, IncrementalOff = false;
    // "&NWRAP" in setting 9: block numbers that outgrow the N format begin again.
    bool BlockNumbersWrap = false;
    bool formattingBlockNumber_ = false;  // the number FormatNumber formats is the block number
    double PreScanPass = 0;
    bool ToolingOnly = false, CountBytes = false, DebugInfo = false;

    // files
    std::string toolpathPath_;
    ToolpathReader toolpath_;
    // The NC program replaces the old one only when every byte of it was written; the
    // subroutine store is a scratch file of the run.
    platform::AtomicFileWriter nc_;
    PieceText ncPending_;  // written to the program, not yet given to nc_
    std::string storePath_;
    // Names the folder of the NC program's temporary while the run writes it, so that the next
    // start finds what a killed run left there, wherever the user chose to write.
    std::string writingMarkPath_;
    std::FILE* storeFile_ = nullptr;
    bool toStore_ = false;          // output goes to the subroutine store
    std::string outputError_;       // the system's text of a failed output write
    std::string outputErrorFile_;   // and the file it was to go to
    bool discardOutput_ = false;    // the run wrote nothing worth keeping (an unreadable toolpath)
    long long toolpathLine_ = 0;    // the toolpath line read last, 1-based

    // toolpath reading
    int RecordCode = 0;
    double ValueCount = 0;
    std::string InputLine;
    size_t inputPos_ = 0;
    double ParsedValue = 0;
    bool ExpectCode = false, LineExhausted = false, EndOfToolpath = false;
    std::string CommentText;
    double StartMachineType = 0;
    double LatheMode = 0, WireMachine = 0;
    double MaxSpindleSpeed = 0, MinSpindleSpeed = 0;
    std::string SpindleSpeedString;

    // dispatch
    DispatchState dispatch_;
    bool WireMode = false;
    int ToolFlag = 0;
    double Kerf = 0;
    float ToolpathType = 0;
    int CompValue = 0, CompState = 0, LastComp = 0;
    double HomeDone = 0, HomeX = 0, HomeY = 0, HomeZ = 0;
    float ProgramNumber = 0;
    double NewX = 0, NewY = 0, NewZ = 0;
    int ForceMoveOutput = 0;
    std::string Template;
    int MacroArgCount = 0;
    double LastFeed = 0, PendingFeed = 0, FeedPending = 0, NewFeed = 0;
    double SpindleSpeed = 1, TimeFeed = 0, MacroTime = 0;

    // distance and time
    double ToolIndex = 0, FeedDistance = 0, RapidDistance = 0, TotalTime = 0, MoveTime = 0, ArcTime = 0;
    double PrevX = 0, PrevY = 0, PrevZ = 0;

    // linear moves
    double MoveX = 0, MoveY = 0, MoveZ = 0, XSame = 0, YSame = 0, ZSame = 0, LastX = 0, LastY = 0;
    double FeedRestorePending = 0;
    int CoolantOnFlag = 0, SpindleOnFlag = 0;

    // arcs
    int ArcPlane = 0;
    double CentreX = 0, CentreY = 0, PrevCentreX = 0, PrevCentreY = 0, StartAngle = 0, EndAngle = 0;
    double ArcRadius = 0, ArcSweep = 0, ArcLength = 0, ArcEndX = 0, ArcEndY = 0, ArcEndZ = 0;
    double ArcStartX = 0, ArcStartY = 0, ArcStartZ = 0, EndA = 0, EndB = 0, EndC = 0;
    double BlockStartA = 0, BlockStartB = 0, SignedRadius = 0;
    int StartQuadrant = 1, EndQuadrant = 1, SweepDirection = 1;
    double BlockEndA = 0, BlockEndB = 0, BlockEndC = 0;

    // tool change
    int FirstLineState = 0, FirstToolDone = 0;
    double CSSMode = 0;

    // expander
    std::string WorkLine;
    std::string endOfBlockMarked_;
    bool endOfBlockIsCodes_ = false;  // the end of block is character codes alone: these
    std::string endOfBlockCodes_;
    size_t workPos_ = 0;
    char CurrentChar = 0;
    int CharCode = 0;
    std::string UserProgramTitle;
    int KillSubFlag = 0;
    std::string ForceLetters, ForceCodes, AbsoluteLetters;
    long insertions_ = 0;
    double QueryFactor = 1;
    int BracketMode = 0;
    double ExpressionResult = 0;
    int VariableNumber = 0;
    float BlockResetPending = 0;
    int ForcedCodePos = 0;
    int StringNumber = 0;
    std::string FormatText;
    double FormatValue = 0, FormatPrevious = 0;
    int LetterIndex = 0;
    int CompActive = 0, ActiveComp = 0;
    double GearSpeed = 0, GearLow = 0;
    float GearHigh = 0;

    // output
    ShownLine DisplayLine;
    bool blockOpen_ = false;  // characters written since the last end of block
    double ByteTally = 0;
    double SubroutineStoreUsed = 0, SubroutineOpen = 0, SubroutineLineCount = 0;
    int RenumberStarted = 0;
    bool ProgramNumbered = false;  // the NC program (not the store) holds an N word
    float ProgramLastBlock = 0;
    int PostErrorNumber = 0;
    std::string PostErrorDetail;
    long long displayCalls_ = 0;
    double lastDisplayAt_ = 0;
    bool displayedOnce_ = false;
    bool statusPending_ = false;  // the byte count changed since the status line showed it
    std::string shown_;  // a line as the output box shows it; kept, so that its room is made once
};

// Inline: every block ends through here, and the character codes of a post.
inline void PostRun::WriteChar(char c) {
    if (!OutputOpen()) RaiseRunError(57, true);
    blockOpen_ = c != '\r' && c != '\n';
    if (!(EndOfBlockHasCrLf && c == '\n')) {
        if (c == '\r') {
            // Only the stored lines: the lines written after "?c" took their numbers for good.
            if (toStore_) SubroutineLineCount += 1;
            if (CountBytes) Var(x, 2) = ByteTally;
            ShowDisplayLine();
            DisplayLine.Clear();
        } else {
            DisplayLine.Push(c);
            if (c == FillPlaceholder) c = ' ';
            ByteTally += 1;
        }
    }
    if (!toStore_) {
        ncPending_.Push(c);
        if (ncPending_.Size() >= kNcPendingSize) PassNcPending();
        return;
    }
    PutOutput(&c, 1);
}

// Inline: every number and code of a block goes through here.
inline void PostRun::WriteRun(const char* text, size_t count, bool fill) {
    if (!OutputOpen()) RaiseRunError(57, true);
    blockOpen_ = true;
    DisplayLine.AppendRun(text, count);
    const size_t from = ncPending_.Size();
    ncPending_.Append(text, count);
    if (fill) std::replace(ncPending_.Data() + from, ncPending_.Data() + ncPending_.Size(), FillPlaceholder, ' ');
    // A whole tally takes the count at once, as exactly as one at a time; one that an
    // expression left with a fraction is counted up one at a time.
    if (std::fabs(ByteTally) < 0x1p52 && static_cast<double>(static_cast<long long>(ByteTally)) == ByteTally) {
        ByteTally += static_cast<double>(count);
    } else {
        for (size_t i = 0; i < count; ++i) ByteTally += 1;
    }
    if (ncPending_.Size() >= kNcPendingSize) PassNcPending();
}

}  // namespace post
