#include "draw/geometry/chains/chain_assembly.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/toolpath/compose_support.h"
#include "draw/paths/toolpath/composition.h"
#include "draw/paths/toolpath/cut_order.h"
#include "draw/paths/toolpath/toolpath_format.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "platform/whole_number.h"
#include "suite/suite_settings.h"

#include <vector>

namespace draw {

namespace {

constexpr int OffsetFaultLineArc = 1;
constexpr int OffsetFaultArcs = 2;
// The progress prompt of the copy moves on after this many records.
constexpr size_t ProgressStep = 10;

// The composition state as it was before the operation: the nozzle memory and the cutter's
// position, so that the next operation writes what this one would have.
void RestoreComposeState(Machining& m) {
    ComposeState& c = m.Compose;
    c.LastToolWritten = c.PreviousTool;
    c.LastX = c.SavedX;
    c.LastY = c.SavedY;
    c.LastZ = c.SavedZ;
}

// The job as it would be with this operation: an inside cut after the outside that holds it
// is said in the question, since the part is already free when it is cut. The run orders its
// own chains; this finds what an operation added to a job does to the earlier ones.
std::string CutOrderWarning(Machining& m, const std::string& path) {
    std::string job;
    if (m.State.ContinueToolpath == 1 && platform::FileExists(path) && platform::ReadFileBytes(path, job) &&
        !job.empty() && job.back() != '\n') {
        job += ToolpathLineEnd;
    }
    const std::string lineFile = m.LineFile.Path.empty() ? m.Settings.WorkFolder + LineFileName : m.LineFile.Path;
    std::string added;
    if (!platform::ReadFileBytes(lineFile, added)) return "";
    const std::string text = InsidesAfterOutsideText(InsidesCutAfterTheirOutside(job + added));
    if (!text.empty()) m.D.Host->ShowStatus(text);
    return text;
}

bool AskAcceptance(Machining& m, const std::string& path) {
    const int fault = m.Offset.OffsetIntersectionFault;
    std::string question, title;
    if (fault == OffsetFaultArcs || fault == OffsetFaultLineArc) {
        question = Msg(ToldrawText::LineArcIntersectionNotFoundAccept);
        const size_t blank = question.find(' ');
        if (fault == OffsetFaultArcs && blank != std::string::npos) question = question.substr(blank + 1);
        title = Msg(ToldrawText::MachiningError);
        if (fault == OffsetFaultArcs) compose::Speak(m, title);
        compose::Speak(m, question);
    } else {
        title = Msg(ToldrawText::Machining) + " " +
                (m.State.ContinueToolpath != 0 ? Msg(ToldrawText::Continued) : Msg(ToldrawText::Start));
        question = Msg(ToldrawText::AcceptToolpath);
        compose::Speak(m, title);
        compose::Speak(m, question);
    }
    std::string leftOut;
    const std::string order = CutOrderWarning(m, path);
    if (!order.empty()) leftOut += order + "\r\n";
    for (const std::string& chain : ChainsToSay(m.Driver)) leftOut += chain + "\r\n";
    const bool yes = compose::AskYes(m, leftOut + question, title);
    m.Offset.OffsetIntersectionFault = 0;
    return yes;
}

// The toolpath with the operation's records: the old content first when the job goes on.
// Replaced in one step, so a failure leaves the toolpath as it was.
bool WriteToolpath(Machining& m, const std::string& path) {
    EnsureWritable(m, path);
    if (platform::FileExists(path) && platform::IsReadOnly(path)) {
        compose::ReportNotSaved(m, compose::FileAccessFailure, "Path/File access error");
        return false;
    }
    const std::string lineFile = m.LineFile.Path.empty() ? m.Settings.WorkFolder + LineFileName : m.LineFile.Path;
    std::string lineBytes;
    if (!platform::ReadFileBytes(lineFile, lineBytes)) {
        compose::ReportNotSaved(m, compose::FileNotFoundFailure, "File not found");
        return false;
    }
    std::vector<ToolpathRecord> records;
    std::string error;
    if (!lineBytes.empty() && !SplitToolpathRecords(lineBytes, records, error)) {
        compose::ReportNotSaved(m, compose::ReadPastEndFailure, "Input past end of file");
        return false;
    }
    std::string content;
    if (m.State.ContinueToolpath == 1 && platform::FileExists(path)) {
        if (!platform::ReadFileBytes(path, content)) {
            compose::ReportNotSaved(m, compose::FileAccessFailure, "Path/File access error");
            return false;
        }
        // The first record must not run on into an old last line without its end.
        if (!content.empty() && content.back() != '\n') content += ToolpathLineEnd;
    }
    const std::string progress =
        Msg(ToldrawText::ProcessingFile) + compose::Capitals(platform::PathInText(path)) + Msg(ToldrawText::LineTail1092);
    for (size_t k = 0; k < records.size(); ++k) {
        content += ToolpathRecordText(records[k].Code, records[k].Data);
        if ((k + 1) % ProgressStep == 0) compose::ShowPrompt(m, progress + platform::StrNumber(double(k + 1)), true);
    }
    if (!platform::WriteFileAtomically(path, content, &error)) {
        compose::ReportNotSaved(m, compose::FileAccessFailure, error.empty() ? "Path/File access error" : error);
        return false;
    }
    return true;
}

// Every chain of the work folder is given up: numbers freed, files deleted, elements no
// longer marked as chained.
void ReleaseChains(Machining& m) {
    ChainState& s = m.Chains;
    for (const std::string& name : platform::ListFiles(s.WorkFolder, std::string("*") + ChainFileExtension)) {
        const int number = platform::WholePart<int>(platform::Val(name)).value_or(0);
        if (!s.NumberInUse(number)) continue;
        s.ChainTable[static_cast<size_t>(number)].X = FreeChainMarker;
        --s.ChainCount;
    }
    DeleteChainFiles(m.D, s);
    Drawing& d = m.D;
    for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
        ElementRecord& r = d.Elements[i];
        if (r.Group <= 0) continue;
        // A deleted element is not loaded; its slot only loses the chain's mark.
        if (r.Type() < 0) {
            r.Group = 0;
            continue;
        }
        LoadElem(d, i);
        d.CurrentElement.Group = 0;
        SaveElem(d, i);
        d.Host->DrawCurrentElement(d.CurrentElement);
    }
    CheckChainsLeft(d, s);
}

void ShowCompleted(Machining& m, const std::string& path) {
    compose::ShowPrompt(m, Msg(ToldrawText::CompletedOutputOf) + compose::Capitals(platform::PathInText(path)) + "]", false);
}

}  // namespace

