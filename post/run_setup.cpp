// Run set-up, the end of a run and the run's error reporting.
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "platform/whole_number.h"
#include "post/post_run.h"
#include "platform/pi.h"

#include <cmath>
#include <fstream>
#include <memory>

namespace post {

namespace {
constexpr double kPi = platform::StatedPi;

// File name without folder and without its extension (the text from the name's last ".").
std::string BaseNameOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// "O1234.NC" gives "O1234.partial.NC": the extension stays last, so the program's own file
// dialogs list it beside the program.
std::string PartialPathOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return path + ".partial";
    return path.substr(0, dot) + ".partial" + path.substr(dot);
}

// The output setting is an extension, optionally followed by "|" and a folder; the post's own
// key in the suite settings overrides it. Three characters at most.
std::string ExtensionOf(const std::string& setting, const PostFile& post) {
    std::string ext = setting.substr(0, setting.find('|'));
    if (!post.PostOutputExtension.empty()) ext = post.PostOutputExtension;
    return ext.size() >= 4 ? ext.substr(0, 3) : ext;
}

bool StartsWithY(const std::string& s) { return !s.empty() && s[0] == 'Y'; }

// The error number a message of the language file begins with; 0 (no error) when it has none
// or one no error number can be.
int MessageErrorNumber(const std::string& text) { return platform::WholePart<int>(platform::Val(text)).value_or(0); }
}  // namespace

PostRun::PostRun(TolpostState& state, RunHost& host) : state_(state), host_(host) {
    evaluator_.Resolve = [this](const std::string& operand, double& value, int& error) {
        return ResolveReference(operand, value, error);
    };
}

PostRun::~PostRun() { CloseFiles(); }

void PostRun::ResetRun() {
    Var(X, 2) = Var(Y, 2) = Var(Z, 2) = 0;
    HalfPi = kPi / 2;
    auto digit = [&](int i) { return static_cast<int>(platform::Val(m.VariableFormats[i].substr(1, 1))); };
    ADigits = m.VariableFormats[6].size() > 1 ? digit(6) : 0;
    XDigits = m.VariableFormats[7].size() > 1 ? digit(7) : 0;
    YDigits = m.VariableFormats[8].size() > 1 ? digit(8) : 0;
    ZDigits = m.VariableFormats[9].size() > 1 ? digit(9) : 0;
    BlockResetPending = 1;
    CompActive = 0;
    formatter_.ZEnabled = 1;
    SpindleSpeed = 1;
    QueryFactor = 1;
}

void PostRun::ApplySettings() {
    const auto& ps = m.PostSettings;
    BlockStart = static_cast<float>(platform::Val(ps[1]));
    BlockIncrement = static_cast<float>(platform::Val(ps[2]));
    RapidRate = platform::Val(ps[3]);
    if (RapidRate == 0) RapidRate = 1;
    MaxArcDegrees = platform::Val(ps[4]);
    std::string point = ps[5];
    size_t nr = point.find("&NOTREQUIRED");
    DecimalNotRequired = nr != std::string::npos;
    if (DecimalNotRequired) point = platform::Trim(point.substr(0, nr));
    DecimalPoint = platform::Trim(point);
    EndOfBlock = ps[6];
    EndOfBlockHasCrLf = EndOfBlock.find("10") != std::string::npos && EndOfBlock.find("13") != std::string::npos;
    OutputExtension = ps[7];
    PostType = static_cast<float>(platform::Val(ps[8]));
    TypeVariant = 0;
    ModalFlag = 0;
    if (PostType >= 20) {
        TypeVariant = 1;
        ModalFlag = 1;
        if (PostType >= 30) {
            TypeVariant = 2;
            PostType -= 10;
        }
        PostType -= 20;
    }
    if (PostType >= 10) {
        PostType -= 10;
        TypeVariant = 1;
    }
    if (PostType >= 10) PostType -= 10;
    std::string* codes[] = {&WireCode,       &FirstMoveCode,  &HomeCode,         &RapidCode,    &FeedCode,
                            &ArcCwCode,      &ArcCcwCode,     &FirstSpindleCode, &SpindleCwCode, &SpindleCcwCode,
                            &ReservedCode,   &PlaneXyCode,    &PlaneYzCode,      &PlaneZxCode,  &FirstCompCode,
                            &CompOffCode,    &CompLeftCode,   &CompRightCode,    &FirstCoolantCode,
                            &CoolantOnCode,  &CoolantOffCode};
    for (int k = 18; k <= 38; ++k) *codes[k - 18] = ps[k];
    ModalCodeTable[1][2] = FirstMoveCode;
    ModalCodeTable[2][2] = FirstSpindleCode;
    ModalCodeTable[3][2] = ReservedCode;
    ModalCodeTable[4][2] = FirstCompCode;
    ModalCodeTable[5][2] = FirstCoolantCode;
    ModalCodeTable[6][2] = ReservedCode;
    ModalCodeTable[7][2] = m.GearCodes[1];
}

