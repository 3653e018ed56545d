#include "draw/geometry/files/dxf_import.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/files/arc_angles.h"
#include "draw/geometry/files/chain_blocks.h"
#include "draw/geometry/files/dxf_tokens.h"
#include "draw/geometry/files/geometry_file.h"
#include "draw/geometry/files/geometry_records.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/intersections.h"
#include "draw/geometry/rounding.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/text8.h"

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

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

// A file of a release before 2007 writes a letter its code page lacks as "\\U+" and four hex
// digits.
QString WithUnicodeEscapes(const QString& text) {
    constexpr qsizetype EscapeLength = 7;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        int code = -1;
        if (text[i] == u'\\' && i + EscapeLength <= text.size() && text[i + 1].toUpper() == u'U' &&
            text[i + 2] == u'+') {
            code = 0;
            for (qsizetype k = i + 3; k < i + EscapeLength && code >= 0; ++k) {
                const int digit = HexDigit(text[k]);
                code = digit < 0 ? -1 : code * 16 + digit;
            }
        }
        if (code > 0) {
            out += QChar(static_cast<char16_t>(code));
            i += EscapeLength - 1;
        } else {
            out += text[i];
        }
    }
    return out;
}

constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                  1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The number at the start of a value, after its blanks, as LeadingNumber reads it. Nearly every
// number of a drawing is a plain decimal of at most 15 digits: its digits make a whole number
// that a double holds exactly, and one division by an exact power of ten rounds the quotient
// as correctly as any full reading. Exponents and longer numbers go the full way.
// plain, where asked: set when the value was such a decimal with nothing but blanks after it,
// so that the caller need not ask again whether the field is a number.
double Number(std::string_view v, bool* plain = nullptr) {
    const char* p = v.data();
    const char* const end = p + v.size();
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
    const char* const start = p;
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    uint64_t whole = 0;
    int digits = 0, decimals = 0;
    for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p, ++digits) whole = whole * 10 + static_cast<uint64_t>(*p - '0');
    if (p != end && *p == '.') {
        for (++p; p != end && static_cast<unsigned>(*p - '0') < 10; ++p, ++digits, ++decimals)
            whole = whole * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (digits == 0 || digits > 15 || (p != end && (*p == 'E' || *p == 'e')))
        return LeadingNumber(std::string_view(start, static_cast<size_t>(end - start)));
    if (plain) {
        while (p != end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
        *plain = p == end;
    }
    const double x = static_cast<double>(whole) / PowersOfTen[decimals];
    return negative ? -x : x;
}

// The values an entity collects from its groups.
struct Entity {
    std::string Kind;
    std::array<double, 7> V{};
    double Bulge = 0;
    double ScaleX = 1, ScaleY = 1, ScaleZ = 1;
    double Rotation = 0;
    int Flags = 0;
    int Rows = 1;                                  // a block reference's array (group 71)
    double ColumnSpacing = 0, RowSpacing = 0;      // groups 44 and 45
    double ExtrusionX = 0, ExtrusionY = 0, ExtrusionZ = 1;
    int16_t MirrorX = 0, MirrorY = 0;
    // A text's height (group 40) apart from V4: its alignment point (group 11) often follows.
    double TextHeight = 0;
    bool HeightBeforeText = false;
    bool HasText = false;
    bool Tangent = false;
    // A field of the entity held no number: read as 0 it would make another element.
    bool NoNumber = false;
    std::string Text;
    std::string BlockName;
    std::vector<std::array<double, 3>> SplinePoints;
};

struct Block {
    size_t Begin = 0, End = 0;  // pair indices of the definition's entities
    double BaseX = 0, BaseY = 0, BaseZ = 0;
    bool NoNumber = false;      // its base point held no number: no reference can place it
};

struct Vertex {
    double X = 0, Y = 0, Z = 0, Bulge = 0;
};

// A block reference waiting for a definition that comes later in the file.
struct PendingInsert {
    Entity Insert;
    Placement Outer;
    std::vector<std::string> Chain;
};

// Block references inside block references are followed this deep; a real drawing nests a
// handful of levels, and the limit keeps a damaged file from recursing without end.
constexpr size_t MaxBlockDepth = 32;
// Copies of one block array; beyond this the array is refused whole rather than filling the
// drawing with a damaged file's millions of empty copies.
constexpr long long MaxArrayCopies = 100000;

bool IsStructureKeyword(const std::string& kind) {
    static const std::set<std::string> structure = {"SECTION", "ENDSEC", "BLOCK", "ENDBLK", "TABLE", "ENDTAB"};
    return structure.count(kind) != 0;
}

class DxfImport {
public:
    DxfImport(Drawing& d, DrawingFiles& f, const std::string& path) : d(d), f(f), path(path) {}
    bool Run(std::string_view bytes);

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
    bool scanDone = false;
    // A drawing of release 2007 (AC1021) or later stores its texts in UTF-8; older ones in the
    // code page of their header: Windows-1252, the suite's own, unless it names another.
    bool textsInUtf8 = false;
    const platform::CodePage* codePage = nullptr;
    // A code page named by the header and not known here: its texts are read as Windows-1252,
    // and the report says so once such a text held a letter beyond ASCII.
    std::string unknownCodePage;
    bool unknownCodePageMet = false;
    // Letters of texts and layer names that Windows-1252 cannot hold, kept as "?". A block's
    // text is read again for each reference, and a layer name for each entity on it: each
    // is counted once.
    int lostLetters = 0;
    std::set<size_t> textPairsCounted;
    std::set<std::string> layerNamesCounted;
    // The polyline being read held a header field that is no number: its vertices are left
    // out with it.
    bool polylineWithoutNumber = false;

    std::array<std::string, 10> layerNames;
    int usedLayerSlots = 0;
    std::string previousLayerName;
    bool havePreviousLayer = false;
    int16_t layer = 0;

    int unsupportedPolylines = 0, unsupportedSolids = 0, unsupportedSplines = 0, refusedNested = 0;
    int outOfPlane = 0, unevenArcs = 0, zeroRadius = 0, refusedArrays = 0, tooDeep = 0;
    // What the simple import leaves out or changes.
    int ignoredInserts = 0, blocksWhereDefined = 0, straightenedBulges = 0;
    std::map<std::string, int> unknownKinds;
    // References met before their block's definition, resolved once the whole file is read,
    // and the names of blocks that no definition provided or that contain themselves.
    std::vector<PendingInsert> pendingInserts;
    std::map<std::string, int> undefinedBlocks, selfReferences;
    bool nestedAsked = false, nestedAllowed = false;
    std::map<std::string, Block> blocks;

    // The polyline being read, with the plane its header gives.
    bool inPolyline = false;
    int polylineFlags = 0;
    bool polylineTangentCounted = false;
    int vertexCount = 0;
    Vertex first, previous;
    double elevation = 0;
    bool polylineTilted = false;
    int16_t polylineMirrorX = 0;
    Placement polylinePlane;

    // The simple import reads a block definition as if it were drawing: where it begins.
    bool inSimpleBlock = false;
    int32_t simpleBlockStart = 0;

    Placement placement;  // of the block being read; identity outside blocks
    int16_t loadGroup = 0;

    void Progress() {
        if (++progressCounter % ProgressStep != 0) return;
        f.Host->SetProgress(static_cast<int32_t>(std::min<size_t>(pos * 12, 2000000000)));
        d.Host->YieldEvents();
        if (d.Command.AbortFlag) aborted = true;
    }

    // The drawing keeps its texts in Windows-1252: a letter that cannot hold becomes "?".
    // counted: whether the letters lost are counted for the end report.
    std::string DrawingText(std::string_view raw, bool counted) {
        bool high = false, escape = false;
        for (char c : raw) {
            high |= static_cast<unsigned char>(c) >= 0x80;
            escape |= c == '\\';
        }
        if (!high && !escape) return std::string(raw);
        QString text;
        if (textsInUtf8) {
            text = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
        } else if (codePage) {
            text = platform::FromCodePage(raw, *codePage);
        } else {
            if (high && !unknownCodePage.empty()) unknownCodePageMet = true;
            if (!escape) return std::string(raw);
            text = platform::FromWindows1252(std::string(raw));
        }
        const QString letters = WithUnicodeEscapes(text);
        const std::string out = platform::ToWindows1252(letters);
        if (counted) lostLetters += LostLetters(letters, out);
        return out;
    }

    // The letters ToWindows1252 made "?": one for each letter, however many UTF-16 units it takes.
    static int LostLetters(const QString& letters, const std::string& out) {
        int lost = 0;
        for (qsizetype i = 0; i < letters.size() && static_cast<size_t>(i) < out.size(); ++i)
            if (out[static_cast<size_t>(i)] == '?' && letters[i] != u'?' && !letters[i].isLowSurrogate()) ++lost;
        return lost;
    }

    void ReadTextEncoding() {
        std::string pageName;
        for (size_t i = 0; i + 1 < pairs.size(); ++i) {
            if (pairs[i].Code == 0 && DxfValueIs(pairs[i].Value, "ENDSEC")) break;
            if (pairs[i].Code != 9) continue;
            if (DxfValueIs(pairs[i].Value, "$ACADVER")) {
                const std::string version = Squeezed(pairs[i + 1].Value);
                textsInUtf8 = version.size() == 6 && version.compare(0, 2, "AC") == 0 && version >= "AC1021";
            } else if (DxfValueIs(pairs[i].Value, "$DWGCODEPAGE")) {
                pageName = Squeezed(pairs[i + 1].Value);
            }
        }
        if (textsInUtf8 || pageName.empty()) return;
        codePage = platform::FindCodePage(pageName);
        std::string upper = pageName;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (!codePage && upper != "ANSI_1252") unknownCodePage = pageName;
    }

    void MapLayer(std::string_view rawName) {
        // Only the full import keeps the names; the simple one maps them to numbers.
        const bool counted = full && layerNamesCounted.insert(std::string(rawName)).second;
        const std::string name = DrawingText(rawName, counted);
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

    // The value of a numeric group; a value that is no number marks the entity, so that it is
    // left out and counted rather than read as 0.
    static double Field(Entity& e, std::string_view v) {
        bool plain = false;
        const double x = Number(v, &plain);
        if (!plain && !platform::IsNumberField(v)) e.NoNumber = true;
        return x;
    }
    static int Count(Entity& e, std::string_view v) { return static_cast<int>(std::clamp(Field(e, v), -1e9, 1e9)); }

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
                const long long v = std::llround(std::clamp(Field(e, p.Value), -1e9, 1e9));
                c.Colour = static_cast<int16_t>(std::llabs(v) % 16);
                colourSet = true;
                break;
            }
            case 420:
                // The true colour black that an export writes beside colour 7 for its colour 0.
                if (Number(p.Value) == 0 && Squeezed(p.Value) == "0") {
                    c.Colour = 0;
                    colourSet = true;
                }
                break;
            case 10: e.V[1] = Field(e, p.Value); break;
            case 20: e.V[2] = Field(e, p.Value); break;
            case 30:
                e.V[3] = Field(e, p.Value);
                if (e.Kind == "SPLINE") e.SplinePoints.push_back({e.V[1], e.V[2], e.V[3]});
                break;
            case 11: e.V[4] = Field(e, p.Value); break;
            case 21: e.V[5] = Field(e, p.Value); break;
            case 31: e.V[6] = Field(e, p.Value); break;
            case 40:
                e.V[4] = e.TextHeight = Field(e, p.Value);
                if (!e.HasText) e.HeightBeforeText = true;
                break;
            case 50:
                e.V[5] = Field(e, p.Value);
                e.Rotation = e.V[5];
                if (e.V[5] != 0) e.Tangent = true;
                break;
            case 51: e.V[6] = Field(e, p.Value); break;
            case 41: e.ScaleX = Field(e, p.Value); break;
            case 42: e.Bulge = Field(e, p.Value); e.ScaleY = e.Bulge; break;
            case 43: e.ScaleZ = Field(e, p.Value); break;
            case 44: e.ColumnSpacing = Field(e, p.Value); break;
            case 45: e.RowSpacing = Field(e, p.Value); break;
            case 70: e.Flags = Count(e, p.Value); break;
            case 71: e.Rows = Count(e, p.Value); break;
            case 210: e.ExtrusionX = Field(e, p.Value); break;
            case 220:
                e.ExtrusionY = Field(e, p.Value);
                e.MirrorY = std::llround(std::clamp(e.ExtrusionY, -9.0, 9.0)) == -1 ? -1 : 0;
                break;
            case 230:
                e.ExtrusionZ = Field(e, p.Value);
                e.MirrorX = std::llround(std::clamp(e.ExtrusionZ, -9.0, 9.0)) == -1 ? -1 : 0;
                break;
            case 1:
                e.Text = DrawingText(p.Value, f.DXFText && textPairsCounted.insert(pos - 1).second);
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
        switch (AddImportedElement(d, f, e.MirrorX, e.MirrorY, placement)) {
        case ImportedElement::ZeroRadius: ++zeroRadius; break;
        case ImportedElement::OutOfPlane: ++outOfPlane; break;
        case ImportedElement::Uneven: ++unevenArcs; break;
        default: break;
        }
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

    // One segment of the polyline being read, in the plane its header gives.
    void Segment(const Vertex& p, const Vertex& q) {
        if (p.Bulge != 0) {
            if (!full) {
                ++straightenedBulges;
            } else if (polylineTilted) {
                // An arc in a plane the drawing cannot hold: said, not flattened into a wrong one.
                ++outOfPlane;
                return;
            } else {
                BulgeArc(p, q, polylineMirrorX, 0);
                return;
            }
        }
        if (p.X == q.X && p.Y == q.Y && p.Z == q.Z) return;
        if (polylineTilted) {
            const Point3 a = polylinePlane.Apply({p.X, p.Y, p.Z}), b = polylinePlane.Apply({q.X, q.Y, q.Z});
            AddLine(a.X, a.Y, a.Z, b.X, b.Y, b.Z, 0, 0);
            return;
        }
        AddLine(p.X, p.Y, p.Z, q.X, q.Y, q.Z, polylineMirrorX, 0);
    }

    // A polyline header: its flags and, for a 2-D polyline, the plane of its vertices.
    void BeginPolyline(const Entity& e) {
        inPolyline = true;
        // The closed flag is honoured by both imports: a closed outline left open would be
        // cut open. The other flags belong to the full import.
        polylineFlags = full ? e.Flags : (e.Flags & 1);
        vertexCount = 0;
        polylineTangentCounted = false;
        if (polylineFlags > 1) ++unsupportedPolylines;
        elevation = e.V[3];
        // 3-D polylines and meshes (flags 8, 16, 64) have world coordinates.
        const bool planeCoordinates = (e.Flags & (8 | 16 | 64)) == 0;
        polylineTilted = full && planeCoordinates && !AlongZ(e.ExtrusionX, e.ExtrusionY, e.ExtrusionZ);
        polylinePlane = PlaneOf(e.ExtrusionX, e.ExtrusionY, e.ExtrusionZ);
        polylineMirrorX = planeCoordinates && !polylineTilted && e.ExtrusionZ < 0 ? -1 : 0;
    }

    // An entity with a field that holds no number is left out and counted. A vertex ends the
    // run of segments it stands in (no segment may join the vertices either side of it, nor
    // close the polyline over it); a polyline header takes its vertices with it.
    bool LeftOutWithoutNumber(const Entity& e) {
        const std::string& k = e.Kind;
        if (k == "SEQEND" || k == "3DSOLID") return false;
        // Kinds this import leaves out whatever they hold are said as such.
        if ((k == "TEXT" && !f.DXFText) || (k == "INSERT" && !full)) return false;
        if (k == "VERTEX") {
            if (polylineWithoutNumber) return true;
            if (!e.NoNumber) return false;
            vertexCount = 0;
            polylineFlags &= ~1;
        } else if (k == "POLYLINE") {
            polylineWithoutNumber = e.NoNumber;
            if (!e.NoNumber) return false;
        } else if (!e.NoNumber) {
            return false;
        }
        ++f.ElementsWithoutNumber;
        return true;
    }

    void Finish(Entity& e) {
        const std::string& k = e.Kind;
        if (k == "SEQEND") polylineWithoutNumber = false;
        if (LeftOutWithoutNumber(e)) return;
        if (k == "POINT") {
            Add(e, TypePoint);
        } else if (k == "LINE" || k == "3DLINE") {
            Add(e, TypeLine);
        } else if (k == "ARC" || k == "CIRCLE") {
            if (!AlongZ(e.ExtrusionX, e.ExtrusionY, e.ExtrusionZ)) {
                ++outOfPlane;
                return;
            }
            e.MirrorY = 0;
            e.V[4] = std::fabs(e.V[4]);
            // Brought into 0..360 an angle of 1e300 would make the arc a full circle.
            if (k == "ARC" && !(AngleWithinLimit(e.V[5]) && AngleWithinLimit(e.V[6]))) {
                ++f.ElementsBeyondLimit;
                return;
            }
            if (k == "CIRCLE") {
                e.V[5] = 0;
                e.V[6] = 360;
            } else {
                NormaliseAngles(e.V[5], e.V[6]);
            }
            Add(e, TypeArc);
        } else if (k == "POLYLINE") {
            BeginPolyline(e);
        } else if (k == "VERTEX") {
            Vertex v{e.V[1], e.V[2], elevation != 0 ? elevation : e.V[3], e.Bulge};
            if (e.Tangent && inPolyline && !polylineTangentCounted && full) {
                ++unsupportedPolylines;
                polylineTangentCounted = true;
            }
            if (vertexCount == 0) {
                first = v;
            } else {
                Segment(previous, v);
            }
            previous = v;
            ++vertexCount;
        } else if (k == "SEQEND") {
            // A closed polyline ends on its first vertex, whatever its last segment is.
            if (inPolyline && (polylineFlags & 1) && vertexCount > 1) Segment(previous, first);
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
            if (e.HeightBeforeText) d.TextHeight = e.TextHeight * 1.5;
            Entity t = e;
            t.V[3] = d.TextHeight;
            t.V[4] = 0;
            t.V[5] = 0;
            t.V[6] = -e.Rotation;
            d.CurrentElement.Text = text;
            Add(t, TypeText);
        } else if (k == "INSERT") {
            if (!full) {
                ++ignoredInserts;
                return;
            }
            std::vector<std::string> chain;
            Expand(e, Placement{}, chain);
        } else if (k == "3DSOLID") {
            ++unsupportedSolids;
        }
    }

    // A block reference, or an array of them, placed by outer (the references it lies in;
    // chain names their blocks).
    void Expand(const Entity& insert, const Placement& outer, std::vector<std::string>& chain) {
        auto it = blocks.find(insert.BlockName);
        if (it == blocks.end()) {
            if (scanDone) ++undefinedBlocks[insert.BlockName];
            else pendingInserts.push_back({insert, outer, chain});
            return;
        }
        if (std::find(chain.begin(), chain.end(), insert.BlockName) != chain.end()) {
            ++selfReferences[insert.BlockName];
            return;
        }
        if (chain.size() >= MaxBlockDepth) {
            ++tooDeep;
            return;
        }
        if (it->second.NoNumber) {
            ++f.ElementsWithoutNumber;
            return;
        }
        // Turned by 1e300 degrees, every copy would stand at an angle nobody drew.
        if (!AngleWithinLimit(insert.Rotation)) {
            ++f.ElementsBeyondLimit;
            return;
        }
        const long long columns = std::max(1, insert.Flags), rows = std::max(1, insert.Rows);
        if (columns * rows > MaxArrayCopies) {
            ++refusedArrays;
            return;
        }
        const Block b = it->second;
        InsertTransform t;
        t.Rotation = insert.Rotation;
        t.ScaleX = insert.ScaleX;
        t.ScaleY = insert.ScaleY;
        t.ScaleZ = insert.ScaleZ;
        t.BaseX = b.BaseX;
        t.BaseY = b.BaseY;
        t.BaseZ = b.BaseZ;
        t.ExtrusionX = insert.ExtrusionX;
        t.ExtrusionY = insert.ExtrusionY;
        t.ExtrusionZ = insert.ExtrusionZ;
        // The copies of an array step along the reference's own turned axes, unscaled.
        const double a = fnlib::KFDEGTORAD(insert.Rotation);
        const double c = std::cos(a), s = std::sin(a);
        chain.push_back(insert.BlockName);
        for (long long row = 0; row < rows && !aborted; ++row) {
            for (long long column = 0; column < columns && !aborted; ++column) {
                const double dx = static_cast<double>(column) * insert.ColumnSpacing;
                const double dy = static_cast<double>(row) * insert.RowSpacing;
                t.X = insert.V[1] + dx * c - dy * s;
                t.Y = insert.V[2] + dx * s + dy * c;
                t.Z = insert.V[3];
                ReadBlockEntities(b, outer.Then(PlacementOf(t)), chain);
                Progress();
            }
        }
        chain.pop_back();
    }

    // The entities of a block definition, placed by p; references inside it are followed.
    void ReadBlockEntities(const Block& b, const Placement& p, std::vector<std::string>& chain) {
        const Placement keepPlacement = placement;
        const size_t keepPos = pos;
        const bool keepPolyline = inPolyline;
        placement = p;
        inPolyline = false;
        pos = b.Begin;
        while (pos < b.End && !aborted) {
            const DxfPair& pair = pairs[pos++];
            if (pair.Code != 0 && pair.Code != BadGroupCode) continue;
            if (!IsEntityKeyword(pair.Value)) {
                // A kind the reader does not take is lost with every copy of the block.
                const std::string kind = Squeezed(pair.Value);
                if (pair.Code == 0 && !kind.empty() && !IsStructureKeyword(kind)) ++unknownKinds[kind];
                continue;
            }
            Entity e;
            e.Kind = Squeezed(pair.Value);
            ClearValues();
            if (!ReadEntity(e, b.End)) break;
            if (e.Kind != "INSERT") {
                Finish(e);
            } else if (!nestedAllowed) {
                ++refusedNested;
            } else {
                Expand(e, placement, chain);
            }
        }
        placement = keepPlacement;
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
        b.NoNumber = header.NoNumber;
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
        // The first definition that holds a reference asks, once per import, whether
        // references inside blocks are followed.
        for (size_t i = b.Begin; i < b.End && !nestedAsked; ++i) {
            if (pairs[i].Code == 0 && DxfValueIs(pairs[i].Value, "INSERT")) {
                nestedAsked = true;
                nestedAllowed = ShowBox(d, Msg(ToldrawText::AllowComplexBlockStructure), Msg(ToldrawText::NestedBlock),
                                        MsgIcon::Question, platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes;
            }
        }
        if (header.Flags > 64) {
            std::vector<std::string> chain{header.BlockName};
            ReadBlockEntities(b, Placement{}, chain);
        }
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
        scanDone = true;
        std::vector<PendingInsert> pending;
        pending.swap(pendingInserts);
        for (PendingInsert& p : pending) {
            if (aborted) return;
            Expand(p.Insert, p.Outer, p.Chain);
        }
    }

    // The simple import draws a block definition where it stands, not where it is placed.
    void SimpleBlockEdge(std::string_view v) {
        if (full) return;
        if (DxfValueIs(v, "BLOCK")) {
            inSimpleBlock = true;
            simpleBlockStart = d.LastElementIndex;
        } else if (DxfValueIs(v, "ENDBLK") && inSimpleBlock) {
            if (d.LastElementIndex > simpleBlockStart) ++blocksWhereDefined;
            inSimpleBlock = false;
        }
    }

    void Scan() {
        while (pos < pairs.size() && !aborted) {
            const DxfPair& p = pairs[pos++];
            Progress();
            std::string_view v = p.Value;
            if (DxfValueIs(v, "$DIMTXT")) {
                // A height that is no number leaves the text height as it was.
                if (pos < pairs.size() && pairs[pos].Code == 40 && platform::IsNumberField(pairs[pos].Value))
                    d.TextHeight = Number(pairs[pos].Value) * 1.5;
                if (pos < pairs.size() && pairs[pos].Code == 40) ++pos;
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
            SimpleBlockEdge(v);
            if (IsEntityKeyword(v)) {
                Entity e;
                e.Kind = Squeezed(v);
                ClearValues();
                if (!ReadEntity(e, pairs.size())) {
                    truncatedEntity = true;
                    return;
                }
                Finish(e);
                continue;
            }
            if (p.Code == 0 && (section == "ENTITIES" || section == "BLOCKS")) {
                const std::string kind = Squeezed(v);
                if (!kind.empty() && !IsStructureKeyword(kind)) ++unknownKinds[kind];
            }
        }
    }

    void EndReport() {
        ReportIgnoredElements(d, f, zeroRadius);
        std::vector<std::string> parts;
        auto say = [&parts](int count, const std::string& text) {
            if (count > 0) parts.push_back(std::to_string(count) + text);
        };
        say(unsupportedPolylines, Msg(ToldrawText::UnsupportedPolylineSFound));
        say(unsupportedSolids, " Unsupported Solid(s) found");
        say(unsupportedSplines, " Unsupported Spline(s) found");
        for (const auto& [kind, count] : unknownKinds) say(count, " Unsupported " + kind + " Entity(s) found");
        for (const auto& [name, count] : undefinedBlocks) say(count, " Reference(s) to undefined Block " + name + " found");
        for (const auto& [name, count] : selfReferences) say(count, " Reference(s) of Block " + name + " to itself not followed");
        say(tooDeep, " Block Reference(s) nested deeper than " + std::to_string(MaxBlockDepth) + " levels not followed");
        say(refusedArrays, " Block Array(s) of more than " + std::to_string(MaxArrayCopies) + " copies not imported");
        say(outOfPlane, " Arc(s) outside the drawing plane not imported");
        say(unevenArcs, " Arc(s) of unevenly scaled Blocks not imported (they are ellipses)");
        say(ignoredInserts, " Block Reference(s) not placed");
        say(blocksWhereDefined, " Block(s) drawn where they are defined");
        say(straightenedBulges, " Polyline Arc(s) drawn as straight lines");
        if (refusedNested) parts.push_back(Msg(ToldrawText::BlockStructureTooComplex));
        if (unknownKinds.count("LWPOLYLINE"))
            parts.push_back("LWPOLYLINE is not read: save the drawing as R12 DXF or explode it");
        if (ignoredInserts || blocksWhereDefined || straightenedBulges)
            parts.push_back("Tick \"" + Msg(ToldrawText::DXFIntelligentImport) +
                            "\" in the Settings to import blocks and polyline arcs");
        if (!parts.empty())
            ShowBox(d, ReportText(parts), Msg(ToldrawText::DXFFileMustExplodedBeforeImport), MsgIcon::Exclamation);
        ReportTextLetters();
    }

    // What became of the letters of the file's texts is no matter of exploding the drawing:
    // it has a box of its own.
    void ReportTextLetters() {
        std::vector<std::string> parts;
        if (unknownCodePageMet)
            parts.push_back("Code page " + unknownCodePage + " is not known: its texts were read as ANSI_1252");
        if (lostLetters > 0)
            parts.push_back(std::to_string(lostLetters) + (lostLetters == 1 ? " letter" : " letters") +
                            LostLettersText);
        if (!parts.empty()) ShowBox(d, ReportText(parts), Msg(ToldrawText::ImportInformation), MsgIcon::Exclamation);
    }

public:
    friend bool ImportDxf(Drawing&, DrawingFiles&, std::string&);
};

bool DxfImport::Run(std::string_view bytes) {
    full = f.DXFPolyline || f.DXFText;
    f.ElementsBeyondLimit = 0;
    f.ElementsWithoutNumber = 0;
    loadGroup = d.CurrentElement.Group;
    const int32_t before = d.LastElementIndex;
    bool truncated = false;
    pairs = TokenizeDxf(bytes, truncated);
    ReadTextEncoding();
    f.Host->ShowProgress(0, static_cast<int32_t>(std::min<size_t>(bytes.size(), 2000000000)));
    d.Command.PromptText = Msg(ToldrawText::ProcessingFile) + platform::PathInText(path) + "]";
    d.Host->ShowStatus(d.Command.PromptText);
    d.ZeroLengthCount = 0;
    d.ZeroLengthMode = 3;

    Scan();
    if (!aborted) ResolvePendingInserts();
    // A full table ends the import as Esc does; the user did not ask for that end.
    const bool tableFull = aborted && d.LastElementIndex >= d.ElementLimit;

    if (truncatedEntity) {
        ReportCutShort(d, path);
    } else if (!aborted && d.LastElementIndex == before) {
        const bool sections = std::any_of(pairs.begin(), pairs.end(), [](const DxfPair& p) {
            return p.Code == 0 && Squeezed(p.Value) == "SECTION";
        });
        ReportNothingRead(d, path, bytes, sections, "DXF");
    } else if (!aborted) {
        d.Command.PromptText = Msg(ToldrawText::LoadedFile) + platform::PathInText(path) + "]";
        d.Host->ShowStatus(d.Command.PromptText);
    } else if (tableFull) {
        // What fitted stays in the drawing; the progress text must not stay as if the file
        // were still being read.
        d.Command.PromptText = Msg(ToldrawText::MaximumGeometryItemsExceeded) + " [" + platform::PathInText(path) + "]";
        d.Host->ShowStatus(d.Command.PromptText);
    } else {
        d.Command.PromptText = "Import of [" + platform::PathInText(path) + "] stopped";
        d.Host->ShowStatus(d.Command.PromptText);
    }
    d.Host->SetNotXorPen();
    f.Host->HideProgress();
    if (full) f.Host->LayersChanged();
    // The drawing goes back to what it was before a stopped import: what the import met
    // before Esc is no report.
    const bool stopped = aborted && !tableFull;
    if (!stopped) EndReport();
    d.Command.AbortFlag = 0;
    d.CurrentElement.Layer = d.CurrentLayer;
    d.ZeroLengthCount = 0;
    d.ZeroLengthMode = 0;
    return !stopped;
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

namespace {

// How far the two axes of a placement may differ in length, or from a right angle, before an
// arc placed by it counts as an ellipse: far below any drawing's precision.
constexpr double EvenScaleTolerance = 1e-9;

// An arc through a placement: false when the placement makes it something else.
ImportedElement PlaceArc(std::array<double, 7>& v, const Placement& p) {
    const auto& m = p.M;
    const double ax = m[0][0], ay = m[1][0], bx = m[0][1], by = m[1][1];
    const double scale = std::hypot(ax, ay);
    const double tolerance = EvenScaleTolerance * std::max(1.0, scale);
    if (std::fabs(m[2][0]) > tolerance || std::fabs(m[2][1]) > tolerance) return ImportedElement::OutOfPlane;
    if (std::fabs(std::hypot(bx, by) - scale) > tolerance || std::fabs(ax * bx + ay * by) > tolerance * std::max(1.0, scale))
        return ImportedElement::Uneven;
    const Point3 c = p.Apply({v[1], v[2], v[3]});
    const bool full = v[6] - v[5] == 360;
    const double turn = fnlib::KFRADTODEG(std::atan2(ay, ax));
    double start, end;
    if (ax * by - ay * bx >= 0) {
        start = v[5] + turn;
        end = v[6] + turn;
    } else {
        // A mirror reverses the arc's direction: the old end is the new start.
        start = turn - v[6];
        end = turn - v[5];
    }
    if (full) {
        // A circle stays 0 to 360 whatever turns it, so that it is written back as a circle.
        start = v[5];
        end = v[6];
    }
    v[1] = c.X;
    v[2] = c.Y;
    v[3] = c.Z;
    v[4] *= scale;
    v[5] = start;
    v[6] = end;
    NormaliseAngles(v[5], v[6]);
    return ImportedElement::Stored;
}

}  // namespace

ImportedElement AddImportedElement(Drawing& d, DrawingFiles& f, int16_t mirrorX, int16_t mirrorY,
                                   const Placement& placement) {
    ElementBuffer& e = d.CurrentElement;
    auto& v = e.V;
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
    if (!placement.IsIdentity()) {
        auto place = [&](size_t i) {
            const Point3 q = placement.Apply({v[i], v[i + 1], v[i + 2]});
            v[i] = q.X;
            v[i + 1] = q.Y;
            v[i + 2] = q.Z;
        };
        if (e.Type == TypeArc) {
            const ImportedElement placed = PlaceArc(v, placement);
            if (placed != ImportedElement::Stored) return placed;
        } else if (e.Type == TypeText) {
            // A text keeps its height (V3) and turns with the block.
            const double height = v[3];
            place(1);
            v[3] = height;
            v[6] -= fnlib::KFRADTODEG(std::atan2(placement.M[1][0], placement.M[0][0]));
        } else {
            place(1);
            if (e.Type == TypeLine) place(4);
        }
    }
    if (e.Type == TypeArc && RoundsToZero(v[4], ZeroLengthPlaces)) return ImportedElement::ZeroRadius;
    if (f.FlatDXF) {
        v[3] = 0;
        if (e.Type == TypePoint || e.Type == TypeLine) v[6] = 0;
    }
    // Stored, a point would move to the origin and a line vanish: neither is the file's.
    if (HoldsValueBeyondLimit(v)) {
        ++f.ElementsBeyondLimit;
        return ImportedElement::BeyondLimit;
    }
    const int32_t index = ++d.LastElementIndex;
    if (!SaveElem(d, index)) {
        if (d.LastElementIndex == index) --d.LastElementIndex;
        return ImportedElement::Refused;
    }
    if (!f.ThumbnailBase) d.Host->DrawCurrentElement(e);
    CountElement(d);
    return ImportedElement::Stored;
}

std::string ReportText(const std::vector<std::string>& parts) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? "\n\n" : "\r\n";
        text += parts[i];
    }
    return text;
}

void ReportCutShort(Drawing& d, const std::string& path) {
    d.Command.PromptText = Msg(ToldrawText::EndFileReachedUnexpectedly) + " in [" + platform::PathInText(path) + "]";
    d.Host->ShowStatus(d.Command.PromptText);
    d.Host->ErrorBeep();
}

bool IsBlankFile(std::string_view bytes) { return bytes.find_first_not_of(" \t\r\n\x1a") == std::string_view::npos; }

void ReportNothingRead(Drawing& d, const std::string& path, std::string_view bytes, bool formatSeen,
                       const std::string& format) {
    const bool blank = IsBlankFile(bytes);
    const std::string why = blank         ? "the file is empty"
                            : !formatSeen ? "it holds no " + format + " data"
                                          : "it holds no element of a kind that is read";
    const std::string shown = platform::PathInText(path);
    d.Command.PromptText = "Nothing read from [" + shown + "]: " + why;
    d.Host->ShowStatus(d.Command.PromptText);
    d.Host->ErrorBeep();
    // Entities of kinds not read are named by the import's own report.
    if (blank || !formatSeen)
        ShowBox(d, "Nothing was read from [" + shown + "]: " + why + ".", Msg(ToldrawText::ImportInformation),
                MsgIcon::Exclamation);
}

bool HoldsValueBeyondLimit(const std::array<double, 7>& v) {
    return std::any_of(v.begin() + 1, v.end(), [](double x) { return !std::isfinite(x) || std::fabs(x) > ValueLimit; });
}

bool AngleWithinLimit(double degrees) { return std::isfinite(degrees) && std::fabs(degrees) <= ValueLimit; }

void ReportIgnoredElements(Drawing& d, const DrawingFiles& f, int32_t zeroRadiusArcs, IgnoredRecords records) {
    const int32_t beyondLimit = f.ElementsBeyondLimit, withoutNumber = f.ElementsWithoutNumber;
    std::string text;
    auto add = [&text](const std::string& line) { text += (text.empty() ? "" : "\r\n") + line; };
    if (d.ZeroLengthCount > 0) add(std::to_string(d.ZeroLengthCount) + Msg(ToldrawText::ZeroLengthLineSIgnored));
    if (zeroRadiusArcs > 0) add(std::to_string(zeroRadiusArcs) + " Zero Radius Arc(s) Ignored");
    if (beyondLimit > 0) add(std::to_string(beyondLimit) + " Element(s) Ignored" + BeyondLimitText);
    if (withoutNumber > 0) add(std::to_string(withoutNumber) + " Element(s) Ignored" + NoNumberText);
    if (records.Views > 0) add(std::to_string(records.Views) + " View Record(s) Ignored" + NoNumberText);
    if (records.Layers > 0) add(std::to_string(records.Layers) + " Layer Record(s) Ignored" + NoNumberText);
    if (!text.empty()) ShowBox(d, text, Msg(ToldrawText::ImportInformation), MsgIcon::Exclamation);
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

bool ImportDxf(Drawing& d, DrawingFiles& f, std::string& path) {
    // A stop asked for before this import belongs to the work that was running then.
    d.Command.AbortFlag = 0;
    d.CurrentElement.Colour = d.CurrentColour;
    d.CurrentElement.Layer = 0;
    if (path.find('.') == std::string::npos) path += ".dxf";
    const std::string resolved = platform::ResolvePath(path);
    if (!platform::FileExists(resolved)) {
        d.Command.PromptText = Msg(ToldrawText::FileBracket) + platform::PathInText(path) + Msg(ToldrawText::NotFound);
        d.Host->ShowStatus(d.Command.PromptText);
        return true;
    }
    LargeVector<char> content;
    if (!ReadWholeFile(resolved, content)) {
        ShowBox(d, "Path/File access error", FileErrorTitle(ErrorPathFileAccess), MsgIcon::Critical);
        return true;
    }
    const std::string_view bytes(content.data(), content.size());
    if (bytes.size() >= 51) {
        std::string head(bytes.substr(0, 50));
        for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (head.find("binary") != std::string::npos) {
            ShowBox(d, Msg(ToldrawText::OnlyAsciiDXFFilesSupported), Msg(ToldrawText::DXFFileIsBinary),
                    MsgIcon::Information);
            return true;
        }
    }
    DxfImport import(d, f, path);
    return import.Run(bytes);
}

}  // namespace draw
