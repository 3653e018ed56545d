#include "draw/geometry/files/dxf_import.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/files/arc_angles.h"
#include "draw/geometry/files/chain_blocks.h"
#include "draw/geometry/files/dxf_tokens.h"
#include "draw/geometry/files/geometry_file.h"
#include "draw/geometry/files/geometry_records.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/intersections.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/fnlib.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace draw {

namespace {

using platform::MsgIcon;

// Progress and events every this many pairs.
constexpr size_t ProgressStep = 37;

bool IsEntityKeyword(std::string_view v) {
    static const char* const keys[] = {"POINT", "LINE", "3DLINE", "ARC", "CIRCLE", "POLYLINE", "VERTEX", "SEQEND",
                                       "SPLINE", "TEXT", "INSERT", "3DSOLID"};
    for (const char* k : keys)
        if (DxfValueIs(v, k)) return true;
    return false;
}

std::string Squeezed(std::string_view v) { return RemoveBlanks(v); }

double Number(std::string_view v) {
    size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    return LeadingNumber(v.substr(i));
}

// The values an entity collects from its groups.
struct Entity {
    std::string Kind;
    std::array<double, 7> V{};
    double Bulge = 0;
    double ScaleX = 1, ScaleY = 1, ScaleZ = 1;
    double Rotation = 0;
    int Flags = 0;
    int16_t MirrorX = 0, MirrorY = 0;
    bool HeightBeforeText = false;
    bool HasText = false;
    bool Tangent = false;
    std::string Text;
    std::string BlockName;
    std::vector<std::array<double, 3>> SplinePoints;
};

struct Block {
    size_t Begin = 0, End = 0;  // pair indices of the definition's entities
    double BaseX = 0, BaseY = 0, BaseZ = 0;
};

struct Vertex {
    double X = 0, Y = 0, Z = 0, Bulge = 0;
};

class DxfImport {
public:
    DxfImport(Drawing& d, DrawingFiles& f, const std::string& path) : d(d), f(f), path(path) {}
    void Run(std::string_view bytes);

private:
    Drawing& d;
    DrawingFiles& f;
    std::string path;
    bool full = false;
    DxfPairs pairs;
    size_t pos = 0;
    size_t progressCounter = 0;
    bool aborted = false;
    bool truncatedEntity = false;

    std::array<std::string, 10> layerNames;
    int usedLayerSlots = 0;
    std::string previousLayerName;
    bool havePreviousLayer = false;
    int16_t layer = 0;

    int unsupportedPolylines = 0, unsupportedSolids = 0, unsupportedSplines = 0, refusedNested = 0;
    std::map<std::string, int> unknownKinds;
    // References met before their block's definition, resolved once the whole file is read,
    // and the names of blocks that no definition provided.
    std::vector<Entity> pendingInserts;
    std::map<std::string, int> undefinedBlocks;
    bool nestedAsked = false, nestedAllowed = false;
    std::map<std::string, Block> blocks;

    // The polyline being read.
    bool inPolyline = false;
    int polylineFlags = 0;
    bool polylineTangentCounted = false;
    int vertexCount = 0;
    Vertex first, previous;

    InsertTransform transform;
    int16_t loadGroup = 0;

    void Progress() {
        if (++progressCounter % ProgressStep != 0) return;
        f.Host->SetProgress(static_cast<int32_t>(std::min<size_t>(pos * 12, 2000000000)));
        d.Host->YieldEvents();
        if (d.Command.AbortFlag) aborted = true;
    }