// A post whose numeric setting holds no number is refused before anything is asked or
// opened, by its name and line: run on, its blocks or speeds would be ones nobody wrote.
void PostRun::RefusePost(const SettingNumberFault& fault) {
    const std::string what = fault.beyondRange ? "holds a number no setting can be (" : "holds no number (";
    const std::string text = "Post [" + platform::PathInText(state_.PostProcessorUsed) + "] cannot be used: line " +
                             std::to_string(fault.line) + " (setting " + std::to_string(fault.setting) + ") " + what +
                             fault.field + ").";
    host_.Ui().MessageBox(text + "\r\nNo NC file was written.", "Post Error", platform::MsgButtons::Ok,
                          platform::MsgIcon::Exclamation);
    EndRun(RunStatus::Failed, text);
}

void PostRun::OutputFolderAndExtension(std::string& folder) {
    size_t bar = OutputExtension.find('|');
    if (bar != std::string::npos) {
        folder = OutputExtension.substr(bar + 1);
        for (char& c : folder)
            if (c == '/') c = '\\';
        folder = platform::NormalizeSeparators(folder);
    } else {
        // The toolpath's own folder; with no folder in the name, the program folder.
        folder = FolderOf(state_.ToolFileUsed);
        if (folder.empty()) folder = state_.ProgramFolder;
        while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    }
    if (!state_.Post.PostOutputFolder.empty()) folder = platform::NormalizeSeparators(state_.Post.PostOutputFolder);
    OutputExtension = ExtensionOf(OutputExtension, state_.Post);
}

std::string WrittenExtension(const TolpostState& state) {
    PostModel model;
    if (ParsePost(state.Post, model) != 0) return state.Post.PostOutputExtension;
    return ExtensionOf(model.PostSettings[7], state.Post);
}

bool PostRun::ChooseOutput(const std::string& folder) {
    const std::string& ext = OutputExtension;
    platform::FileChoice choice;
    choice.title = Msg(TolpostText::MachiningFile);
    choice.folder = folder.empty() ? folder : platform::WithTrailingSeparator(folder);
    choice.filter =
        Msg(TolpostText::MachiningFilesFilter) + ext + "|*." + ext + "|" + Msg(TolpostText::AllFiles) + " *.*|*.*";
    choice.defaultName = BaseNameOf(state_.ToolFileUsed) + (ext.empty() ? "" : "." + ext);
    // The question below is asked of the name with its extension added, so the dialog's own
    // would ask twice, and perhaps of another name.
    choice.confirmOverwrite = false;
    auto chosen = host_.Ui().ChooseSaveFile(choice);
    if (!chosen || chosen->empty()) {
        outcome_.detail = "Not started: no name was chosen for the NC program, nothing was written";
        return false;
    }
    std::string path = *chosen;
    std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
    if (name.find('.') == std::string::npos && !ext.empty()) path += "." + ext;
    // An existing file is named as it is on disk, whatever case the user typed: the question,
    // the status line and the write all mean that one file.
    path = platform::ResolvePath(path);
    if (platform::FileExists(path)) {
        auto answer = host_.Ui().MessageBox(Msg(TolpostText::Overwrite) + platform::PathInText(path) + "]",
                                            Msg(TolpostText::FileExists), platform::MsgButtons::YesNo,
                                            platform::MsgIcon::Question);
        if (answer != platform::MsgAnswer::Yes) {
            outcome_.detail = "Not started: " + platform::PathInText(path) + " was kept as it was, nothing was written";
            return false;
        }
    }
    host_.ProcessEvents();
    state_.OutputPath = path;
    state_.LastOutputPath = path;
    state_.OutputName = BaseNameOf(path);
    return true;
}

