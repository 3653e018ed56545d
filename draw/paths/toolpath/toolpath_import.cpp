/*
 * Replays the records of a toolpath file as points, lines and arcs on the drawing's internal
 * layer. ImportToolpath reads and splits the whole file first, then an Importer takes the records
 * in file order, loading their numbers into a shared value table and passing the code to the
 * matching move. Moves give just their end, so the importer carries the tool's position, the tool
 * number and the hole cycle from record to record. The drawing's current colour, layer and import
 * flag are borrowed for the replay and put back afterwards.
 */
#include "draw/paths/toolpath/toolpath_import.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/toolpath/toolpath_format.h"
#include "platform/file_lookup.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace draw {

namespace {

// Angles of a replayed arc are compared at this many places.
constexpr int ArcAnglePlaces = 9;
constexpr int LastToolWithOwnColour = 15;

struct Point3 {
    double x = 0, y = 0, z = 0;
};

// The values of the records read so far: a short record leaves the higher ones as the
// record before it left them.
struct RecordValues {
    // Entry 0 stays unused so that indices match the places in the data line, counted from 1 to
    // 18.
    std::array<double, 19> v{};
    double operator[](int k) const { return v[static_cast<size_t>(k)]; }

    void Take(std::string data) {
        for (size_t at = data.find("  "); at != std::string::npos; at = data.find("  ")) data.erase(at, 2);
        size_t k = 1, start = 0;
        // Values past the eighteenth are ignored. When no blank is left, end is the size of the
        // text and start moves beyond it, which ends the loop.
        while (k < v.size() && start <= data.size()) {
            const size_t end = std::min(data.find(' ', start), data.size());
            v[k++] = platform::Val(data.substr(start, end - start));
            start = end + 1;
        }
    }
};

// Rounding keeps noise in the last digits from deciding whether an arc's end lies before or after
// its start.
double DirectionDegrees(double dx, double dy) {
    return fnlib::KFROUND(fnlib::KFRADTODEG(fnlib::KFANG(dx, dy)), ArcAnglePlaces);
}

class Importer {
public:
    Importer(Drawing& d, const ToolpathImportOptions& o) : d_(d), o_(o) {}

    void Run(const std::vector<ToolpathRecord>& records) {
        for (const ToolpathRecord& r : records) {
            const int code = static_cast<int>(std::lround(platform::Val(r.Code)));
            // Values must be taken before the dispatch, since the moves read them from values_ and
            // not from the record.
            if (Parsed(code)) values_.Take(r.Data);
            Dispatch(code);
        }
    }

private:
    // Text records and codes past the move range carry nothing to read.
    static bool Parsed(int code) {
        // Because values_ carries over, reading a text record such as "99 LastFeed" would
        // overwrite a number that a later short record relies on.
        if (code == 4 || code == 5 || code == 9 || code == 13 || code == 99) return false;
        return code >= 0 && code <= 98;
    }

    void Dispatch(int code) {
        const RecordValues& v = values_;
        switch (code) {
        case 0: Rapid({v[2], v[3], v[4]}); break;
        case 1: Feed({v[2], v[3], v[4]}); break;
        case 2:
        case 3: Arc(code == 2); break;
        case 6:
        case 7:
        case 8: WireMove(code); break;
        case 10: Tool(); break;
        case 80: holeActive_ = false; break;
        case 81: HoleCycle(); break;
        default: break;
        }
    }

    void SetColour(int16_t colour) { d_.CurrentElement.Colour = colour; }

    void Line(const Point3& from, const Point3& to) {
        double z1 = from.z;
        d_.CurrentElement.Layer = InternalLayer;
        AddLine(d_, from.x, from.y, z1, to.x, to.y, to.z);
    }

    void Point(double x, double y, double z) {
        d_.CurrentElement.Layer = InternalLayer;
        AddPoint(d_, x, y, z);
    }

    // A rapid's end: a point, or a line in the Rapid colour from where the tool was.
    void RapidMark(const Point3& from, const Point3& to) {
        if (!o_.MakeRapidsLine) {
            Point(to.x, to.y, to.z);
            return;
        }
        // The tool's colour is kept and put back, otherwise the cuts after this rapid would also
        // be drawn in the Rapid colour.
        const int16_t colour = d_.CurrentElement.Colour;
        SetColour(ColourRapid);
        Line(from, to);
        SetColour(colour);
    }

    void Rapid(const Point3& end) {
        RapidMark(current_, end);
        current_ = end;
        // While a hole cycle runs, a rapid's end is a hole. Without rapid lines RapidMark has
        // already placed the point there, so a second one is not added.
        if (holeActive_ && o_.MakeRapidsLine) Point(end.x, end.y, end.z);
    }

    void Feed(const Point3& end) {
        Line(current_, end);
        current_ = end;
    }

    void Arc(bool clockwise) {
        const RecordValues& v = values_;
        // An arc has its end in values 3 and 4, one place later than the straight moves.
        const double ex = v[3], ey = v[4], cx = v[5], cy = v[6], level = v[7];
        const double radius = fnlib::KFRAD(ex - cx, ey - cy);
        double start = DirectionDegrees(current_.x - cx, current_.y - cy);
        double end = DirectionDegrees(ex - cx, ey - cy);
        // A clockwise arc must run downwards in angle: from 10 to 350 the start becomes 370, a
        // sweep of 20 degrees. Counter-clockwise, from 270 to 0, the end becomes 360.
        if (clockwise && end > start) start += 360;
        if (!clockwise && start > end) end += 360;
        // An arc back to its own start is the whole circle (a hole cut as one circle).
        if (fnlib::KFROUND(start - end, 3) == 0) {
            if (clockwise) start = end + 360;
            else end = start + 360;
        }
        d_.CurrentElement.Layer = InternalLayer;
        // Angles are handed over from low to high, so a clockwise arc from 180 to 90 is passed as
        // 90 to 180.
        if (clockwise) AddArc(d_, cx, cy, level, radius, end, start);
        else AddArc(d_, cx, cy, level, radius, start, end);
        current_ = {ex, ey, level};
    }

