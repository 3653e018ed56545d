/*
 * Turns the 3-D view in steps or to a preset and previews the three axes on a small canvas before
 * Set fits the drawing to the new view. The angles live in the shared view in radians, and the
 * panel texts show them in degrees. Spin and Preset take the old axes away, change the angles,
 * publish the view and draw the axes again, in that order. They and Set do nothing while a redraw
 * holds BusyFlag at -1.
 */
#include "draw/geometry/canvas/rotation_dialog.h"

#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/pi.h"

#include <cmath>

namespace draw {

namespace {
constexpr double AxisPixels = 48;
constexpr double SpinDegrees = 5;

std::string Degrees(double radians) { return platform::FormatPicture("##0", fnlib::KFRADTODEG(radians)); }
// Compares at three decimals of a degree, so the small error of converting to radians and back
// does not hide a match.
bool SameAngle(double radians, double degrees) {
    return fnlib::KFROUND(fnlib::KFRADTODEG(radians), 3) == fnlib::KFROUND(degrees, 3);
}
int Whole(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

void RotationDialog::Activate() {
    AxesShown = false;
    Hidden = false;
    PanelAngle1 = Degrees(r_.View.ViewAngle1);
    PanelAngle2 = Degrees(r_.View.ViewAngle2);
    DrawAxes();
}

void RotationDialog::DrawAxes() {
    if (!AxesShown) {
        preview_.SetPenMode(PenMode::NotXor);
        Labels.Visible = true;
        AxesShown = true;
    }
    LineDraw();
    preview_.Refresh();
}

// Projects each axis from the canvas centre, with signs turned because canvas y grows downwards.
// At 315 and 60 degrees x ends 34 right and 17 down, y 34 right and 17 up, and z 42 up. Each label
// is placed a few pixels left of and above its line's end.
void RotationDialog::LineDraw() {
    const double a1 = r_.View.ViewAngle1, a2 = r_.View.ViewAngle2;
    const int cx = preview_.ScaleWidth() / 2, cy = preview_.ScaleHeight() / 2;
    int dx = Whole(AxisPixels * std::cos(a1)), dy = Whole(-AxisPixels * std::sin(a1) * std::cos(a2));
    preview_.Line(cx, cy, cx + dx, cy + dy, PaletteColour(10));
    Labels.XLeft = cx + dx - 3;
    Labels.XTop = cy + dy - 6;
    dx = Whole(AxisPixels * std::cos(a1 + platform::Pi / 2));
    dy = Whole(-AxisPixels * std::sin(a1 + platform::Pi / 2) * std::cos(a2));
    preview_.Line(cx, cy, cx + dx, cy + dy, PaletteColour(11));
    Labels.YLeft = cx + dx - 2;
    Labels.YTop = cy + dy - 6;
    dy = Whole(-AxisPixels * std::sin(a2));
    preview_.Line(cx, cy, cx, cy + dy, PaletteColour(12));
    Labels.ZLeft = cx - 3;
    Labels.ZTop = cy + dy - 6;
    // Copy mode paints the centre mark solid over the lines that meet there. NotXor must be set
    // again afterwards, because DrawAxes sets it only when the axes were not yet shown.
    preview_.SetPenMode(PenMode::Copy);
    preview_.Box(cx - 1, cy - 1, cx + 1, cy + 1, LabelColour, true);
    preview_.SetPenMode(PenMode::NotXor);
}

void RotationDialog::Spin(SpinButton button) {
    if (r_.BusyFlag == -1) return;
    // The lines are worked out from the view angles and their ends are not stored, so the old ones
    // have to go before the angle changes.
    if (AxesShown) HideAxes();
    const double step = fnlib::KFDEGTORAD(SpinDegrees), full = fnlib::KFDEGTORAD(360);
    // Spin4 raises and Spin3 lowers the first angle; Spin1 raises the second and the remaining
    // button lowers it.
    bool first = button == SpinButton::Spin4 || button == SpinButton::Spin3;
    bool increase = button == SpinButton::Spin4 || button == SpinButton::Spin1;
    double& angle = first ? r_.View.ViewAngle1 : r_.View.ViewAngle2;
    std::string& panel = first ? PanelAngle1 : PanelAngle2;
    angle += increase ? step : -step;
    // Stepping down from 0 gives -5, which wraps to 355.
    if (!increase && angle < 0) angle += full;
    if (angle == full) {
        angle = 0;
        panel = "0";
    } else {
        panel = Degrees(angle);
    }
    PublishView(r_);
    DrawAxes();
}

void RotationDialog::Preset(PresetView view) {
    if (r_.BusyFlag == -1) return;
    double a1 = 0, a2 = 0;
    switch (view) {
    case PresetView::XY: break;
    case PresetView::ZX: a2 = 90; break;
    // These angles put y to the right and z up, with x pointing along the line of sight.
    case PresetView::ZY: a1 = 270; a2 = 90; break;
    case PresetView::ISO: a1 = 315; a2 = 60; break;
    }
    // Choosing the preset already in view accepts it, as Set would.
    if (SameAngle(r_.View.ViewAngle1, a1) && SameAngle(r_.View.ViewAngle2, a2)) {
        Set();
        return;
    }
    if (AxesShown) HideAxes();
    r_.View.ViewAngle1 = fnlib::KFDEGTORAD(a1);
    r_.View.ViewAngle2 = fnlib::KFDEGTORAD(a2);
    PublishView(r_);
    PanelAngle1 = platform::NumberForm(a1);
    PanelAngle2 = platform::NumberForm(a2);
    DrawAxes();
    commands_.Host.FocusCanvas();
}

void RotationDialog::Set() {
    if (r_.BusyFlag == -1) return;
    Labels.Visible = false;
    if (AxesShown) HideAxes();
    AxesShown = false;
    // The fit has to act on the main drawing, so its canvas is made current first.
    r_.View.ViewIndex = DrawingCanvas;
    commands_.ZoomFit();
    preview_.SetPenMode(PenMode::Copy);
    preview_.Clear(r_.Colours.Background());
    Hidden = true;
    const bool xy = SameAngle(r_.View.ViewAngle1, 0) && SameAngle(r_.View.ViewAngle2, 0);
    const bool iso = SameAngle(r_.View.ViewAngle1, 315) && SameAngle(r_.View.ViewAngle2, 60);
    commands_.Host.SetViewTicks(xy, iso);
    // Dimension items are offered only in the flat XY view.
    commands_.Host.SetDimensionItemsVisible(xy);
    commands_.Host.FocusCanvas();
    r_.RunEvents();
    r_.BusyFlag = 0;
}

}  // namespace draw
