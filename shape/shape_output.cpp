#include "shape/shape_output.h"

#include "draw/geometry/element_table.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/text_lines.h"
#include "platform/whole_number.h"
#include "shape/constructions.h"
#include "shape/shape_messages.h"
#include "shape/shape_text.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace shape {

namespace {

constexpr const char* LineEnd = "\r\n";
constexpr const char* WriteFailedAdvice =
    "\n\nThe shape was not handed over. Make room on the disk and press Retry, or Cancel to go back "
    "to the window with the values kept and run the macro again.";

std::string Keyword(const char* word) {
    std::string k = word;
    k.resize(8, ' ');
    return k;
}

std::string Numbers(std::initializer_list<double> values) {
    std::string out;
    for (double v : values) {
        if (!out.empty()) out += ',';
        out += RecordNumber(v);
    }
    return out;
}

std::string Whole(int v) { return platform::NumberForm(v); }

// An end a hair below the centre's line lies just short of a full turn, which the record's
// five decimals round up to 360; the geometry file and the drawing program take that
// direction as 0.
double RecordAngle(double degrees) { return RecordNumber(degrees) == RecordNumber(360) ? 0 : degrees; }

void WriteLineOrPoint(ShapeState& s, PathPoint start, PathPoint end, bool pointRecord) {
    auto plane = [&](PathPoint& q) {
        switch (s.PlaneMode) {
        case 1: q = {s.PlaneValue, q.y, s.PlaneValue - q.x}; break;
        case 2: q = {q.x, s.PlaneValue, s.PlaneValue - q.y}; break;
        default: q.z = s.PlaneValue; break;
        }
    };
    const PathPoint reached = end;
    plane(start);
    plane(end);
    const std::string colour = platform::StrNumber(s.PenColour);
    const std::string tail = "," + colour + "," + Whole(s.CurrentLayer) + ",1";
    if (pointRecord)
        s.ExchangeText += Keyword("POINT") + Numbers({end.x, end.y, end.z}) + tail + LineEnd;
    else
        s.ExchangeText += Keyword("LINE") + Numbers({start.x, start.y, start.z, end.x, end.y, end.z}) + tail + LineEnd;
    s.PathStart = {reached.x, reached.y, end.z};
}

// One path element: a line or point to `end`, or an arc on `arc` to it.
void WriteRecord(ShapeState& s, PathPoint end, const std::array<double, 3>* arc, int direction, bool pointRecord) {
    if (s.PathMode == 1) return;
    if (arc) {
        const double cx = (*arc)[0], cy = (*arc)[1];
        if (s.LastArc[0] == cx && s.LastArc[1] == cy && s.LastArc[2] == end.x && s.LastArc[3] == end.y) return;
        const double r = fnlib::KFRAD(end.x - cx, end.y - cy) * (direction < 0 ? -1 : 1);
        const double startAngle = RecordAngle(fnlib::KFANG(s.PathStart.x - cx, s.PathStart.y - cy) / DegToRad);
        const double endAngle = RecordAngle(fnlib::KFANG(end.x - cx, end.y - cy) / DegToRad);
        s.LastArc[0] = cx;
        s.LastArc[1] = cy;
        s.LastArc[2] = end.x;
        s.LastArc[3] = end.y;
        s.ExchangeText += Keyword("ARC") + Numbers({cx, cy, 0.0, r, startAngle, endAngle}) + ",1," +
                          Whole(s.PenColour) + "," + Whole(s.CurrentLayer) + ",1" + LineEnd;
        s.PathStart = {end.x, end.y, 0};
        return;
    }
    end.z = 0;
    if (end.x == s.PathStart.x && end.y == s.PathStart.y && s.PathStart.z == 0) return;
    WriteLineOrPoint(s, s.PathStart, end, pointRecord);
}

}  // namespace

void WalkPath(ShapeState& s, const std::vector<Item>& items) {
    s.PathStart.x = s.LastEndX;
    s.PathStart.y = s.LastEndY;
    PathPoint end{s.LastEndX, s.LastEndY, 0};
    for (size_t k = 0; k < items.size(); ++k) {
        const Item& item = items[k];
        const int n = ElementNumber(item.value);
        if (item.letter == "P" && s.Elements.PointDefined(n)) {
            const auto& p = s.Elements.Points[size_t(n)];
            end = {p[0], p[1], 0};
            if (s.PathMode > 1) {
                s.PathMode = s.BaseMode;
                if (s.ArcDone) s.ArcDone = false;
                else WriteRecord(s, end, nullptr, 0, item.pointRecord);
            }
        } else if (item.letter == "C" && s.Elements.CircleDefined(n) && k + 1 < items.size() &&
                   items[k + 1].letter == "P" && s.Elements.PointDefined(ElementNumber(items[k + 1].value))) {
            const auto& c = s.Elements.Circles[size_t(n)];
            const auto& p = s.Elements.Points[size_t(ElementNumber(items[k + 1].value))];
            end = {p[0], p[1], 0};
            const double turn = std::nearbyint(item.value) * (c[2] < 0 ? -1 : (c[2] > 0 ? 1 : 0));
            const int direction = turn < 0 ? -1 : 1;
            s.PathMode = direction < 0 ? 4 : 3;
            s.ArcDone = true;
            WriteRecord(s, end, &c, direction, false);
        } else {
            break;
        }
        s.PathStart.x = end.x;
        s.PathStart.y = end.y;
    }
    s.PathMode = 0;
    s.LastEndX = end.x;
    s.LastEndY = end.y;
}

void WritePointRecord(ShapeState& s, double x, double y, double z) {
    s.ExchangeText += Keyword("POINT") + Numbers({x, y, z}) + "," + platform::StrNumber(s.PenColour) + "," +
                      Whole(s.CurrentLayer) + ",1" + LineEnd;
    s.PathStart = {x, y, z};
}

