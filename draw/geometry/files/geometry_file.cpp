/*
 * Turns the drawing's element table into record text and back, with the dialogs, status texts and
 * table upkeep around both. A save checks the target, builds the whole text in memory, writes it,
 * and only then compacts the table, so a failure before that point leaves the elements alone. The
 * text comes from loading one element at a time into the shared CurrentElement and appending its
 * record. A load sets up defaults and counters, hands the bytes to ReadGeometryText, and then
 * reports how the read ended. Field order here must agree with the field numbers the reader uses.
 */
#include "draw/geometry/files/geometry_file.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/files/arc_angles.h"
#include "draw/geometry/files/chain_blocks.h"
#include "draw/geometry/files/dxf_import.h"
#include "draw/geometry/files/file_errors.h"
#include "draw/geometry/files/geometry_reader.h"
#include "draw/geometry/files/geometry_records.h"
#include "draw/geometry/files/machining_text.h"
#include "draw/geometry/files/thumbnail_save.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace draw {

namespace {

using platform::MsgButtons;
using platform::MsgIcon;

// The blanks only line the columns up: the reader removes blanks before it compares keywords, so
// the padding may change but the letters may not.
constexpr const char* KeyPoint = "POINT   ";
constexpr const char* KeyLine = "LINE    ";
constexpr const char* KeyArc = "ARC     ";
constexpr const char* KeyHand = "HAND    ";
constexpr const char* KeyDim = "DIM     ";
constexpr const char* KeyHatch = "HATCH   ";
constexpr const char* KeyText = "TEXT    ";

// Layer names are comma fields of the layer record.
std::string LayerNameForFile(const std::string& name) {
    std::string out = name;
    // The reader splits the layer record at commas, so a comma inside a name would shift every
    // name after it. The semicolon is not turned back on loading.
    std::replace(out.begin(), out.end(), ',', ';');
    return out;
}

// The reader compares the axes field with exactly "True", so the spelling and capitals matter.
std::string TruthText(bool v) { return v ? "True" : "False"; }

// Elements count their values from 1, so index 0 is left out. Each value is followed by a
// separator, the last one too, so that the next field can be appended directly.
void AppendValues(std::string& out, const std::array<double, 7>& v, int count) {
    for (int i = 1; i <= count; ++i) {
        out += GeoNumber(v[static_cast<size_t>(i)]);
        out += ", ";
    }
}

// The record of one live element, or nothing for the kinds that are never written.
bool ElementRecordText(const ElementBuffer& e, const RecordTrailers& t, std::string& out) {
    const double extra = ExtraNumber(e.Extra);
    switch (e.Type) {
    case TypePoint:
        out += KeyPoint;
        AppendValues(out, e.V, 3);
        // Three coordinates, the three trailer fields and the extra number make seven fields; the
        // reader takes colour from field 4, layer from 5 and the extra number from 7.
        out += t.Line + ", " + GeoNumber(extra);
        return true;
    case TypeLine:
        out += KeyLine;
        AppendValues(out, e.V, 6);
        out += t.Line + ", " + GeoNumber(extra);
        return true;
    case TypeArc:
        out += KeyArc;
        AppendValues(out, e.V, 6);
        out += t.Arc + ", " + GeoNumber(extra);
        return true;
    case TypeThickLine:
    case TypeHatchLine:
        out += e.Type == TypeThickLine ? KeyHand : KeyHatch;
        AppendValues(out, e.V, 6);
        // Cutting the last two characters removes the trailer's closing " 1" but keeps the comma
        // before it, so the group takes its place as field 9, where the reader looks for a hatch
        // line's group.
        out += t.Line.substr(0, t.Line.size() >= 2 ? t.Line.size() - 2 : 0) + GeoNumber(e.Group);
        return true;
    case TypeLinearDimension:
    case TypeAngularDimension:
        out += KeyDim;
        AppendValues(out, e.V, 6);
        // The type goes out as field 10, because both dimension kinds share one keyword; the
        // reader takes every value but the angular one as linear.
        out += t.Line + "," + GeoPadded(e.Type);
        return true;
    case TypeText:
        out += KeyText;
        AppendValues(out, e.V, 3);
        // The first ";" ends the numbers, and the reader takes the rest of the raw line as the
        // text. The text may therefore hold commas, blanks and further semicolons.
        out += GeoPadded(e.Colour) + ", " + GeoPadded(e.Layer) + ", " + GeoNumber(e.V[6]) + ";" + e.Text;
        return true;
    default:
        // Nothing has been appended at this point, so the caller can skip the element without
        // leaving part of a record behind.
        return false;
    }
}

int32_t EffectiveLast(const Drawing& d) {
    // The parked index counts only while it lies above the candidate slots. The compaction in
    // SaveGeometryFile repeats this test and must keep to the same rule.
    return d.ParkedLastIndex > CandidateSlotLast ? d.ParkedLastIndex : d.LastElementIndex;
}

std::string HeaderRecords(const Drawing& d, const DrawingFiles& f, int32_t last) {
    // The two "#" mark the current layout: the reader takes one as layout B and none as layout A,
    // and then converts colours and other fields differently.
    std::string out = "WINDOW## ";
    const Extents& x = d.DrawingExtents;
    out += GeoNumber(x.XMin) + "," + GeoNumber(x.XMax) + "," + GeoNumber(x.YMin) + "," + GeoNumber(x.YMax) + ",";
    RecordView view{f.ViewOffsetX, f.ViewOffsetY, d.ViewScale, f.AxisVisible};
    f.Host->ReadCanvasView(view);
    out += GeoNumber(view.OffsetX) + "," + GeoNumber(view.OffsetY) + "," + platform::StrNumber(view.Scale, 7) + ",";
    out += GeoPadded(d.CurrentLayer) + "," + GeoPadded(d.ViewAngle1) + "," + GeoPadded(d.ViewAngle2) + ",";
    out += TruthText(view.AxesVisible) + ", 0\r\n";
    // This is the last slot number, not the number of records, since deleted and unwritten
    // elements count too. The reader uses it only as the range of the progress display.
    out += "ELEMENTS" + GeoPadded(last) + ",0,0\r\n";
    out += "LAYER    ";
    // The ten flags stand together as one field, so with ten colours and ten names the record has
    // 21 fields, the length the reader expects of a complete one.
    for (int i = 0; i < 10; ++i) out += d.Layers[static_cast<size_t>(i)].Visible ? '1' : '0';
    for (int i = 0; i < 10; ++i) out += "," + platform::NumberForm(d.Layers[static_cast<size_t>(i)].Colour);
    for (int i = 0; i < 10; ++i) out += "," + LayerNameForFile(d.Layers[static_cast<size_t>(i)].Name);
    out += "\r\n";
    return out;
}

// Gives "." for a bare name and keeps the slash for a file in the root: "/a.Geo" gives "/",
// "dir/a.Geo" gives "dir".
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string BackupName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot counts as the start of an extension only after the last slash: "x/plan.Geo" gives
    // "x/plan.BAK", while "a.b/plan" gives "a.b/plan.BAK".
    std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? path.substr(0, dot) : path;
    return stem + ".BAK";
}

