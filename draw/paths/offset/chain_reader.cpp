#include "draw/paths/offset/chain_reader.h"

#include "draw/geometry/chains/chain_assembly.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/offset/chain_records.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text_lines.h"
#include "platform/whole_number.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace draw {

namespace {

// Progress is shown every this many lines; the count starts part way, so the first prompt
// comes early on a long chain.
constexpr int ProgressLines = 17;
constexpr int ProgressStart = 9;
constexpr int ChainReadModeFlatTaper = 0;  // taper starts keep their z only in the other modes
constexpr int ChainReadModeFixedZ = 2;     // the running z is not advanced

// One value field of a chain file line. False for text that is no number, or a number no
// chain writer can have written (beyond what can be drawn).
bool FieldValue(const std::string& line, size_t from, size_t to, double& value) {
    while (from < to && (line[from] == ' ' || line[from] == '\t')) ++from;
    while (to > from && (line[to - 1] == ' ' || line[to - 1] == '\t')) --to;
    value = 0;
    if (from == to) return true;
    if (line[from] == '+') ++from;
    const auto [end, ec] = std::from_chars(line.data() + from, line.data() + to, value);
    if (ec != std::errc() || end != line.data() + to) return false;
    return std::isfinite(value) && std::fabs(value) <= ValueLimit;
}

// Values 1 to 10 of a line, each the text after a comma; how many were present.
bool LineValues(const std::string& line, std::array<double, 11>& v, int& present) {
    present = 0;
    size_t comma = line.find(',');
    while (comma != std::string::npos && present < 10) {
        const size_t next = line.find(',', comma + 1);
        const size_t to = next == std::string::npos ? line.size() : next;
        if (!FieldValue(line, comma + 1, to, v[static_cast<size_t>(present) + 1])) return false;
        ++present;
        comma = next;
    }
    return true;
}

std::string Stem(const std::string& name) { return name.substr(0, name.find('.')); }

}  // namespace

std::vector<std::string> ChainFileNames(const std::string& workFolder) {
    if (workFolder.empty()) return {};
    std::vector<std::string> names = platform::ListFiles(workFolder, std::string("*") + ChainFileExtension);
    // Sorted by the bytes of the name, so every run takes the chains in the same order.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// What the steps of one chain file's reading share: the machining state it fills, what the
// buffer held before (a damaged file leaves it so), and the running end point of the chain.
struct ChainFileRead {
    Machining& m;
    Drawing& d;
    ChainReadState& r;
    ChainBuffer& buffer;
    const int32_t keptCount;
    const std::string keptLayerText;
    const std::string path;
    std::string stem{}, progress{};
    int lineCounter = ProgressStart;
    int shownCount = 0;
    bool pickedStartPending = false;
    bool startSeen = false;
    bool broken = false;
    bool pickedStartsAllowed = false;
    double px = 0, py = 0, pz = 0;
    std::array<double, 11> v{};
};

// A new reading starts clean: no picked start, no taper, no offset done; an appending reading
// keeps the buffer.
void BeginChainRead(Machining& m) {
    Drawing& d = m.D;
    ChainReadState& r = m.Read;
    d.Command.AbortFlag = 0;
    m.Host->ClearPendingKey();
    if (m.Chains.File.Open) EndChain(d, m.Chains);
    r.ChainReadCancelled = 0;
    r.TaperRead = false;
    r.PickedStartX = r.PickedStartY = NoPickedStart;
    r.PickedStartUsed = false;
    m.Offset.ChainOffsetDone = 0;
    if (!r.Append) m.Buffer.Clear();
}

// False when the file is not there (quietly) or cannot be read (with the message).
bool LoadChainFile(ChainFileRead& s, std::string& bytes) {
    const std::string real = ChainPathOnDisk(s.path);
    if (!platform::FileExists(real)) return false;
    if (!platform::ReadFileBytes(real, bytes)) {
        ReportChainError(s.d, ChainFileUnreadableText + s.path + "]");
        return false;
    }
    s.stem = Stem(s.r.CurrentChainFile);
    s.progress = Msg(ToldrawText::ReadingChain) + s.stem + Msg(ToldrawText::LineSpaced);
    s.pickedStartsAllowed = s.m.Settings.FeedPoints == 0 && s.m.Parameter(16) != CompensationOff &&
                            (s.r.SplitArcsOnRead || (s.m.Run.ProfileRun > 0 && s.m.Parameter(15) == OperationProfile));
    return true;
}

// The next line of the file without its line end; at moves past it.
std::string NextLine(const std::string& bytes, size_t& at) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    size_t textEnd = end;
    if (textEnd > at && bytes[textEnd - 1] == '\r') --textEnd;
    std::string line = bytes.substr(at, textEnd - at);
    at = end + 1;
    return line;
}

