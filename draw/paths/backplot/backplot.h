#pragma once
// The replay of a toolpath file: each record becomes drawing calls on a BackplotCanvas (world
// coordinates), distances and times are counted, and the stepping keys of the user (through a
// BackplotStepHost) decide where it stops. Reading is record by record; the file is never held
// whole. Nothing here knows about windows.
#include "draw/paths/backplot/arranger.h"
#include "draw/paths/machining.h"

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace draw {

// Colour codes of the replay.
inline constexpr int16_t RapidColour = 20;
inline constexpr int16_t FeedColour = 21;
inline constexpr int16_t PlateColour = 22;
inline constexpr int16_t TaperColour = 23;
inline constexpr int16_t StopColour = 16;

// Stepping key codes.
inline constexpr int KeyNextMove = 32;
inline constexpr int KeyPlotToEnd = 43;
inline constexpr int KeyAutoStep = 65;
inline constexpr int KeySingleStep = 83;
inline constexpr int KeyNextOperation = 79;
inline constexpr int KeyCancel = 27;
inline constexpr int KeyRightButton = 2;
inline constexpr int KeyLeftButton = 1;

// Where the replay draws, in world coordinates.
class BackplotCanvas {
public:
    enum class Stroke { Rapid, Feed, Thick, Plunge };
    virtual ~BackplotCanvas() = default;
    virtual void Line(Stroke, double /*x1*/, double /*y1*/, double /*z1*/, double /*x2*/, double /*y2*/,
                      double /*z2*/, int16_t /*colour*/, double /*halfWidth*/) {}
    // Angles in degrees; a positive radius runs counter-clockwise from start to end.
    virtual void Arc(double /*cx*/, double /*cy*/, double /*z*/, double /*radius*/, double /*startDeg*/,
                     double /*endDeg*/, int16_t /*colour*/, double /*halfWidth*/) {}
    virtual void Circle(double /*cx*/, double /*cy*/, double /*z*/, double /*radius*/, int16_t /*colour*/) {}
};

// What a running replay asks of the window: keys, events, pauses and the read-out.
class BackplotStepHost {
public:
    virtual ~BackplotStepHost() = default;
    // The key that arrived since the last call (0: none); mouse buttons as 1 and 2.
    virtual int TakeKey() = 0;
    // Lets events run until a key or mouse button arrives, and returns it.
    virtual int WaitKey() = 0;
    virtual void YieldEvents() {}
    virtual void WaitSeconds(double) {}
    virtual bool AbortRaised() { return false; }
    virtual void ShowAnalysis(const std::array<std::string, 3>& /*text*/, const std::string& /*caption*/) {}
    virtual void CloseAnalyse() {}
    virtual void ShowStatus(const std::string&) {}
    virtual void ErrorBeep() {}
    virtual void ShowInformation(const std::string& /*text*/, const std::string& /*title*/) {}
    virtual void Progress(long long /*done*/, long long /*total*/) {}
};

struct BackplotOptions {
    bool NoAddPath = false;
    bool HomeMoveOff = false;
    bool RoundValues = false;  // BackplotWithDecimalPlaces
    int DimPlaces = 3;
    bool NotPostOut = false;
    bool SelectTools = false;
    bool AutoAnalyse = false;
    double BackPlotDelay = 0.1;
    bool MoveAnimation = true;
};

// What outlives one call.
struct BackplotMemory {
    bool ThickPathMode = false;
    bool WireMachine = false;
    double Kerf = 0;
    bool KerfWidthShown = false;
    // The arranger's operations, whose Excluded flags the replay reads by operation index
    // (none: every operation is drawn).
    const std::vector<OperationEntry>* Operations = nullptr;
};

struct BackplotStatistics {
    double RapidDistance = 0;
    double FeedDistance = 0;
    double FeedTime = 0;
    int ToolCount = 0;
};

struct BackplotResult {
    bool Completed = false;   // the end of the file was reached
    bool Cancelled = false;
    bool Missing = false;
    std::string Problem;      // the message of a truncated file, with its record
    BackplotStatistics Stats;
    std::array<std::string, 3> AnalyseText;
    bool SomeHidden = false;
    std::string ToolFileUsed;  // set when the post processor is to take the file
};

enum class BackplotCall { User, Overlay };

// Replays path (".pst" appended to it when it holds no "."). A user call steps with the host's
// keys; an overlay (state.ToolpathShown set) plots silently to the end.
BackplotResult Backplot(std::string& path, MachiningState& state, BackplotMemory& memory,
                        const BackplotOptions& options, BackplotCanvas& canvas, BackplotStepHost& host);

// ToolpathExtents hold max X, max Y, max Z, min X, min Y, min Z; reset before a new replay.
void ResetToolpathExtents(std::array<double, 6>& extents);

// The statistics read-out.
std::array<std::string, 3> StatisticsText(const std::array<double, 6>& extents, const BackplotStatistics& s,
                                          const std::string& previousLine2);

// Reads one record from a toolpath stream: false at the end of the stream. A code line without
// its data line sets truncated.
struct BackplotRecordReader {
    explicit BackplotRecordReader(std::istream& in) : in_(in) {}
    bool Next(int& code, std::string& data, bool& truncated);
    long long BytesRead() const { return bytes_; }
    long long Record() const { return record_; }

private:
    bool ReadLine(std::string& line);
    std::istream& in_;
    long long bytes_ = 0;
    long long record_ = 0;
};

}  // namespace draw