void FileErrorBox(Drawing& d, const std::string& text, int number) {
    ShowBox(d, text, FileErrorTitle(number), MsgIcon::Critical);
}

}  // namespace

RecordTrailers BuildRecordTrailer(const Drawing& d) {
    const ElementBuffer& e = d.CurrentElement;
    RecordTrailers t;
    const std::string colour = GeoNumber(e.Colour);
    // Colour, layer and a constant 1. The colour loses the first character of its number text, so
    // that character must not be a digit.
    t.Line = colour.substr(1) + "," + GeoNumber(e.Layer) + ", 1";
    // The leading 1 is the field the reader checks for 2, the value that makes it mirror the arc;
    // with 1 the centre and angles are taken as written.
    t.Arc = "1," + colour + "," + GeoNumber(e.Layer) + ", 1";
    return t;
}

std::string GeometryFileText(const Drawing& d, const DrawingFiles& f) {
    const int32_t last = EffectiveLast(d);
    std::string out;
    if (last > CandidateSlotLast) out += HeaderRecords(d, f, last);
    // LoadElem fills CurrentElement, so the drawing is written to although it comes in as const.
    // The object behind the reference must not itself be const, and the user's CurrentElement is
    // copied first and put back after the loop.
    Drawing& scratch = const_cast<Drawing&>(d);
    const bool undelete = d.UndeleteMode;
    const ElementBuffer keep = d.CurrentElement;
    scratch.UndeleteMode = 0;
    for (int32_t j = FirstDrawingSlot; j <= last && d.Elements.Holds(j); ++j) {
        const ElementRecord& r = d.Elements[j];
        // A negative type marks a deleted element, which stays in its slot until a save compacts
        // the table.
        if (r.Type() < 0) continue;
        LoadElem(scratch, j);
        // The trailer takes colour and layer from CurrentElement, so it can only be built after
        // LoadElem has filled it.
        const RecordTrailers t = BuildRecordTrailer(d);
        // Every record ends with a line end, and the reader relies on this: a last line without
        // one makes it check whether the file was cut short.
        if (ElementRecordText(d.CurrentElement, t, out)) out += "\r\n";
    }
    scratch.UndeleteMode = undelete;
    scratch.CurrentElement = keep;
    return out;
}

