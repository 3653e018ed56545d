/*
 * Runs the view commands over one shared Renderer and command state. A typical command returns
 * while the busy flag is set, marks the ghost stale, takes the canvas size, changes the scale or
 * offsets, then refreshes and replays the toolpath. The size must be taken before SetView or
 * ApplyZoom, which centre the picture by it. Zoom window and screen centre work in two steps: the
 * command sets ZoomWindowState, and a later call with pixel positions finishes the job and sets it
 * back to 0.
 */
#include "draw/geometry/canvas/view_commands.h"

#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/app_store.h"
#include "platform/fnlib.h"

#include <cmath>
#include <cstdlib>

namespace draw {

namespace {
// Close to 1/√2 and √2, so a step changes the drawn area by about two and lengths by about 1.41:
// scale 10 becomes 7.071 or 14.12.
constexpr float HalfStep = 0.7071f;
constexpr float DoubleStep = 1.412f;
constexpr int MinimumWindowPixels = 2;
}  // namespace

void ViewCommands::Replay() {
    if (R.Plot.ToolpathShown && R.View.ThumbnailBase == 0) Host.ReplayToolpath();
}

void ViewCommands::ClearCanvas() {
    if (Canvas* c = R.Current()) c->Clear(R.Colours.Background());
}

// For commands that leave the view at something other than the whole drawing; ZoomFit sets the
// same three the other way.
void ViewCommands::NotFitted() {
    R.D.ViewFitted = 0;
    S.AutoFitEnabled = 0;
    Host.SetAutoFitEnabled(false);
}

void ViewCommands::Redraw() {
    // A backplot waiting between steps still allows a redraw although the busy flag is set.
    if (Busy() && !S.BackplotStepWait) return;
    R.Plot.BackplotStopped = -1;
    S.GhostStale = -1;
    R.LastYield = std::nearbyint(R.Now());
    S.RedrawRunning = -1;
    R.View.ViewIndex = DrawingCanvas;
    R.TakeCanvasSize();
    RefreshView(R);
    Replay();
    Host.FocusCanvas();
    S.RedrawRunning = 0;
}

void ViewCommands::ZoomFit() {
    if (Busy()) return;
    S.GhostStale = -1;
    R.LastYield = std::nearbyint(R.Now());
    // Busy() tests for exactly -1, so the other commands return at once until the flag is cleared
    // below.
    R.BusyFlag = -1;
    R.D.Host->SetHourglass(true);
    ClearCanvas();
    // Cleared first because FindExtents only changes the flag when it meets an element that bears
    // on it; a value from an earlier run could force a needless second pass.
    R.View.ExtentsByText = 0;
    FindExtents(R);
    R.TakeCanvasSize();
    Extents& e = R.D.DrawingExtents;
    SetView(R, e.XMax, e.XMin, e.YMax, e.YMin);
    if (R.View.ExtentsByText) {
        // A text decided the right edge, and its width depends on the scale just set.
        std::string saved = R.D.Command.PromptText;
        R.D.Command.PromptText = Msg(ToldrawText::ChangeDisplayUnitsRequiresRegen);
        R.D.Host->ShowStatus(R.D.Command.PromptText);
        FindExtents(R);
        // The canvas height again from the canvas, so that the machining bar is taken off once.
        R.TakeCanvasSize();
        SetView(R, e.XMax, e.XMin, e.YMax, e.YMin);
        R.D.Command.PromptText = saved;
        R.D.Host->ShowStatus(saved);
    }
    RefreshView(R);
    // Saved after the fit, so the saved view is the fitted one and not the view before it.
    SaveView(R);
    Host.FocusCanvas();
    R.BusyFlag = 0;
    R.D.ViewFitted = -1;
    S.AutoFitEnabled = -1;
    Host.SetAutoFitEnabled(true);
    R.D.Host->SetHourglass(false);
    Replay();
}

// The caller checks Busy(). The old view is saved before the scale changes, so that ZoomLast can
// return to it. A scale beyond a limit is set to that limit, and the user is told before the
// redraw.
void ViewCommands::StepZoom(float factor) {
    S.GhostStale = -1;
    R.LastYield = std::nearbyint(R.Now());
    ClearCanvas();
    SaveView(R);
    R.TakeCanvasSize();
    CanvasView& v = R.View.Current();
    v.ViewScale *= factor;
    int message = 0;
    if (v.ViewScale < MinimumScale) {
        v.ViewScale = MinimumScale;
        message = 1078;
    } else if (v.ViewScale > MaximumScale) {
        v.ViewScale = MaximumScale;
        message = 1077;
    }
    if (message) {
        if (R.D.VoiceOn) Host.Speak(Msg(message));
        ShowBox(R.D, Msg(message), "Toldraw", platform::MsgIcon::None);
    }
    // Only the scale has changed so far; this works out offsets and pick radius to match.
    ApplyZoom(R);
    RefreshView(R);
}

void ViewCommands::ZoomHalf() {
    if (Busy()) return;
    StepZoom(HalfStep);
    Replay();
}

void ViewCommands::ZoomDouble() {
    if (Busy()) return;
    StepZoom(DoubleStep);
    NotFitted();
    Replay();
}

void ViewCommands::ZoomLast() {
    if (Busy()) return;
    S.GhostStale = -1;
    R.LastYield = std::nearbyint(R.Now());
    ClearCanvas();
    CanvasView& v = R.View.Current();
    // RestoreView overwrites the live view, so it is kept here and stored as the saved one at the
    // end. The two views thus change places, and a second ZoomLast comes back.
    double scale = v.ViewScale, ox = v.ViewOffsetX, oy = v.ViewOffsetY;
    RestoreView(R);
    R.TakeCanvasSize();
    RefreshView(R);
    NotFitted();
    v.SavedScale = scale;
    v.SavedOffsetX = ox;
    v.SavedOffsetY = oy;
    Replay();
}

void ViewCommands::ZoomWindow() {
    if (Busy()) return;
    S.GhostStale = -1;
    // Only the first call takes an anchor; while a window is open, its first corner stays.
    if (R.ZoomWindowState == 0) {
        S.AnchorPixelX = R.LastPixelX;
        S.AnchorPixelY = R.LastPixelY;
        R.ZoomWindowState = 1;
        if (!S.GroupWindowArmed) {
            S.SavedPromptPanel = Host.PromptPanel();
            Host.SetPromptPanel(Msg(ToldrawText::PickFirstPositionWindow));
        }
        R.TakeCanvasSize();
        if (Canvas* c = R.Current()) {
            // Lines in this mode vanish when drawn a second time at the same place, so the cross
            // hair can move without a redraw of the drawing.
            c->SetPenMode(PenMode::NotXor);
            Host.SetZoomPointer();
            if (S.ZoomDotted) c->SetDrawStyle(DrawStyle::Dot);
            c->Line(0, R.LastPixelY, c->ScaleWidth(), R.LastPixelY, Black);
            c->Line(R.LastPixelX, 0, R.LastPixelX, c->ScaleHeight(), Black);
            c->Refresh();
        }
    }
    NotFitted();
}

bool ViewCommands::ZoomToPixelWindow(int x1, int y1, int x2, int y2) {
    // Too small a rectangle changes nothing, so the zoom window stays open for another corner.
    if (std::abs(x2 - x1) < MinimumWindowPixels || std::abs(y2 - y1) < MinimumWindowPixels) return false;
    SaveView(R);
    double wx1, wy1, wx2, wy2;
    // Both corners must be converted before SetView replaces the scale and offsets they were
    // picked under.
    CanvasToWorld(R, x1, y1, wx1, wy1);
    CanvasToWorld(R, x2, y2, wx2, wy2);
    double xmax = std::max(wx1, wx2), xmin = std::min(wx1, wx2);
    R.TakeCanvasSize();
    // SetView takes world limits and applies YSign itself.
    SetView(R, xmax, xmin, std::max(wy1, wy2), std::min(wy1, wy2));
    R.ZoomWindowState = 0;
    S.GhostStale = -1;
    RefreshView(R);
    Replay();
    return true;
}

void ViewCommands::ZoomSize() {
    if (Busy()) return;
    S.GhostStale = -1;
    // Zero would divide by zero below. With 205 units, a canvas 820 pixels wide gets scale 4.
    if (S.PrinterScaleModifier == 0) S.PrinterScaleModifier = 205;
    R.LastYield = std::nearbyint(R.Now());
    R.View.ViewIndex = DrawingCanvas;
    R.TakeCanvasSize();
    CanvasView& v = R.View.Canvases[DrawingCanvas];
    v.ViewScale = static_cast<float>(R.View.CanvasWidth / S.PrinterScaleModifier);
    v.PickRadius = static_cast<float>(R.Settings.GravityField / v.ViewScale);
    // SetView is not used here, so the new scale and pick radius have to be passed to the drawing
    // explicitly.
    PublishView(R);
    ClearCanvas();
    RefreshView(R);
    NotFitted();
    Replay();
}

void ViewCommands::ToggleAutoFit() {
    S.AutoFitTicked = S.AutoFitTicked ? 0 : -1;
    Host.SetAutoFitTicked(S.AutoFitTicked != 0);
    if (S.Store) S.Store->Write("Display", "AutoFit", S.AutoFitTicked ? "0" : "1");
}

void ViewCommands::ScreenCentre() {
    if (Busy()) return;
    R.ZoomWindowState = 10;
    Host.SetPromptPanel(Msg(ToldrawText::PickNewScreenCentre));
}

void ViewCommands::ScreenCentreAt(int px, int py) {
    // Saved before the offsets move, so that ZoomLast can undo the shift.
    SaveView(R);
    CanvasView& v = R.View.Current();
    v.ViewOffsetX = px;
    v.ViewOffsetY = py;
    R.ZoomWindowState = 0;
    S.GhostStale = -1;
    R.TakeCanvasSize();
    RefreshView(R);
    Replay();
}

void ViewCommands::SetViewAngles(double angle1Degrees, double angle2Degrees, bool xy, bool iso) {
    if (Busy() && !S.BackplotStepWait) {
        Host.FocusCanvas();
        return;
    }
    Host.SetViewTicks(xy, iso);
    R.View.ViewIndex = DrawingCanvas;
    // The angles must be in place before ZoomFit, because FindExtents measures the drawing as
    // projected by them.
    R.View.ViewAngle1 = fnlib::KFDEGTORAD(angle1Degrees);
    R.View.ViewAngle2 = fnlib::KFDEGTORAD(angle2Degrees);
    PublishView(R);
    ZoomFit();
    Host.FocusCanvas();
    // Dimensions are drawn only in the XY view.
    Host.SetDimensionItemsVisible(xy);
}

void ViewCommands::ViewXY() { SetViewAngles(0, 0, true, false); }
void ViewCommands::ViewISO() { SetViewAngles(315, 60, false, true); }

void ViewCommands::ToggleAxes() {
    if (Busy()) return;
    R.Settings.AxesVisible = R.Settings.AxesVisible ? 0 : -1;
    Host.SetAxisTick(R.Settings.AxesVisible != 0);
    R.D.Host->SetHourglass(true);
    R.View.ViewIndex = DrawingCanvas;
    R.TakeCanvasSize();
    RefreshView(R);
    R.D.Host->SetHourglass(false);
}

void ViewCommands::ToggleEndpoints() {
    if (Busy()) return;
    R.D.Host->SetHourglass(true);
    R.D.EndpointMarks = R.D.EndpointMarks ? 0 : -1;
    R.View.ViewIndex = DrawingCanvas;
    R.TakeCanvasSize();
    RefreshView(R);
    R.D.Host->SetHourglass(false);
    Host.SetEndpointsTick(R.D.EndpointMarks != 0);
}

void ViewCommands::Rotate() {
    if (Busy()) return;
    Host.ShowRotationDialog();
}

void ViewCommands::ResizeRedraw() {
    S.RedrawRunning = -1;
    R.View.ViewIndex = DrawingCanvas;
    if (S.AutoFitTicked)
        ZoomFit();
    else
        Redraw();
    // ZoomFit does not touch this flag, so it is cleared here for both branches.
    S.RedrawRunning = 0;
}

}  // namespace draw
