/*
 * Measures the chains in the work folder: the length of their boundary and, by way of a hatch that
 * is summed instead of drawn, their approximate area. CalculateAreaText takes the length first
 * because the hatch spacing depends on it, then borrows the shared fill state for one FillChains
 * run.
 */
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/fill/fill.h"
#include "draw/paths/offset/chain_reader.h"
#include "draw/paths/offset/chain_records.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"

#include <cmath>

namespace draw {

namespace {

// The fill spacing of Calculate Area as a share of the boundary length, and its direction.
constexpr double AreaSpacingShare = 0.001;
constexpr double AreaAngle = 45;
constexpr int LengthPlaces = 4;
constexpr int AreaPlaces = 1;

// Lines give the distance between their ends, arcs radius times sweep in radians: radius 10 over
// 360 degrees gives about 62.83. Other kinds add nothing.
double RecordLength(const ChainRecord& r) {
    if (r.Kind == 1) return fnlib::KFRAD(r.Value[4] - r.Value[1], r.Value[5] - r.Value[2]);
    if (r.Kind != 2) return 0;
    return std::fabs(r.Value[6]) * fnlib::KFDEGTORAD(std::fabs(ArcSweep(r)));
}

}  // namespace

// When complete comes back false, the result covers only the chains read before the failure.
double ChainBoundaryLength(Machining& m, bool& complete) {
    complete = true;
    ChainReadState& read = m.Read;
    const ChainReadState kept = read;
    read.Quiet = true;
    read.Append = false;
    read.SplitArcsOnRead = false;
    double length = 0;
    for (const std::string& name : ChainFileNames(m.Settings.WorkFolder)) {
        read.CurrentChainFile = name;
        m.Buffer.Clear();
        if (!ReadChainFile(m)) {
            complete = false;
            break;
        }
        // Records count from 1.
        for (int32_t i = 1; i <= m.Buffer.Count(); ++i) length += RecordLength(m.Buffer.Records[static_cast<size_t>(i)]);
    }
    read.Quiet = kept.Quiet;
    read.Append = kept.Append;
    read.SplitArcsOnRead = kept.SplitArcsOnRead;
    return length;
}

std::string CalculateAreaText(Machining& m) {
    FillState& f = m.Fill;
    bool complete = true;
    const double length = ChainBoundaryLength(m, complete);
    const double boundary = RoundAt(length, LengthPlaces);
    f.FillTotal = 0;
    // A chain the reader refused (it said so) or Esc: the fill would stop on it as well.
    if (!complete) return Msg(ToldrawText::BoundaryLength) + platform::StrNumber(boundary);
    const double keptSpacing = f.HatchSpacing;
    // A 100 by 50 rectangle has a boundary of 300 and so a spacing of 0.3; hatch lines totalling
    // about 16667 then give an area near 5000.
    f.HatchSpacing = length * AreaSpacingShare;
    f.HatchAngle = AreaAngle;
    f.HatchMode = true;
    f.AreaMode = true;
    FillChains(m);
    f.HatchMode = false;
    const double spacing = f.HatchSpacing;
    f.HatchSpacing = keptSpacing;
    // FillChains may clear AreaMode; then there is no area to report, only the boundary.
    const bool measured = f.AreaMode;
    // Left set, the next Hatch would measure instead of drawing.
    f.AreaMode = false;
    if (!measured) return Msg(ToldrawText::BoundaryLength) + platform::StrNumber(boundary);
    return Msg(ToldrawText::ApproximateArea) + platform::StrNumber(RoundAt(f.FillTotal * spacing, AreaPlaces)) +
           ",   " + Msg(ToldrawText::BoundaryLength) + platform::StrNumber(boundary);
}

}  // namespace draw