// The values of one record line into s.v; false for a torn or damaged line.
bool RecordValues(ChainFileRead& s, const std::string& line, char code) {
    s.v.fill(0);
    s.v[4] = s.v[9] = s.d.CurrentColour;
    int present = 0;
    // A start needs its point, an arc its eight values: anything less is a torn file.
    const int needed = code == '2' ? 8 : 3;
    // Colour and layer are stored as shorts; a value that does not fit is a damaged file.
    const size_t colourAt = code == '2' ? 9 : 4;
    return LineValues(line, s.v, present) && present >= needed && (s.startSeen || code == '9') &&
           platform::WholePart<int16_t>(s.v[colourAt]) && platform::WholePart<int16_t>(s.v[colourAt + 1]);
}

// A start: the chain's first point, or a picked start that the next element's end replaces.
void ReadStart(ChainFileRead& s, bool fromPickedStart, ChainRecord& rec) {
    ChainReadState& r = s.r;
    const auto& v = s.v;
    const int16_t colour = static_cast<int16_t>(v[4]);
    if (!fromPickedStart && colour == ChainStartFromPoint && s.pickedStartsAllowed) {
        r.PickedStartX = v[1];
        r.PickedStartY = v[2];
        r.PickedStartUsed = true;
        s.pickedStartPending = true;
        r.ChainLayer = s.buffer.ChainLayer = static_cast<int16_t>(v[5]);
        s.startSeen = true;
        return;
    }
    rec.Kind = RecordStart;
    rec.Colour = colour;
    const double z = colour == ColourTaper && r.ChainReadMode != ChainReadModeFlatTaper ? 0 : v[3];
    rec.Value[1] = rec.Value[4] = v[1];
    rec.Value[2] = rec.Value[5] = v[2];
    rec.Value[3] = rec.Value[6] = z;
    r.ChainStartX = v[1];
    r.ChainStartY = v[2];
    r.ChainLayer = s.buffer.ChainLayer = static_cast<int16_t>(v[5]);
    s.px = v[1], s.py = v[2], s.pz = z;
    s.startSeen = true;
    s.buffer.Records.push_back(rec);
}

// A line or a point, from the running end point to its own.
void ReadStraight(ChainFileRead& s, char code, ChainRecord& rec) {
    ChainReadState& r = s.r;
    ChainBuffer& buffer = s.buffer;
    const auto& v = s.v;
    rec.Kind = static_cast<int16_t>(code - '0');
    rec.Colour = static_cast<int16_t>(v[4]);
    const bool ownZ = rec.Colour == ColourTaper && r.ChainReadMode != ChainReadModeFixedZ;
    rec.Value[1] = s.px, rec.Value[2] = s.py, rec.Value[3] = ownZ ? v[3] : s.pz;
    rec.Value[4] = v[1], rec.Value[5] = v[2], rec.Value[6] = v[3];
    s.px = v[1], s.py = v[2];
    if (r.ChainReadMode != ChainReadModeFixedZ) s.pz = v[3];
    if (r.CollectLayerText && code == '0' && buffer.Count() > s.keptCount && buffer.Records.back().Kind == RecordStart) {
        buffer.Records.back().Kind = RecordPoint;
        buffer.Records.back().Colour = rec.Colour;
    }
    buffer.Records.push_back(rec);
}

