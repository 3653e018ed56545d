#include "draw/geometry/files/geometry_file.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/files/arc_angles.h"
#include "draw/geometry/files/chain_blocks.h"
#include "draw/geometry/files/geometry_records.h"
#include "draw/geometry/files/machining_text.h"
#include "draw/geometry/files/thumbnails.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace draw {

namespace {

using platform::MsgButtons;
using platform::MsgIcon;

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
    std::replace(out.begin(), out.end(), ',', ';');
    return out;
}

std::string TruthText(bool v) { return v ? "True" : "False"; }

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
        out += t.Line.substr(0, t.Line.size() >= 2 ? t.Line.size() - 2 : 0) + GeoNumber(e.Group);
        return true;
    case TypeLinearDimension:
    case TypeAngularDimension:
        out += KeyDim;
        AppendValues(out, e.V, 6);
        out += t.Line + "," + GeoPadded(e.Type);
        return true;
    case TypeText:
        out += KeyText;
        AppendValues(out, e.V, 3);
        out += GeoPadded(e.Colour) + ", " + GeoPadded(e.Layer) + ", " + GeoNumber(e.V[6]) + ";" + e.Text;
        return true;
    default:
        return false;
    }
}

int32_t EffectiveLast(const Drawing& d) {
    return d.ParkedLastIndex > CandidateSlotLast ? d.ParkedLastIndex : d.LastElementIndex;
}

std::string HeaderRecords(const Drawing& d, const DrawingFiles& f, int32_t last) {
    std::string out = "WINDOW## ";
    const Extents& x = d.DrawingExtents;
    out += GeoNumber(x.XMin) + "," + GeoNumber(x.XMax) + "," + GeoNumber(x.YMin) + "," + GeoNumber(x.YMax) + ",";
    RecordView view{f.ViewOffsetX, f.ViewOffsetY, d.ViewScale, f.AxisVisible};
    f.Host->ReadCanvasView(view);
    out += GeoNumber(view.OffsetX) + "," + GeoNumber(view.OffsetY) + "," + platform::StrNumber(view.Scale, 7) + ",";
    out += GeoPadded(d.CurrentLayer) + "," + GeoPadded(d.ViewAngle1) + "," + GeoPadded(d.ViewAngle2) + ",";
    out += TruthText(view.AxesVisible) + ", 0\r\n";
    out += "ELEMENTS" + GeoPadded(last) + ",0,0\r\n";
    out += "LAYER    ";
    for (int i = 0; i < 10; ++i) out += d.Layers[static_cast<size_t>(i)].Visible ? '1' : '0';
    for (int i = 0; i < 10; ++i) out += "," + platform::NumberForm(d.Layers[static_cast<size_t>(i)].Colour);
    for (int i = 0; i < 10; ++i) out += "," + LayerNameForFile(d.Layers[static_cast<size_t>(i)].Name);
    out += "\r\n";
    return out;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string BackupName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? path.substr(0, dot) : path;
    return stem + ".BAK";
}

void FileErrorBox(Drawing& d, const std::string& text, int number) {
    ShowBox(d, text, FileErrorTitle(number), MsgIcon::Critical);
}

}  // namespace

std::string FileErrorTitle(int number) { return Msg(437) + " " + std::to_string(number); }

RecordTrailers BuildRecordTrailer(const Drawing& d) {
    const ElementBuffer& e = d.CurrentElement;
    RecordTrailers t;
    const std::string colour = GeoNumber(e.Colour);
    t.Line = colour.substr(1) + "," + GeoNumber(e.Layer) + ", 1";
    t.Arc = "1," + colour + "," + GeoNumber(e.Layer) + ", 1";
    return t;
}

