/*
 * Binds the commands' host interface to one main window, so that command code can work without
 * knowing the window's class. The drawing and the chains are handed to the base class, and the
 * overrides here reach the user interface through the window reference.
 */
#pragma once
// What the commands ask of the main window: the view of a canvas, the crosshair and rubber
// window, the read-out, zooms to a picked window, and the menus they run.
#include "draw/window/commands/chain_host.h"

namespace draw {

// A forward declaration is enough for a reference member and keeps the window's header out of the
// files that include this one.
class ToldrawWindow;

class WindowCommandHost : public ChainBackedHost {
public:
    WindowCommandHost(Drawing& d, ChainState& chains, ToldrawWindow& w) : ChainBackedHost(d, chains), w_(w) {}

    PointerView ViewOf(int16_t canvas) override;
    void FocusDrawWindow() override;
    void RestoreCanvasPointer(bool analyseIcon) override;
    void ShowPopUpMenu() override;
    void SetPromptPanel(const std::string& text) override;
    void SetReadout(int16_t canvas, const std::string& text) override;
    void LetEventsRun() override;
    void DrawCrosshair(int16_t canvas, PixelPoint at) override;
    void DrawRubberWindow(int16_t canvas, PixelPoint from, PixelPoint to) override;
    void RefreshCanvas(int16_t canvas) override;
    void SetCopyPen(bool copy) override;
    void ZoomToWindow(double xMax, double xMin, double yMax, double yMin) override;
    void SaveView() override;
    void ScreenCentre(int16_t canvas, PixelPoint at) override;
    void RunMenu(const std::string& objectName) override;
    void ReturnPickedPoint(const std::string& form, double x, double y) override;
    bool OpenValueDialog(const ValueRequest& request) override;
    void FollowArcWithText(double radius) override;
    // Dimensions and frmAnalyse (analysis_window.cpp).
    bool DrawDimension(std::array<double, 7>& v, int16_t code, double& leaderThird) override;
    // Reads text[0] and overwrites text[1] and text[2].
    void FillAnalysis(std::array<std::string, 3>& text) override;
    void ShowAnalysis(const std::array<std::string, 3>& text, const std::string& layerLine) override;
    void CloseAnalyse() override;
    void SetAnalyseCaption(const std::string& caption) override;
    bool DragPreview(double x, double y) override;
    const ChainBuffer* MoveBuffer() override;
    const std::vector<int16_t>* MoveLayers() override;
    const ChainBuffer* MoveGathered() override;
    void CloseMoveFrame() override;
    void ApplyNestMove() override;

private:
    // Not owned: the window must outlive this host, and the reference cannot be bound to another
    // window later.
    ToldrawWindow& w_;
};

}  // namespace draw
