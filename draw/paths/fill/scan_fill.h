#pragma once
// The sweep of the fill over chains already loaded into m.Buffer: parallel scan lines, their
// crossings with the boundary, and the segments between pairs of crossings, which become
// hatch lines of the drawing or add to FillTotal.
#include "draw/paths/machining.h"

#include <cstdint>
#include <vector>

namespace draw {

// The buffer records of one chain's elements; its start record lies just before First.
struct FillChainRange {
    int32_t First = 0, Last = 0;
};

struct Crossing {
    double X = 0, Y = 0;
    int32_t Element = 0;  // buffer record
    int32_t Chain = 0;    // 1 for the first chain
};

// The scan line through (X, Y) in the direction Angle (degrees).
struct ScanLine {
    double X = 0, Y = 0, Angle = 0;
};

// Every scan line lies this much beyond its nominal distance, so that a line at a whole
// multiple of the spacing does not run exactly through the vertices of a drawn grid.
inline constexpr double ScanLineBias = 0.000001;
// The first line of the first side lies this far from the start of the boundary.
inline constexpr double FirstLineDistance = 0.001;
// A first line with an odd count moves by the small step for the first few tries, then by
// the large one, and the fill gives up after MaximumFirstLineMoves moves.
inline constexpr double FirstLineSmallStep = 0.0001;
inline constexpr double FirstLineLargeStep = 0.001;
inline constexpr int FirstLineSmallMoves = 4;
inline constexpr int MaximumFirstLineMoves = 20;
// Directions are compared in degrees at this many places, lengths and radii at ComparePlaces.
inline constexpr int FillAnglePlaces = 3;
// A segment whose length rounds to nothing (a tangent touch) is not made.
inline constexpr int FillSegmentPlaces = 4;
// Seconds between two dots of the progress text, and its longest run of dots.
inline constexpr double FillProgressSeconds = 3;
inline constexpr size_t FillProgressDots = 30;

// The crossings of line with the lines and arcs of the chains, each marked on the screen in
// colour. False when Esc stopped the scan.
bool ScanCrossings(Machining& m, const std::vector<FillChainRange>& chains, const ScanLine& line, int16_t colour,
                   std::vector<Crossing>& out);

// Puts the crossing nearest (x, y) first and the others by increasing distance from it.
void OrderCrossings(std::vector<Crossing>& crossings, double x, double y);

enum class SweepEnd { Complete, NothingToFill, ZeroSpacing, Cancelled, OddFirstLine, Full };

struct SweepResult {
    SweepEnd End = SweepEnd::Complete;
    int32_t Segments = 0;
    bool ProgressShown = false;  // the progress text stands on the prompt line
};

// Sweeps both sides of the line through the start of the first line or arc, at HatchSpacing
// and HatchAngle, each as far as the chains reach: the side whose line one spacing away meets
// the boundary from just beside the start, the other from one spacing away. With hatchLines every segment becomes a hatch line of group HatchNumber in
// colour; otherwise its length adds to FillTotal.
SweepResult SweepChains(Machining& m, const std::vector<FillChainRange>& chains, bool hatchLines, int16_t colour);

}  // namespace draw