void PostRun::ReadPostHeaderFile() {
    const std::string& postPath = state_.PostProcessorUsed;
    size_t slash = postPath.find_last_of("/\\");
    size_t dot = postPath.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return;
    std::string headerPath = postPath.substr(0, dot + 1) + "txt";
    if (!platform::FileExists(headerPath)) return;
    std::ifstream in(platform::ResolvePath(headerPath), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '/') {
            std::string text = line.substr(1);
            PutOutput(text.data(), text.size());
            PutOutput("\r\n", 2);
            ShowOutputLine(text);
            continue;
        }
        size_t q = line.find("?V");
        if (q != std::string::npos) {
            double n = platform::Val(line.substr(q + 2));
            if (n > 0 && n < 100) {
                auto answer = host_.Ui().InputBox(std::string(8, '\n') + line.substr(0, q), "User Input", "0");
                line = "\\V" + std::to_string(static_cast<int>(std::nearbyint(n))) + "=" + answer.value_or("");
            }
        }
        size_t v = line.find("\\V");
        if (v != std::string::npos) {
            double n = platform::Val(line.substr(v + 2));
            size_t eq = line.find('=', v);
            if (n > 0 && n < 100 && eq != std::string::npos) {
                int idx = static_cast<int>(std::nearbyint(n));
                if (idx >= 1 && idx <= 99) UserVariables[idx] = platform::Val(line.substr(eq + 1));
            }
        }
    }
}

void PostRun::OpenToolpath(const std::string& path) {
    toolpathLine_ = 0;
    if (!platform::FileExists(path) || !toolpath_.Open(path, OpcodeMode)) RaiseRunError(153, true);
    // An empty file holds no record at all: "Past End of File" would blame the post for it
    // and leave an empty program.
    if (toolpath_.AtEnd()) RefuseToolpath("the file is empty");
}

void PostRun::CloseFiles() {
    if (storeFile_) std::fclose(storeFile_);
    storeFile_ = nullptr;
    toStore_ = false;
    toolpath_.Close();
}

void PostRun::FinishOutput() {
    CloseFiles();
    if (nc_.IsOpen() && (outcome_.status == RunStatus::Cancelled || discardOutput_)) {
        // The user stopped the run, or it never had a toolpath to translate: the part
        // written so far is no program to keep, and the old one, if there was one, stays.
        nc_.Abandon();
    } else if (nc_.IsOpen()) {
        // A write that fails here fails the Commit below, which says so.
        if (!ncPending_.Empty()) nc_.Write(ncPending_.Data(), ncPending_.Size());
        ncPending_.Clear();
        // A complete program replaces the old one. A failed run never writes under the
        // program's name: the machine would cut half a part from what the operator takes
        // for a program, whether yesterday's or today's, so an old one stays byte for byte
        // and the part written goes beside it under a name that says what it is. A program
        // that lost bytes on the way (a full disk) is never kept.
        const bool failed = outcome_.status == RunStatus::Failed;
        const std::string partial = failed ? PartialPathOf(nc_.TargetPath()) : std::string();
        if (failed) nc_.Retarget(partial);
        if (nc_.Commit()) {
            if (failed) outcome_.partialPath = partial;
            else outcome_.wroteOutput = true;
        } else if (outputError_.empty()) {
            // Every write went through but the program could not be put in place.
            outcome_.status = RunStatus::Failed;
            outputError_ = nc_.Error();
            outputErrorFile_ = nc_.TargetPath();
            if (!AskAfterError(OutputErrorCode(nc_.ErrorNumber()))) outcome_.exitProgram = true;
        }
    }
    if (!storePath_.empty()) platform::RemoveFile(storePath_);
    if (!writingMarkPath_.empty()) platform::RemoveFile(writingMarkPath_);
}

void PostRun::EndRun(RunStatus status, const std::string& detail) {
    outcome_.status = status;
    if (!detail.empty()) outcome_.detail = detail;
    throw RunEndSignal{};
}

void PostRun::ReportPostError(int number, bool endsRun) {
    PostErrorNumber = number;
    throw PostErrorSignal{number, endsRun};
}

void PostRun::RaiseRunError(int code, bool endsRun) { throw RunErrorSignal{code, endsRun}; }

