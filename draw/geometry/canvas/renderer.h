#pragma once
// The drawing's canvases and everything that decides how an element turns into pixels: the
// view of each canvas, the colours, the pen conventions, the screen font and the backplot
// flags the primitives read. One Renderer per Drawing; the window wires its canvases, the
// thumbnail writer and the tests build their own.
#include "draw/geometry/canvas/canvas.h"
#include "draw/geometry/canvas/named_colours.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/element_table.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class Clock;
class EventPump;
}  // namespace platform

namespace draw {

inline constexpr int CanvasCount = 5;
inline constexpr int16_t DrawingCanvas = 0;
inline constexpr int16_t ThumbnailCanvas = 4;
// Canvas coordinates are 16-bit unless printing or BigScreen.
inline constexpr double PixelLimit = 32767;
// Arcs, markers and pixel lines give up a little inside the 16-bit limit.
inline constexpr double DrawLimit = 32757;
inline constexpr float MaximumScale = 95400.0f;
// Small enough that Zoom Fit shows a drawing across the whole coordinate range, from
// -ValueLimit to ValueLimit, in a canvas of 20 pixels.
inline constexpr float MinimumScale = 1e-8f;
// Dimensions vanish from the screen above this many pixels per unit (they still print).
inline constexpr double DimensionScaleLimit = 2400;

struct CanvasView {
    float ViewScale = 2;
    double ViewOffsetX = 0, ViewOffsetY = 0;
    float PickRadius = 4;
    // SavedView: scale, offset x, offset y for Zoom Last.
    double SavedScale = 2, SavedOffsetX = 0, SavedOffsetY = 0;
};

// ViewWindow: x max, x min, y max x YSign, y min x YSign of the window last fitted.
struct ViewWindowBox {
    double XMax = 0, XMin = 0, YMax = 0, YMin = 0;
};

struct ViewState {
    int16_t ViewIndex = DrawingCanvas;
    std::array<CanvasView, CanvasCount> Canvases;
    int16_t YSign = 1;
    double ViewAngle1 = 0, ViewAngle2 = 0;  // radians
    int32_t CanvasWidth = 0, CanvasHeight = 0;
    ViewWindowBox ViewWindow;
    int16_t ExtentsByText = 0;
    double DefaultScale = 2;
    int32_t ThumbnailBase = 0;

    CanvasView& Current() { return Canvases[static_cast<size_t>(ViewIndex)]; }
    const CanvasView& Current() const { return Canvases[static_cast<size_t>(ViewIndex)]; }
    bool Rotated() const { return ViewAngle1 != 0 || ViewAngle2 != 0; }
};

struct RenderSettings {
    int16_t BigScreen = 0;
    double ArcDrawStep = 0.25;   // pixels of sagitta per chord
    int16_t LineStyle = 0;
    int32_t ColourFudge = 104;
    int16_t ShowOutline = 0;
    int16_t OpenTool = 0;
    std::string FontName = "Arial";
    double GravityField = 8;     // pick distance in pixels
    int PrinterPenWidth = 1;
    // Axes and grid.
    int16_t AxesVisible = -1;
    int16_t AxesDotted = -1;
    double Aspect = 1;
    float GridSpacing = 0;
    int16_t MaximumChains = 1000;
    // Tool pacing.
    int16_t AllowTools = 0;
    int32_t DrawDelay = 10;      // milliseconds
};

// What the machining side tells the primitives about a running backplot.
struct BackplotState {
    int16_t ToolpathShown = 0;
    Extents ToolpathExtents;     // x max, y max, x min, y min
    double ToolpathZMax = 0, ToolpathZMin = 0;
    int16_t BackplotRunning = 0;
    int16_t BackplotStopped = 0;
    int16_t BackplotToEnd = 0;
    int16_t PacedMoves = 0;
    double ToolStepPixels = 0;
    int16_t RouteFileOpen = 0;
    int16_t DragActive = 0;
    bool Live() const { return BackplotRunning != 0 && BackplotStopped == 0 && BackplotToEnd == 0; }
};

struct ChainLabelText {
    std::string Text;
    double X = 0, Y = 0;
};

class Renderer {
public:
    explicit Renderer(Drawing& drawing);

    Drawing& D;
    ViewState View;
    NamedColours Colours;
    RenderSettings Settings;
    BackplotState Plot;

    // DrawWindow (0) and the thumbnail DrawWindow (4); the others are unused.
    std::array<Canvas*, CanvasCount> Canvases{};
    Canvas* Printer = nullptr;
    int16_t PrintingOn = 0;
    bool EraseMode = false;
    DrawStyle CanvasDrawStyle = DrawStyle::Solid;
    // Height of the machining tool bar in pixels while it is visible, else 0.
    int MachiningBarPixels = 0;