// An arc, split at its middle when the reading asks for arcs of at most half a turn.
void ReadArc(ChainFileRead& s, ChainRecord& rec) {
    rec.Kind = RecordArc;
    rec.Colour = static_cast<int16_t>(s.v[9]);
    for (int k = 1; k <= 8; ++k) rec.Value[k] = s.v[k];
    s.px = s.v[1], s.py = s.v[2];
    if (s.r.ChainReadMode != ChainReadModeFixedZ) s.pz = s.v[5];
    const double sweep = ArcSweep(rec);
    if (s.r.SplitArcsOnRead && std::fabs(sweep) > 180) {
        ChainRecord first = rec;
        double middle = std::fmod(rec.Value[7] + sweep / 2, 360.0);
        if (middle < 0) middle += 360;
        first.Value[8] = middle;
        const ChainPoint p = ArcPointAt(rec, middle);
        first.Value[1] = p.x, first.Value[2] = p.y;
        rec.Value[7] = middle;
        s.buffer.Records.push_back(first);
    }
    s.buffer.Records.push_back(rec);
}

// One line of the file into the buffer; lines of no record kind are passed over. False for
// a damaged record.
bool ReadChainLine(ChainFileRead& s, const std::string& line, bool fromPickedStart) {
    char code = line.empty() ? ' ' : line[0];
    if (code != '9' && code != '0' && code != '1' && code != '2') return true;
    if (!RecordValues(s, line, code)) return false;
    auto& v = s.v;
    int16_t layer = static_cast<int16_t>(v[code == '2' ? 10 : 5]);
    if (fromPickedStart && code != '9') {
        // The element after a picked start begins the chain at its own end point.
        if (code == '2') {
            v[3] = v[5];
            v[4] = v[9];
            v[5] = v[10];
        }
        code = '9';
    }
    ChainRecord rec;
    if (code == '9') ReadStart(s, fromPickedStart, rec);
    else if (code == '0' || code == '1') ReadStraight(s, code, rec);
    else ReadArc(s, rec);
    if (rec.Colour == ColourTaper && !s.pickedStartPending) s.r.TaperRead = true;
    if (s.r.CollectLayerText && !s.pickedStartPending) s.r.ChainLayerText += static_cast<char>(layer);
    return true;
}

void ShowChainProgress(ChainFileRead& s) {
    if (++s.lineCounter != ProgressLines) return;
    s.lineCounter = 0;
    s.d.Host->YieldEvents();
    s.shownCount += ProgressLines;
    if (!s.r.Quiet) {
        s.d.Command.PromptText = s.progress + platform::StrNumber(s.shownCount);
        s.d.Host->ShowStatusQuiet(s.d.Command.PromptText);
    }
}

// A damaged file is reported, a cancelled reading marked; a whole one records where the chain
// ended.
bool EndChainRead(ChainFileRead& s) {
    Drawing& d = s.d;
    ChainReadState& r = s.r;
    if (s.broken || !s.startSeen) {
        // Nothing of a damaged file is kept: the buffer is as the caller left it.
        s.buffer.Records.resize(static_cast<size_t>(s.keptCount) + 1);
        r.ChainLayerText = s.keptLayerText;
        r.PickedStartX = r.PickedStartY = NoPickedStart;
        r.PickedStartUsed = false;
        if (d.Command.AbortFlag == 0) {
            ReportChainError(d, ChainFileUnreadableText + s.path + "]");
            return false;
        }
    }
    if (d.Command.AbortFlag != 0) {
        r.ChainReadCancelled = ChainReadCancelledCode;
        return false;
    }
    r.ChainEndX = s.px;
    r.ChainEndY = s.py;
    if (!r.Quiet) {
        d.Command.PromptText = Msg(ToldrawText::CompletedInputOf) + s.stem + "]";
        d.Host->ShowStatusQuiet(d.Command.PromptText);
    }
    return true;
}

}  // namespace

bool ReadChainFile(Machining& m) {
    BeginChainRead(m);
    ChainFileRead s{m, m.D, m.Read, m.Buffer, m.Buffer.Count(), m.Read.ChainLayerText,
                    m.Settings.WorkFolder + m.Read.CurrentChainFile};
    std::string bytes;
    if (!LoadChainFile(s, bytes)) return false;
    size_t at = 0;
    while (at < bytes.size()) {
        if (s.d.Command.AbortFlag != 0) break;
        const std::string line = NextLine(bytes, at);
        const bool fromPickedStart = s.pickedStartPending;
        s.pickedStartPending = false;
        if (!ReadChainLine(s, line, fromPickedStart)) {
            s.broken = true;
            break;
        }
        ShowChainProgress(s);
    }
    return EndChainRead(s);
}

}  // namespace draw