    void MapLayer(std::string_view rawName) {
        const std::string name(rawName);
        if (havePreviousLayer && name == previousLayerName) return;
        previousLayerName = name;
        havePreviousLayer = true;
        for (int i = 0; i < usedLayerSlots; ++i) {
            if (layerNames[static_cast<size_t>(i)] == name) {
                layer = static_cast<int16_t>(i);
                return;
            }
        }
        const double n = LeadingNumber(Squeezed(name));
        if (n > 0 || Squeezed(name) == "0") {
            // fmod, not an integer cast: a name like "1E300" must still give a layer 0..9.
            layer = static_cast<int16_t>(std::fmod(std::round(n), 10.0));
            return;
        }
        int slot = usedLayerSlots < 10 ? usedLayerSlots++ : 9;
        layerNames[static_cast<size_t>(slot)] = name;
        layer = static_cast<int16_t>(slot);
        if (full) d.Layers[static_cast<size_t>(slot)].Name = name;
    }

    // Reads the groups of one entity up to its closing group 0; false at the end of the file.
    bool ReadEntity(Entity& e, size_t end) {
        ElementBuffer& c = d.CurrentElement;
        bool colourSet = false;
        while (pos < pairs.size()) {
            const DxfPair& p = pairs[pos];
            if (p.Code == 0 || pos >= end) return true;
            ++pos;
            Progress();
            switch (p.Code) {
            case 8:
                MapLayer(p.Value);
                if (!colourSet) c.Colour = d.Layers[static_cast<size_t>(layer)].Colour;
                break;
            case 62: {
                const long long v = std::llround(std::clamp(Number(p.Value), -1e9, 1e9));
                c.Colour = static_cast<int16_t>(std::llabs(v) % 16);
                colourSet = true;
                break;
            }
            case 10: e.V[1] = Number(p.Value); break;
            case 20: e.V[2] = Number(p.Value); break;
            case 30:
                e.V[3] = Number(p.Value);
                if (e.Kind == "SPLINE") e.SplinePoints.push_back({e.V[1], e.V[2], e.V[3]});
                break;
            case 11: e.V[4] = Number(p.Value); break;
            case 21: e.V[5] = Number(p.Value); break;
            case 31: e.V[6] = Number(p.Value); break;
            case 40:
                e.V[4] = Number(p.Value);
                if (!e.HasText) e.HeightBeforeText = true;
                break;
            case 50:
                e.V[5] = Number(p.Value);
                e.Rotation = e.V[5];
                if (e.V[5] != 0) e.Tangent = true;
                break;
            case 51: e.V[6] = Number(p.Value); break;
            case 41: e.ScaleX = Number(p.Value); break;
            case 42: e.Bulge = Number(p.Value); e.ScaleY = e.Bulge; break;
            case 43: e.ScaleZ = Number(p.Value); break;
            case 70: e.Flags = static_cast<int>(std::clamp(Number(p.Value), -1e9, 1e9)); break;
            case 220: e.MirrorY = std::llround(std::clamp(Number(p.Value), -9.0, 9.0)) == -1 ? -1 : 0; break;
            case 230: e.MirrorX = std::llround(std::clamp(Number(p.Value), -9.0, 9.0)) == -1 ? -1 : 0; break;
            case 1:
                e.Text = std::string(p.Value);
                e.HasText = true;
                break;
            case 2: e.BlockName = std::string(p.Value); break;
            default: break;
            }
        }
        return false;
    }

    void Add(Entity& e, int16_t type) {
        ElementBuffer& c = d.CurrentElement;
        c.Type = type;
        c.V = e.V;
        c.Layer = layer;
        c.Group = loadGroup;
        c.Extra = 0.0;
        AddImportedElement(d, f, e.MirrorX, e.MirrorY, transform);
        // A refused store that sets the abort flag (the element limit) ends the import at
        // once, so its box is shown once and not for every entity still to come.
        if (d.Command.AbortFlag) aborted = true;
    }

    void AddLine(double x1, double y1, double z1, double x2, double y2, double z2, int16_t mx, int16_t my) {
        Entity e;
        e.V = {0, x1, y1, z1, x2, y2, z2};
        e.MirrorX = mx;
        e.MirrorY = my;
        Add(e, TypeLine);
    }

