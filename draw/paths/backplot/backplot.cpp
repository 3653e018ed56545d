/*
 * Replays a toolpath file on a canvas, move by move, and sums up its distances, feed time, tool
 * count and extents. Backplot opens the file and hands it to a Replay, whose loop polls the keys,
 * reads a record of two lines (code, then data) and passes it to the handler for its code. A
 * handler draws from the current position to the new one, adds to the statistics and ends in
 * PostMoveStep, which decides whether to show the read-out and wait. The first showing can be
 * stepped through; once ToolpathShown is set, later runs are overlays that draw to the end without
 * stopping.
 */
#include "draw/paths/backplot/backplot.h"

#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/cutting/toolpath_job.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/pi.h"
#include "platform/text8.h"

#include <cmath>
#include <fstream>

namespace draw {

namespace {

constexpr double Pi = platform::StatedPi;
// lowest_ starts here, above the levels of a real job, so that the first move replaces it.
constexpr double NoLevel = 999999;
// Values are numbered from 1 as in the record, so v_ has 19 places and place 0 stays unused.
constexpr int ValueCount = 18;

std::string Picture(const std::string& picture, double v) {
    std::string s = platform::FormatPicture(picture, v);
    std::string out;
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

// The rounding keeps noise in the last digits from deciding the angle comparisons in ArcMove.
double Degrees(double dx, double dy) { return fnlib::KFROUND(fnlib::KFRADTODEG(fnlib::KFANG(dx, dy)), 9); }

// StepWait passes over these keys and goes on waiting, since a zoom is no step.
bool IsZoomKey(int k) { return k == 68 || k == 70 || k == 72 || k == 82 || k == 90; }

struct Point3 {
    double x = 0, y = 0, z = 0;
};

// One run over one toolpath. The position, the statistics and the key state are set up only by
// construction, so a new run needs a new object; what must outlive the run is written to the
// machining state and the backplot memory.
class Replay {
public:
    Replay(MachiningState& s, BackplotMemory& mem, const BackplotOptions& o, BackplotCanvas& c, BackplotStepHost& h,
           bool overlay)
        : s_(s), mem_(mem), o_(o), c_(c), h_(h), overlay_(overlay) {}

    BackplotResult Run(std::istream& in, long long length) {
        BackplotRecordReader reader(in);
        // The first showing starts in single steps, an overlay goes straight through.
        stepMode_ = !overlay_;
        plotToEnd_ = overlay_;
        s_.BackplotRunning = !overlay_;
        int code = 0, lastCode = 0;
        std::string data;
        bool truncated = false;
        while (!cancelled_) {
            RecordStartWait();
            if (cancelled_) break;
            if (!reader.Next(code, data, truncated)) break;
            h_.Progress(reader.BytesRead(), length);
            if (truncated) {
                result_.Problem =
                    Msg(ToldrawText::EndFileReachedUnexpectedly) + " (record " + std::to_string(reader.Record()) + ")";
                h_.ErrorBeep();
                h_.ShowStatus(result_.Problem);
                // No handler answers to code -1, so the half record moves nothing; ClosingMove
                // takes it as a reason to draw the way home.
                code = -1;
                data.clear();
            }
            if (code != 10) toolChangeStop_ = false;
            lastCode = code;
            Pass(code, data);
            EndOfRecordKeys();
            if (truncated) break;
        }
        // A record cut off at the end still counts as completed, with Problem set as well. A
        // cancelled run gets neither the closing move nor the statistics, and ToolpathShown stays
        // as it was.
        if (!cancelled_) {
            ClosingMove(lastCode);
            result_.Completed = true;
            result_.Stats = stats_;
            if (!overlay_) {
                // analyse_[1] still holds the second line of the last read-out, which the
                // statistics repeat in brackets.
                result_.AnalyseText = StatisticsText(s_.ToolpathExtents, stats_, analyse_[1]);
                h_.ShowAnalysis(result_.AnalyseText, Msg(ToldrawText::BackplotComplete));
                if (hidden_) h_.ShowInformation(Msg(ToldrawText::SomePathSInvisible), Msg(ToldrawText::Information));
                result_.SomeHidden = hidden_;
                // From now on Backplot treats a run as an overlay.
                s_.ToolpathShown = true;
            }
        } else {
            result_.Cancelled = true;
        }
        s_.BackplotRunning = false;
        mem_.KerfWidthShown = false;
        return result_;
    }

private:
    // ---- keys ----
    int Intake() {
        // A key already held for this record is returned again and no new one is taken until key_
        // is cleared. A raised abort overrides both, and the left button counts as the next-move
        // key.
        int k = key_ ? key_ : h_.TakeKey();
        if (h_.AbortRaised()) k = KeyCancel;
        if (k == KeyLeftButton) k = KeyNextMove;
        if (k == KeyPlotToEnd) mem_.KerfWidthShown = true;
        key_ = k;
        return k;
    }

    void Cancel() {
        cancelled_ = true;
        h_.ShowStatus("");
    }

    void RecordStartWait() {
        // Without stops nothing waits for a key, so the host gets its turn for events here.
        if (runToNext_ || plotToEnd_) h_.YieldEvents();
        int k = Intake();
        // Running to the next operation switches off steps, timed steps and plotting to the end
        // together; the tool change or the 14 record then brings the steps back.
        if (k == KeyNextOperation) {
            runToNext_ = true;
            stepMode_ = false;
            autoDelay_ = 0;
            plotToEnd_ = false;
        } else if (k == KeyPlotToEnd) {
            plotToEnd_ = true;
        } else if (k == KeyAutoStep) {
            plotToEnd_ = false;
            mem_.KerfWidthShown = true;
        }
        // Single step matters here only while steps are timed: it ends the timing, and the next
        // move waits for a key again.
        if (k == KeySingleStep && autoDelay_ != 0) {
            autoDelay_ = 0;
            plotToEnd_ = false;
            mem_.KerfWidthShown = false;
        }
        if (k == KeyCancel || k == KeyRightButton) Cancel();
    }

    void EndOfRecordKeys() {
        // Keys taken in the middle of the record, by StepWait or by the timed step, take effect
        // here.
        if (key_ == KeySingleStep) {
            autoDelay_ = 0;
            plotToEnd_ = false;
            mem_.KerfWidthShown = false;
        } else if (key_ == KeyNextOperation) {
            runToNext_ = true;
            stepMode_ = false;
            autoDelay_ = 0;
            plotToEnd_ = false;
        }
        // Intake returns a held key again and again, so without this one key press would act on
        // the records that follow too.
        key_ = 0;
    }

    bool Excluded() const {
        // Without a table, or for an operation beyond its end, nothing counts as excluded.
        return mem_.Operations && opIndex_ >= 0 && static_cast<size_t>(opIndex_) < mem_.Operations->size() &&
               (*mem_.Operations)[static_cast<size_t>(opIndex_)].Excluded != 0;
    }

    void PostMoveStep(bool endedWherePrevious = false) {
        // The lowest level is noted before the early returns, so it also covers moves that are not
        // stepped. In a hole cycle the bottom of the hole counts, not the tool's position.
        const double level = holeActive_ ? holeBottom_ : cur_.z;
        if (level < lowest_) lowest_ = level;
        if (cancelled_ || plotToEnd_ || (o_.SelectTools && Excluded())) return;
        if (!stepMode_) return;
        // With AutoAnalyse off and no animation, a delay of 0.2 only waits, and a delay of 0.5
        // waits and then shows the read-out. A delay of 0 shows the read-out and waits for a key.
        if (autoDelay_ > 0) {
            if (Intake() == KeyPlotToEnd) plotToEnd_ = true;
            // A rapid that changes only Z gets no wait of its own, and an animated run gets its
            // waits from Pause instead.
            if (!o_.AutoAnalyse && (endedWherePrevious || o_.MoveAnimation)) return;
            h_.WaitSeconds(autoDelay_);
            if (autoDelay_ < 0.3 && !o_.AutoAnalyse) return;
        }
        Readout();
        h_.ShowAnalysis(analyse_, "");
        if (autoDelay_ > 0) return;
        StepWait();
    }

    void StepWait() {
        key_ = 0;
        int k = 0;
        for (;;) {
            k = h_.AbortRaised() ? KeyCancel : h_.WaitKey();
            if (k == KeyCancel || k == KeyRightButton) {
                Cancel();
                return;
            }
            if (k == KeyLeftButton) k = KeyNextMove;
            // Zoom keys and an empty answer do not end the step.
            if (IsZoomKey(k) || k == 0) continue;
            break;
        }
        key_ = k;
        if (k == KeyPlotToEnd) {
            plotToEnd_ = true;
            mem_.KerfWidthShown = true;
        }
        if (k == KeyAutoStep || k == KeyNextOperation) h_.ShowStatus("");
        if (k == KeyNextOperation) {
            runToNext_ = true;
            stepMode_ = false;
        }
        if (k == KeyAutoStep) {
            stepMode_ = true;
            // If BackPlotDelay is 0, the steps go on waiting for a key, because only a delay above
            // 0 counts as timed.
            autoDelay_ = o_.BackPlotDelay;
        }
    }

    // ---- read-out ----
    std::string ToolText() { return Picture("###0", currentTool_); }

    void ToolReadout() {
        ToolReadoutInput in;
        in.X = cur_.x;
        in.Y = cur_.y;
        in.Z = cur_.z;
        in.BackplotButtonRun = !overlay_;
        in.HoleCycleActive = holeActive_;
        // A damaged file may name a tool beyond any number the read-out can hold.
        const double tool = currentTool_;
        // Converting NaN, an infinity or a value beyond int to int is undefined in C++, so such a
        // tool number is read out as 0.
        in.CurrentToolNumber = std::isfinite(tool) && std::fabs(tool) < 2147483647.0 ? static_cast<int>(tool) : 0;
        in.CycleDepth = holeBottom_;
        in.ToolChangeReadout = toolChangeReadout_;
        in.LowestLevel = &lowest_;
        in.Format = [](double v) { return platform::Trim(platform::FormatPicture("#######0.0###", v)); };
        const std::array<std::string, 4> t = ToolReadoutText(in);
        if (!t[1].empty()) analyse_[0] = t[1];
        analyse_[1] = t[2];
        analyse_[2] = t[3];
        // The tool-change form of the read-out serves once; the next move gets the ordinary one.
        toolChangeReadout_ = false;
    }

    void Readout() {
        // Rapids inside a hole cycle set moveType_ to 1, so an active cycle is given the rapid
        // read-out whatever the type says.
        const int type = holeActive_ ? 0 : moveType_;
        auto f = [](double v) { return platform::Trim(platform::FormatPicture("#######0.0###", v)); };
        if (type == 0) {
            analyse_[0] = label_ + Msg(ToldrawText::Rapid) + Msg(ToldrawText::TSpaced) + ToolText() + " ";
            ToolReadout();
        } else if ((type == 1 || type == 3) && (prevCode_ >= 6 && prevCode_ <= 8)) {
            analyse_[0] = label_ + "WLine ";
            analyse_[1] = Msg(ToldrawText::XLabel) + f(v_[2]) + Msg(ToldrawText::YLabelSpaced) + f(v_[3]) +
                          Msg(ToldrawText::Z) + f(v_[4]);
            analyse_[2] = Msg(ToldrawText::ULabel) + f(v_[5]) + Msg(ToldrawText::VLabelSpaced) + f(v_[6]) +
                          Msg(ToldrawText::W) + f(v_[7]);
        } else if (type == 1 || type == 3) {
            analyse_[0] = label_ + Msg(ToldrawText::Line) + Msg(ToldrawText::TSpaced) + ToolText() + " ";
            ToolReadout();
        } else {
            analyse_[0] = label_ + Msg(ToldrawText::Arc) + Msg(ToldrawText::TSpaced) + ToolText() + " ";
            // The radius appears with the sign ArcMove gave it, negative for a code 3 arc.
            analyse_[1] = "X:" + f(arcCentre_.x) + "  Y:" + f(arcCentre_.y) + "  R:" + f(arcRadius_);
            analyse_[2] = "A1:" + f(arcStart_) + "  A2:" + f(arcEnd_);
        }
    }

    // ---- extents ----
    void Grow(double x, double y, double z, bool withKerf = true) {
        // X and Y widen by the kerf on both sides, Z does not: with a kerf of 0.25 a point at X 3
        // asks for a range of at least 2.75 to 3.25. The range never shrinks, so a fresh
        // measurement needs ResetToolpathExtents first.
        const double k = withKerf ? mem_.Kerf : 0;
        auto& e = s_.ToolpathExtents;  // max X, max Y, max Z, min X, min Y, min Z
        e[0] = std::max(e[0], x + k);
        e[1] = std::max(e[1], y + k);
        e[2] = std::max(e[2], z);
        e[3] = std::min(e[3], x - k);
        e[4] = std::min(e[4], y - k);
        e[5] = std::min(e[5], z);
    }

    // Exclusion hides drawing only; distances, times and extents of a hidden operation are still
    // added up.
    bool Hidden() const { return o_.SelectTools && Excluded(); }
    int16_t FeedCode(double level) const {
        // On a wire machine an odd level takes the taper colour: 3 does, 2 does not. The test is
        // against 0 because -3 % 2 is -1 in C++, not 1.
        if (mem_.WireMachine && (std::llround(level) % 2) != 0) return TaperColour;
        return static_cast<int16_t>(FeedColour + colourOffset_);
    }
    bool Thick() const { return mem_.ThickPathMode && mem_.Kerf >= 0; }

    void DrawRapid(const Point3& a, const Point3& b) {
        if (!Hidden()) c_.Line(BackplotCanvas::Stroke::Rapid, a.x, a.y, a.z, b.x, b.y, b.z, RapidColour, 0);
    }
    void DrawPlunge(double x, double y, double z1, double z2) {
        if (!Hidden()) c_.Line(BackplotCanvas::Stroke::Plunge, x, y, z1, x, y, z2, PlateColour, 0);
    }
    void HoleCircles(double x, double y) {
        // Without a kerf there is no width to show, so no circles are drawn.
        if (mem_.Kerf <= 0 || Hidden()) return;
        c_.Circle(x, y, holeBottom_, mem_.Kerf / 2, PlateColour);
        c_.Circle(x, y, holeRetract_ - leadOffset_, mem_.Kerf / 2, PlateColour);
    }
    void StopMark() {
        // Marks the place where a code 8 wire move ended. It has to run before the handler changes
        // cur_, as the mark belongs to the old position; afterWire8_ is then cleared so that the
        // mark appears once.
        if (!afterWire8_) return;
        if (!Hidden()) c_.Circle(cur_.x, cur_.y, cur_.z, 2, StopColour);
        afterWire8_ = false;
    }
    void Pause() {
        if (!plotToEnd_ && o_.MoveAnimation) h_.WaitSeconds(0.2);
    }

    static double Length3(const Point3& a, const Point3& b) {
        return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    }

    // ---- records ----
    void Parse(std::string data) {
        for (size_t at = data.find("  "); at != std::string::npos; at = data.find("  ")) data.erase(at, 2);
        // This blank is added after the pairs are gone, so a line with a blank of its own in front
        // begins with two. Value 1 is then empty and the first number is value 2: " 5 7 0" gives
        // v_[2] = 5, v_[3] = 7 and v_[4] = 0.
        data = " " + data;
        size_t k = 0, start = 0;
        // Value k is the text after the k-th blank.
        while (k <= ValueCount) {
            const size_t blank = data.find(' ', start);
            // Values the line does not reach keep what an earlier record put there.
            if (blank == std::string::npos) break;
            ++k;
            if (k > ValueCount) break;
            const size_t end = std::min(data.find(' ', blank + 1), data.size());
            double v = platform::Val(data.substr(blank + 1, end - blank - 1));
            if (o_.RoundValues) v = fnlib::KFROUND(v, o_.DimPlaces);
            v_[k] = v;
            start = blank + 1;
        }
    }

    // For the other codes v_ still holds the values of the last record that was parsed.
    static bool Parsed(int code) {
        if (code < 0 || code > 98) return false;
        return !(code == 4 || code == 5 || code == 9 || code == 13);
    }

    void Pass(int code, const std::string& data) {
        // Flips between 0 and 1, which makes FeedCode change between two neighbouring colours.
        if (code == 15) colourOffset_ = 1 - colourOffset_;
        // Codes 10 and 14 begin an operation. The index moves on before Excluded is asked below,
        // so the answer is about the new operation and not the one just finished.
        if (code == 10 || code == 14) {
            ++opNumber_;
            if (!o_.NoAddPath) label_ = Msg(ToldrawText::Path) + Picture("###0", opNumber_) + " ";
            colourOffset_ = 0;
            ++opIndex_;
        }
        if (code == 61 || code == 62) colourOffset_ = 0;
        if ((code >= 0 && code <= 3) || (code >= 6 && code <= 8) || code == 81) {
            // Moves that come before the first operation record belong to entry 0.
            if (opIndex_ < 0) opIndex_ = 0;
        }
        // A left-out operation starts from home instead of from the end of the one before, and
        // hidden_ makes Run tell the user at the end that paths are missing. Before the first tool
        // there is no home yet.
        if (o_.SelectTools && currentTool_ > 0 && Excluded() && (code == 10 || code == 14)) {
            hidden_ = true;
            cur_ = home_;
        }
        if (Parsed(code)) Parse(data);
        switch (code) {
        case 0: Rapid(); break;
        case 1: Feed(); break;
        case 2: case 3: ArcMove(code); break;
        case 6: case 7: case 8: Wire(code); break;
        case 10: Tool(); break;
        case 14:
            SameToolFeeds();
            // A run to the next operation stops here even though the tool stays the same; timed
            // steps carry on.
            if (runToNext_ && autoDelay_ == 0) {
                toolChangeStop_ = true;
                stepMode_ = true;
                runToNext_ = false;
                PostMoveStep();
            }
            break;
        case 11:
            mem_.Kerf = v_[2];
            // The flag is only set here, never cleared, so it stays in the memory after the run.
            if (std::llround(v_[5]) == 3) mem_.WireMachine = true;
            break;
        // Until this record, a rapid move also makes a hole at its end, through HoleStep.
        case 80: holeActive_ = false; break;
        case 81: Hole(); break;
        default: break;
        }
        if (code >= 0 && code <= 98 && code != 15) prevCode_ = code;
    }

    void Rapid() {
        StopMark();
        const Point3 end{v_[2], v_[3], v_[4]};
        stats_.RapidDistance += Length3(cur_, end);
        moveType_ = 1;  // drawn as a line
        // Only X and Y are compared, so a move straight up or down counts as ending where it
        // began.
        const bool same = (end.x == cur_.x && end.y == cur_.y);
        DrawRapid(cur_, end);
        cur_ = end;
        // Only X and Y of the last point matter, since Wire measures its lengths in the plane.
        last_ = {end.x, end.y, 0};
        if (holeActive_) HoleStep();
        PostMoveStep(same);
    }

    void Feed() {
        StopMark();
        const Point3 end{v_[2], v_[3], v_[4]};
        stats_.FeedDistance += Length3(cur_, end);
        // The height is charged at the plunge feed and the way in the plane at the cutting feed,
        // one after the other. From 0,0,0 to 3,4,-2 with feeds 5 and 10 that is 2/5 + 5/10 = 0.9.
        stats_.FeedTime += std::fabs(end.z - cur_.z) / plungeFeed_ + fnlib::KFRAD(end.x - cur_.x, end.y - cur_.y) / feed_;
        // A width can be drawn only for a level move; a sloping one stays a thin line.
        const bool thick = cur_.z == end.z && Thick();
        moveType_ = thick ? 3 : 1;
        if (!Hidden())
            c_.Line(thick ? BackplotCanvas::Stroke::Thick : BackplotCanvas::Stroke::Feed, cur_.x, cur_.y, cur_.z, end.x,
                    end.y, end.z, FeedCode(v_[4]), thick ? mem_.Kerf / 2 : 0);
        Grow(cur_.x, cur_.y, end.z);
        Grow(end.x, end.y, end.z);
        cur_ = end;
        last_ = {end.x, end.y, 0};
        PostMoveStep();
    }

    void ArcMove(int code) {
        StopMark();
        // The radius is measured from the end point to the centre. Its sign carries the direction
        // for the read-out, so drawing and lengths use the absolute value.
        double radius = fnlib::KFRAD(v_[3] - v_[5], v_[4] - v_[6]);
        if (code == 3) radius = -radius;
        double start = Degrees(cur_.x - v_[5], cur_.y - v_[6]);
        double end = Degrees(v_[3] - v_[5], v_[4] - v_[6]);
        // Code 2 runs from the larger angle down, code 3 from the smaller one up, so one turn is
        // added where the arc passes zero. Clockwise from 0 to 270 degrees, the start becomes 360
        // and the sweep is 90; at radius 2 the length is 3.14.
        if (code == 2 && end > start) start += 360;
        if (code == 3 && start > end) end += 360;
        double length = 2 * Pi * std::fabs(radius) * std::fabs(start - end) / 360;
        // Equal angles mean a full circle, not an arc of no length.
        if (fnlib::KFROUND(start - end, 3) == 0) length = 2 * Pi * std::fabs(radius);
        stats_.FeedDistance += length;
        stats_.FeedTime += length / feed_;
        const bool thick = Thick();
        moveType_ = thick ? 4 : 2;
        arcCentre_ = {v_[5], v_[6], v_[7]};
        arcRadius_ = radius;
        arcStart_ = start;
        arcEnd_ = end;
        // Counter-clockwise from the smaller angle: for a clockwise arc that is from its end.
        if (!Hidden()) {
            if (code == 2)
                c_.Arc(v_[5], v_[6], cur_.z, std::fabs(radius), end, start, FeedCode(v_[7]), thick ? mem_.Kerf / 2 : 0);
            else
                c_.Arc(v_[5], v_[6], cur_.z, std::fabs(radius), start, end, FeedCode(v_[7]), thick ? mem_.Kerf / 2 : 0);
        }
        const double r = std::fabs(radius);
        Grow(v_[5] + r * std::cos(end * Pi / 180), v_[6] + r * std::sin(end * Pi / 180), v_[7]);
        Grow(v_[5] + r * std::cos(start * Pi / 180), v_[6] + r * std::sin(start * Pi / 180), v_[7]);
        cur_ = {v_[3], v_[4], v_[7]};
        last_ = {v_[3], v_[4], 0};
        PostMoveStep();
    }

    void Wire(int code) {
        const Point3 lower{v_[2], v_[3], v_[4]};
        Point3 upper{v_[5], v_[6], v_[7]};
        if (code == 6) {
            // Code 6 first takes the wire straight from the current level to the new one, and
            // clearing prevWire8_ lets the record keep its own upper point.
            if (!Hidden()) c_.Line(BackplotCanvas::Stroke::Feed, cur_.x, cur_.y, cur_.z, cur_.x, cur_.y, v_[4], FeedColour, 0);
            prevWire8_ = false;
        }
        // In the record after a code 8 the wire stands upright: the upper point moves to X and Y
        // of the lower one and keeps its Z.
        if (prevWire8_) {
            upper.x = lower.x;
            upper.y = lower.y;
        }
        // The length is that of the lower path in the plane; the upper guide adds nothing.
        const double d = fnlib::KFRAD(lower.x - last_.x, lower.y - last_.y);
        stats_.FeedDistance += d;
        stats_.FeedTime += d / feed_;
        last_ = {lower.x, lower.y, 0};
        moveType_ = 1;
        if (!Hidden()) c_.Line(BackplotCanvas::Stroke::Feed, upper.x, upper.y, upper.z, lower.x, lower.y, lower.z, FeedColour, 0);
        Grow(lower.x, lower.y, lower.z);
        Grow(upper.x, upper.y, upper.z);
        prevWire8_ = code == 8;
        afterWire8_ = code == 8;
        cur_ = lower;
        PostMoveStep();
    }

    void ToolValues() {
        leadOffset_ = v_[3];
        techFlag_ = v_[7];
        // Feeds divide the distances later, so a feed of 0 becomes 1.
        feed_ = v_[9] == 0 ? 1 : v_[9];
        plungeFeed_ = v_[18] == 0 ? 1 : v_[18];
    }

    // An operation with the tool already in use still cuts at its own feeds: without them the
    // feed time of a job whose operations differ in feed is that of its first operation. A
    // record that names no feed keeps the one in force.
    void SameToolFeeds() {
        if (v_[9] != 0) feed_ = v_[9];
        if (v_[18] != 0) plungeFeed_ = v_[18];
    }

    void Tool() {
        const Point3 home{v_[14], v_[15], v_[16]};
        moveType_ = 0;
        // The first tool only sets the starting point: nothing is drawn and no step waits. Later
        // tools go through the tool change below.
        if (currentTool_ == 0) {
            ToolValues();
            home_ = home;
            cur_ = home;
            last_ = {v_[11], v_[12], 0};
            Grow(home.x, home.y, home.z, techFlag_ != 2);
            currentTool_ = std::fabs(v_[4]);
            ++stats_.ToolCount;
            return;
        }
        holeActive_ = false;
        ToolValues();
        colourOffset_ = 0;
        if (!o_.HomeMoveOff) {
            // The old home is still needed as a waypoint, so it is replaced only after both lines
            // are drawn.
            if (home.x != home_.x || home.y != home_.y || home.z != home_.z) {
                DrawRapid(cur_, home_);
                DrawRapid(home_, home);
            }
            home_ = home;
        } else {
            // With home moves off, the new tool takes over where the last one stopped.
            home_ = cur_;
        }
        // A tool change ends a run to the next operation and waits for a key; timed steps and
        // plotting to the end pass through.
        if (autoDelay_ <= 0 && !plotToEnd_) {
            toolChangeStop_ = true;
            stepMode_ = true;
            runToNext_ = false;
        }
        currentTool_ = std::fabs(v_[4]);
        cur_ = home_;
        Grow(cur_.x, cur_.y, cur_.z, techFlag_ != 2);
        toolChangeReadout_ = true;
        PostMoveStep();
        ++stats_.ToolCount;
    }

    void Hole() {
        StopMark();
        const double x = v_[2], y = v_[3];
        holeBottom_ = v_[4];
        holeFeed_ = v_[6] == 0 ? 1 : v_[6];
        holeRetract_ = v_[11];
        holeApproach_ = v_[12];
        holePeck_ = v_[1];
        // The step is a divisor in HoleStatistics, so 0 becomes 1, as with the feed above.
        holePeckStep_ = v_[7] == 0 ? 1 : v_[7];
        // A burning hole (the hole dialog's diameter, value 5, above its kerf, value 12) is
        // cut, not drilled: the shipped post leads in from the centre along a half circle to
        // the circle of the diameter less the kerf and cuts that circle whole.
        holeCutDiameter_ = v_[5] > v_[12] && v_[12] >= 0 ? v_[5] - v_[12] : 0;
        const Point3 top{x, y, holeApproach_};
        DrawRapid(cur_, top);
        Grow(x, y, holeApproach_, techFlag_ != 2);
        cur_ = top;
        last_ = {x, y, 0};
        // Later rapids repeat this hole with the depth, retract level and feed stored here, until
        // code 80, a tool change or a new hole record.
        holeActive_ = true;
        moveType_ = 0;
        const bool user = !overlay_;
        if (!user) {
            DrawPlunge(x, y, holeBottom_, holeApproach_);
            DrawRapid({x, y, holeRetract_}, top);
        }
        stats_.RapidDistance += std::fabs(holeApproach_ - holeRetract_);
        if (user || mem_.Kerf <= 0) {
            // The user steps twice: once with the tool above the hole and again after the hole is
            // made.
            PostMoveStep();
            AnimatedHole(x, y, holeApproach_);
        } else {
            HoleCircles(x, y);
        }
        HoleStatistics();
        PostMoveStep();
    }

    void AnimatedHole(double x, double y, double level) {
        DrawRapid({x, y, level}, {x, y, holeRetract_});
        Pause();
        DrawPlunge(x, y, holeRetract_, holeBottom_);
        Pause();
        DrawRapid({x, y, holeRetract_}, {x, y, level});
        HoleCircles(x, y);
        Pause();
    }

    void HoleStep() {
        // Rapid has already moved cur_ to the new hole, and v_[4] is the level of that rapid.
        const double x = cur_.x, y = cur_.y;
        if (!overlay_) {
            AnimatedHole(x, y, holeApproach_);
        } else {
            DrawPlunge(x, y, holeBottom_, v_[4]);
            DrawRapid({x, y, holeRetract_}, {x, y, v_[4]});
            HoleCircles(x, y);
        }
        cur_.z = v_[4];
        HoleStatistics();
    }

    void HoleStatistics() {
        if (holeCutDiameter_ > 0) {
            // The lead-in is half of a circle whose diameter is half the cut diameter, hence a
            // quarter of the full circumference. A diameter of 10 with a kerf of 0.2 cuts at 9.8:
            // 7.70 + 30.79 = 38.49.
            const double leadIn = platform::Pi * holeCutDiameter_ / 4, circle = platform::Pi * holeCutDiameter_;
            stats_.FeedDistance += leadIn + circle;
            stats_.FeedTime += (leadIn + circle) / holeFeed_;
        }
        const double d = std::fabs(holeRetract_ - holeBottom_);
        // Without pecks the hole is fed down once and left once at rapid.
        if (holePeck_ == 0) {
            stats_.FeedDistance += d;
            stats_.FeedTime += d / holeFeed_;
            stats_.RapidDistance += d;
        } else {
            stats_.FeedDistance += holeRetract_;
            stats_.FeedTime += holeRetract_ / holeFeed_;
            // The pecks in closed form: a damaged file may ask for any number of them.
            const double n = std::round(std::fabs(holeBottom_) / holePeckStep_);
            stats_.FeedDistance += n * holePeckStep_;
            stats_.FeedTime += n * holePeckStep_ / holeFeed_;
            // Peck i goes out and back over the retract height plus the i steps already cut, which
            // sums to this formula. Retract 1, bottom -6 and step 2 give n = 3, a feed of 1 + 6 =
            // 7 and a rapid of 2 * (3 + 6) = 18, less d = 7, so 11.
            stats_.RapidDistance += 2 * (n * holeRetract_ + holePeckStep_ * n * (n - 1) / 2);
            stats_.RapidDistance -= d;
        }
        stats_.RapidDistance += 2 * std::fabs(holeApproach_ - holeRetract_);
    }

    void ClosingMove(int lastCode) {
        if (o_.HomeMoveOff) return;
        // The way home always counts in the rapid distance, but its line is drawn only after these
        // last codes.
        if (lastCode <= 0 || lastCode == 12 || lastCode == 81) DrawRapid(cur_, home_);
        stats_.RapidDistance += Length3(cur_, home_);
        cur_ = home_;
    }

    MachiningState& s_;
    BackplotMemory& mem_;
    const BackplotOptions& o_;
    BackplotCanvas& c_;
    BackplotStepHost& h_;
    const bool overlay_;
    BackplotResult result_;
    BackplotStatistics stats_;
    std::array<std::string, 3> analyse_;

    std::array<double, ValueCount + 1> v_{};
    // home_ is where the current tool starts and returns to; last_ is the point Wire measures its
    // next length from.
    Point3 cur_, home_, last_, arcCentre_;
    double arcRadius_ = 0, arcStart_ = 0, arcEnd_ = 0;
    double feed_ = 1, plungeFeed_ = 1, leadOffset_ = 0, techFlag_ = 0;
    double currentTool_ = 0;
    double holeBottom_ = 0, holeFeed_ = 1, holeRetract_ = 0, holeApproach_ = 0, holePeck_ = 0, holePeckStep_ = 1;
    double holeCutDiameter_ = 0;
    double lowest_ = NoLevel;
    bool holeActive_ = false, toolChangeReadout_ = false, toolChangeStop_ = false;
    bool prevWire8_ = false, afterWire8_ = false, hidden_ = false, cancelled_ = false;
    // opIndex_ is -1 until an operation begins or a move is met, and key_ is 0 when no key is
    // held.
    int colourOffset_ = 0, opNumber_ = 0, opIndex_ = -1, moveType_ = 0, prevCode_ = 0, key_ = 0;
    std::string label_;
    bool stepMode_ = true, plotToEnd_ = false, runToNext_ = false;
    // Seconds between timed steps; 0 means that a step waits for a key.
    double autoDelay_ = 0;
};

}  // namespace

// The ranges start inside out, maximum below minimum, so that the first point given to Grow sets
// both.
void ResetToolpathExtents(std::array<double, 6>& e) { e = {-9999999, -9999999, -9999999, 9999999, 9999999, 9999999}; }

bool BackplotRecordReader::ReadLine(std::string& line) {
    line.clear();
    if (!std::getline(in_, line)) return false;
    // The count is of bytes in the file, for the progress display: a line "ab" ending in CR and LF
    // counts 4. The CR is therefore removed only afterwards, and a last line without a line feed
    // adds none.
    bytes_ += static_cast<long long>(line.size()) + (in_.eof() ? 0 : 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool BackplotRecordReader::Next(int& code, std::string& data, bool& truncated) {
    truncated = false;
    std::string line;
    if (!ReadLine(line)) return false;
    ++record_;
    // The clamp keeps a wild number within int. A code line of 1e12 becomes 1000000000, which Pass
    // ignores like other codes it does not know.
    code = static_cast<int>(std::lround(std::clamp(platform::Val(line), -1e9, 1e9)));
    if (!ReadLine(data)) {
        // Returns true all the same, so that the caller sees the cut-off record and can report it;
        // false means a proper end between records.
        truncated = true;
        data.clear();
    }
    return true;
}

std::array<std::string, 3> StatisticsText(const std::array<double, 6>& e, const BackplotStatistics& s,
                                          const std::string& previousLine2) {
    const char* ext = "#####0.0#";
    const std::string lf(1, '\n');
    std::array<std::string, 3> t;
    // The array holds the maxima first, but the text gives the minimum first, so X comes from e[3]
    // and e[0].
    t[0] = "(" + previousLine2 + ")" + lf + "<X" + Picture(ext, e[3]) + ":" + Picture(ext, e[0]) +
           Msg(ToldrawText::YSpaced) + Picture(ext, e[4]) + ":" + Picture(ext, e[1]) + ">" + lf + "<Z" +
           Picture(ext, e[5]) + ":" + Picture(ext, e[2]) + ">" + lf;
    t[1] = Msg(ToldrawText::RapidDistance) + Picture("#######0.0#", s.RapidDistance) + lf +
           Msg(ToldrawText::FeedDistanceLabel) + Picture("#######0.0#", s.FeedDistance) + lf;
    t[2] = Msg(ToldrawText::FeedTime) + Picture(ext, s.FeedTime) + lf + Msg(ToldrawText::NumberOfToolsUsed) +
           Picture("###0", s.ToolCount);
    return t;
}

BackplotResult Backplot(std::string& path, MachiningState& state, BackplotMemory& memory,
                        const BackplotOptions& options, BackplotCanvas& canvas, BackplotStepHost& host) {
    memory.KerfWidthShown = false;
    host.ShowStatus("");
    const size_t slash = path.find_last_of("/\\");
    // Only a dot in the file name counts: "jobs.old/part" still gets the extension. It is added to
    // the caller's own string.
    if (path.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) path += ToolpathExtension;
    // Binary mode keeps the byte count of the reader in line with the length measured below.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        BackplotResult r;
        r.Missing = true;
        r.Problem = Msg(ToldrawText::FileBracket) + platform::PathInText(path) + Msg(ToldrawText::NotFound);
        host.ShowStatus(r.Problem);
        return r;
    }
    in.seekg(0, std::ios::end);
    const long long length = in.tellg();
    in.seekg(0);
    // Read before the run, because Run sets ToolpathShown itself when a first showing completes.
    const bool overlay = state.ToolpathShown;
    Replay replay(state, memory, options, canvas, host, overlay);
    BackplotResult r = replay.Run(in, length);
    if (r.Completed && !overlay && !options.NotPostOut) r.ToolFileUsed = path;
    return r;
}

}  // namespace draw