    // Redraw state.
    int16_t BusyFlag = 0;
    int16_t SuppressRefresh = 0;
    PenMode RedrawPenMode = PenMode::Copy;
    int16_t ThumbnailColours = 0;
    ChainLabelText ChainLabel;
    std::vector<int32_t> ChainCandidates;
    int16_t ZoomWindowState = 0;
    int LastPixelX = 0, LastPixelY = 0;
    double LastYield = 0;
    int16_t ToolWait = 0;

    // Results of the dimension drawing.
    int16_t DimensionPlaced = 0;
    double LeaderThirdValue = 0;
    double LastDimensionMargin = 0;

    platform::EventPump* Pump = nullptr;  // window events; none when null
    platform::Clock* Clock = nullptr;     // a steady clock when null
    // Enables the tool timer (Timer2); its tick calls ToolTimerFired.
    std::function<void()> StartToolTimer;
    void ToolTimerFired() { ToolWait = 0; }

    // The canvas all drawing goes to: the printer while printing, else canvas ViewIndex.
    Canvas* Current() const;
    // CanvasWidth and CanvasHeight from the current canvas.
    void TakeCanvasSize();
    double Now() const;
    void RunEvents();

    // Pen record: the z of the element being drawn.
    double PenZ = 0;
    ColourResolver Resolver;

    // The screen font record and whether its height is cached.
    FontRecord ScreenFont;
    bool ScreenFontCached = false;
    FontRecord PrinterFont;
};

// Measures texts for the drawing model through drawing canvas 0 with the screen font.
class CanvasTextMetrics : public TextMetrics {
public:
    explicit CanvasTextMetrics(Renderer& renderer) : r_(renderer) {}
    void MeasureText(const std::string& text, double height, double& width, double& heightOut) override;

private:
    Renderer& r_;
};

// ---- View transform and extents ----
int32_t ClampToPixel(const Renderer& r, double& v);
void WorldToCanvas(const Renderer& r, double x, double y, double z, double& px, double& py);
void CanvasToWorld(const Renderer& r, double px, double py, double& x, double& y);
void SetView(Renderer& r, double& xmax, double& xmin, double ymax, double ymin);
void ApplyZoom(Renderer& r);
void SaveView(Renderer& r);
void RestoreView(Renderer& r);
void FindExtents(Renderer& r);
// Copies the view of canvas 0 into the fields the geometry routines read.
void PublishView(Renderer& r);

// ---- Element rendering ----
void DrawElement(Renderer& r, int16_t& code);
// The colour an element of that code is drawn in: a code whose colour is the background's
// becomes the next visible one (in code).
Rgb ShownColour(Renderer& r, int16_t& code);
void DrawLine(Renderer& r, double x1, double y1, double x2, double y2, double z1, double z2, Rgb& rgb);
void DrawArc(Renderer& r, double cx, double cy, double z, double startDeg, double endDeg, double radius, Rgb& rgb);
void DrawPointMarker(Renderer& r, double x, double y, double z, Rgb& rgb);
void DrawPixelLine(Renderer& r, double x1, double y1, double x2, double y2, Rgb& rgb);
void MakeScreenFont(Renderer& r, double height, int escapement);
void DrawTextElement(Renderer& r, double x, double y, const std::string& text, Rgb& rgb);
void DrawCurrentElement(Renderer& r, int16_t code);
void HighlightElement(Renderer& r);
void EraseCurrentElement(Renderer& r);
void MarkPoint(Renderer& r, double x, double y, double z, int16_t code);
void DrawPathElement(Renderer& r, int16_t code, bool operationExcluded = false);
// The arc's chord count at the current scale (0 for a radius of 0).
int ArcChordCount(const Renderer& r, double startDeg, double endDeg, double radius, bool live = false);

// ---- Dimensions ----
void DrawDimension(Renderer& r, double& v1, double& v2, double& v3, double& v4, double& v5, double& v6,
                   int16_t& code);
// Dimension value text: the picture's digits, blanks removed, trailing zeros and point gone.
std::string FormatDimensionText(double value, int places);

// ---- Redraw, axes and grid ----
void RedrawAll(Renderer& r);
void RefreshView(Renderer& r);
void DrawAxesGrid(Renderer& r);
void YieldEvents(Renderer& r);
void YieldNow(Renderer& r);
void PaceDrawing(Renderer& r, double x, double y);

// A DrawingHost that draws through a Renderer; the window derives from it for the rest.
class RenderingHost : public DrawingHost {
public:
    explicit RenderingHost(Renderer& renderer) : r_(renderer) {}
    void DrawCurrentElement(const ElementBuffer& e) override;
    void DrawElementInColour(const ElementBuffer& e, int16_t colour) override;
    void HighlightElement(const ElementBuffer& e) override;
    void EraseCurrentElement(const ElementBuffer& e) override;
    void MarkPoint(double x, double y, double z, int16_t colour) override;
    void SetNotXorPen() override;
    void YieldEvents() override;

protected:
    Renderer& r_;

private:
    // The routines draw CurrentElement; another buffer is swapped in for the call.
    template <typename F>
    void WithBuffer(const ElementBuffer& e, F draw);
};

}  // namespace draw
