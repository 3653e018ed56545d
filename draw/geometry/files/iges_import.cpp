#include "draw/geometry/files/iges_import.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/files/arc_angles.h"
#include "draw/geometry/files/dxf_import.h"
#include "draw/geometry/files/geometry_file.h"
#include "draw/geometry/files/geometry_records.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace draw {

namespace {

constexpr size_t IgesParameterCount = 19;
constexpr size_t ProgressRecords = 17;

// The direction of (dx, dy) in degrees as the import has always found it: 0 < angle <= 360.
double Direction(double dx, double dy) {
    double a;
    if (dx == 0) {
        a = dy > 0 ? 90 : (dy < 0 ? -90 : 0);
    } else {
        a = std::atan(dy / dx) * 180 / Pi;
    }
    if (dx < 0) a += 180;
    if (a <= 0) a += 360;
    return a;
}

// Directory entries of these types carry no geometry: leaving them out loses nothing.
bool CarriesGeometry(int type) {
    static const int none[] = {0, 314, 402, 404, 406, 410};
    return std::find(std::begin(none), std::end(none), type) == std::end(none);
}

const char* IgesTypeName(int type) {
    static const std::map<int, const char*> names = {
        {102, "Composite Curve"}, {104, "Conic Arc"}, {106, "Copious Data"}, {108, "Plane"},
        {112, "Parametric Spline Curve"}, {114, "Parametric Spline Surface"}, {118, "Ruled Surface"},
        {120, "Surface of Revolution"}, {122, "Tabulated Cylinder"}, {124, "Transformation Matrix"},
        {126, "Rational B-Spline Curve"}, {128, "Rational B-Spline Surface"}, {130, "Offset Curve"},
        {140, "Offset Surface"}, {141, "Boundary"}, {142, "Curve on a Parametric Surface"}, {143, "Bounded Surface"},
        {144, "Trimmed Surface"}, {186, "Manifold Solid"}, {212, "General Note"}, {214, "Leader"},
        {216, "Linear Dimension"}, {308, "Subfigure Definition"}, {408, "Subfigure Instance"},
    };
    auto it = names.find(type);
    return it == names.end() ? nullptr : it->second;
}

// The directory names every entity of the file, two records each: the types the import
// does not read, with their counts, so that a file of curves does not load as nothing
// without a word.
template <typename Visit>
void ForEachDirectoryType(const std::vector<std::string_view>& records, Visit visit) {
    constexpr size_t SectionColumn = 72;
    constexpr size_t TypeColumns = 8;
    for (std::string_view r : records) {
        if (r.size() <= SectionColumn || r[SectionColumn] != 'D') continue;
        // An entry's first record has the odd sequence number.
        const double sequence = LeadingNumber(RemoveBlanks(r.substr(SectionColumn + 1)));
        if (std::fmod(sequence, 2.0) != 1) continue;
        const double type = LeadingNumber(RemoveBlanks(r.substr(0, TypeColumns)));
        if (!(type >= 0 && type < 10000)) continue;
        visit(static_cast<int>(type));
    }
}

std::map<int, int> SkippedTypes(const std::vector<std::string_view>& records) {
    std::map<int, int> skipped;
    ForEachDirectoryType(records, [&skipped](int t) {
        if (t != 100 && t != 110 && t != 116 && CarriesGeometry(t)) ++skipped[t];
    });
    return skipped;
}

void ReportSkippedTypes(Drawing& d, const std::map<int, int>& skipped) {
    std::vector<std::string> parts;
    for (const auto& [type, count] : skipped) {
        const char* name = IgesTypeName(type);
        parts.push_back(std::to_string(count) + " Unsupported IGES Entity(s) of type " + std::to_string(type) +
                        (name ? std::string(" (") + name + ")" : std::string()) + " found");
    }
    if (!parts.empty())
        ShowBox(d, ReportText(parts), Msg(ToldrawText::ImportInformation), platform::MsgIcon::Exclamation);
}

// The directory's entries of the kinds the import reads: as many parameter entries must follow.
int32_t DirectoryEntriesRead(const std::vector<std::string_view>& records) {
    int32_t count = 0;
    ForEachDirectoryType(records, [&count](int type) {
        if (type == 100 || type == 110 || type == 116) ++count;
    });
    return count;
}

// The parameters of an entry after its type; false when one the entry's kind uses is no
// number: read as 0 it would move the point or line to where nothing was drawn.
bool ReadParameters(const std::string& text, int type, std::array<double, IgesParameterCount + 1>& p) {
    const size_t used = type == 116 ? 3 : type == 110 ? 6 : 7;
    size_t start = text.find(',') + 1;
    for (size_t k = 1; k <= IgesParameterCount && start <= text.size(); ++k) {
        const size_t comma = text.find(',', start);
        const std::string_view field =
            std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (k <= used && !platform::IsNumberField(field)) return false;
        p[k] = LeadingNumber(field);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

bool BeginsEntry(const std::string& text) {
    return text.rfind("116,", 0) == 0 || text.rfind("110,", 0) == 0 || text.rfind("100,", 0) == 0;
}

}  // namespace

std::vector<std::string_view> IgesRecords(std::string_view bytes) {
    std::vector<std::string_view> records;
    size_t pos = 0;
    while (pos < bytes.size()) {
        while (pos < bytes.size() && (bytes[pos] == '\r' || bytes[pos] == '\n')) ++pos;
        if (pos >= bytes.size()) break;
        records.push_back(bytes.substr(pos, IgesRecordLength));
        pos += IgesRecordLength;
    }
    return records;
}

bool ImportIges(Drawing& d, DrawingFiles& f, std::string& path) {
    // A stop asked for before this import belongs to the work that was running then.
    d.Command.AbortFlag = 0;
    if (path.find('.') == std::string::npos) path += ".igs";
    const std::string resolved = platform::ResolvePath(path);
    if (!platform::FileExists(resolved)) {
        d.Command.PromptText = Msg(ToldrawText::FileBracket) + platform::PathInText(path) + Msg(ToldrawText::NotFound);
        d.Host->ShowStatus(d.Command.PromptText);
        return true;
    }
    std::string bytes;
    if (!platform::ReadFileBytes(resolved, bytes)) {
        ShowBox(d, "Path/File access error", FileErrorTitle(ErrorPathFileAccess), platform::MsgIcon::Critical);
        return true;
    }
    d.CurrentElement.Colour = d.CurrentColour;
    const int16_t group = d.CurrentElement.Group;
    const int16_t layer = d.CurrentElement.Layer;
    f.Host->ShowProgress(0, static_cast<int32_t>(std::min<size_t>(bytes.size() + 1, 2000000000)));
    d.ZeroLengthCount = 0;
    d.ZeroLengthMode = 3;
    f.ElementsBeyondLimit = 0;
    f.ElementsWithoutNumber = 0;

    const std::vector<std::string_view> records = IgesRecords(bytes);
    const int32_t before = d.LastElementIndex;
    bool entries = false;
    bool truncated = false;
    int32_t entriesRead = 0;
    int32_t zeroRadius = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if ((i + 1) % ProgressRecords == 0) {
            f.Host->SetProgress(static_cast<int32_t>(std::min<size_t>(i * IgesRecordLength, 2000000000)));
            d.Host->YieldEvents();
            if (d.Command.AbortFlag) break;
        }
        std::string text = RemoveBlanks(records[i].substr(0, IgesParameterColumns));
        if (!BeginsEntry(text)) continue;
        entries = true;
        ++entriesRead;
        // The entry ends at its terminator; what follows it on the record is a comment, and
        // the next entry begins on the next record.
        while (text.find(';') == std::string::npos) {
            if (++i >= records.size()) {
                truncated = true;
                break;
            }
            text += RemoveBlanks(records[i].substr(0, IgesParameterColumns));
        }
        if (truncated) break;
        text.erase(text.find(';'));
        std::array<double, IgesParameterCount + 1> p{};
        const int type = text.rfind("116,", 0) == 0 ? 116 : (text.rfind("110,", 0) == 0 ? 110 : 100);
        if (!ReadParameters(text, type, p)) {
            ++f.ElementsWithoutNumber;
            continue;
        }
        ElementBuffer& e = d.CurrentElement;
        e.V.fill(0);
        e.Group = group;
        e.Layer = layer;
        e.Colour = d.CurrentColour;
        e.Extra = 0.0;
        if (type == 116) {
            e.Type = TypePoint;
            e.V[1] = p[1];
            e.V[2] = p[2];
            e.V[3] = p[3];
        } else if (type == 110) {
            e.Type = TypeLine;
            for (size_t k = 1; k <= 6; ++k) e.V[k] = p[k];
        } else {
            e.Type = TypeArc;
            e.V[1] = p[2];
            e.V[2] = p[3];
            e.V[3] = p[1];
            e.V[4] = std::hypot(p[4] - p[2], p[5] - p[3]);
            e.V[5] = Direction(p[4] - p[2], p[5] - p[3]);
            e.V[6] = Direction(p[6] - p[2], p[7] - p[3]);
            if (e.V[6] < e.V[5]) e.V[6] += 360;
            NormaliseAngles(e.V[5], e.V[6]);
        }
        if (AddImportedElement(d, f, 0, 0, Placement{}) == ImportedElement::ZeroRadius) ++zeroRadius;
    }

    f.Host->HideProgress();
    // A file cut between two entries ends without a broken one: the directory still names
    // the entries that never came.
    if (!d.Command.AbortFlag && entriesRead < DirectoryEntriesRead(records)) truncated = true;
    // A full table ends the import as Esc does; the user did not ask for that end.
    const bool tableFull = d.Command.AbortFlag && d.LastElementIndex >= d.ElementLimit;
    const bool stopped = d.Command.AbortFlag && !tableFull;
    if (truncated) {
        ReportCutShort(d, path);
    } else if (tableFull) {
        d.Command.PromptText = Msg(ToldrawText::MaximumGeometryItemsExceeded) + " [" + platform::PathInText(path) + "]";
        d.Host->ShowStatus(d.Command.PromptText);
    } else if (stopped) {
        // The progress text must not stay as if the file were still being read.
        d.Command.PromptText = "Import of [" + platform::PathInText(path) + "] stopped";
        d.Host->ShowStatus(d.Command.PromptText);
    } else if (d.LastElementIndex == before) {
        ReportNothingRead(d, path, bytes, entries || !SkippedTypes(records).empty(), "IGES");
    } else {
        d.Command.PromptText = Msg(ToldrawText::LoadedFile) + platform::PathInText(path) + "]";
        d.Host->ShowStatus(d.Command.PromptText);
    }
    d.Command.AbortFlag = 0;
    if (!stopped) {
        ReportIgnoredElements(d, f, zeroRadius);
        if (!tableFull) ReportSkippedTypes(d, SkippedTypes(records));
    }
    d.ZeroLengthCount = 0;
    d.ZeroLengthMode = 0;
    return !stopped;
}

}  // namespace draw