    // A bulge arc that cannot be built is reported in the geometry error box, which a later
    // status text cannot hide; the entity's colour, layer and text carry on to the next segment.
    void GeometryError(int16_t code) {
        const ElementBuffer keep = d.CurrentElement;
        d.GeometryErrorCode = code;
        ReportGeometryError(d);
        d.GeometryErrorCode = 0;
        d.CurrentElement = keep;
    }

    // The arc from p to q whose bulge p carries.
    void BulgeArc(const Vertex& p, const Vertex& q, int16_t mx, int16_t my) {
        const double c = std::hypot(q.X - p.X, q.Y - p.Y);
        const double alpha = std::atan2(q.Y - p.Y, q.X - p.X) - Pi / 2;
        const double mX = (p.X + q.X) / 2 + p.Bulge * c / 2 * std::cos(alpha);
        const double mY = (p.Y + q.Y) / 2 + p.Bulge * c / 2 * std::sin(alpha);
        // The centre is where the perpendicular bisectors of PM and MQ meet.
        const double ax = mX - p.X, ay = mY - p.Y, bx = q.X - mX, by = q.Y - mY;
        const double det = ax * by - ay * bx;
        if (std::fabs(det) < 1e-12 * std::max(1.0, c * c)) {
            GeometryError(GeometryErrorPointsMakeLine);
            return;
        }
        const double ra = (ax * (p.X + mX) + ay * (p.Y + mY)) / 2;
        const double rb = (bx * (mX + q.X) + by * (mY + q.Y)) / 2;
        const double cx = (ra * by - ay * rb) / det;
        const double cy = (ax * rb - ra * bx) / det;
        const double r = std::hypot(p.X - cx, p.Y - cy);
        if (r > d.MaximumRad) {
            GeometryError(GeometryErrorRadiusTooLarge);
            return;
        }
        double a1 = fnlib::KFRADTODEG(fnlib::KFANG(p.X - cx, p.Y - cy));
        double a2 = fnlib::KFRADTODEG(fnlib::KFANG(q.X - cx, q.Y - cy));
        if (p.Bulge < 0) std::swap(a1, a2);
        NormaliseAngles(a1, a2);
        Entity e;
        e.V = {0, cx, cy, p.Z, r, a1, a2};
        e.MirrorX = mx;
        e.MirrorY = my;
        Add(e, TypeArc);
    }

    void Segment(const Vertex& p, const Vertex& q, int16_t mx, int16_t my) {
        if (full && p.Bulge != 0) {
            BulgeArc(p, q, mx, my);
            return;
        }
        if (p.X == q.X && p.Y == q.Y && p.Z == q.Z) return;
        AddLine(p.X, p.Y, p.Z, q.X, q.Y, q.Z, mx, my);
    }

