#pragma once
// The small pictures of the arranger: each operation file drawn as the drawing's view shows it
// (rapids dotted light red, cuts light cyan), all of one toolpath at one scale so that their
// sizes compare.
#include <string>

namespace platform {
class UiHost;
}

namespace draw {

inline constexpr int ThumbnailCutColour = 11;    // light cyan
inline constexpr int ThumbnailRapidColour = 12;  // light red
// A thumbnail draws at most this many records of its operation file.
inline constexpr int MostThumbnailRecords = 8000;

class ThumbnailCanvas {
public:
    virtual ~ThumbnailCanvas() = default;
    virtual void Line(double x1, double y1, double x2, double y2, int colour, bool dotted) = 0;
    // Counter-clockwise from startDeg to endDeg.
    virtual void Arc(double cx, double cy, double radius, double startDeg, double endDeg, int colour) = 0;
};

struct ThumbnailExtents {
    double MaxX = -9999999, MaxY = -9999999, MinX = 9999999, MinY = 9999999;
    void Grow(double x, double y);
};

enum class ThumbnailResult { Drawn, Stop };

// The drawing's view angles (radians); both 0 is the plan view.
struct ThumbnailAngles {
    double First = 0, Second = 0;
};

// Draws one operation file (canvas null: only measures); every point grows extents. A file
// that looks like a desktop shortcut is reported and stops the thumbnails.
ThumbnailResult ThumbnailPlot(const std::string& path, ThumbnailCanvas* canvas, ThumbnailExtents& extents,
                              platform::UiHost& ui, const ThumbnailAngles& angles = {});

// The fit of extents into a picture of width x height pixels, 0.95 of the smaller scale:
// pixel x = x * Scale + OffsetX, pixel y = OffsetY - y * Scale.
struct ThumbnailView {
    double Scale = 1, OffsetX = 0, OffsetY = 0;
};
ThumbnailView PlotZoom(double maxX, double minX, double maxY, double minY, double width, double height);

}  // namespace draw
