#include "draw/geometry/files/geometry_reader.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/files/arc_angles.h"
#include "draw/geometry/files/chain_blocks.h"
#include "draw/geometry/files/dxf_import.h"
#include "draw/geometry/files/geometry_records.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace draw {

namespace {

enum class Layout { Current, B, A };

constexpr size_t ProgressKilobyte = 1024;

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
    // A text has no length of its own: cut anywhere, "Plate" and "Pla" read alike, so only
    // its line end tells that the whole text is there.
    if (StartsWith(s, "TEXT")) return false;
    // The writer puts a value after every comma; a record ending in one lost its last value.
    if (!s.empty() && s.back() == ',') return false;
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

// The fields of an element record that hold numbers: those its writer writes, and of a text
// the five before the text and the angle before its ";".
int NumberFieldCount(const std::string& s, const GeoFields& g) {
    if (StartsWith(s, "TEXT")) return g.Text[6].find(';') != std::string_view::npos ? 6 : 5;
    for (const RecordLength& r : WrittenLengths)
        if (StartsWith(s, r.key)) return r.fields;
    return 0;
}

// Whether every field of the record that holds a number does: an empty one reads as 0, as
// files have always left it, but "nan" or "1.2.3" read as 0 would be another element.
bool NumbersWhole(const std::string& s, const GeoFields& g) {
    const int count = std::min(g.Count, NumberFieldCount(s, g));
    for (int k = 1; k <= count; ++k) {
        std::string_view field = g.Text[static_cast<size_t>(k)];
        if (k == 6 && StartsWith(s, "TEXT")) field = field.substr(0, field.find(';'));
        if (!platform::IsNumberField(field)) return false;
    }
    return true;
}

// Whether a field of a view or layer record holds a number the drawing can take: "nan" or
// a number no double holds, read as 0 or as the largest double, would be a view or a layer
// colour nobody chose. An empty field reads as 0, as for elements.
bool UsableNumber(std::string_view field) {
    return platform::IsNumberField(field) && platform::ValWithinRange(std::string(field)).has_value();
}

// The numbers of a view record: extents, offsets, scale, current layer and the two view
// angles. The axes field after them is "True" or "False".
constexpr int ViewNumberFields = 10;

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
    int32_t viewsWithoutNumber = 0;
    int32_t layersWithoutNumber = 0;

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
        // Stored, a point would move to the origin and a line vanish: neither is the file's.
        if (HoldsValueBeyondLimit(d.CurrentElement.V)) {
            ++f.ElementsBeyondLimit;
            --d.LastElementIndex;
            return false;
        }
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
        if (!NumbersWhole(s, g)) {
            ++f.ElementsWithoutNumber;
            return;
        }
        const auto& F = g.F;
        ElementBuffer& e = d.CurrentElement;
        e.V.fill(0);
        for (int i = 1; i <= 6; ++i) e.V[static_cast<size_t>(i)] = F[static_cast<size_t>(i)];
        // Asked of the file's own values too: an arc's angles are brought into range below.
        if (HoldsValueBeyondLimit(e.V)) {
            ++f.ElementsBeyondLimit;
            return;
        }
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
        // The layout stays the file's: its elements are read as it says.
        for (int k = 1; k <= std::min(g.Count, ViewNumberFields); ++k)
            if (!UsableNumber(g.Text[static_cast<size_t>(k)])) {
                ++viewsWithoutNumber;
                return;
            }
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
        f.Host->ShowView(f.ViewOffsetX, f.ViewOffsetY, scale);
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
        // The colours come after the ten visibility flags, the names after them. A colour that
        // is no number leaves the whole record out: the layers stay as they were.
        for (size_t i = 0; i < 10 && i < fields.size(); ++i)
            if (!UsableNumber(RemoveBlanks(fields[i]))) {
                ++layersWithoutNumber;
                return;
            }
        for (size_t i = 0; i < 10; ++i) {
            const bool visible = i < t.size() && t[i] == '1';
            d.Layers[i].Visible = visible ? -1 : 0;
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
        // A file without an element count (a chain export, a shape) shows how much of it is
        // read, so that a long read is seen to go on and can be ended with Esc.
        const bool byteProgress = !font && !f.ThumbnailBase && bytes.size() > ProgressKilobyte;
        if (byteProgress) f.Host->ShowProgress(0, static_cast<int32_t>(std::min<size_t>(bytes.size() / ProgressKilobyte, 2000000000)));
        while (lines.Next(raw)) {
            ++lineNumber;
            d.CurrentElement.Extra = 0.0;
            if (!f.QuietLoad && ++lineCount % 17 == 0) {
                if (byteProgress && !progressOn) f.Host->SetProgress(static_cast<int32_t>(std::min<size_t>(lines.Position() / ProgressKilobyte, 2000000000)));
                d.Host->YieldEvents();
            }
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
                damage = Msg(ToldrawText::EndFileReachedUnexpectedly);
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
                    if (!NumbersWhole(s, g)) ++f.ElementsWithoutNumber;
                    else chains->Record(d, s[0] == 'P' ? TypePoint : s[0] == 'A' ? TypeArc : TypeLine, g);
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

}  // namespace

void ReadGeometryRecords(Drawing& d, DrawingFiles& f, const std::string& bytes, FontPen* font, ChainBlockSink* chains) {
    if (ReadGeometryText(d, f, bytes, font, chains).OlderSeen) f.OlderLayoutLoaded = 2;
}

GeometryReadResult ReadGeometryText(Drawing& d, DrawingFiles& f, const std::string& bytes, FontPen* font,
                                    ChainBlockSink* chains) {
    Reader r(d, f, font, chains);
    r.Run(bytes);
    return GeometryReadResult{r.damage, r.olderSeen, r.viewsWithoutNumber, r.layersWithoutNumber};
}

}  // namespace draw
