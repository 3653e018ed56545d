/*
 * Chooses the job of a cutting run and decides whether its toolpath starts afresh or is continued.
 * ChooseToolpathFile asks for a name, derives the toolpath and drawing paths from it, and lets the
 * state of those files decide which questions follow. JobName carries the result: first the bare
 * name, then the full toolpath path, and empty when the choice fell through. ContinueToolpath, set
 * on the way, later picks the word in the dialog caption. The drawing is saved only after the
 * questions that could still stop the job.
 */
#include "draw/paths/cutting/toolpath_job.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/toolpath/composition.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "platform/ui_host.h"
#include "platform/whole_number.h"
#include "suite/suite_settings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace draw {

namespace {

// The character goes through unsigned char here and in Lower because toupper and tolower are
// undefined for negative values, which plain char can give for bytes above 127.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The file part of a path with either separator.
std::string FilePart(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text before the first occurrence of ending (any case), or the whole text.
std::string BeforeEnding(const std::string& text, const std::string& ending) {
    // Lower works byte by byte and keeps the length, so a position found in the lowered copy also
    // fits the original text.
    const size_t at = Lower(text).find(Lower(ending));
    return at == std::string::npos ? text : text.substr(0, at);
}

// Without a user interface the answer is the caller's failed value. Callers pass the one that
// destroys nothing, such as No or Cancel.
platform::MsgAnswer Ask(Machining& m, const std::string& text, const std::string& title, platform::MsgButtons buttons,
                        platform::MsgIcon icon, platform::MsgAnswer failed) {
    if (!m.D.Ui) return failed;
    return m.D.Ui->MessageBox(text, title, buttons, icon);
}

// Elements up to CandidateSlotLast do not count as drawn geometry.
bool DrawingEmpty(const Machining& m) { return m.D.LastElementIndex <= CandidateSlotLast; }

// An empty path equals nothing, not even another empty one. The file system is asked first, which
// also sees through links; when it cannot tell, for instance because a file does not exist, the
// texts are compared without regard to case.
bool SamePath(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    const std::filesystem::path pa = platform::ResolvePath(a), pb = platform::ResolvePath(b);
    if (std::filesystem::equivalent(pa, pb, ec)) return true;
    return Lower(platform::NormalizeSeparators(a)) == Lower(platform::NormalizeSeparators(b));
}

// The drawing of a new job is written under the job's name. A geometry file of that name
// that is some other drawing would be lost without a word, so the user is asked first;
// false when the user keeps it.
bool MayReplaceDrawing(CuttingSession& s, const std::string& path) {
    // Nothing is lost when no such file exists or when it is the current drawing itself.
    if (!platform::FileExists(path) || SamePath(path, s.jobs.DrawingPath())) return true;
    const std::string title = Msg(ToldrawText::Machining) + " [" + platform::PathInText(path) + "]";
    return Ask(s.m, Msg(ToldrawText::DestroyExistingFile), title, platform::MsgButtons::YesNo,
               platform::MsgIcon::Question, platform::MsgAnswer::No) == platform::MsgAnswer::Yes;
}

// Clears both together, so that no toolpath path outlives the job it belonged to.
void DropJob(Machining& m) {
    m.State.CurrentToolpath.clear();
    m.State.JobName.clear();
}

}  // namespace

std::string JobDrawingPath(const Machining& m, const std::string& name) {
    return platform::WithTrailingSeparator(m.Settings.GeometryFolder) + name + ".Geo";
}

std::string JobThumbnailPath(const Machining& m, const std::string& drawingPath) {
    // "geo/Flange.Geo" gives "FLANGE.TMB".
    const std::string name = Upper(BeforeEnding(FilePart(drawingPath), ".geo"));
    return platform::WithTrailingSeparator(m.Settings.GeometryFolder) + "tmb/" + name + ".TMB";
}

std::string ProposedToolpathJobName(const std::string& drawingPath) {
    // Looks at the whole path, so a dot in a folder name is enough to pass. "/a.b/part" gets
    // through and ends at the last line with no dot in its file part, which then returns "part"
    // unchanged.
    if (drawingPath.find('.') == std::string::npos) return Msg(ToldrawText::NewFile);
    std::string name = FilePart(drawingPath);
    // Tried before the last dot: "Base.plate.geo" is cut at position 10 and gives "Base.plate".
    const size_t geo = Lower(name).find(".geo");
    if (geo != std::string::npos) return name.substr(0, geo);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void StartToolpathSession(CuttingSession& s) {
    Machining& m = s.m;
    s.DefaultToolpathFolder = platform::WithTrailingSeparator(m.Settings.ToolpathFolder);
    // Stays 0 without an ini file, and also when the entry gives no whole number that fits an int.
    s.ContinueQuestion = 0;
    if (m.Ini) s.ContinueQuestion =
            platform::WholePart<int>(platform::Val(m.Ini->ReadIni("ToolPathBurn", "ContinueQuestion"))).value_or(0);
    m.Settings.ContinueQuestion = s.ContinueQuestion;
    StartComposeSession(m);
    m.Compose.LastToolWritten = 0;
    s.ToolpathStartDone = true;
}

namespace {

// The job window; the name typed is left in JobName.
std::string AskName(CuttingSession& s, int mode) {
    Machining& m = s.m;
    JobRequest request;
    // A name and ".pst" take at least 5 characters, so anything shorter cannot be an earlier job's
    // path and the drawing proposes the name.
    request.DefaultName = m.State.JobName.size() < 5 ? ProposedToolpathJobName(s.jobs.DrawingPath())
                                                     : BeforeEnding(FilePart(m.State.JobName), ".pst");
    request.FileListMode = mode == -1 ? 0 : 1;
    request.ShowProgramNumber = mode != -1;
    std::optional<JobAnswer> answer = s.jobs.AskJobName(request);
    // A cancelled window and an empty name end alike, with JobName cleared. The program number,
    // though, is taken over from any answer.
    const std::string name = answer ? answer->Name : std::string();
    if (answer) s.ProgramNumber = answer->ProgramNumber;
    if (mode != -1 && !name.empty()) s.jobs.ListSavedFile(name);
    m.State.JobName = name;
    if (!name.empty()) s.ToolpathPrefix = platform::WithTrailingSeparator(m.Settings.ToolpathFolder);
    return name;
}

// A drawing without a file yet takes the job's name and is written there; false when the
// user keeps another drawing of that name.
bool NameDrawingAfterJob(CuttingSession& s, const std::string& path) {
    // A drawing that already has a file keeps its own path, whatever the job is called.
    if (platform::FileExists(s.jobs.DrawingPath())) return true;
    if (!MayReplaceDrawing(s, path)) return false;
    s.jobs.SetDrawingPath(path);
    // An empty drawing takes the path but writes no file.
    if (!DrawingEmpty(s.m)) s.jobs.SaveDrawingSilently(path, false);
    return true;
}

}  // namespace

void AskToolpathName(CuttingSession& s, int mode) {
    const std::string name = AskName(s, mode);
    // Open mode leaves the drawing alone; so does a cancelled window.
    if (mode == -1 || name.empty()) return;
    if (!NameDrawingAfterJob(s, JobDrawingPath(s.m, name))) s.m.State.JobName.clear();
}

void ChooseToolpathFile(CuttingSession& s) {
    Machining& m = s.m;
    MachiningState& st = m.State;
    if (DrawingEmpty(m) && m.Settings.GeometryRequired) {
        Ask(m, Msg(ToldrawText::NeedGeometryBeforeMachining), Msg(ToldrawText::GeometrySaveError),
            platform::MsgButtons::Ok, platform::MsgIcon::Information, platform::MsgAnswer::Ok);
        st.JobName.clear();
        return;
    }
    // The drawing is written only once the job goes ahead, so a cancelled choice writes
    // nothing.
    m.D.Host->YieldEvents();
    AskName(s, 0);
    m.D.Host->YieldEvents();
    if (st.JobName.empty()) return;
    // Kept apart because JobName becomes the full path just below, while the drawing path still
    // needs the bare name.
    const std::string name = st.JobName;
    st.CurrentToolpath = s.ToolpathPrefix + name + ToolpathExtension;
    st.JobName = st.CurrentToolpath;

    bool exists = false;
    if (platform::FileExists(st.CurrentToolpath)) {
        EnsureWritable(m, st.CurrentToolpath);
        std::error_code ec;
        // An empty file counts as missing. On failure file_size returns the largest value, which
        // is above 0, so the error code has to be tested as well.
        exists = std::filesystem::file_size(platform::ResolvePath(st.CurrentToolpath), ec) > 0 && !ec;
    }
    const std::string drawingPath = JobDrawingPath(m, name);
    if (!exists) {
        // Asked before anything is set, so a refusal leaves the drawing path and the previous tool
        // as they were.
        if (!MayReplaceDrawing(s, drawingPath)) {
            DropJob(m);
            return;
        }
        m.Compose.PreviousTool = 0;
        s.jobs.SetDrawingPath(drawingPath);
        if (!DrawingEmpty(m)) {
            s.jobs.SaveDrawingSilently(drawingPath, false);
        } else {
            s.jobs.WritePlaceholderThumbnail(JobThumbnailPath(m, drawingPath));
        }
        st.ContinueToolpath = 0;
        return;
    }
    const std::string title = Msg(ToldrawText::Machining) + " [" + platform::PathInText(st.CurrentToolpath) + "]";
    switch (Ask(m, Msg(ToldrawText::DestroyExistingFile), title, platform::MsgButtons::YesNoCancel,
                platform::MsgIcon::Question, platform::MsgAnswer::Cancel)) {
    // Keeps the file and adds to it. The arranger's tool goes into all three tool fields, so
    // composing goes on from that tool; with 3 returned, the previous tool is 3.
    case platform::MsgAnswer::No: {
        st.ContinueToolpath = 1;
        st.ContinueMark = 1;
        const int tool = s.jobs.ShowArranger(st.CurrentToolpath);
        m.Compose.CurrentToolNumber = tool;
        m.Compose.LastToolWritten = tool;
        m.Compose.PreviousTool = tool;
        if (!NameDrawingAfterJob(s, drawingPath)) DropJob(m);
        break;
    }
    // The toolpath file itself is not touched here; the cleared flags mark the next operation as a
    // fresh start.
    case platform::MsgAnswer::Yes:
        s.jobs.SetDrawingPath(drawingPath);
        s.jobs.SaveDrawingSilently(drawingPath, true);
        st.ContinueToolpath = 0;
        st.ContinueMark = 0;
        s.jobs.ClearArrangerExclusions();
        break;
    // Cancel, which is also the answer when there is no user interface.
    default:
        DropJob(m);
        break;
    }
}

void SetOperationCaption(CuttingSession& s) {
    s.OperationTitle = s.m.State.ContinueToolpath != 0 ? Msg(ToldrawText::Continue) : Msg(ToldrawText::Start);
    // There may be no caption to set; OperationTitle is updated even then.
    if (std::string* caption = MachiningFormCaption(s))
        *caption = s.OperationTitle + " [" + platform::PathInText(s.m.State.JobName) + "]";
}

// Lines that do not apply stay empty, as index 0 always does. Numbers go through the caller's
// Format if there is one, otherwise through NumberForm.
std::array<std::string, 4> ToolReadoutText(const ToolReadoutInput& in) {
    std::array<std::string, 4> lines;
    auto format = [&](double v) { return in.Format ? in.Format(v) : platform::NumberForm(v); };
    // For diameter input Y is doubled for display: 12.5 reads as 25.
    const double y = in.DiameterInput ? in.Y * 2 : in.Y;
    lines[2] = in.AxisLabel1 + ":" + format(in.X) + "  " + in.AxisLabel2 + ":" + format(y) + Msg(ToldrawText::Z) +
               format(in.Z);
    if (!in.BackplotButtonRun) lines[2] += "  ";
    if (in.HoleCycleActive) {
        lines[1] = Msg(ToldrawText::Drill) + Msg(ToldrawText::TSpaced) +
                   platform::FormatPicture("###0", in.CurrentToolNumber) + "  ";
        lines[3] = Msg(ToldrawText::DepthLabel) + format(in.CycleDepth);
    }
    if (in.ToolChangeReadout && in.LowestLevel) {
        lines[3] = Msg(ToldrawText::Zmin) + format(*in.LowestLevel);
        *in.LowestLevel = 999999;
    }
    return lines;
}

}  // namespace draw