// Shows the message of run error `code`; false when the user chose to end the program.
bool PostRun::AskAfterError(int code) {
    ++errorsShown_;
    // An error the user let pass is not asked again in this run: a word the post cannot write
    // comes back in every block, thousands of times. The run's end says how often it came.
    const std::pair<int, int> kind{code, code == 156 || code == 157 ? PostErrorNumber : 0};
    for (size_t i = 0; i < passedKinds_.size(); ++i)
        if (passedKinds_[i] == kind) {
            ++outcome_.passedErrors[i].count;
            return true;
        }
    std::string message;
    switch (code) {
    case 5: message = Msg(TolpostText::InvalidMathFunction); break;
    case 6: message = Msg(TolpostText::NumberOutsideRange); break;
    case 11: message = Msg(TolpostText::DivisionByZero); break;
    case 14:
    case 15: message = Msg(TolpostText::StringToLong); break;
    case 52:
    case 53:
    case 55:
    case 62:
    case 64: message = Msg(TolpostText::BadFilename); break;
    case 54:
    case 74:
    case 75:
    case 76: message = Msg(TolpostText::PathError); break;
    case 57: message = Msg(TolpostText::FileIOError); break;
    case 61: message = Msg(TolpostText::DiskFull); break;
    case 70: message = Msg(TolpostText::WriteProtectViolation); break;
    case 153:
        message = Msg(TolpostText::ToolpathFileNOTFound);
        state_.ToolFileUsed = Msg(TolpostText::None);
        break;
    case 156:
        for (int i = 1; i <= 38; ++i)
            if (MessageErrorNumber(Msg(i)) == PostErrorNumber && PostErrorNumber != 0) {
                message = Msg(i);
                break;
            }
        message += "\n\n" + PostErrorDetail;
        break;
    case 157: message = Msg(TolpostText::ThereErrorPostConfigureFile); break;
    default: break;
    }
    // A failed output write names its cause in the system's words ("No space left on device")
    // and the file: the subroutine store may be on another disk than the program.
    if (!outputError_.empty() && !message.empty()) {
        message += " (" + outputError_ + ")";
        if (!outputErrorFile_.empty()) message += "\r\n[" + platform::PathInText(outputErrorFile_) + "]";
    }
    if (outcome_.detail.empty())
        outcome_.detail = message.empty() ? Msg(TolpostText::SystemError) + platform::StrNumber(code) : message;
    FlushDisplay();  // the question comes with the program shown up to the fault
    if (message.empty()) {
        host_.Ui().MessageBox(Msg(TolpostText::SystemError) + platform::StrNumber(code) + ":1",
                              Msg(TolpostText::FatalError), platform::MsgButtons::YesNo, platform::MsgIcon::Critical);
        return false;
    }
    host_.Ui().Beep(16);
    auto answer = host_.Ui().MessageBox(message + "\r\n" + Msg(TolpostText::ExitProgram),
                                        Msg(TolpostText::Warning) + platform::StrNumber(code),
                                        platform::MsgButtons::YesNo, platform::MsgIcon::Critical);
    if (answer == platform::MsgAnswer::Yes) return false;
    passedKinds_.push_back(kind);
    outcome_.passedErrors.push_back({message.substr(0, message.find_first_of("\r\n")), 1});
    return true;
}

void PostRun::HandleRunError(int code, bool endsRun) {
    if (!AskAfterError(code)) {
        outcome_.exitProgram = true;
        EndRun(RunStatus::Failed);
    }
    if (endsRun) EndRun(RunStatus::Failed);
    EndOpenBlock();
}

void PostRun::Guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (const PostErrorSignal& e) {
        bool found = false;
        for (int i = 1; i <= 38; ++i)
            if (MessageErrorNumber(Msg(i)) == e.number && e.number != 0) found = true;
        HandleRunError(found ? 156 : 157, e.endsRun);
    } catch (const RunErrorSignal& e) {
        HandleRunError(e.code, e.endsRun);
    }
}

