/*
 * Runs the file menu of the drawing window: new, open, save, import, export and the list of recent
 * files. Open and ImportFile follow one path: WorthReading tests the file, KeepDrawing records the
 * state, ReplaceOrMerge clears the drawing or prepares a merge, a reader fills d, and SettleRead
 * drops the record or puts the drawing back. That order matters, because kept_ and merging_ carry
 * state from one step to the next. The session state s holds the current name and the recent
 * captions, f the settings the readers and writers share, and w does the window's part: dialogs,
 * chains and canvas.
 */
#include "draw/geometry/files/file_commands.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/files/bitmap_tracer.h"
#include "draw/geometry/files/dxf_export.h"
#include "draw/geometry/files/dxf_import.h"
#include "draw/geometry/files/geometry_file.h"
#include "draw/geometry/files/iges_import.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace draw {

namespace {

// A setting that reads as true: "True" in any case, or a number other than 0.
bool ReadsTrue(const std::string& text) {
    // Trimmed first, so " True " and " 1 " read as true. Text that is neither "true" nor a number,
    // such as "yes", reads as false.
    const std::string t = platform::Trim(text);
    std::string lower;
    for (char c : t) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "true" || (platform::IsNumeric(t) && platform::Val(t) != 0);
}

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

// The window's caption for a drawing file: the name in the caption's own letters.
std::string FileCaption(const DrawingFiles& f, const std::string& name) {
    return f.TitlePrefix + "[" + platform::PathInText(name) + "]";
}

// The cast to unsigned char is needed: std::tolower is undefined for a negative char, and the
// bytes of a name beyond ASCII can be negative. The length stays the same, so a position found in
// the result also fits the original string.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
// The size is tested first because name.size() - 4 would wrap round for a shorter name and make
// substr throw.
bool EndsWithGeo(const std::string& name) { return name.size() >= 4 && Lower(name.substr(name.size() - 4)) == ".geo"; }

std::string JobPath(const DrawingFiles& f, const std::string& job) {
    return platform::WithTrailingSeparator(f.GeometryFolder) + job + ".Geo";
}

// Accepts both kinds of separator. Gives npos for a bare file name, which callers must test before
// they cut the string.
size_t LastSeparator(const std::string& s) { return s.find_last_of("/\\"); }

// The extension of a filter position's pattern ("*.dxf" gives ".dxf"); "" when it has none.
std::string FilterExtension(const std::string& filter, int position) {
    // The filter is a row of label and pattern fields parted by "|". Fields count from 0 and
    // positions from 1, so the pattern of position 2 is field 3.
    size_t start = 0;
    for (int field = 0; start <= filter.size(); ++field) {
        const size_t bar = filter.find('|', start);
        const std::string text = filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (field == 2 * position - 1) {
            // Cut at the last dot, so "*.a;*.b" gives ".b". A wildcard after that dot, as in
            // "*.*", is no extension to append and gives "".
            const size_t dot = text.rfind('.');
            return dot == std::string::npos || text.find_first_of("*?;", dot) != std::string::npos ? "" : text.substr(dot);
        }
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // Reached for a position past the last pattern, and for position 0, whose field number -1
    // matches nothing.
    return "";
}

// Looks only behind the last separator, so the dot of a folder does not count: "jobs.old/plate"
// has no extension.
bool HasExtension(const std::string& path) {
    const size_t sep = LastSeparator(path);
    return path.find('.', sep == std::string::npos ? 0 : sep + 1) != std::string::npos;
}

// The file an import of this type will open: the DXF and IGES readers add their extension
// to a name without one.
std::string FileToRead(const std::string& name, int16_t type) {
    // A dot anywhere in the path counts here, even in a folder name, because ImportDxf appends its
    // extension by that same rule. Were the two to differ, WorthReading would test another file
    // than the one read.
    if (name.find('.') != std::string::npos) return name;
    if (type == 1) return name + ".dxf";
    if (type == 2) return name + ".igs";
    return name;
}

// A file that exists but holds nothing a reader could take: read, it would replace the
// drawing by nothing. Only small files are looked at; a large one is never all blanks.
bool HoldsNothing(const std::string& path, std::string& bytes) {
    // 65536 bytes. A file of exactly this size is still looked at.
    constexpr std::uintmax_t LookedAtBytes = 1 << 16;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // When the size cannot be told the answer is false: the file is not called empty, and the
    // reader gets to try it.
    if (error || size > LookedAtBytes) return false;
    // bytes is filled for the caller, which passes it on to the message about the empty file.
    return platform::ReadFileBytes(path, bytes) && IsBlankFile(bytes);
}

// Whether the drawing may be given up for this file: it is there and holds something. When
// not, the user is told why and nothing else happens.
bool WorthReading(Drawing& d, const std::string& name) {
    // The tests use the resolved path, while the messages show the name as it was given.
    const std::string resolved = platform::ResolvePath(name);
    if (!platform::FileExists(resolved)) {
        d.Command.PromptText = Msg(ToldrawText::FileBracket) + platform::PathInText(name) + Msg(ToldrawText::NotFound);
        d.Host->ShowStatus(d.Command.PromptText);
        return false;
    }
    std::string bytes;
    if (HoldsNothing(resolved, bytes)) {
        ReportNothingRead(d, name, bytes, false, "");
        return false;
    }
    return true;
}

}  // namespace

// The tracer's error text is dropped; only success or failure reaches the caller, which shows its
// own message.
bool FileMenuWindow::TraceBitmap(const std::string& bitmap, const std::string& output) {
    std::string error;
    return TraceBitmapFile(bitmap, output, error);
}

// Gives the type number that ImportFile switches on. The extension decides first, then the
// dialog's default of DXF, and last the filter position: "plate" typed in the dialog gives 1,
// while the same name dropped on the window with filter position 0 gives 3.
int16_t ImportTypeFor(const std::string& name, bool fromDialog, int filterPosition) {
    std::string ext;
    // Only a dot in the fourth place from the end makes an extension, so a longer or shorter one
    // leaves ext empty.
    if (name.size() >= 4 && name[name.size() - 4] == '.') ext = Upper(name.substr(name.size() - 4));
    if (ext.empty() && fromDialog) ext = ".DXF";
    if (ext == ".DXF") return 1;
    if (ext == ".IGS") return 2;
    // A thumbnail stands for its drawing, which is a geometry file whatever filter was used.
    if (ext == ".TLM" || ext == ".GEO" || ext == ".TMB") return 3;
    if (ext == ".BMP") return 4;
    if (ext == ".LNK" || ext == ".CNK" || ext == ".PST") return 6;
    if (ext == ".CHN") return 7;
    // Reached with an extension not listed above, or with none when the name did not come from the
    // dialog. Any other position is itself the type: position 2 gives 2.
    if (filterPosition == 0 || filterPosition == 3 || filterPosition == 5) return 3;
    return static_cast<int16_t>(filterPosition);
}

// False means the user cancelled and the caller must stop. After Yes the loop tests
// DrawingModified again, so leaving the job choice of SaveAs brings the question back instead of
// losing the changes. No ends the loop with the flag still set.
bool FileCommands::AskToSave() {
    while (d.DrawingModified) {
        const MsgAnswer a = ShowBox(d, Msg(ToldrawText::SaveChanges), Msg(ToldrawText::New), MsgIcon::Question,
                                    MsgButtons::YesNoCancel);
        if (a == MsgAnswer::Cancel) return false;
        if (a == MsgAnswer::No) break;
        SaveAs();
    }
    return true;
}

void FileCommands::ClearForReplace() {
    if (kept_) {
        // The table goes aside whole; the read fills a fresh one.
        kept_->Replaced = true;
        // Must come before d.Reset(), so that the reset works on the fresh table and not on the
        // elements that SettleRead may have to put back.
        kept_->Elements = std::move(d.Elements);
        d.Elements = ElementTable();
    }
    d.Reset();
    d.CurrentElement.Group = 0;
    w.ClearCanvas();
    f.Host->DrawAxesGrid();
    // The chains of the drawing that goes are no chains of the one that comes: a chain file
    // left behind would be cut, curved through and exported as if it were still drawn.
    if (kept_) {
        w.KeepChains(true);
    } else {
        w.KillChains();
    }
}

// Records what a read may change, except the elements: a replace moves their table into kept_, and
// a merge leaves them in place, with LastElementIndex marking where the old ones end. A field
// added here needs its counterpart in SettleRead. Must run before the counters, the file name or
// the caption are changed for the new file.
void FileCommands::KeepDrawing() {
    KeptDrawing& k = kept_.emplace();
    k.CurrentElement = d.CurrentElement;
    k.Layers = d.Layers;
    k.Counters = d.Counters;
    k.LastElementIndex = d.LastElementIndex;
    k.ParkedLastIndex = d.ParkedLastIndex;
    k.BuildParkedIndex = d.BuildParkedIndex;
    k.CandidateCount = d.CandidateCount;
    k.CandidateMode = d.CandidateMode;
    k.DrawingModified = d.DrawingModified;
    k.CurrentLayer = d.CurrentLayer;
    k.CurrentColour = d.CurrentColour;
    k.FirstPick = d.FirstPick;
    k.SecondPick = d.SecondPick;
    k.ViewScale = d.ViewScale;
    k.ViewAngle1 = d.ViewAngle1;
    k.ViewAngle2 = d.ViewAngle2;
    k.PickRadius = d.PickRadius;
    k.DrawingExtents = d.DrawingExtents;
    k.Deleted = d.Deleted;
    k.Oops = d.Oops;
    k.GroupMarkedSlots = d.GroupMarkedSlots;
    k.CurrentFileName = s.CurrentFileName;
    k.JobName = s.JobName;
    k.Caption = f.Host->Caption();
    k.GroupCount = s.GroupCount;
    k.SilentOverwrite = f.SilentOverwrite;
    k.HatchGroupCounter = f.HatchGroupCounter;
    k.OlderLayoutLoaded = f.OlderLayoutLoaded;
    k.ViewOffsetX = f.ViewOffsetX;
    k.ViewOffsetY = f.ViewOffsetY;
    k.AxisVisible = f.AxisVisible;
    // Filled with the drawing's own values before the host is asked, so a field the host does not
    // write still holds a usable one.
    k.View = RecordView{f.ViewOffsetX, f.ViewOffsetY, d.ViewScale, f.AxisVisible};
    f.Host->ReadCanvasView(k.View);
}

// Ends what KeepDrawing began. True means the old drawing was put back and the caller must stop;
// false means it goes on, either because the read succeeded or because nothing was kept.
bool FileCommands::SettleRead(bool read) {
    if (!kept_) return false;
    if (read) {
        kept_.reset();
        w.ForgetKeptChains();
        return false;
    }
    // What the reader said about the read stays on the status line.
    const std::string said = d.Command.PromptText;
    KeptDrawing& k = *kept_;
    if (k.Replaced) {
        d.Elements = std::move(k.Elements);
    } else {
        // A merge added its elements behind the old ones, so only those slots are emptied: with
        // 120 as the old last index and 150 reached by the read, slots 121 to 150. This needs the
        // read's own indices, so it must run before they are restored below. Holds stops the loop
        // at the end of the table.
        const int32_t last = std::max(d.LastElementIndex, d.ParkedLastIndex);
        for (int32_t i = k.LastElementIndex + 1; i <= last && d.Elements.Holds(i); ++i) d.Elements[i] = ElementRecord{};
    }
    d.CurrentElement = k.CurrentElement;
    d.Layers = k.Layers;
    d.Counters = k.Counters;
    d.LastElementIndex = k.LastElementIndex;
    d.ParkedLastIndex = k.ParkedLastIndex;
    d.BuildParkedIndex = k.BuildParkedIndex;
    d.CandidateCount = k.CandidateCount;
    d.CandidateMode = k.CandidateMode;
    d.DrawingModified = k.DrawingModified;
    d.CurrentLayer = k.CurrentLayer;
    d.CurrentColour = k.CurrentColour;
    d.FirstPick = k.FirstPick;
    d.SecondPick = k.SecondPick;
    d.ViewScale = k.ViewScale;
    d.ViewAngle1 = k.ViewAngle1;
    d.ViewAngle2 = k.ViewAngle2;
    d.PickRadius = k.PickRadius;
    d.DrawingExtents = k.DrawingExtents;
    // Moving out of the record is allowed because kept_ is reset below and not read again.
    d.Deleted = std::move(k.Deleted);
    d.Oops = k.Oops;
    d.GroupMarkedSlots = std::move(k.GroupMarkedSlots);
    s.CurrentFileName = k.CurrentFileName;
    s.JobName = k.JobName;
    s.GroupCount = k.GroupCount;
    f.SilentOverwrite = k.SilentOverwrite;
    f.HatchGroupCounter = k.HatchGroupCounter;
    f.OlderLayoutLoaded = k.OlderLayoutLoaded;
    f.ViewOffsetX = k.ViewOffsetX;
    f.ViewOffsetY = k.ViewOffsetY;
    f.AxisVisible = k.AxisVisible;
    if (!k.Caption.empty()) f.Host->SetCaption(k.Caption);
    f.Host->ShowView(k.View.OffsetX, k.View.OffsetY, k.View.Scale);
    f.Host->ShowAxes(k.View.AxesVisible);
    f.Host->SetViewAngles(k.ViewAngle1, k.ViewAngle2);
    // The XY entry is ticked only when both angles are 0; one angle other than 0 ticks the other
    // entry instead.
    const bool xy = d.ViewAngle1 == 0 && d.ViewAngle2 == 0;
    f.Host->CheckMenu("mnuWXY", xy);
    f.Host->CheckMenu("mnuWISO", !xy);
    f.Host->LayersChanged();
    w.RestoreChains();
    kept_.reset();
    w.ClearCanvas();
    d.Host->RefreshView();
    d.Host->UpdateGeometryMenus();
    d.Command.PromptText = said;
    d.Host->ShowStatus(said);
    return true;
}

// True when the new file replaces the drawing, false when it is merged in. A drawing without
// elements is replaced without a question. The box has no Cancel, so an answer other than Yes
// means merge. The result also stays in merging_ for FinishMerge.
bool FileCommands::ReplaceOrMerge(bool) {
    merging_ = false;
    bool replace = true;
    if (d.LastElementIndex >= FirstDrawingSlot) {
        replace = ShowBox(d, Msg(ToldrawText::DeleteCurrentGeometry), Msg(ToldrawText::Delete), MsgIcon::Critical,
                          MsgButtons::YesNo) == MsgAnswer::Yes;
    }
    if (replace) {
        ClearForReplace();
        d.CurrentElement.Group = 0;
        return true;
    }
    merging_ = true;
    // Comes before NewChain, so that the chains are kept as they were without the one made for the
    // merge.
    if (kept_) w.KeepChains(false);
    const int16_t n = w.NewChain();
    s.GroupCount = n;
    // Merged elements carry the negated chain number as their group: chain 5 gives group -5. The
    // reader takes the group from CurrentElement, so it must be set before the read.
    d.CurrentElement.Group = static_cast<int16_t>(-n);
    if (n != 0) d.Host->EnableMenu("mnuMWindowToFileChain", true);
    return false;
}

// A merged drawing is not saved anywhere: closing must still ask.
void FileCommands::FinishMerge(bool merged) { d.DrawingModified = merged ? -1 : 0; }

void FileCommands::New() {
    // Two questions stand before a drawing that has elements: whether to save it, then whether to
    // delete it. Without OK to the second, the command ends before anything is reset.
    if (d.LastElementIndex >= FirstDrawingSlot) {
        if (!AskToSave()) return;
        if (ShowBox(d, Msg(ToldrawText::DeleteAllGeometry), Msg(ToldrawText::Delete), MsgIcon::Critical,
                    MsgButtons::OkCancel) != MsgAnswer::Ok)
            return;
    }
    d.DrawingModified = 0;
    d.Pick.NearX = d.Pick.NearY = d.Pick.FarX = d.Pick.FarY = 0;
    d.Pick.NearZ = d.Pick.FarZ = d.CurrentZ;
    w.ResetMachiningState();
    w.CancelCommand();
    w.DeleteChainFiles();
    s.GroupCount = 0;
    d.Reset();
    f.SilentOverwrite = 0;
    s.CurrentFileName = NewFileName;
    w.ClearCanvas();
    w.ResetView();
    d.DrawingExtents = Extents{-9999999, -9999999, 9999999, 9999999};
    f.Host->SetCaption(f.TitlePrefix + Msg(ToldrawText::Notice));
    d.Host->RefreshView();
    d.Host->UpdateGeometryMenus();
    w.ZoomFit();
    // Runs after d.Reset() and needs both the text and the tick. The layers read here would
    // otherwise be cleared again.
    if (!s.LayerDefault.empty() && s.AutoLayerTicked) {
        // The default layers are a layer record read as any file's would be; no file is needed.
        // One whose colour is no number leaves the layers as a new drawing has them, and the
        // user must know that the default was not applied.
        const GeometryReadResult r = ReadGeometryText(d, f, "LAYER    " + s.LayerDefault + "\r\n", nullptr, nullptr);
        // Cleared first, so the status line ends up empty unless the default layers were refused.
        d.Command.PromptText.clear();
        if (r.LayerRecordsWithoutNumber > 0) d.Command.PromptText = std::string("Default layers not applied") + NoNumberText;
        d.Host->ShowStatus(d.Command.PromptText);
    }
}

// Opens a job of the geometry folder. Every return before KeepDrawing leaves the elements
// untouched; after it, SettleRead decides between the new drawing and the old one.
void FileCommands::Open() {
    if (!AskToSave()) return;
    w.CancelCommand();
    d.Command.PromptText.clear();
    d.Host->ShowStatus("");
    const std::string job = w.ChooseJob(0);
    if (job.empty()) return;
    const std::string openName = JobPath(f, job);
    if (!WorthReading(d, openName)) return;
    KeepDrawing();
    d.DrawingModified = -1;
    f.SilentOverwrite = 0;
    ReplaceOrMerge(true);
    s.CurrentFileName = openName;
    // Raised for the time of the read and lowered after it. The early return below needs no
    // decrement, because SettleRead restores the counters recorded before this line.
    ++d.Counters.WeightedTotal;
    s.JobName = s.CurrentFileName;
    f.Host->SetCaption(FileCaption(f, BaseFileName(s.JobName)));
    std::string path = s.CurrentFileName;
    if (SettleRead(LoadGeometryFile(d, f, path))) return;
    f.SilentOverwrite = 0;
    FinishMerge(merging_);
    d.BuildParkedIndex = CandidateSlotLast;
    --d.Counters.WeightedTotal;
    d.Host->UpdateGeometryMenus();
    PushRecentFile();
}

void FileCommands::SaveAs() {
    const std::string job = w.ChooseJob(1);
    if (job.empty()) return;
    w.ListSavedFile(job);
    f.SilentOverwrite = 0;
    s.CurrentFileName = JobPath(f, job);
    SaveGeometryFile(d, f, s.CurrentFileName);
    f.Host->SetCaption(FileCaption(f, BaseFileName(s.CurrentFileName)));
    f.SilentOverwrite = 0;
    PushRecentFile(true);
}

// Reads the list back from the ini file, where it is one value with the names joined by
// RecentSeparator. Names beyond the number of captions are ignored, and a caption without a name
// keeps its old text, so a caller that shortens the list must clear the captions first.
void FileCommands::ShowRecentFiles() {
    if (!s.RecentFilesOn) return;
    const std::string recent = ini.ReadIni("ToolPathBurn", "Recent");
    if (!recent.empty()) s.RecentSeparatorVisible = true;
    size_t start = 0;
    for (size_t i = 0; start <= recent.size() && !recent.empty(); ++i) {
        const size_t sep = recent.find(RecentSeparator, start);
        const std::string item = recent.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
        if (i < s.RecentCaptions.size()) s.RecentCaptions[i] = item;
        if (sep == std::string::npos) break;
        start = sep + 1;
    }
    w.ShowRecentMenu(s);
}

// Puts the current file at the head of the list, written relative to the base folder when it lies
// under it. The ini value is written first and the captions are then filled from it.
void FileCommands::PushRecentFile(bool geoSuffix) {
    if (!s.RecentFilesOn) return;
    const std::string base = s.RecentBaseFolder;
    std::string entry = s.CurrentFileName;
    // Compared without regard to case, but cut from the original, so the entry keeps its own
    // spelling.
    if (!base.empty() && Lower(entry).rfind(Lower(base), 0) == 0) entry = entry.substr(base.size());
    if (geoSuffix && !EndsWithGeo(entry)) entry += ".Geo";
    // A name already listed changes nothing, not even the order.
    for (const std::string& c : s.RecentCaptions)
        if (Lower(c) == Lower(entry)) return;
    std::string rest;
    // Only the first three captions are carried over, which holds the list at four: a, b, c, d
    // with a new e becomes e, a, b, c.
    for (size_t i = 0; i < 3; ++i) {
        std::string c = s.RecentCaptions[i];
        if (c.empty()) continue;
        if (!base.empty() && c.rfind(base, 0) == 0) c = c.substr(base.size());
        rest += RecentSeparator + c;
    }
    suite::CheckIniWrite(ini.WriteIni("ToolPathBurn", "Recent", entry + rest), ini, d.Ui);
    ShowRecentFiles();
}

void FileCommands::RecentFileClick(int index) {
    if (index < 0 || index > 3) return;
    std::string name = s.RecentCaptions[static_cast<size_t>(index)];
    // A drive colon, two leading backslashes (a network path) or a leading slash mark a full path.
    // Anything else was stored relative to the base folder and is completed below.
    const bool full = name.find(':') != std::string::npos || name.rfind("\\\\", 0) == 0 || name.rfind("/", 0) == 0;
    if (!full) {
        name = s.RecentBaseFolder + name;
        if (!EndsWithGeo(name)) name += ".geo";
    }
    if (platform::FileExists(platform::ResolvePath(name))) {
        ImportNamed(name);
        return;
    }
    // The file is gone: its entry is taken out and the rest are written back. The user then gets
    // the Open dialog instead.
    s.RecentCaptions[static_cast<size_t>(index)].clear();
    s.RecentSeparatorVisible = false;
    std::string joined;
    for (const std::string& c : s.RecentCaptions) {
        if (c.empty()) continue;
        if (!joined.empty()) joined += RecentSeparator;
        joined += c;
    }
    suite::CheckIniWrite(ini.WriteIni("ToolPathBurn", "Recent", joined), ini, d.Ui);
    // Cleared because ShowRecentFiles writes only as many captions as there are names; the last
    // one would otherwise stay and appear twice.
    s.RecentCaptions = {};
    ShowRecentFiles();
    Open();
}

void FileCommands::DropFile(const std::string& path) { ImportNamed(path); }

// Hands the path to ImportFile through CurrentFileName and DirectImport, which together skip the
// dialog. When ImportFile gives up before touching the drawing, the earlier name is put back,
// since the drawing still belongs to it. An empty path leads to the dialog.
void FileCommands::ImportNamed(const std::string& path) {
    const std::string kept = s.CurrentFileName;
    s.DirectImport = true;
    s.CurrentFileName = path;
    if (!ImportFile()) s.CurrentFileName = kept;
    s.DirectImport = false;
}

void FileCommands::Import() { ImportFile(); }

// False means the import ended before the drawing was touched: dialog left, toolpath not readable,
// or file absent or blank. True means it went further, also when Esc then stopped the read.
bool FileCommands::ImportFile() {
    d.Command.CommandCode = 0;
    const bool fromDialog = !(s.DirectImport && !s.CurrentFileName.empty());
    int filter = w.LastImportFilter();
    if (!fromDialog) {
        s.ImportName = s.CurrentFileName;
    } else {
        d.Command.PromptText.clear();
        d.Host->ShowStatus("");
        if (!s.CurrentFileName.empty()) s.ImportName = s.CurrentFileName;
        std::string folder = s.ImportFolder;
        // The last character is left out of the search, so a separator at the very end does not
        // count. "C:/DXF/part.dxf" gives the folder "C:/DXF" and the name "part.dxf".
        const size_t sep = LastSeparator(s.ImportName.substr(0, s.ImportName.empty() ? 0 : s.ImportName.size() - 1));
        if (sep != std::string::npos && sep >= 1) {
            folder = s.ImportName.substr(0, sep);
            s.ImportFolder = folder + "/";
            s.ImportName = s.ImportName.substr(sep + 1);
        }
        // The dialog starts in this folder only if its path contains "DXF" in any case. Otherwise
        // no folder is proposed, only the base name.
        if (Upper(folder).find("DXF") == std::string::npos) {
            folder.clear();
            s.ImportName = BaseFileName(s.ImportName) + ".DXF";
        }
        // The name is proposed without extension, cut at its first dot: "a.b.dxf" becomes "a".
        const size_t dot = s.ImportName.find('.');
        if (dot != std::string::npos) s.ImportName.erase(dot);
        platform::FileChoice choice;
        choice.title = Msg(ToldrawText::Import);
        choice.folder = folder;
        choice.filter = Msg(ToldrawText::ImportFilesFilter) + "Tolmara 2000" + Msg(ToldrawText::GeoFilesFilter) +
                        "|Chain Files *.chn|*.chn";
        choice.defaultName = s.ImportName;
        choice.filterIndex = filter;
        const std::optional<ChosenFile> chosen = w.ChooseFile(false, choice);
        if (!chosen) return false;
        filter = chosen->FilterIndex;
        w.StoreImportFilter(filter);
        s.ImportName = chosen->Path;
    }
    s.DirectImport = false;
    s.ImportType = ImportTypeFor(s.ImportName, fromDialog, filter);
    // A toolpath that cannot be read must not cost the drawing it would have replaced.
    if (s.ImportType == 6) {
        const std::string problem = w.ToolpathImportProblem(s.ImportName);
        if (!problem.empty()) {
            ShowBox(d, problem, FileErrorTitle(ErrorPathFileAccess), MsgIcon::Information);
            return false;
        }
    }
    std::string name = s.ImportName;
    if (name.size() >= 4 && Upper(name.substr(name.size() - 4)) == ".TMB") {
        // The drawing is looked for one folder above its thumbnail: "C:/Jobs/Small/part.TMB" leads
        // to "C:/Jobs/part.Geo", and "C:/Jobs/" becomes the import folder.
        const std::string stem = name.substr(0, name.size() - 4);
        const size_t p1 = LastSeparator(stem);
        if (p1 != std::string::npos && p1 >= 1) {
            const size_t p2 = stem.find_last_of("/\\", p1 - 1);
            s.ImportFolder = p2 == std::string::npos ? std::string() : stem.substr(0, p2 + 1);
            name = s.ImportFolder + stem.substr(p1 + 1) + ".Geo";
        } else {
            name = stem;
        }
    }
    // A file that is not there, or holds nothing, must cost neither the drawing nor the
    // caption. (A toolpath was asked about above, by the reader that knows its problems.)
    const bool readsNothing = s.ImportType == 8 || s.ImportType == 9 || s.ImportType == 6;
    if (!readsNothing && !WorthReading(d, FileToRead(name, s.ImportType))) return false;
    // From here on the drawing may change, so the ways out below pass through SettleRead;
    // otherwise kept_ would stay filled after the import. A new check that may refuse the file
    // belongs above this line.
    KeepDrawing();
    d.DrawingModified = -1;
    ReplaceOrMerge(false);
    s.CurrentFileName = name;
    ++d.Counters.WeightedTotal;
    // A copy, because ImportDxf may append an extension to it; the caption and the recent list go
    // on using the name as chosen.
    std::string path = name;
    bool read = true;
    switch (s.ImportType) {
    case 4: {
        const std::string output = platform::WithTrailingSeparator(f.ProgramFolder) + "Shape.tlm";
        if (!w.TraceBitmap(name, output)) {
            ShowBox(d, Msg(ToldrawText::TraceDLLNotAvailable), FileErrorTitle(429), MsgIcon::Information);
            --d.Counters.WeightedTotal;
            SettleRead(true);
            return true;
        }
        // The traced outline is loaded like any geometry file, with QuietLoad set for this one
        // load only. The caption names the bitmap and not the intermediate file.
        f.QuietLoad = 1;
        std::string traced = output;
        LoadGeometryFile(d, f, traced);
        f.QuietLoad = 0;
        f.Host->SetCaption(FileCaption(f, s.CurrentFileName));
        f.SilentOverwrite = 0;
        break;
    }
    case 0:
    case 3:
    case 5:
        f.Host->SetCaption(FileCaption(f, BaseFileName(s.ImportName)));
        read = LoadGeometryFile(d, f, path);
        if (!read) break;
        if (f.OlderLayoutLoaded == 2) w.ZoomFit();
        f.SilentOverwrite = 0;
        // A drawing that was replaced equals its file and counts as unmodified; a merged one
        // matches no file and counts as modified.
        FinishMerge(merging_);
        break;
    case 1:
    case 2:
    case 7:
        if (s.ImportType == 1) read = ImportDxf(d, f, path);
        else if (s.ImportType == 2) read = ImportIges(d, f, path);
        else read = LoadGeometryFile(d, f, path);
        // A stopped read skips the zoom and the caption, since SettleRead puts the old view and
        // caption back.
        if (!read) break;
        w.ZoomFit();
        f.Host->SetCaption(FileCaption(f, s.CurrentFileName));
        f.SilentOverwrite = 0;
        break;
    case 6:
        // Overrides the negative group that a merge has set, so the toolpath's elements start
        // without a group.
        d.CurrentElement.Group = 0;
        d.PathImport = 1;
        w.BackplotImport(path);
        d.PathImport = 0;
        f.Host->SetCaption(FileCaption(f, s.CurrentFileName));
        w.ZoomFit();
        break;
    default:
        break;
    }
    // Esc during the read: the drawing, its name and its chains are as before the import.
    if (SettleRead(read)) return true;
    d.BuildParkedIndex = CandidateSlotLast;
    --d.Counters.WeightedTotal;
    d.Host->UpdateGeometryMenus();
    PushRecentFile();
    return true;
}

// Writes a copy of the drawing as DXF, geometry file or chain file, chosen by the filter position.
// The proposed name and folder come from the current file.
void FileCommands::Export() {
    d.Command.PromptText.clear();
    d.Host->ShowStatus("");
    if (!s.CurrentFileName.empty()) s.ExportName = s.CurrentFileName;
    std::string folder;
    const size_t sep = LastSeparator(s.ExportName);
    if (sep != std::string::npos && sep >= 1) {
        folder = s.ExportName.substr(0, sep);
        s.ExportName = s.ExportName.substr(sep + 1);
    }
    const size_t dot = s.ExportName.find('.');
    // Removes the extension only when the first dot is the fourth character from the end:
    // "part.geo" becomes "part", while "part.v2.geo" stays whole.
    if (dot != std::string::npos && s.ExportName.size() >= 4 && dot == s.ExportName.size() - 4) s.ExportName.erase(dot);
    // The chain filter is offered only when chain files exist, and is then preselected as position
    // 3. The last branch below relies on that position.
    const bool chains = w.ChainFilesExist();
    platform::FileChoice choice;
    choice.title = Msg(ToldrawText::ExportFile);
    choice.folder = folder;
    choice.filter = Msg(ToldrawText::DxfTlmFilter) + (chains ? "|Chain Files *.chn|*.chn" : "");
    choice.defaultName = s.ExportName;
    choice.filterIndex = chains ? 3 : 1;
    // Each writer asks "Replace File?" itself; the dialog asking too would make it twice.
    choice.confirmOverwrite = false;
    const std::optional<ChosenFile> chosen = w.ChooseFile(true, choice);
    if (!chosen) return;
    // The export is a copy: the drawing keeps its own file, which Ctrl+S and Save As go on
    // writing, and the exported file is never taken for it.
    std::string target = chosen->Path;
    // A name typed without extension gets the chosen filter's, so that Import finds it again.
    if (!HasExtension(target)) target += FilterExtension(choice.filter, chosen->FilterIndex);
    if (chosen->FilterIndex == 2) {
        SaveGeometryFile(d, f, target);
        f.SilentOverwrite = 0;
    } else if (chosen->FilterIndex == 1) {
        // Read at each export: the Settings dialog may have changed it since the start.
        f.SuppressHeader = ReadsTrue(ini.ReadIni("Options", "SuppressHeader"));
        ExportDxf(d, f, target);
    } else {
        // The question is asked here because the dialog's own is switched off above. Without a Yes
        // nothing is written.
        if (platform::FileExists(platform::ResolvePath(target)) &&
            ShowBox(d, Msg(ToldrawText::ReplaceFile),
                    Msg(ToldrawText::FileBracket) + platform::PathInText(target) + Msg(ToldrawText::Exists),
                    platform::MsgIcon::Critical, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
            return;
        w.ExportChains(target);
    }
}

}  // namespace draw