    // Moves of a wire machine: lower point in values 2 to 4, upper point in 5 to 7.
    void WireMove(int code) {
        const RecordValues& v = values_;
        const Point3 lower{v[2], v[3], v[4]};
        Point3 upper{v[5], v[6], v[7]};
        // Code 6 first draws a vertical line where the wire stands, to the level of its lower
        // point. It also clears the stop flag, so its own upper point is used as given.
        if (code == 6) {
            Line(current_, {current_.x, current_.y, v[4]});
            afterStop_ = false;
        }
        // The move after a code 8 takes its upper point straight above the lower one and keeps
        // just the level from the record.
        if (afterStop_) upper = {lower.x, lower.y, upper.z};
        // The line drawn is the wire itself, from upper to lower point, not the path between two
        // positions.
        Line(upper, lower);
        afterStop_ = code == 8;
        current_ = lower;
    }

    void Tool() {
        const RecordValues& v = values_;
        const Point3 home{v[14], v[15], v[16]};
        // tool_ stays 0 until a tool record with a number of at least 1 has been read. Up to then
        // a tool record just sets the starting position and draws nothing.
        const bool first = tool_ == 0;
        // Every tool above the ones with a colour of their own looks the same; a number
        // beyond any tool (a damaged file) must not overflow the conversion.
        const double tool = std::fabs(v[4]);
        // The range is tested before the cast: 3 stays 3, while 250 becomes 16, the one number
        // that stands for tools without a colour of their own.
        tool_ = tool < LastToolWithOwnColour + 1 ? static_cast<int>(tool) : LastToolWithOwnColour + 1;
        SetColour(ToolpathImportColour(d_, tool_));
        if (first) {
            home_ = home;
            current_ = home;
            return;
        }
        holeActive_ = false;
        // With the home move off, home becomes the place where the tool stands, so the position
        // does not change at a tool change.
        home_ = o_.HomeMoveOff ? current_ : home;
        RapidMark(current_, home_);
        current_ = home_;
    }

    void HoleCycle() {
        const RecordValues& v = values_;
        const Point3 above{v[2], v[3], v[12]};
        RapidMark(current_, above);
        // Stays set until code 80 or a later tool change, so the rapids in between count as holes.
        // This record is the first hole itself, which is why it places its own point below.
        holeActive_ = true;
        if (o_.MakeRapidsLine) Point(above.x, above.y, above.z);
        current_ = above;
    }

    Drawing& d_;
    const ToolpathImportOptions& o_;
    RecordValues values_;
    Point3 current_, home_;
    int tool_ = 0;
    bool holeActive_ = false;
    bool afterStop_ = false;
};

bool ReadRecords(const std::string& path, std::vector<ToolpathRecord>& records, std::string& error) {
    std::string bytes;
    // A file that exists but cannot be read is reported as not found as well.
    if (!platform::FileExists(path) || !platform::ReadFileBytes(path, bytes)) {
        error = Msg(ToldrawText::FileBracket) + platform::PathInText(path) + Msg(ToldrawText::NotFound);
        return false;
    }
    if (!SplitToolpathRecords(bytes, records, error)) {
        error = "Not a toolpath file [" + platform::PathInText(path) + "]: " + error;
        return false;
    }
    return true;
}

}  // namespace

int16_t ToolpathImportColour(const Drawing& d, int tool) {
    if (tool < 1 || tool > LastToolWithOwnColour) return d.CurrentColour;
    const int16_t colour = static_cast<int16_t>(16 - tool);
    // Tools 1 to 15 run from colour 15 down to 1. The tool that would land on the background
    // colour takes its number plus one instead, so its cuts are not drawn in the colour of the
    // background.
    return colour == ColourBackground ? static_cast<int16_t>(tool + 1) : colour;
}

std::string ToolpathImportProblem(const std::string& path) {
    std::vector<ToolpathRecord> records;
    std::string error;
    return ReadRecords(path, records, error) ? std::string() : error;
}

bool ImportToolpath(Drawing& d, const std::string& path, const ToolpathImportOptions& options, std::string& error) {
    std::vector<ToolpathRecord> records;
    // Returns before the drawing is touched, so a refused file leaves it unchanged.
    if (!ReadRecords(path, records, error)) return false;
    const int16_t layer = d.CurrentElement.Layer, colour = d.CurrentElement.Colour;
    const int16_t pathImport = d.PathImport;
    // The adding routines keep the colour and layer set here while a toolpath is imported.
    d.PathImport = 1;
    // Moves that come before the first tool record are drawn in the drawing's colour.
    d.CurrentElement.Colour = d.CurrentColour;
    d.CurrentElement.Group = 0;
    Importer(d, options).Run(records);
    d.PathImport = pathImport;
    d.CurrentElement.Layer = layer;
    d.CurrentElement.Colour = colour;
    d.Command.PromptText = Msg(ToldrawText::LoadedFile) + platform::PathInText(path) + "]";
    // The host is used without a test, so d.Host must be set before an import.
    d.Host->ShowStatus(d.Command.PromptText);
    return true;
}

}  // namespace draw