void AcceptToolpath(Machining& m, const std::string& path) {
    ComposeState& c = m.Compose;
    if (!AskAcceptance(m, path)) {
        m.Driver.ToolpathRefused = true;
        RestoreComposeState(m);
        // The moves were drawn over the drawing as they were composed; a refused toolpath
        // must not stay on the canvas as if it had been kept.
        m.D.Host->RefreshView();
        compose::ShowPrompt(m, Msg(ToldrawText::ToolpathNOTSaved), false);
        return;
    }
    if (!WriteToolpath(m, path)) {
        m.Driver.ToolpathRefused = true;
        RestoreComposeState(m);
        // The copy's progress count must not stay on the status line as if it were going on.
        compose::ShowPrompt(m, Msg(ToldrawText::ToolpathNOTSaved), false);
        return;
    }
    c.PreviousTool = c.LastToolWritten;
    m.Run.ToolpathAccepted = true;
    // Only now that the file is complete may the post processor be pointed at it.
    if (m.Ini) suite::CheckIniWrite(m.Ini->WriteIni("PostProcessor", "ToolFileUsed", path), *m.Ini, m.D.Ui);
    c.SavedX = c.LastX;
    c.SavedY = c.LastY;
    c.SavedZ = c.LastZ;
    m.State.ContinueToolpath = 1;

    const bool repeatAsked = m.Parameter(14) != 0 && m.Parameter(15) != OperationHole &&
                             m.Parameter(16) != CompensationOff;
    if (repeatAsked) {
        compose::Speak(m, Msg(ToldrawText::Machining));
        compose::Speak(m, Msg(ToldrawText::RepeatNewEdgeAllowance));
        if (compose::AskYes(m, Msg(ToldrawText::RepeatNewEdgeAllowance), Msg(ToldrawText::Machining))) {
            m.Run.RepeatOperation = true;
            ShowCompleted(m, path);
            return;
        }
    }
    compose::Speak(m, Msg(ToldrawText::UndoChainS));
    if (compose::AskYes(m, Msg(ToldrawText::UndoChainS), Msg(ToldrawText::Machining))) ReleaseChains(m);
    ShowCompleted(m, path);
}

}  // namespace draw