RunOutcome PostRun::Run(const std::string& toolpathPath) {
    toolpathPath_ = toolpathPath;
    try {
        ToolingOnly = state_.ToolingOnly;
        CountBytes = state_.CountBytes;
        DebugInfo = state_.DebugInfo;
        // Only the output box reads the lines' text; without it the run counts their lengths.
        DisplayLine.KeepText(state_.AllowDisplay != 0);
        UserVariables[15] = 0;
        for (int i = 1; i <= 99; ++i) m.NumberedStrings[i][1] = "0";
        state_.OutputByteCount = 0;
        ResetRun();
        // A post that does not parse gives no program: the run ends with its error.
        Guarded([&] {
            int error = ParsePost(state_.Post, m);
            for (int i = 1; i <= 99; ++i) m.NumberedStrings[i][1] = "0";
            if (m.NumberFault) RefusePost(*m.NumberFault);
            if (error) ReportPostError(error, true);
        });
        ApplySettings();
        std::string folder;
        OutputFolderAndExtension(folder);
        ResetRun();
        ArcRoundFactor = ADigits <= 1 ? 0.1 : std::pow(10.0, -ADigits);
        formatter_.ADigits = ADigits;
        formatter_.ArcRoundFactor = ArcRoundFactor;
        formatter_.DecimalPoint = DecimalPoint;
        formatter_.DecimalNotRequired = DecimalNotRequired;
        evaluator_.ADigits = ADigits;
        if (!ChooseOutput(folder)) {
            outcome_.status = RunStatus::NotRun;
            state_.LastRun = outcome_;
            return outcome_;
        }
        Guarded([&] {
            ++state_.RunCounter;
            const std::string run = "-" + std::to_string(state_.RunCounter) + ".$$$";
            storePath_ = state_.TempFolder + platform::PerProcessName("POST-S", run);
            writingMarkPath_ = state_.TempFolder + platform::PerProcessName(WritingMarkStem, run);
            // The mark names the program's folder before its temporary is made there: a run
            // killed at any moment after leaves nothing the next start does not look for.
            // Without the mark only a later start that looks in that folder anyway would find
            // the temporary; the program itself is no less safe.
            auto markFolder = [&](const std::string& path) {
                const std::string folder = path.substr(0, path.find_last_of('/') + 1);
                if (!platform::WriteFileAtomically(writingMarkPath_, folder, nullptr, platform::FileDurability::Scratch))
                    writingMarkPath_.clear();
                return folder;
            };
            const std::string marked = markFolder(state_.OutputPath);
            if (!nc_.Open(state_.OutputPath)) OutputFailed(nc_.ErrorNumber());
            // A program reached through a link is written beside the file the link names.
            const std::string& temp = nc_.TemporaryPath();
            if (!writingMarkPath_.empty() && temp.compare(0, temp.find_last_of('/') + 1, marked) != 0) markFolder(temp);
        });
        Guarded([&] { ReadPostHeaderFile(); });
        const std::string& s9 = m.PostSettings[9];
        AngleFactor = (!m.PostSettings[11].empty() && m.PostSettings[11][0] == 'D') ? 180 / kPi : 1;
        evaluator_.AngleFactor = AngleFactor;
        OpcodeMode = s9.find("&OPCODE") != std::string::npos;
        IncrementalOff = s9.find("&INCROFF") != std::string::npos;
        BlockNumbersWrap = s9.find("&NWRAP") != std::string::npos;
        formatter_.IncrementalOff = IncrementalOff;
        PreScanPass = 1;
        Guarded([&] { OpenToolpath(toolpathPath); });
        if (StartsWithY(s9) || StartsWithY(m.PostSettings[14]) || ToolingOnly) {
            ToolPrescan();
            if (ToolingOnly) EndRun(RunStatus::Completed);
            ToolIndex = 1;
        }
        MainPass();
        outcome_.status = RunStatus::Completed;
    } catch (const RunEndSignal&) {
    } catch (const PostErrorSignal&) {
        outcome_.status = RunStatus::Failed;
    } catch (const RunErrorSignal&) {
        outcome_.status = RunStatus::Failed;
    }
    if (outcome_.status == RunStatus::Completed && errorsShown_ > 0) {
        outcome_.status = RunStatus::Failed;
        if (outcome_.detail.empty()) outcome_.detail = Msg(TolpostText::ThereErrorPostConfigureFile);
    }
    outcome_.subroutineOpen = SubroutineOpen != 0;
    if (outcome_.subroutineOpen) {
        // The stored lines never reached the program: say so rather than hand out a short one.
        host_.Ui().MessageBox("Subroutine not closed", "Error", platform::MsgButtons::Ok, platform::MsgIcon::Information);
        if (outcome_.status == RunStatus::Completed) outcome_.status = RunStatus::Failed;
        if (outcome_.detail.empty()) outcome_.detail = "Subroutine not closed";
    }
    if (!DisplayLine.Empty()) ShowDisplayLine();
    DisplayLine.Clear();
    FlushDisplay();
    FinishOutput();
    state_.StoringSubroutine = 0;
    state_.LastRun = outcome_;
    return outcome_;
}

RunOutcome RunPost(TolpostState& state, const std::string& toolpathPath, RunHost& host) {
    auto run = std::make_unique<PostRun>(state, host);
    return run->Run(toolpathPath);
}

}  // namespace post
