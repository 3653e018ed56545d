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

bool ReadChainFile(Machining& m) {
    Drawing& d = m.D;
    ChainReadState& r = m.Read;
    ChainBuffer& buffer = m.Buffer;
    d.Command.AbortFlag = 0;
    m.Host->ClearPendingKey();
    if (m.Chains.File.Open) EndChain(d, m.Chains);
    r.ChainReadCancelled = 0;
    r.TaperRead = false;
    r.PickedStartX = r.PickedStartY = NoPickedStart;
    r.PickedStartUsed = false;
    m.Offset.ChainOffsetDone = 0;
    if (!r.Append) buffer.Clear();
    const int32_t keptCount = buffer.Count();
    const std::string keptLayerText = r.ChainLayerText;

    const std::string path = m.Settings.WorkFolder + r.CurrentChainFile;
    const std::string real = ChainPathOnDisk(path);
    if (!platform::FileExists(real)) return false;
    std::string bytes;
    if (!platform::ReadFileBytes(real, bytes)) {
        ReportChainError(d, ChainFileUnreadableText + path + "]");
        return false;
    }

    const std::string stem = Stem(r.CurrentChainFile);
    const std::string progress = Msg(ToldrawText::ReadingChain) + stem + Msg(ToldrawText::LineSpaced);
    int lineCounter = ProgressStart;
    int shownCount = 0;
    bool pickedStartPending = false;
    bool startSeen = false;
    bool broken = false;
    const bool pickedStartsAllowed = m.Settings.FeedPoints == 0 && m.Parameter(16) != CompensationOff &&
                                     (r.SplitArcsOnRead || (m.Run.ProfileRun > 0 && m.Parameter(15) == OperationProfile));
    double px = 0, py = 0, pz = 0;
    std::array<double, 11> v{};

    size_t at = 0;
    while (at < bytes.size()) {
        if (d.Command.AbortFlag != 0) break;
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        size_t textEnd = end;
        if (textEnd > at && bytes[textEnd - 1] == '\r') --textEnd;
        const std::string line = bytes.substr(at, textEnd - at);
        at = end + 1;

        const bool fromPickedStart = pickedStartPending;
        pickedStartPending = false;
        char code = line.empty() ? ' ' : line[0];
        if (code == '9' || code == '0' || code == '1' || code == '2') {
            v.fill(0);
            v[4] = v[9] = d.CurrentColour;
            int present = 0;
            // A start needs its point, an arc its eight values: anything less is a torn file.
            const int needed = code == '2' ? 8 : 3;
            // Colour and layer are stored as shorts; a value that does not fit is a damaged file.
            const size_t colourAt = code == '2' ? 9 : 4;
            if (!LineValues(line, v, present) || present < needed || (!startSeen && code != '9') ||
                !platform::WholePart<int16_t>(v[colourAt]) || !platform::WholePart<int16_t>(v[colourAt + 1])) {
                broken = true;
                break;
            }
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
            if (code == '9') {
                const int16_t colour = static_cast<int16_t>(v[4]);
                if (!fromPickedStart && colour == ChainStartFromPoint && pickedStartsAllowed) {
                    r.PickedStartX = v[1];
                    r.PickedStartY = v[2];
                    r.PickedStartUsed = true;
                    pickedStartPending = true;
                    r.ChainLayer = buffer.ChainLayer = static_cast<int16_t>(v[5]);
                    startSeen = true;
                } else {
                    rec.Kind = RecordStart;
                    rec.Colour = colour;
                    const double z = colour == ColourTaper && r.ChainReadMode != ChainReadModeFlatTaper ? 0 : v[3];
                    rec.Value[1] = rec.Value[4] = v[1];
                    rec.Value[2] = rec.Value[5] = v[2];
                    rec.Value[3] = rec.Value[6] = z;
                    r.ChainStartX = v[1];
                    r.ChainStartY = v[2];
                    r.ChainLayer = buffer.ChainLayer = static_cast<int16_t>(v[5]);
                    px = v[1], py = v[2], pz = z;
                    startSeen = true;
                    buffer.Records.push_back(rec);
                }
            } else if (code == '0' || code == '1') {
                rec.Kind = static_cast<int16_t>(code - '0');
                rec.Colour = static_cast<int16_t>(v[4]);
                const bool ownZ = rec.Colour == ColourTaper && r.ChainReadMode != ChainReadModeFixedZ;
                rec.Value[1] = px, rec.Value[2] = py, rec.Value[3] = ownZ ? v[3] : pz;
                rec.Value[4] = v[1], rec.Value[5] = v[2], rec.Value[6] = v[3];
                px = v[1], py = v[2];
                if (r.ChainReadMode != ChainReadModeFixedZ) pz = v[3];
                if (r.CollectLayerText && code == '0' && buffer.Count() > keptCount &&
                    buffer.Records.back().Kind == RecordStart) {
                    buffer.Records.back().Kind = RecordPoint;
                    buffer.Records.back().Colour = rec.Colour;
                }
                buffer.Records.push_back(rec);
            } else {
                rec.Kind = RecordArc;
                rec.Colour = static_cast<int16_t>(v[9]);
                for (int k = 1; k <= 8; ++k) rec.Value[k] = v[k];
                px = v[1], py = v[2];
                if (r.ChainReadMode != ChainReadModeFixedZ) pz = v[5];
                const double sweep = ArcSweep(rec);
                if (r.SplitArcsOnRead && std::fabs(sweep) > 180) {
                    ChainRecord first = rec;
                    double middle = std::fmod(rec.Value[7] + sweep / 2, 360.0);
                    if (middle < 0) middle += 360;
                    first.Value[8] = middle;
                    const ChainPoint p = ArcPointAt(rec, middle);
                    first.Value[1] = p.x, first.Value[2] = p.y;
                    rec.Value[7] = middle;
                    buffer.Records.push_back(first);
                }
                buffer.Records.push_back(rec);
            }
            if (rec.Colour == ColourTaper && !pickedStartPending) r.TaperRead = true;
            if (r.CollectLayerText && !pickedStartPending) r.ChainLayerText += static_cast<char>(layer);
        }
        if (++lineCounter == ProgressLines) {
            lineCounter = 0;
            d.Host->YieldEvents();
            shownCount += ProgressLines;
            if (!r.Quiet) {
                d.Command.PromptText = progress + platform::StrNumber(shownCount);
                d.Host->ShowStatusQuiet(d.Command.PromptText);
            }
        }
    }

    if (broken || !startSeen) {
        // Nothing of a damaged file is kept: the buffer is as the caller left it.
        buffer.Records.resize(static_cast<size_t>(keptCount) + 1);
        r.ChainLayerText = keptLayerText;
        r.PickedStartX = r.PickedStartY = NoPickedStart;
        r.PickedStartUsed = false;
        if (d.Command.AbortFlag == 0) {
            ReportChainError(d, ChainFileUnreadableText + path + "]");
            return false;
        }
    }
    if (d.Command.AbortFlag != 0) {
        r.ChainReadCancelled = ChainReadCancelledCode;
        return false;
    }
    r.ChainEndX = px;
    r.ChainEndY = py;
    if (!r.Quiet) {
        d.Command.PromptText = Msg(ToldrawText::CompletedInputOf) + stem + "]";
        d.Host->ShowStatusQuiet(d.Command.PromptText);
    }
    return true;
}

}  // namespace draw