    void Finish(Entity& e, bool inBlock) {
        const std::string& k = e.Kind;
        if (k == "POINT") {
            Add(e, TypePoint);
        } else if (k == "LINE" || k == "3DLINE") {
            Add(e, TypeLine);
        } else if (k == "ARC") {
            e.V[4] = std::fabs(e.V[4]);
            NormaliseAngles(e.V[5], e.V[6]);
            Add(e, TypeArc);
        } else if (k == "CIRCLE") {
            e.V[4] = std::fabs(e.V[4]);
            e.V[5] = 0;
            e.V[6] = 360;
            Add(e, TypeArc);
        } else if (k == "POLYLINE") {
            inPolyline = true;
            polylineFlags = full ? e.Flags : 0;
            vertexCount = 0;
            polylineTangentCounted = false;
            if (polylineFlags > 1) ++unsupportedPolylines;
        } else if (k == "VERTEX") {
            Vertex v{e.V[1], e.V[2], e.V[3], full ? e.Bulge : 0};
            if (e.Tangent && inPolyline && !polylineTangentCounted && full) {
                ++unsupportedPolylines;
                polylineTangentCounted = true;
            }
            if (vertexCount == 0) {
                first = v;
            } else {
                Segment(previous, v, e.MirrorX, e.MirrorY);
            }
            previous = v;
            ++vertexCount;
        } else if (k == "SEQEND") {
            // A closed polyline ends on its first vertex, whatever its last segment is.
            if (inPolyline && (polylineFlags & 1) && vertexCount > 1) Segment(previous, first, e.MirrorX, e.MirrorY);
            inPolyline = false;
            vertexCount = 0;
        } else if (k == "SPLINE") {
            ++unsupportedSplines;
            int16_t group = loadGroup;
            if (f.Numbers) {
                const int16_t n = f.Numbers->NewChain();
                if (n) group = static_cast<int16_t>(-n);
            }
            const int16_t keep = loadGroup;
            loadGroup = group;
            for (const auto& pt : e.SplinePoints) {
                if (aborted) break;
                Entity point;
                point.V = {0, pt[0], pt[1], pt[2], 0, 0, 0};
                point.MirrorX = e.MirrorX;
                point.MirrorY = e.MirrorY;
                Add(point, TypePoint);
            }
            loadGroup = keep;
        } else if (k == "TEXT") {
            if (!f.DXFText) return;
            std::string text;
            for (size_t i = 0; i < e.Text.size(); ++i) {
                if (e.Text[i] == '%' && i + 1 < e.Text.size() && e.Text[i + 1] == '%') {
                    i += 2;  // the code letter goes with it
                    continue;
                }
                text += e.Text[i];
            }
            if (text.empty()) return;
            if (e.HeightBeforeText) d.TextHeight = e.V[4] * 1.5;
            Entity t = e;
            t.V[3] = d.TextHeight;
            t.V[4] = 0;
            t.V[5] = 0;
            t.V[6] = -e.Rotation;
            d.CurrentElement.Text = text;
            Add(t, TypeText);
        } else if (k == "INSERT") {
            if (!full) return;
            if (inBlock) {
                if (!nestedAsked) {
                    nestedAsked = true;
                    nestedAllowed = ShowBox(d, Msg(1140), Msg(1141), MsgIcon::Question, platform::MsgButtons::YesNo) ==
                                    platform::MsgAnswer::Yes;
                }
                if (!nestedAllowed) {
                    ++refusedNested;
                    return;
                }
                e.ScaleX = e.ScaleY = e.ScaleZ = 1;
            }
            Expand(e);
        } else if (k == "3DSOLID") {
            ++unsupportedSolids;
        }
    }

    void Expand(const Entity& insert) {
        auto it = blocks.find(insert.BlockName);
        if (it == blocks.end()) {
            pendingInserts.push_back(insert);
            return;
        }
        const Block b = it->second;
        InsertTransform t;
        t.X = insert.V[1];
        t.Y = insert.V[2];
        t.Z = insert.V[3];
        t.Rotation = insert.Rotation;
        t.ScaleX = insert.ScaleX;
        t.ScaleY = insert.ScaleY;
        t.ScaleZ = insert.ScaleZ;
        t.BaseX = b.BaseX;
        t.BaseY = b.BaseY;
        t.BaseZ = b.BaseZ;
        ReadBlockEntities(b, t);
    }

    // The entities of a block definition, placed by t. References inside it are not followed.
    void ReadBlockEntities(const Block& b, const InsertTransform& t) {
        const InsertTransform keepTransform = transform;
        const size_t keepPos = pos;
        const bool keepPolyline = inPolyline;
        transform = t;
        inPolyline = false;
        pos = b.Begin;
        while (pos < b.End && !aborted) {
            const DxfPair& p = pairs[pos++];
            if ((p.Code == 0 || p.Code == BadGroupCode) && IsEntityKeyword(p.Value) && !DxfValueIs(p.Value, "INSERT")) {
                Entity e;
                e.Kind = Squeezed(p.Value);
                ClearValues();
                if (!ReadEntity(e, b.End)) break;
                Finish(e, true);
            }
        }
        transform = keepTransform;
        pos = keepPos;
        inPolyline = keepPolyline;
    }

