#pragma once
// The Screen menu's view commands as routines over the renderer: redraw, zoom fit, half,
// double, last, window and size, screen centre, the XY and ISO views, the axis and end-point
// switches and the one-shot redraw after a resize. The window calls them from its Click
// handlers and answers the few things they ask of it through ViewHost.
#include "draw/geometry/canvas/renderer.h"

#include <string>

namespace platform {
class AppStore;
}

namespace draw {

class ViewHost {
public:
    virtual ~ViewHost() = default;
    virtual void FocusCanvas() {}
    virtual void SetAutoFitEnabled(bool) {}           // menu mnuWAutoFit
    virtual void SetAutoFitTicked(bool) {}
    virtual void SetViewTicks(bool /*xy*/, bool /*iso*/) {}  // mnuWXY, mnuWISO
    virtual void SetDimensionItemsVisible(bool) {}    // mnuDPoints, mnuDElement, mnuDAngle
    virtual void SetAxisTick(bool) {}                 // mnuWAxis
    virtual void SetEndpointsTick(bool) {}            // mnuWEndpoints
    virtual void ReplayToolpath() {}                  // Backplot (CurrentToolpath) over the drawing
    virtual void SetPromptPanel(const std::string&) {}
    virtual std::string PromptPanel() { return {}; }
    virtual void SetZoomPointer() {}                  // the custom pointer of the zoom window
    virtual void ShowRotationDialog() {}
    virtual void Speak(const std::string&) {}         // only when the voice is on
};

struct ViewCommandState {
    int16_t RedrawRunning = 0;
    int16_t GhostStale = 0;
    double PrinterScaleModifier = 205;  // drawing units across the window at Screen > Size
    int16_t ZoomDotted = 0;
    int16_t BackplotStepWait = 0;
    int16_t GroupWindowArmed = 0;
    int16_t AutoFitTicked = -1;
    int16_t AutoFitEnabled = -1;
    int AnchorPixelX = 0, AnchorPixelY = 0;
    std::string SavedPromptPanel;
    platform::AppStore* Store = nullptr;  // registry of "Tolmara 2000"; AutoFit is kept there
};

// The routines take the state of both and the window's answers.
struct ViewCommands {
    Renderer& R;
    ViewCommandState& S;
    ViewHost& Host;

    void Redraw();
    void ZoomFit();
    void ZoomHalf();
    void ZoomDouble();
    void ZoomLast();
    void ZoomWindow();
    // The second corner of an open zoom window: fits the pixel rectangle when it is at least
    // 2 pixels each way (returns whether it did).
    bool ZoomToPixelWindow(int x1, int y1, int x2, int y2);
    void ZoomSize();
    void ToggleAutoFit();
    void ScreenCentre();
    void ScreenCentreAt(int px, int py);
    void ViewXY();
    void ViewISO();
    void ToggleAxes();
    void ToggleEndpoints();
    void Rotate();
    void ResizeRedraw();

private:
    bool Busy() const { return R.BusyFlag == -1; }
    void Replay();
    void ClearCanvas();
    void NotFitted();
    void StepZoom(float factor);
    void SetViewAngles(double angle1Degrees, double angle2Degrees, bool xy, bool iso);
};

}  // namespace draw