bool SaveGeometryFile(Drawing& d, DrawingFiles& f, const std::string& givenPath) {
    const std::string path = platform::ResolvePath(givenPath);
    if (!platform::FolderExists(FolderOf(path))) {
        FileErrorBox(d, "Path not found", ErrorPathNotFound);
        return false;
    }
    bool backup = false;
    // With SilentOverwrite set there is neither a question nor a backup; a backup is made only
    // after the user has agreed to replace the file.
    if (platform::FileExists(path) && f.SilentOverwrite == 0) {
        auto a = ShowBox(d, Msg(ToldrawText::ReplaceFile),
                         Msg(ToldrawText::FileBracket) + platform::PathInText(givenPath) + Msg(ToldrawText::Exists),
                         MsgIcon::Critical, MsgButtons::YesNo);
        if (a != platform::MsgAnswer::Yes) return false;
        // The caption is the callers': an export under another name is no new name of the drawing.
        backup = true;
    }
    if (!f.Host->EnsureWritable(path)) {
        FileErrorBox(d, "Permission denied", ErrorPathFileAccess);
        return false;
    }

    const bool quiet = f.QuietLoad != 0;
    // A copy written for a machining job leaves the status line as it was: the count of a
    // save that is over must not stay there.
    struct StatusKept {
        // The destructor does the restoring, so it covers the failure returns below as well. The
        // object must be built before PromptText is overwritten, as it copies the old text.
        Drawing& d;
        const bool keep;
        const std::string text;
        // Set once the counting loop has written to the status line; otherwise only PromptText is
        // restored and the line is not redrawn.
        bool shown = false;
        ~StatusKept() {
            if (!keep) return;
            d.Command.PromptText = text;
            if (shown) d.Host->ShowStatusQuiet(text);
        }
    } kept{d, f.SaveCopyOnly == -1, d.Command.PromptText};
    d.Command.PromptText = Msg(ToldrawText::ProcessingData784);
    const int32_t last = EffectiveLast(d);
    f.Host->ShowProgress(0, std::max(0, last - CandidateSlotLast));
    int32_t written = 0;
    for (int32_t j = FirstDrawingSlot; j <= last && d.Elements.Holds(j); ++j) {
        const int32_t k = j - CandidateSlotLast;
        // Reports at k = 8, 25, 42 and so on, to keep host calls few. The text shows the multiples
        // of 17: k = 8 shows 17, k = 25 shows 34.
        if (!quiet && k >= 8 && (k - 8) % 17 == 0) {
            f.Host->SetProgress(k);
            d.Host->ShowStatusQuiet(Msg(ToldrawText::ProcessingData784) + GeoNumber(17.0 * ((k - 8) / 17 + 1)));
            kept.shown = true;
        }
        const int16_t type = d.Elements[j].Type();
        // Leaves out thick arcs and chain starts, which get no record. The count does not affect
        // the file; it only decides below whether the user is told that nothing was written.
        if (type >= 0 && type != TypeThickArc && type != TypeChainStart) ++written;
    }
    const std::string text = GeometryFileText(d, f);
    // The count of a save that failed must not stay on the status line as if it went on.
    auto sayFailed = [&] {
        f.Host->HideProgress();
        d.Command.PromptText = Msg(ToldrawText::SaveOf) + platform::PathInText(BaseFileName(givenPath)) + "] failed";
        d.Host->ShowStatus(d.Command.PromptText);
    };

    // The backup is a copy: until the new file is in place the old one stays where it was.
    // An older backup is replaced only by a complete new one, and a save that cannot keep
    // its backup does not go on.
    std::string error;
    if (backup) {
        std::string old;
        if (platform::ReadFileBytes(path, old) && !platform::WriteFileAtomically(BackupName(path), old, &error)) {
            sayFailed();
            // The user saves the drawing: the box names it, and the backup that could not be kept.
            FileErrorBox(
                d,
                error + "\r\n[" + platform::PathInText(path) + "]\r\n[" + platform::PathInText(BackupName(path)) + "]",
                ErrorPathFileAccess);
            return false;
        }
    }
    if (!platform::WriteFileAtomically(path, text, &error)) {
        sayFailed();
        FileErrorBox(d,
                     (error.empty() ? std::string("Path/File access error") : error) + "\r\n[" +
                         platform::PathInText(path) + "]",
                     ErrorPathFileAccess);
        return false;
    }
    // From here on, saves replace the file without asking, until the flag is cleared elsewhere. A
    // copy sets it too.
    f.SilentOverwrite = 1;

    if (f.SaveCopyOnly != -1) {
        // Compaction: the live elements close up in their order.
        int32_t dropped = 0;
        for (int32_t j = FirstDrawingSlot; j <= last && d.Elements.Holds(j); ++j) {
            if (d.Elements[j].Type() < 0) {
                ++dropped;
                continue;
            }
            // Moving down in rising order never overwrites an element still to be moved. With
            // slots A, deleted, B, deleted, C, B moves down by one and C by two, giving A, B, C.
            if (dropped > 0) d.Elements[j - dropped] = d.Elements[j];
        }
        // Clears the slots left over at the end, two in that example, which still hold old
        // records. With nothing dropped the loop does not run.
        for (int32_t j = last - dropped + 1; j <= last && d.Elements.Holds(j); ++j) d.Elements[j] = ElementRecord{};
        // Shortens the same index that EffectiveLast took the end from.
        if (d.ParkedLastIndex > CandidateSlotLast) {
            d.ParkedLastIndex -= dropped;
        } else {
            d.LastElementIndex -= dropped;
        }
        d.GroupMarkedSlots.clear();

        d.Command.PromptText =
            Msg(ToldrawText::SaveOf) + platform::PathInText(BaseFileName(givenPath)) + Msg(ToldrawText::Completed);
        d.Host->ShowStatus(d.Command.PromptText);
        d.DrawingModified = 0;
        d.Oops.OopsChain = 0;
        // Compaction has overwritten or cleared the deleted records, so nothing remains that an
        // undelete could bring back.
        d.Deleted = DeleteStack{};
        if (written == 0) {
            ShowBox(d, Msg(ToldrawText::NoLayersVisibleFileContainsNO), Msg(ToldrawText::Information),
                    MsgIcon::Information);
            // A file without any element does not count as a saved drawing, so the drawing stays
            // marked as modified.
            d.DrawingModified = -1;
        }
        // Nothing deleted is left after a compacting save.
        d.Host->EnableMenu("mnuPUnDelete", false);
        d.Host->EnableMenu("mnuLUnDelete", false);
        d.Host->EnableMenu("mnuCUnDelete", false);
    }
    f.Host->HideProgress();
    SaveThumbnail(d, f, givenPath);
    return true;
}