    void ClearValues() { d.CurrentElement.V.fill(0); }

    // BLOCK: the definition is kept as a range of pairs; references read it back.
    void ReadBlock() {
        Entity header;
        header.Kind = "BLOCK";
        if (!ReadEntity(header, pairs.size())) {
            truncatedEntity = true;
            return;
        }
        Block b;
        b.BaseX = header.V[1];
        b.BaseY = header.V[2];
        b.BaseZ = header.V[3];
        b.Begin = pos;
        size_t end = pos;
        while (end < pairs.size() && !((pairs[end].Code == 0 || pairs[end].Code == BadGroupCode) && DxfValueIs(pairs[end].Value, "ENDBLK"))) ++end;
        if (end >= pairs.size()) {
            truncatedEntity = true;
            pos = end;
            return;
        }
        b.End = end;
        blocks[header.BlockName] = b;
        // References inside a definition are met here, once per import.
        for (size_t i = b.Begin; i < b.End && !aborted; ++i) {
            if (pairs[i].Code == 0 && DxfValueIs(pairs[i].Value, "INSERT")) {
                pos = i + 1;
                Entity e;
                e.Kind = "INSERT";
                if (!ReadEntity(e, b.End)) break;
                Finish(e, true);
            }
        }
        if (header.Flags > 64) ReadBlockEntities(b, InsertTransform{});
        pos = end + 1;
    }

    void SkipTo(std::string_view keyword) {
        while (pos < pairs.size() && !DxfValueIs(pairs[pos].Value, keyword)) ++pos;
    }

    std::string section;
    bool sectionNameNext = false;

    // A reference whose block was defined after it is placed now; one whose block is defined
    // nowhere is counted for the end report instead of vanishing without a word.
    void ResolvePendingInserts() {
        std::vector<Entity> pending;
        pending.swap(pendingInserts);
        for (const Entity& insert : pending) {
            if (aborted) return;
            if (blocks.count(insert.BlockName)) Expand(insert);
            else ++undefinedBlocks[insert.BlockName];
        }
    }

    void Scan() {
        while (pos < pairs.size() && !aborted) {
            const DxfPair& p = pairs[pos++];
            Progress();
            std::string_view v = p.Value;
            if (DxfValueIs(v, "$DIMTXT")) {
                if (pos < pairs.size() && pairs[pos].Code == 40) d.TextHeight = Number(pairs[pos++].Value) * 1.5;
                continue;
            }
            if (p.Code != 0 && p.Code != BadGroupCode) {
                // Only the name after "0 SECTION" names a section: the block name (group 2)
                // of an entity the reader does not know, such as a DIMENSION, must not stop
                // the counting of the entities after it.
                if (p.Code == 2 && DxfValueIs(v, "OBJECTS")) SkipTo("ENDSEC");
                else if (p.Code == 2 && sectionNameNext) section = Squeezed(v);
                sectionNameNext = false;
                continue;
            }
            sectionNameNext = DxfValueIs(v, "SECTION");
            if (DxfValueIs(v, "EOF")) return;
            if (DxfValueIs(v, "OBJECTS")) {
                SkipTo("ENDSEC");
                continue;
            }
            if (full && DxfValueIs(v, "BLOCK")) {
                ReadBlock();
                if (truncatedEntity) return;
                continue;
            }
            if (IsEntityKeyword(v)) {
                Entity e;
                e.Kind = Squeezed(v);
                ClearValues();
                if (!ReadEntity(e, pairs.size())) {
                    truncatedEntity = true;
                    return;
                }
                Finish(e, false);
                continue;
            }
            if (p.Code == 0 && (section == "ENTITIES" || section == "BLOCKS")) {
                const std::string kind = Squeezed(v);
                static const std::set<std::string> structure = {"SECTION", "ENDSEC", "BLOCK", "ENDBLK", "TABLE", "ENDTAB"};
                if (!kind.empty() && !structure.count(kind)) ++unknownKinds[kind];
            }
        }
    }