std::string GeometryFileText(const Drawing& d, const DrawingFiles& f) {
    const int32_t last = EffectiveLast(d);
    std::string out;
    if (last > CandidateSlotLast) out += HeaderRecords(d, f, last);
    Drawing& scratch = const_cast<Drawing&>(d);
    const bool undelete = d.UndeleteMode;
    const ElementBuffer keep = d.CurrentElement;
    scratch.UndeleteMode = 0;
    for (int32_t j = FirstDrawingSlot; j <= last && d.Elements.Holds(j); ++j) {
        const ElementRecord& r = d.Elements[j];
        if (r.Type() < 0) continue;
        LoadElem(scratch, j);
        const RecordTrailers t = BuildRecordTrailer(d);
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
    if (platform::FileExists(path) && f.SilentOverwrite == 0) {
        auto a = ShowBox(d, Msg(823), Msg(464) + givenPath + Msg(1087), MsgIcon::Critical, MsgButtons::YesNo);
        if (a != platform::MsgAnswer::Yes) return false;
        backup = true;
        f.Host->SetCaption(f.TitlePrefix + "[" + BaseFileName(givenPath) + "]");
    }
    if (!f.Host->EnsureWritable(path)) {
        FileErrorBox(d, "Permission denied", ErrorPathFileAccess);
        return false;
    }

    const bool quiet = f.QuietLoad != 0;
    d.Command.PromptText = Msg(784);
    const int32_t last = EffectiveLast(d);
    f.Host->ShowProgress(0, std::max(0, last - CandidateSlotLast));
    int32_t written = 0;
    for (int32_t j = FirstDrawingSlot; j <= last && d.Elements.Holds(j); ++j) {
        const int32_t k = j - CandidateSlotLast;
        if (!quiet && k >= 8 && (k - 8) % 17 == 0) {
            f.Host->SetProgress(k);
            d.Host->ShowStatusQuiet(Msg(784) + GeoNumber(17.0 * ((k - 8) / 17 + 1)));
        }
        const int16_t type = d.Elements[j].Type();
        if (type >= 0 && type != TypeThickArc && type != TypeChainStart) ++written;
    }
    const std::string text = GeometryFileText(d, f);

    // The backup is a copy: until the new file is in place the old one stays where it was.
    // An older backup is replaced only by a complete new one, and a save that cannot keep
    // its backup does not go on.
    std::string error;
    if (backup) {
        std::string old;
        if (platform::ReadFileBytes(path, old) && !platform::WriteFileAtomically(BackupName(path), old, &error)) {
            f.Host->HideProgress();
            FileErrorBox(d, error, ErrorPathFileAccess);
            return false;
        }
    }
    if (!platform::WriteFileAtomically(path, text, &error)) {
        f.Host->HideProgress();
        FileErrorBox(d, error.empty() ? std::string("Path/File access error") : error, ErrorPathFileAccess);
        return false;
    }
    f.SilentOverwrite = 1;

    if (f.SaveCopyOnly != -1) {
        // Compaction: the live elements close up in their order.
        int32_t dropped = 0;
        for (int32_t j = FirstDrawingSlot; j <= last && d.Elements.Holds(j); ++j) {
            if (d.Elements[j].Type() < 0) {
                ++dropped;
                continue;
            }
            if (dropped > 0) d.Elements[j - dropped] = d.Elements[j];
        }
        for (int32_t j = last - dropped + 1; j <= last && d.Elements.Holds(j); ++j) d.Elements[j] = ElementRecord{};
        if (d.ParkedLastIndex > CandidateSlotLast) {
            d.ParkedLastIndex -= dropped;
        } else {
            d.LastElementIndex -= dropped;
        }
        d.GroupMarkedSlots.clear();

        d.Command.PromptText = Msg(859) + BaseFileName(givenPath) + Msg(1086);
        d.Host->ShowStatus(d.Command.PromptText);
        d.DrawingModified = 0;
        d.Oops.OopsChain = 0;
        d.Deleted = DeleteStack{};
        if (written == 0) {
            ShowBox(d, Msg(639), Msg(519), MsgIcon::Information);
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

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

enum class Layout { Current, B, A };

int16_t OlderColour(int16_t c) {
    switch (c) {
    case 1: return 0;
    case 3: return 1;
    case 11: return 2;
    case 13: return 3;
    case 51: return 4;
    case 105: return 5;
    case 61: return 6;
    case 94: return 7;
    case 63: return 8;
    case 5: return 9;
    case 21: return 10;
    case 25: return 11;
    case 101: return 12;
    case 103: return 23;
    case 121: return 14;
    case 125: return 15;
    default: return static_cast<int16_t>(((c % 16) + 16) % 16);
    }
}

int16_t ToInt16(double v) {
    double r = std::round(v);
    if (!(r >= -32768)) return -32768;
    if (r > 32767) return 32767;
    return static_cast<int16_t>(r);
}

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// The fields the writer puts into each record, for the records a cut file can lose the end of.
struct RecordLength {
    const char* key;
    int fields;
};
constexpr RecordLength WrittenLengths[] = {
    {"POINT", 7}, {"LINE", 10}, {"HAND", 9}, {"HATCH", 9}, {"ARC", 11},
    {"CIRCLE", 9}, {"DIM", 10}, {"WINDOW", 11}, {"LAYER", 21},
};

// Whether a blank-free record holds all the fields its writer wrote. Only the last line of a
// file that stops without a line end is asked: the writer ends every record with one.
bool RecordComplete(const std::string& s) {
    if (StartsWith(s, "TEXT")) return s.find(';') != std::string::npos;
    for (const RecordLength& r : WrittenLengths) {
        if (!StartsWith(s, r.key)) continue;
        const std::string_view body = std::string_view(s).substr(std::strlen(r.key));
        return static_cast<int>(std::count(body.begin(), body.end(), ',')) + 1 >= r.fields;
    }
    return true;
}

// Text files hold no control bytes but the tab; anything else is not a drawing.
bool HoldsControlBytes(std::string_view line) {
    return std::any_of(line.begin(), line.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 && b != '\t';
    });
}

bool IsRecordKeyword(const std::string& s) {
    for (const char* key : {"POINT", "LINE", "HAND", "HATCH", "ARC", "CIRCLE", "DIM", "WINDOW", "ELEMENTS", "TEXT", "LAYER", "CHAIN"})
        if (StartsWith(s, key)) return true;
    return false;
}

struct Reader {
    Drawing& d;
    DrawingFiles& f;
    FontPen* font;
    ChainBlockSink* chains;
    Layout layout = Layout::Current;
    bool olderSeen = false;
    bool progressOn = false;
    int32_t startIndex;
    int16_t loadGroup;
    int32_t lineCount = 0;
    int32_t records = 0;
    // Why the reading stopped short; empty when the file was read to its end.
    std::string damage;

    Reader(Drawing& dr, DrawingFiles& fi, FontPen* fp, ChainBlockSink* cs)
        : d(dr), f(fi), font(fp), chains(cs), startIndex(dr.LastElementIndex), loadGroup(dr.CurrentElement.Group) {}

    void ScalePoint(double& x, double& y, double& z) {
        x = x * font->Height + font->X;
        y = y * font->Height + font->Y;
        z = z * font->Height;
    }
    void WidthCandidate(double glyphX) { font->Width = std::max(font->Width, glyphX); }

    int16_t SourceColour(double fileColour, int16_t layer) {
        if (font) return d.CurrentColour;
        if (f.ColourByLayer && layer >= 0 && layer < 10) return d.Layers[static_cast<size_t>(layer)].Colour;
        return ToInt16(fileColour);
    }

    void Count(int16_t type) {
        ElementCounters& c = d.Counters;
        switch (type) {
        case TypePoint: c.WeightedTotal += 1; c.Points += 1; break;
        case TypeLine:
        case TypeThickLine: c.WeightedTotal += 2; c.Lines += 1; break;
        case TypeArc: c.WeightedTotal += 2; c.Arcs += 1; break;
        case TypeHatchLine: c.HatchLines += 1; break;
        default: c.Annotations += 1; break;
        }
    }

    void Draw() {
        if (f.ThumbnailBase) return;
        ElementBuffer& e = d.CurrentElement;
        if (e.Type == TypeHatchLine || e.Group == 0) {
            d.Host->DrawCurrentElement(e);
            return;
        }
        int16_t colour = (e.Group < 0 && e.Group > -f.MaximumChains) ? GroupColour : ColourChain;
        if (e.Colour >= 1001) colour = static_cast<int16_t>(colour + 1000);
        d.Host->DrawElementInColour(e, colour);
    }

    bool Store() {
        const int32_t index = d.LastElementIndex;
        if (SaveElem(d, index)) return true;
        if (d.LastElementIndex == index) --d.LastElementIndex;
        return false;
    }

    // Points, lines, arcs, circles and dimensions.
    void CommonTail(int16_t layerField) {
        ElementBuffer& e = d.CurrentElement;
        e.Layer = (layerField >= 0 && layerField <= 9) ? layerField : d.CurrentLayer;
        if (layout != Layout::Current && e.Type < 5) e.Colour = OlderColour(e.Colour);
        if (!Store()) return;
        Draw();
        Count(e.Type);
    }

    void Element(const std::string& s, size_t keyLength, int kind, const std::string_view raw) {
        const GeoFields g = ParseFields(std::string_view(s).substr(keyLength));
        const auto& F = g.F;
        ElementBuffer& e = d.CurrentElement;
        e.V.fill(0);
        for (int i = 1; i <= 6; ++i) e.V[static_cast<size_t>(i)] = F[static_cast<size_t>(i)];
        ++d.LastElementIndex;
        switch (kind) {
        case TypePoint: {
            e.Type = TypePoint;
            e.V[4] = e.V[5] = e.V[6] = 0;
            const int16_t layer = ToInt16(F[5]);
            if (font) {
                ScalePoint(e.V[1], e.V[2], e.V[3]);
                WidthCandidate(F[1]);
            }
            e.Colour = SourceColour(F[4], layer);
            e.Extra = F[7];
            if (font) e.Group = font->Group;
            CommonTail(layer);
            return;
        }
        case TypeLine:
        case TypeThickLine:
        case TypeHatchLine: {
            e.Type = static_cast<int16_t>(kind);
            int16_t layer = ToInt16(F[8]);
            double colour = F[7];
            if (kind == TypeHatchLine) {
                int16_t group = ToInt16(F[9]);
                if (group == 0) group = 1;
                e.Group = group;
                f.HatchGroupCounter = std::max(f.HatchGroupCounter, group);
            }
            if (layout == Layout::A && kind != TypeHatchLine && colour > 99) {
                e.Type = TypeHatchLine;
                colour -= 100;
                e.Group = ToInt16(std::fabs(F[9]));
                f.HatchGroupCounter = std::max(f.HatchGroupCounter, e.Group);
            }
            if (font) {
                ScalePoint(e.V[1], e.V[2], e.V[3]);
                ScalePoint(e.V[4], e.V[5], e.V[6]);
                WidthCandidate(F[1]);
                WidthCandidate(F[4]);
                layer = d.CurrentLayer;
                e.Group = font->Group;
            }
            e.Colour = SourceColour(colour, layer);
            e.Extra = F[10];
            CommonTail(layer);
            return;
        }
        case TypeArc: {
            e.Type = TypeArc;
            if (ToInt16(F[7]) == 2) {
                e.V[5] = 180 - F[5];
                e.V[6] = 180 - F[6];
                ExchangeValues(e.V[5], e.V[6]);
                e.V[1] = -e.V[1];
            }
            if (e.V[4] < 0) ExchangeValues(e.V[5], e.V[6]);
            e.V[4] = std::fabs(e.V[4]);
            NormaliseAngles(e.V[5], e.V[6]);
            int16_t layer = ToInt16(F[9]);
            if (font) {
                const double cx = e.V[1];
                ScalePoint(e.V[1], e.V[2], e.V[3]);
                e.V[4] *= font->Height;
                const double r = std::fabs(F[4]);
                WidthCandidate(cx + std::cos(e.V[5] * Pi / 180) * r);
                WidthCandidate(cx + std::cos(e.V[6] * Pi / 180) * r);
                if (e.V[6] > 360.1) WidthCandidate(cx + r);
                layer = d.CurrentLayer;
                e.Group = font->Group;
            }
            e.Colour = SourceColour(F[8], layer);
            e.Extra = F[11];
            CommonTail(layer);
            return;
        }
        case 100: {  // CIRCLE
            e.Type = TypeArc;
            e.V[4] = std::fabs(F[4]);
            e.V[5] = 0;
            e.V[6] = 360;
            const int16_t layer = ToInt16(F[9]);
            e.Colour = SourceColour(F[8], layer);
            e.Extra = 0.0;
            CommonTail(layer);
            return;
        }
        case TypeLinearDimension: {
            int16_t type = ToInt16(F[10]);
            if (type != TypeAngularDimension) type = TypeLinearDimension;
            if (layout == Layout::A) type = e.V[6] == AngularDimensionMarker ? TypeAngularDimension : TypeLinearDimension;
            e.Type = type;
            int16_t colour = ToInt16(F[7]);
            if (layout == Layout::A && colour > 99) colour = static_cast<int16_t>(colour + 900);
            e.Colour = colour;
            e.Group = 0;
            e.Extra = 0.0;
            CommonTail(ToInt16(F[8]));
            return;
        }
        case TypeText: {
            e.Type = TypeText;
            size_t semi = raw.find(';');
            if (semi != std::string_view::npos) {
                e.Text = std::string(raw.substr(semi + 1));
            } else {
                size_t pos = 0;
                int commas = 0;
                while (commas < 5 && (pos = raw.find(',', pos)) != std::string_view::npos) {
                    ++commas;
                    ++pos;
                }
                e.Text = commas == 5 ? std::string(raw.substr(pos)) : std::string();
            }
            if (layout != Layout::Current || f.AnnotateHeights == 0) e.V[3] = 0;
            e.Colour = ToInt16(F[4]);
            const int16_t layer = ToInt16(F[5]);
            e.Layer = (layer >= 0 && layer <= 9) ? layer : d.CurrentLayer;
            e.Extra = 0.0;
            if (!Store()) return;
            if (!f.ThumbnailBase) d.Host->DrawElementInColour(e, e.Colour);
            d.Counters.Annotations += 1;
            return;
        }
        default:
            --d.LastElementIndex;
            return;
        }
    }

    void LayerTail() {
        f.Host->StoreLayerSetting("LayerOn", std::to_string(d.CurrentLayer));
        d.CurrentColour = d.Layers[static_cast<size_t>(d.CurrentLayer)].Colour;
        f.Host->LayersChanged();
    }

    void View(const std::string& s) {
        if (loadGroup != 0 || font || f.ThumbnailBase) return;
        size_t pos = 6;
        size_t hashes = 0;
        while (pos < s.size() && s[pos] == '#') {
            ++pos;
            ++hashes;
        }
        layout = hashes >= 2 ? Layout::Current : (hashes == 1 ? Layout::B : Layout::A);
        if (layout != Layout::Current) olderSeen = true;
        const GeoFields g = ParseFields(std::string_view(s).substr(pos));
        const auto& F = g.F;
        Extents& x = d.DrawingExtents;
        x.XMin = F[1];
        x.XMax = F[2];
        x.YMin = F[3];
        x.YMax = F[4];
        f.ViewWindow = x;
        f.ViewWindow.YMin *= f.YSign;
        f.ViewWindow.YMax *= f.YSign;
        f.ZoomWindow = f.ViewWindow;
        const double ratio = f.Canvas0Width != 0 ? f.ThumbnailWidth / f.Canvas0Width : 1;
        double scale = F[7] == 0 ? 0.001 : F[7];
        f.ThumbnailOffsetX = F[5] * ratio;
        f.ThumbnailOffsetY = F[6] * ratio;
        f.ThumbnailScale = scale * ratio == 0 ? 0.001 : scale * ratio;
        f.ViewOffsetX = F[5];
        f.ViewOffsetY = F[6];
        d.ViewScale = scale;
        d.PickRadius = f.GravityPixels / scale;
        int16_t layer = ToInt16(F[8]);
        if (layer > 9 || layer < 0) layer = 0;
        d.CurrentLayer = layer;
        if (layout == Layout::Current) {
            const std::string_view axis = g.Text[11];
            f.AxisVisible = axis == "True" || F[11] != 0;
            f.Host->ShowAxes(f.AxisVisible);
        }
        d.ViewAngle1 = F[9];
        d.ViewAngle2 = F[10];
        f.Host->SetViewAngles(d.ViewAngle1, d.ViewAngle2);
        f.Host->MakeScreenFont();
        LayerTail();
    }

    void Layers(std::string_view raw) {
        // A thumbnail load must not touch the layers of the drawing on screen.
        if (font || f.ThumbnailBase) return;
        size_t at = raw.find("LAYER");
        std::string t = platform::Trim(std::string(raw.substr(at + 5))) + ",";
        for (size_t i = 0; i < 10; ++i) {
            const bool visible = i < t.size() && t[i] == '1';
            d.Layers[i].Visible = visible ? -1 : 0;
        }
        std::string rest = t.size() > 10 ? t.substr(10) : std::string();
        if (!rest.empty() && rest[0] == ',') rest.erase(0, 1);
        std::vector<std::string> fields;
        size_t start = 0;
        while (start < rest.size()) {
            size_t comma = rest.find(',', start);
            if (comma == std::string::npos) break;
            fields.push_back(rest.substr(start, comma - start));
            start = comma + 1;
        }
        for (size_t i = 0; i < 10 && i < fields.size(); ++i) {
            int16_t colour = ToInt16(LeadingNumber(RemoveBlanks(fields[i])));
            d.Layers[i].Colour = colour;
            f.Host->StoreLayerSetting("Colour" + std::to_string(i), std::to_string(colour));
        }
        for (size_t i = 0; i < 10 && i + 10 < fields.size(); ++i) {
            if (d.AutoLayerSelection && i < 2) continue;
            d.Layers[i].Name = fields[i + 10];
            f.Host->StoreLayerSetting("Name" + std::to_string(i), fields[i + 10]);
        }
        LayerTail();
    }

    void Run(const std::string& given) {
        // An end-of-file mark closing an old text file is no part of the drawing.
        const std::string_view bytes = !given.empty() && given.back() == '\x1a'
                                           ? std::string_view(given).substr(0, given.size() - 1)
                                           : std::string_view(given);
        const bool cutShort = !bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r';
        LineReader lines(bytes);
        std::string_view raw;
        bool anyText = false;
        int32_t lineNumber = 0;
        while (lines.Next(raw)) {
            ++lineNumber;
            d.CurrentElement.Extra = 0.0;
            if (!f.QuietLoad && ++lineCount % 17 == 0) d.Host->YieldEvents();
            if (d.Command.AbortFlag) break;
            // What comes after the damage is not read: a garbled line could be any record.
            if (HoldsControlBytes(raw)) {
                damage = "unreadable data in line " + std::to_string(lineNumber);
                break;
            }
            const std::string s = RemoveBlanks(raw);
            anyText = anyText || !s.empty();
            if (IsRecordKeyword(s)) ++records;
            if (cutShort && lines.Position() == bytes.size() && !RecordComplete(s)) {
                damage = Msg(426);
                break;
            }
            if (!f.ThumbnailBase && chains && StartsWith(s, "CHAIN")) {
                chains->OpenBlock(d);
                continue;
            }
            d.CurrentElement.Group = loadGroup;
            if (progressOn) {
                const int32_t loaded = d.LastElementIndex - startIndex;
                if (loaded > 0 && loaded % 27 == 0) {
                    f.Host->SetProgress(loaded);
                    if (loaded == 27) d.Host->RefreshView();
                }
            }
            if (chains && chains->BlockOpen()) {
                if (StartsWith(s, "POINT") || StartsWith(s, "LINE") || StartsWith(s, "HAND") ||
                    StartsWith(s, "HATCH") || StartsWith(s, "ARC")) {
                    size_t key = StartsWith(s, "POINT") ? 5 : StartsWith(s, "LINE") ? 4 : StartsWith(s, "HAND") ? 4
                                                          : StartsWith(s, "HATCH")   ? 5 : 3;
                    const GeoFields g = ParseFields(std::string_view(s).substr(key));
                    chains->Record(d, s[0] == 'P' ? TypePoint : s[0] == 'A' ? TypeArc : TypeLine, g);
                    continue;
                }
            }
            if (StartsWith(s, "POINT")) Element(s, 5, TypePoint, raw);
            else if (StartsWith(s, "LINE")) Element(s, 4, TypeLine, raw);
            else if (StartsWith(s, "HAND")) Element(s, 4, TypeThickLine, raw);
            else if (StartsWith(s, "HATCH")) Element(s, 5, TypeHatchLine, raw);
            else if (StartsWith(s, "ARC")) Element(s, 3, TypeArc, raw);
            else if (StartsWith(s, "CIRCLE")) Element(s, 6, 100, raw);
            else if (StartsWith(s, "DIM")) Element(s, 3, TypeLinearDimension, raw);
            else if (StartsWith(s, "WINDOW")) View(s);
            else if (StartsWith(s, "ELEMENTS")) {
                if (!font) {
                    const GeoFields g = ParseFields(std::string_view(s).substr(8));
                    f.Host->ShowProgress(0, static_cast<int32_t>(std::clamp(g.F[1], 0.0, 2e9)));
                    progressOn = true;
                }
            } else if (StartsWith(s, "TEXT")) Element(s, 4, TypeText, raw);
            else if (StartsWith(s, "LAYER")) Layers(raw);
            if (d.Command.AbortFlag) break;
        }
        if (damage.empty() && anyText && records == 0) damage = "no drawing records in it";
    }
};

bool HasDot(const std::string& p) { return p.find('.') != std::string::npos; }

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void ReadGeometryRecords(Drawing& d, DrawingFiles& f, const std::string& bytes, FontPen* font, ChainBlockSink* chains) {
    Reader r(d, f, font, chains);
    r.Run(bytes);
    if (r.olderSeen) f.OlderLayoutLoaded = 2;
}

void LoadGeometryFile(Drawing& d, DrawingFiles& f, std::string& path) {
    d.CurrentElement.Colour = d.CurrentColour;
    if (!f.ThumbnailBase) {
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
            return;
        }
        if (upper.find(".DOC") != std::string::npos && platform::FileExists(platform::ResolvePath(path))) {
            LoadDocument(d, f, path);
            return;
        }
    }
    const std::string resolved = platform::ResolvePath(path);
    if (!f.ThumbnailBase && !platform::FileExists(resolved)) {
        d.Command.PromptText = Msg(464) + path + Msg(1094);
        d.Host->ShowStatus(d.Command.PromptText);
        return;
    }
    std::string bytes;
    if (!platform::ReadFileBytes(resolved, bytes)) {
        // A job whose drawing cannot be read simply gets an empty thumbnail.
        if (!f.ThumbnailBase) FileErrorBox(d, "File not found", ErrorFileNotFound);
        return;
    }
    if (!f.QuietLoad) {
        d.Command.PromptText = Msg(805) + path + "]";
        d.Host->ShowStatusQuiet(d.Command.PromptText);
    }
    f.HatchGroupCounter = 0;
    d.CurrentElement.Layer = d.CurrentLayer;
    if (!f.ThumbnailBase) f.Host->DrawAxesGrid();
    d.Host->SetHourglass(true);

    ChainBlockSink* chains = f.ThumbnailBase ? nullptr : f.Chains;
    Reader r(d, f, nullptr, chains);
    r.Run(bytes);
    if (!r.damage.empty() && !f.ThumbnailBase) {
        // What was read before the damage stays in the drawing; the user must know the rest is missing.
        d.Command.PromptText = Msg(464) + path + "] is damaged";
        d.Host->ShowStatus(d.Command.PromptText);
        ShowBox(d, Msg(464) + path + "] is damaged: " + r.damage + ".\nOnly what comes before the damage was loaded.",
                Msg(437), MsgIcon::Exclamation);
    } else if (!d.Command.AbortFlag && !f.QuietLoad) {
        d.Command.PromptText = Msg(583) + BaseFileName(path) + "]";
        d.Host->ShowStatus(d.Command.PromptText);
    }
    if (chains) chains->CloseBlock(d);

    // End steps.
    bool hatch = false;
    for (int32_t j = FirstDrawingSlot; j <= d.LastElementIndex && !hatch; ++j) hatch = d.Elements[j].Type() == TypeHatchLine;
    if (hatch) d.Host->EnableMenu("mnuDHatchToLines", true);
    d.Command.AbortFlag = 0;
    d.Host->SetNotXorPen();
    d.Host->SetHourglass(false);
    if (!f.ThumbnailBase) f.Host->DrawAxesGrid();
    if (r.olderSeen) f.OlderLayoutLoaded = 2;
    const bool xy = d.ViewAngle1 == 0 && d.ViewAngle2 == 0;
    f.Host->CheckMenu("mnuWXY", xy);
    f.Host->CheckMenu("mnuWISO", !xy);
    f.Host->HideProgress();
    d.Host->UpdateGeometryMenus();
}

}  // namespace draw