namespace {

bool HasDot(const std::string& p) { return p.find('.') != std::string::npos; }

std::string Upper(std::string s) {
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which bytes beyond ASCII can be where char is signed.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The path is changed for the caller when ".tlm" is appended. True does not mean that something
// was loaded: a missing or unreadable file returns it as well.
bool LoadGeometryFile(Drawing& d, DrawingFiles& f, std::string& path) {
    d.CurrentElement.Colour = d.CurrentColour;
    if (!f.ThumbnailBase) {
        // All layers start visible, so a file without a layer record hides nothing. Thumbnail
        // loads leave the layers alone, since they belong to the drawing on screen.
        for (int i = 0; i < 10; ++i) d.Layers[static_cast<size_t>(i)].Visible = -1;
        f.Host->LayersChanged();
    }
    d.Command.AbortFlag = 0;
    f.OlderLayoutLoaded = 0;
    const std::string upper = Upper(path);
    if (!HasDot(path) || upper.find("FONT:") != std::string::npos) path += ".tlm";

    if (!f.ThumbnailBase) {
        if (Upper(path).find("FONT:") != std::string::npos) {
            LoadMachiningText(d, f, path);
            return true;
        }
        // Tests the name as given, before any suffix. A document that does not exist falls through
        // to the "not found" message below.
        if (upper.find(".DOC") != std::string::npos && platform::FileExists(platform::ResolvePath(path))) {
            LoadDocument(d, f, path);
            return true;
        }
    }
    const std::string resolved = platform::ResolvePath(path);
    if (!f.ThumbnailBase && !platform::FileExists(resolved)) {
        d.Command.PromptText = Msg(ToldrawText::FileBracket) + platform::PathInText(path) + Msg(ToldrawText::NotFound);
        d.Host->ShowStatus(d.Command.PromptText);
        return true;
    }
    std::string bytes;
    if (!platform::ReadFileBytes(resolved, bytes)) {
        // A job whose drawing cannot be read simply gets an empty thumbnail.
        if (!f.ThumbnailBase) FileErrorBox(d, "File not found", ErrorFileNotFound);
        return true;
    }
    if (!f.QuietLoad) {
        d.Command.PromptText = Msg(ToldrawText::ReadingFileBracket805) + platform::PathInText(path) + "]";
        d.Host->ShowStatusQuiet(d.Command.PromptText);
    }
    // The reader raises this to the highest hatch group it meets: groups 2, 5 and 3 leave 5.
    f.HatchGroupCounter = 0;
    d.CurrentElement.Layer = d.CurrentLayer;
    if (!f.ThumbnailBase) f.Host->DrawAxesGrid();
    d.Host->SetHourglass(true);

    // Without a sink the reader opens no chain blocks, so a thumbnail load cannot add to the
    // chains.
    ChainBlockSink* chains = f.ThumbnailBase ? nullptr : f.Chains;
    // The reader only adds to these two counters, so they must start at zero for the report after
    // the read to cover this file alone.
    f.ElementsBeyondLimit = 0;
    f.ElementsWithoutNumber = 0;
    const GeometryReadResult r = ReadGeometryText(d, f, bytes, nullptr, chains);
    // A full table ends the read as Esc does; the user did not ask for that end.
    const bool tableFull = d.Command.AbortFlag && d.LastElementIndex >= d.ElementLimit;
    // Kept in a local because AbortFlag is cleared before the return value is formed.
    const bool stopped = d.Command.AbortFlag && !tableFull;
    if (!r.Damage.empty() && !f.ThumbnailBase) {
        // What was read before the damage stays in the drawing; the user must know the rest is missing.
        d.Command.PromptText = Msg(ToldrawText::FileBracket) + platform::PathInText(path) + "] is damaged";
        d.Host->ShowStatus(d.Command.PromptText);
        ShowBox(d,
                Msg(ToldrawText::FileBracket) + platform::PathInText(path) + "] is damaged: " + r.Damage +
                    ".\nOnly what comes before the damage was loaded.",
                Msg(ToldrawText::Error437), MsgIcon::Exclamation);
    } else if (!f.ThumbnailBase && !d.Command.AbortFlag && IsBlankFile(bytes)) {
        ReportNothingRead(d, path, bytes, false, "drawing");
    } else if (!d.Command.AbortFlag && !f.QuietLoad) {
        d.Command.PromptText = Msg(ToldrawText::LoadedFile) + platform::PathInText(BaseFileName(path)) + "]";
        d.Host->ShowStatus(d.Command.PromptText);
    } else if (tableFull && !f.ThumbnailBase) {
        // What fitted stays in the drawing; the reading text must not stay as if the file
        // were still being read.
        d.Command.PromptText = Msg(ToldrawText::MaximumGeometryItemsExceeded) + " [" + platform::PathInText(path) + "]";
        d.Host->ShowStatus(d.Command.PromptText);
    } else if (stopped && !f.ThumbnailBase) {
        d.Command.PromptText = "Import of [" + platform::PathInText(path) + "] stopped";
        d.Host->ShowStatus(d.Command.PromptText);
    }
    // Runs after a damaged or stopped read too, so the sink is told of the end however the read
    // went.
    if (chains) chains->EndFile(d);
    const IgnoredRecords records{r.ViewRecordsWithoutNumber, r.LayerRecordsWithoutNumber};
    const bool ignored = f.ElementsBeyondLimit > 0 || f.ElementsWithoutNumber > 0 || records.Views > 0 || records.Layers > 0;
    if (!f.ThumbnailBase && ignored) {
        d.Host->ErrorBeep();
        ReportIgnoredElements(d, f, 0, records);
    }

    // End steps.
    bool hatch = false;
    // Looks through the whole table, including elements that were there before this load, and
    // stops at the first hatch line.
    for (int32_t j = FirstDrawingSlot; j <= d.LastElementIndex && !hatch; ++j) hatch = d.Elements[j].Type() == TypeHatchLine;
    if (hatch) d.Host->EnableMenu("mnuDHatchToLines", true);
    d.Command.AbortFlag = 0;
    d.Host->SetNotXorPen();
    d.Host->SetHourglass(false);
    if (!f.ThumbnailBase) f.Host->DrawAxesGrid();
    if (r.OlderSeen) f.OlderLayoutLoaded = 2;
    // Only two zero angles count as the XY view; a view record in the file may just have changed
    // them.
    const bool xy = d.ViewAngle1 == 0 && d.ViewAngle2 == 0;
    f.Host->CheckMenu("mnuWXY", xy);
    f.Host->CheckMenu("mnuWISO", !xy);
    f.Host->HideProgress();
    d.Host->UpdateGeometryMenus();
    // A full table still returns true; only a stop by the user gives false.
    return !stopped;
}

}  // namespace draw