    void EndReport() {
        if (d.ZeroLengthCount > 0) {
            ShowBox(d, std::to_string(d.ZeroLengthCount) + Msg(113), Msg(511), MsgIcon::Exclamation);
        }
        std::vector<std::string> parts;
        if (unsupportedPolylines) parts.push_back(std::to_string(unsupportedPolylines) + Msg(94));
        if (unsupportedSolids) parts.push_back(std::to_string(unsupportedSolids) + " Unsupported Solid(s) found");
        if (unsupportedSplines) parts.push_back(std::to_string(unsupportedSplines) + " Unsupported Spline(s) found");
        for (const auto& [kind, count] : unknownKinds)
            parts.push_back(std::to_string(count) + " Unsupported " + kind + " Entity(s) found");
        for (const auto& [name, count] : undefinedBlocks)
            parts.push_back(std::to_string(count) + " Reference(s) to undefined Block " + name + " found");
        if (refusedNested) parts.push_back(Msg(260));
        if (parts.empty()) return;
        std::string text;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) text += i + 1 == parts.size() ? "\n\n" : "\r\n";
            text += parts[i];
        }
        ShowBox(d, text, Msg(409), MsgIcon::Exclamation);
    }

public:
    friend void ImportDxf(Drawing&, DrawingFiles&, std::string&);
};

void DxfImport::Run(std::string_view bytes) {
    full = f.DXFPolyline || f.DXFText;
    loadGroup = d.CurrentElement.Group;
    bool truncated = false;
    pairs = TokenizeDxf(bytes, truncated);
    f.Host->ShowProgress(0, static_cast<int32_t>(std::min<size_t>(bytes.size(), 2000000000)));
    d.Command.PromptText = Msg(786) + path + "]";
    d.Host->ShowStatus(d.Command.PromptText);
    d.ZeroLengthCount = 0;
    d.ZeroLengthMode = 3;

    Scan();
    if (!aborted) ResolvePendingInserts();

    if (truncatedEntity) {
        d.Command.PromptText = Msg(426);
        d.Host->ShowStatus(d.Command.PromptText);
        d.Host->ErrorBeep();
    } else if (!aborted) {
        d.Command.PromptText = Msg(583) + path + "]";
        d.Host->ShowStatus(d.Command.PromptText);
    } else {
        // The progress text must not stay as if the file were still being read.
        d.Command.PromptText = "Import of [" + path + "] stopped";
        d.Host->ShowStatus(d.Command.PromptText);
    }
    d.Host->SetNotXorPen();
    f.Host->HideProgress();
    if (full) f.Host->LayersChanged();
    EndReport();
    d.Command.AbortFlag = 0;
    d.CurrentElement.Layer = d.CurrentLayer;
    d.ZeroLengthCount = 0;
    d.ZeroLengthMode = 0;
}

}  // namespace

std::string SafeBlockName(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == ' ') continue;
        if (c == '?' || u < '0' || u > 'z') c = '~';
    }
    return out;
}

