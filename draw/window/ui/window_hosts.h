#pragma once
// What the drawing routines, the view commands and the colour commands ask of the main
// window, answered by it.
#include "draw/geometry/canvas/colour_commands.h"
#include "draw/geometry/canvas/renderer.h"
#include "draw/geometry/canvas/view_commands.h"
#include "draw/paths/machining.h"
#include "platform/event_pump.h"

namespace draw {

class ToldrawWindow;

class WindowHosts : public RenderingHost, public ViewHost, public ColourHost {
public:
    // Long work yields through pump, which the window paces while such work runs.
    WindowHosts(Renderer& r, ToldrawWindow& w, platform::EventPump& pump) : RenderingHost(r), w_(w), pump_(pump) {}

    // DrawingHost
    void RepaintCanvas(int canvas) override;
    void EraseCurrentElement(const ElementBuffer& e) override;
    void SetHourglass(bool on) override;
    bool AutoFitTicked() override;
    void ZoomFit() override;
    void UpdateGeometryMenus() override;
    void EnableMenu(const std::string& name, bool enabled) override;
    void SetView(double xMax, double xMin, double yMax, double yMin) override;
    void RefreshView() override;
    void ShowStatus(const std::string& text) override;
    void ShowStatusQuiet(const std::string& text) override;
    void ErrorBeep() override;
    void SystemBeep() override;
    void YieldEvents() override;
    void EndChain() override;
    void DropChainFiles(int16_t highestGroup) override;
    std::optional<double> AskCurveSteps(const std::string& panelText) override;

    // ViewHost and ColourHost
    void FocusCanvas() override;
    void SetAutoFitEnabled(bool on) override;
    void SetAutoFitTicked(bool on) override;
    void SetViewTicks(bool xy, bool iso) override;
    void SetDimensionItemsVisible(bool on) override;
    void SetAxisTick(bool on) override;
    void SetEndpointsTick(bool on) override;
    void ReplayToolpath() override;
    void SetPromptPanel(const std::string& text) override;
    std::string PromptPanel() override;
    void ShowRotationDialog() override;
    void Speak(const std::string& text) override;
    void SetMainWindowBackground(Rgb colour) override;
    Rgb SystemWindowColour() override;
    Rgb ButtonFaceColour() override;
    void SetColourBar(Rgb colour) override;

private:
    ToldrawWindow& w_;
    platform::EventPump& pump_;
};

// What the machining side asks of the window: the moves of a toolpath being composed drawn
// over the drawing, Esc, the focus and the analysis menus.
class WindowMachiningHost : public MachiningHost {
public:
    WindowMachiningHost(Renderer& r, ToldrawWindow& w) : r_(r), w_(w) {}
    void DrawMove(double x1, double y1, double x2, double y2, int16_t colour, bool dotted) override;
    void DrawArc(double cx, double cy, double startAngle, double endAngle, double signedRadius,
                 int16_t colour) override;
    void DrawPointMarker(double x, double y, int16_t colour) override;
    int PendingKey() override;
    void ClearPendingKey() override;
    void SetCopyPen() override;
    void SetNotXorPen() override;
    void FocusCanvas() override;
    void EnableAnalyseMenus(bool on) override;

private:
    Rgb ColourOf(int16_t code);
    Renderer& r_;
    ToldrawWindow& w_;
};

}  // namespace draw
