#pragma once
// Draws the records of a toolpath file into a preview: tool records in colour 1 with 4 as the
// alternate colour, a comment record swapping the two, rapids and hole cycles as markers,
// feeds as lines and arcs as arcs.
#include "draw/paths/layout/grid_layout.h"

#include <string>

namespace draw {

// Grows extents only; a first pass with it gives the window to fit before drawing.
struct PreviewExtents : LayoutPreview {
    double MinX = 9999999, MinY = 9999999, MaxX = -9999999, MaxY = -9999999;
    bool Empty() const { return MinX > MaxX; }
    void Fit(double, double, double, double) override {}
    void Line(double x1, double y1, double x2, double y2, int) override;
    void Arc(double cx, double cy, double a1, double a2, double r, int) override;
    void Marker(double x, double y, int) override;
    void Grow(double x, double y);
};

// Draws the file's records; returns the number of records, or -1 with `error` when the file
// cannot be read or is not a toolpath.
int PreviewToolpathFile(const std::string& path, LayoutPreview& preview, std::string& error);

}  // namespace draw