void AddImportedElement(Drawing& d, DrawingFiles& f, int16_t mirrorX, int16_t mirrorY, const InsertTransform& t) {
    ElementBuffer& e = d.CurrentElement;
    auto& v = e.V;
    if (f.FlatDXF) {
        v[3] = 0;
        if (e.Type == TypePoint || e.Type == TypeLine) v[6] = 0;
    }
    if (e.Type == TypeLine) {
        if (mirrorX == -1) { v[1] = -v[1]; v[4] = -v[4]; }
        if (mirrorY == -1) { v[2] = -v[2]; v[5] = -v[5]; }
    } else if (e.Type == TypeArc && (mirrorX == -1 || mirrorY == -1)) {
        if (mirrorX == -1) {
            v[1] = -v[1];
            v[5] = 180 - v[5];
            v[6] = 180 - v[6];
        }
        if (mirrorY == -1) {
            v[2] = -v[2];
            v[5] = 360 - v[5];
            v[6] = 360 - v[6];
        }
        ExchangeValues(v[5], v[6]);
        NormaliseAngles(v[5], v[6]);
    }
    const bool identity = t.X == 0 && t.Y == 0 && t.Z == 0 && t.Rotation == 0 && t.ScaleX == 1 && t.ScaleY == 1 &&
                          t.ScaleZ == 1 && t.BaseX == 0 && t.BaseY == 0 && t.BaseZ == 0;
    if (!identity) {
        const bool arc = e.Type == TypeArc;
        const double sx = arc ? std::fabs(t.ScaleX) : t.ScaleX;
        const double sy = arc ? std::fabs(t.ScaleY) : t.ScaleY;
        const double sz = arc ? std::fabs(t.ScaleZ) : t.ScaleZ;
        auto place = [&](double& x, double& y, double& z) {
            const double px = (x - t.BaseX) * sx, py = (y - t.BaseY) * sy;
            const double a = fnlib::KFANG(px, py) + fnlib::KFDEGTORAD(t.Rotation);
            const double r = fnlib::KFRAD(px, py);
            x = t.X + r * std::cos(a);
            y = t.Y + r * std::sin(a);
            z = t.Z + (z - t.BaseZ) * sz;
        };
        place(v[1], v[2], v[3]);
        if (e.Type == TypeLine) place(v[4], v[5], v[6]);
        if (arc) {
            v[4] *= std::fabs(t.ScaleX);
            v[5] += t.Rotation;
            v[6] += t.Rotation;
            NormaliseAngles(v[5], v[6]);
        }
        if (e.Type == TypeText) v[6] -= t.Rotation;
    }
    const int32_t index = ++d.LastElementIndex;
    if (!SaveElem(d, index)) {
        if (d.LastElementIndex == index) --d.LastElementIndex;
        return;
    }
    if (!f.ThumbnailBase) d.Host->DrawCurrentElement(e);
    CountElement(d);
}

namespace {

// The file in one buffer of its own size: a drawing of a few hundred thousand entities is
// tens of megabytes, and a second copy of it is as much fresh memory again.
bool ReadWholeFile(const std::string& path, LargeVector<char>& out) {
    QFile file(QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())));
    if (!file.open(QIODevice::ReadOnly)) return false;
    out.resize(static_cast<size_t>(std::max<qint64>(file.size(), 0)));
    size_t got = 0;
    while (got < out.size()) {
        const qint64 n = file.read(out.data() + got, static_cast<qint64>(out.size() - got));
        if (n < 0) return false;
        if (n == 0) break;  // shorter than it was a moment ago
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    // A file that grew meanwhile is read to its end.
    const QByteArray rest = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    out.insert(out.end(), rest.begin(), rest.end());
    return true;
}

}  // namespace

void ImportDxf(Drawing& d, DrawingFiles& f, std::string& path) {
    d.CurrentElement.Colour = d.CurrentColour;
    d.CurrentElement.Layer = 0;
    if (path.find('.') == std::string::npos) path += ".dxf";
    const std::string resolved = platform::ResolvePath(path);
    if (!platform::FileExists(resolved)) {
        d.Command.PromptText = Msg(464) + path + Msg(1094);
        d.Host->ShowStatus(d.Command.PromptText);
        return;
    }
    LargeVector<char> content;
    if (!ReadWholeFile(resolved, content)) {
        ShowBox(d, "Path/File access error", FileErrorTitle(ErrorPathFileAccess), MsgIcon::Critical);
        return;
    }
    const std::string_view bytes(content.data(), content.size());
    if (bytes.size() >= 51) {
        std::string head(bytes.substr(0, 50));
        for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (head.find("binary") != std::string::npos) {
            ShowBox(d, Msg(664), Msg(408), MsgIcon::Information);
            return;
        }
    }
    DxfImport import(d, f, path);
    import.Run(bytes);
}

}  // namespace draw