void WritePassLine(ShapeState& s, const std::string& text) { s.ExchangeText += text + LineEnd; }

void WriteTranscript(ShapeState& s, const std::string& plainLine) { s.TranscriptText += plainLine + LineEnd; }

bool WriteOutputFiles(const ShapeState& s, std::string& error, OutputWrite kind) {
    using platform::FileDurability;
    const FileDurability exchange = kind == OutputWrite::HandOver ? FileDurability::Synced : FileDurability::Scratch;
    // Nothing reads the transcript: it never waits for the disk.
    for (const auto& [name, text, durability] :
         {std::tuple{ShapeExchangeFileName, &s.ExchangeText, exchange},
          std::tuple{TranscriptFileName, &s.TranscriptText, FileDurability::Scratch}}) {
        const std::string path = platform::ResolvePath(s.ShapeFolder + name);
        std::string why;
        if (!platform::WriteFileAtomically(path, *text, &why, durability)) {
            error = path + ": " + why;
            return false;
        }
        // The drawing program looks the name up whatever its case: no second spelling may
        // be left beside the new file for it to find instead.
        const std::string written = path.substr(path.find_last_of('/') + 1);
        for (const std::string& other : platform::ListFiles(s.ShapeFolder, name))
            if (other != written) platform::RemoveFile(platform::WithTrailingSeparator(s.ShapeFolder) + other);
    }
    return true;
}

std::string HandOverProgram(const std::string& mode) {
    static const std::pair<const char*, const char*> programs[] = {
        {"mill", "Tolcarve"},        {"wire", "Tolspark"},        {"burn", "Toldraw"},
        {"turn", "Tollathe"},        {"draf", "Tolsketch"},       {"wir5", "Tolmara V5 Wire"},
        {"bur5", "Tolmara V5 Burn"}, {"tur5", "Tolmara V5 Turn"}, {"mil5", "Tolmara V5 Mill"}};
    for (const auto& [word, program] : programs)
        if (mode == word) return program;
    return "Geometry Module TLM-V3-" + mode;
}

std::string InLinesOf(const std::string& text, size_t length) {
    std::string out;
    for (size_t start = 0; start < text.size();) {
        // Whole values where they fit: the line ends after the last comma it can hold.
        size_t end = std::min(text.size(), start + length);
        if (end < text.size()) {
            const size_t comma = text.rfind(',', end - 1);
            if (comma != std::string::npos && comma >= start) end = comma + 1;
        }
        if (start > 0) out += '\n';
        out.append(text, start, end - start);
        start = end;
    }
    return out;
}

std::string FirstRecordBeyondLimit(const std::string& exchangeText) {
    // The values the drawing keeps of each record: x, y, z of a point; both ends of a line;
    // centre, z, radius and the angles of an arc. Colour and layer follow them.
    static const std::pair<const char*, int> kinds[] = {{"POINT", 3}, {"LINE", 6}, {"ARC", 6}};
    for (const std::string& line : platform::SplitLines(exchangeText)) {
        for (const auto& [keyword, count] : kinds) {
            if (!StartsWith(line, keyword)) continue;
            size_t at = std::string(keyword).size();
            for (int k = 0; k < count && at <= line.size(); ++k) {
                const size_t comma = std::min(line.find(',', at), line.size());
                const double v = platform::Val(line.substr(at, comma - at));
                if (!(std::fabs(v) <= draw::ValueLimit)) return line;
                at = comma + 1;
            }
            break;
        }
    }
    return "";
}

HandOverResult HandOverShape(const ShapeState& s, HandOverChannel& channel, platform::UiHost& ui) {
    // The drawing program leaves out an element it cannot keep without telling anyone: such a
    // shape would arrive with a part missing, so it is not handed over at all.
    const std::string beyond = FirstRecordBeyondLimit(s.ExchangeText);
    if (!beyond.empty()) {
        ui.MessageBox(s.Messages[msg::BeyondDrawingLimit] + " " + platform::NumberForm(draw::ValueLimit) + ":\n\n" +
                          InLinesOf(beyond, BoxLineLength) + "\n\n" + s.Messages[msg::CorrectAndRunAgain],
                      "Error", platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
        return HandOverResult::BeyondLimit;
    }
    std::string error;
    // A shape that is not on the disk complete is never announced; a full disk is the usual
    // cause, and the shape is worth a second try once the user has made room.
    while (!WriteOutputFiles(s, error, OutputWrite::HandOver)) {
        if (ui.MessageBox(error + WriteFailedAdvice, "Error", platform::MsgButtons::RetryCancel,
                          platform::MsgIcon::Exclamation) != platform::MsgAnswer::Retry)
            return HandOverResult::NotWritten;
    }
    channel.Settle();
    if (channel.Send(HandOverProgram(s.TechnologyMode), ShapeReadyMessage)) return HandOverResult::Delivered;
    ui.MessageBox(" 282 - No foreign application responded to a DDE initiate.", "Error", platform::MsgButtons::Ok,
                  platform::MsgIcon::Exclamation);
    return HandOverResult::NoReceiver;
}

void ReturnToRunStart(ShapeState& s, ShapeState start) {
    start.InputVarNumbers = std::move(s.InputVarNumbers);
    start.Answers = std::move(s.Answers);
    start.Prompts = std::move(s.Prompts);
    start.PromptShown = std::move(s.PromptShown);
    start.InputCount = s.InputCount;
    start.UseFormAnswers = s.UseFormAnswers;
    start.Messages = std::move(s.Messages);
    s = std::move(start);
}

}  // namespace shape
