/*
 * Carries out what the drawing commands ask for through the main window's renderer, canvas, menus
 * and dialogs. Strokes go to the canvas image and appear with the following update(). The
 * crosshair and rubber window use an inverting pen, so the same call made twice restores the
 * picture, and that pen mode stays set after they return. Analysis calls go to the window that
 * BackplotWindows holds, which the replay uses too.
 */
#include "draw/window/ui/command_host.h"

#include "draw/geometry/canvas/renderer.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/ui/analysis_window.h"
#include "draw/window/ui/backplot_window.h"
#include "draw/window/ui/move_palette.h"
#include "draw/window/ui/offset_window.h"
#include "draw/window/ui/toldraw_window.h"
#include "draw/window/ui/user_window_options.h"
#include "draw/window/ui/value_dialogs_window.h"
#include "draw/window/values/value_frame.h"
#include "platform/text8.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>

namespace draw {

PointerView WindowCommandHost::ViewOf(int16_t canvas) {
    Renderer& r = w_.TheRenderer();
    PointerView v;
    // An index outside 0 to CanvasCount - 1 falls back to canvas 0. The test comes before the
    // cast, as a negative index would turn into a huge size_t.
    const auto& cv = r.View.Canvases[static_cast<size_t>(canvas >= 0 && canvas < CanvasCount ? canvas : 0)];
    v.ViewScale = cv.ViewScale;
    v.ViewOffsetX = cv.ViewOffsetX;
    v.ViewOffsetY = cv.ViewOffsetY;
    v.YSign = r.View.YSign;
    v.CanvasWidth = w_.DrawWindow()->width();
    v.CanvasHeight = w_.DrawWindow()->height();
    return v;
}

void WindowCommandHost::FocusDrawWindow() { w_.DrawWindow()->setFocus(); }
void WindowCommandHost::RestoreCanvasPointer(bool) { ApplyCanvasPointer(w_); }
void WindowCommandHost::ShowPopUpMenu() {
    // exec() returns only when the menu closes, so the calling command waits here.
    if (QMenu* m = w_.Menu("mnuPopUp")) m->exec(QCursor::pos());
}
void WindowCommandHost::SetPromptPanel(const std::string& text) { w_.SetPrompt(text, false); }
void WindowCommandHost::SetReadout(int16_t, const std::string& text) {
    // The label is found by its object name, so renaming it would silently stop the read-out. The
    // text is Windows-1252 and must be converted for Qt.
    if (auto* box = w_.findChild<QLabel*>("MouseBox")) box->setText(platform::FromWindows1252(text));
}
// Mouse and key handlers can run inside this call, so a command must expect shared state to have
// changed when it returns.
void WindowCommandHost::LetEventsRun() { QApplication::processEvents(); }

void WindowCommandHost::DrawCrosshair(int16_t, PixelPoint at) {
    Canvas& c = w_.DrawWindow()->Canvas();
    // To move the cross, the caller draws it again at the old point, which restores the pixels,
    // and then at the new one. A repaint of the image in between would leave a stray cross.
    c.SetPenMode(PenMode::NotXor);
    c.Line(0, at.Y, c.ScaleWidth(), at.Y, Black);
    c.Line(at.X, 0, at.X, c.ScaleHeight(), Black);
    w_.DrawWindow()->update();
}

void WindowCommandHost::DrawRubberWindow(int16_t, PixelPoint from, PixelPoint to) {
    Canvas& c = w_.DrawWindow()->Canvas();
    c.SetPenMode(PenMode::NotXor);
    c.Box(from.X, from.Y, to.X, to.Y, Black, false);
    w_.DrawWindow()->update();
}

void WindowCommandHost::RefreshCanvas(int16_t) { w_.DrawWindow()->update(); }
void WindowCommandHost::SetCopyPen(bool copy) {
    // Ordinary drawing needs the copy pen back after a crosshair or rubber window, since both
    // leave NotXor set.
    w_.DrawWindow()->Canvas().SetPenMode(copy ? PenMode::Copy : PenMode::NotXor);
}

// The maximum comes before the minimum on both axes, as SetView takes them; all four are doubles,
// so a swap would compile unnoticed.
void WindowCommandHost::ZoomToWindow(double xMax, double xMin, double yMax, double yMin) {
    Renderer& r = w_.TheRenderer();
    r.ZoomWindowState = 0;
    r.TakeCanvasSize();
    SetView(r, xMax, xMin, yMax, yMin);
    RefreshView(r);
    w_.DrawWindow()->update();
}

// The qualifier is needed: a plain SaveView would find this member, which takes no argument.
void WindowCommandHost::SaveView() { draw::SaveView(w_.TheRenderer()); }
void WindowCommandHost::ScreenCentre(int16_t, PixelPoint at) {
    w_.TheRenderer().ZoomWindowState = 10;
    w_.View().ScreenCentreAt(at.X, at.Y);
    w_.DrawWindow()->update();
}
void WindowCommandHost::RunMenu(const std::string& objectName) {
    if (QAction* a = w_.Action(objectName)) a->trigger();
}

bool WindowCommandHost::OpenValueDialog(const ValueRequest& request) {
    // Offset Chain asks its side and corners too: frmOffset in place of the two-value prompt.
    if (request.Kind == ValueRequest::Dialog::Double && request.State == OffsetChainValues &&
        w_.TheDrawing().Command.CommandCode == CmdOffsetChain)
        return ShowOffsetDialog(w_);
    return w_.ValueDialogsOf().Open(request);
}
void WindowCommandHost::FollowArcWithText(double radius) { w_.ValueDialogsOf().FollowArcWithText(radius); }

bool WindowCommandHost::DragPreview(double x, double y) { return w_.Mover().DragPreview(x, y); }
const ChainBuffer* WindowCommandHost::MoveBuffer() { return w_.Mover().Buffer(); }
const std::vector<int16_t>* WindowCommandHost::MoveLayers() { return w_.Mover().Layers(); }
const ChainBuffer* WindowCommandHost::MoveGathered() { return w_.Mover().Gathered(); }
void WindowCommandHost::CloseMoveFrame() { w_.Mover().ClosePalette(); }
void WindowCommandHost::ApplyNestMove() { w_.Mover().ApplyNestMove(); }

void WindowCommandHost::ReturnPickedPoint(const std::string& form, double x, double y) {
    w_.ReturnPickedPoint(form, x, y);
}

// The commands' side of dimensions and analysis in the main window.

bool WindowCommandHost::DrawDimension(std::array<double, 7>& v, int16_t code, double& leaderThird) {
    Renderer& r = w_.TheRenderer();
    // Cleared first so that the final test sees this call's outcome and not a 1 left by an earlier
    // dimension.
    r.DimensionPlaced = 0;
    // Drawn as a redraw would draw it: never in the background colour.
    ShownColour(r, code);
    // The values are counted from 1: v[0] is not passed on.
    draw::DrawDimension(r, v[1], v[2], v[3], v[4], v[5], v[6], code);
    leaderThird = r.LeaderThirdValue;
    w_.DrawWindow()->update();
    return r.DimensionPlaced == 1;
}

void WindowCommandHost::FillAnalysis(std::array<std::string, 3>& text) {
    ValueSession& v = w_.ValueDialogsOf().Values();
    v.ToolpathShown = w_.TheMachining().State.ToolpathShown;
    FillEntryValues(v);
    // Slot 0 travels the other way from slots 1 and 2: the caller's text goes into the session,
    // after the fill so that the fill cannot replace it, while the other two come out.
    v.AnalyseText[0] = text[0];
    text[1] = v.AnalyseText[1];
    text[2] = v.AnalyseText[2];
}

void WindowCommandHost::ShowAnalysis(const std::array<std::string, 3>& text, const std::string& layerLine) {
    if (BackplotWindows* b = w_.Backplots()) b->Analysis().Show(text, layerLine);
}

void WindowCommandHost::CloseAnalyse() {
    BackplotWindows* b = w_.Backplots();
    // Closed through BackplotWindows, and only if shown, so a call with no analysis open does
    // nothing.
    if (b && b->Analysis().Shown()) b->CloseAnalyse();
}

void WindowCommandHost::SetAnalyseCaption(const std::string& caption) {
    if (BackplotWindows* b = w_.Backplots()) b->Analysis().setWindowTitle(platform::FromWindows1252(caption));
}

}  // namespace draw
