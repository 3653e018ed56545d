#include "draw/window/ui/window_hosts.h"

#include "draw/geometry/chains/chain_assembly.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/canvas/image_canvas.h"
#include "draw/geometry/curves.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/ui/toldraw_window.h"
#include "draw/window/ui/value_dialogs_window.h"
#include "platform/text8.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QPalette>

namespace draw {

void WindowHosts::RepaintCanvas(int) { w_.DrawWindow()->update(); }
void WindowHosts::SetHourglass(bool on) {
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}
bool WindowHosts::AutoFitTicked() {
    QAction* a = w_.Action("mnuWAutoFit");
    return a && a->isChecked();
}
void WindowHosts::ZoomFit() { w_.View().ZoomFit(); }
void WindowHosts::UpdateGeometryMenus() { w_.UpdateGeometryMenus(); }
void WindowHosts::EnableMenu(const std::string& name, bool enabled) {
    if (QAction* a = w_.Action(name)) a->setEnabled(enabled);
}
// The adders widen the fitted view as the drawing grows; the fit takes the canvas's size as
// it is now.
void WindowHosts::SetView(double xMax, double xMin, double yMax, double yMin) {
    r_.TakeCanvasSize();
    draw::SetView(r_, xMax, xMin, yMax, yMin);
}
void WindowHosts::RefreshView() {
    draw::RefreshView(r_);
    w_.DrawWindow()->update();
}
void WindowHosts::ShowStatus(const std::string& text) { w_.SetPrompt(text, true); }
void WindowHosts::ShowStatusQuiet(const std::string& text) { w_.SetPrompt(text, false); }
void WindowHosts::ErrorBeep() { w_.Status().ErrorBeep(); }
void WindowHosts::SystemBeep() { QApplication::beep(); }
// What the work drew is shown at the next pass, which the pace may hold back: a pass each
// time would repaint the whole canvas every few records.
void WindowHosts::YieldEvents() {
    w_.DrawWindow()->update();
    pump_.ProcessEvents();
}

void WindowHosts::EndChain() { draw::EndChain(w_.TheDrawing(), w_.Chains()); }
void WindowHosts::DropChainFiles(int16_t highestGroup) {
    draw::DropChainFiles(w_.TheDrawing(), w_.Chains(), highestGroup);
}

// The single-value prompt under the Curve item's own caption, proposing the steps a curve
// takes by default.
std::optional<double> WindowHosts::AskCurveSteps(const std::string& panelText) {
    QAction* curve = w_.Action("mnuLSpline");
    const std::string caption = curve ? platform::ToWindows1252(curve->text()) : Msg(ToldrawText::Curve);
    return w_.ValueDialogsOf().AskValue(caption, panelText, std::to_string(static_cast<int>(DefaultCurveStep)));
}

// Erasing paints the element in the background colour, and with it the axes and the grid
// dots it lay over. The pixels the erase changed are given what the bare background with its
// axes and grid shows there, so the axes stay whole until the next redraw as after it.
void WindowHosts::EraseCurrentElement(const ElementBuffer& e) {
    Renderer& r = w_.TheRenderer();
    ImageCanvas& canvas = w_.DrawWindow()->Canvas();
    if (r.Current() != &canvas || r.PrintingOn) {
        RenderingHost::EraseCurrentElement(e);
        return;
    }
    const QImage before = canvas.Image().copy();
    RenderingHost::EraseCurrentElement(e);
    QImage& after = canvas.Image();
    ImageCanvas bare(after.width(), after.height());
    bare.SetTwipsPerPixel(canvas.TwipsPerPixelX(), canvas.TwipsPerPixelY());
    bare.Clear(r.Colours.Background());
    // No window events meanwhile: a handler would draw into the scratch picture.
    Canvas*& current = r.Canvases[static_cast<size_t>(r.View.ViewIndex)];
    platform::EventPump* pump = r.Pump;
    current = &bare;
    r.Pump = nullptr;
    draw::DrawAxesGrid(r);
    r.Pump = pump;
    current = &canvas;
    canvas.SetPenMode(PenMode::NotXor);
    const QImage& marks = bare.Image();
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y)) after.setPixel(x, y, marks.pixel(x, y));
}

void WindowHosts::FocusCanvas() { w_.DrawWindow()->setFocus(); }
void WindowHosts::SetAutoFitEnabled(bool on) {
    if (QAction* a = w_.Action("mnuWAutoFit")) a->setEnabled(on);
}
void WindowHosts::SetAutoFitTicked(bool on) {
    if (QAction* a = w_.Action("mnuWAutoFit")) a->setChecked(on);
}
void WindowHosts::SetViewTicks(bool xy, bool iso) {
    if (QAction* a = w_.Action("mnuWXY")) a->setChecked(xy);
    if (QAction* a = w_.Action("mnuWISO")) a->setChecked(iso);
}
void WindowHosts::SetDimensionItemsVisible(bool on) {
    for (const char* n : {"mnuDPoints", "mnuDElement", "mnuDAngle"})
        if (QAction* a = w_.Action(n)) a->setVisible(on);
}
void WindowHosts::SetAxisTick(bool on) {
    if (QAction* a = w_.Action("mnuWAxis")) a->setChecked(on);
}
void WindowHosts::SetEndpointsTick(bool on) {
    if (QAction* a = w_.Action("mnuWEndpoints")) a->setChecked(on);
}
void WindowHosts::ReplayToolpath() { w_.ReplayShownToolpath(); }
void WindowHosts::SetPromptPanel(const std::string& text) { w_.SetPrompt(text, false); }
std::string WindowHosts::PromptPanel() { return w_.Status().PromptText; }
void WindowHosts::ShowRotationDialog() { w_.ShowRotationDialog(); }
void WindowHosts::Speak(const std::string& text) { w_.Status().Speak(text); }
void WindowHosts::SetMainWindowBackground(Rgb) {}
void WindowHosts::SetColourBar(Rgb colour) { w_.SetColourBar(colour); }

namespace {
Rgb Packed(const QColor& c) { return PackRgb(c.red(), c.green(), c.blue()); }
}  // namespace

// The system's colours are the desktop's palette, as the button bar and the fields show them.
Rgb WindowHosts::SystemWindowColour() { return Packed(w_.palette().color(QPalette::Base)); }
Rgb WindowHosts::ButtonFaceColour() {
    const QWidget* bar = w_.findChild<QWidget*>("ButtonBar");
    return Packed((bar ? bar->palette() : w_.palette()).color(QPalette::Button));
}

Rgb WindowMachiningHost::ColourOf(int16_t code) {
    return r_.Resolver.Resolve(code, r_.Colours, r_.D.CurrentColour, r_.Settings.ColourFudge);
}

void WindowMachiningHost::DrawMove(double x1, double y1, double x2, double y2, int16_t colour, bool dotted) {
    Canvas* c = r_.Current();
    if (!c) return;
    c->SetPenMode(PenMode::Copy);
    const DrawStyle before = r_.CanvasDrawStyle;
    r_.CanvasDrawStyle = dotted ? DrawStyle::Dot : DrawStyle::Solid;
    Rgb rgb = ColourOf(colour);
    draw::DrawLine(r_, x1, y1, x2, y2, 0, 0, rgb);
    r_.CanvasDrawStyle = before;
    c->SetDrawStyle(before);
    w_.DrawWindow()->update();
}

void WindowMachiningHost::DrawArc(double cx, double cy, double startAngle, double endAngle, double signedRadius,
                                  int16_t colour) {
    Canvas* c = r_.Current();
    if (!c) return;
    c->SetPenMode(PenMode::Copy);
    Rgb rgb = ColourOf(colour);
    draw::DrawArc(r_, cx, cy, 0, startAngle, endAngle, signedRadius, rgb);
    w_.DrawWindow()->update();
}

void WindowMachiningHost::DrawPointMarker(double x, double y, int16_t colour) {
    Rgb rgb = ColourOf(colour);
    draw::DrawPointMarker(r_, x, y, 0, rgb);
    w_.DrawWindow()->update();
}

int WindowMachiningHost::PendingKey() { return w_.Chains().ButtonSignal == 2 ? 2 : 0; }
void WindowMachiningHost::ClearPendingKey() {
    if (w_.Chains().ButtonSignal == 2) w_.Chains().ButtonSignal = 0;
}
void WindowMachiningHost::SetCopyPen() {
    if (Canvas* c = r_.Current()) c->SetPenMode(PenMode::Copy);
}
void WindowMachiningHost::SetNotXorPen() {
    if (Canvas* c = r_.Current()) c->SetPenMode(PenMode::NotXor);
}
void WindowMachiningHost::FocusCanvas() { w_.DrawWindow()->setFocus(); }
void WindowMachiningHost::EnableAnalyseMenus(bool on) {
    for (const char* name : {"mnuDAnalyse", "mnuDDistance"})
        if (QAction* a = w_.Action(name)) a->setEnabled(on);
    // The menus follow the shown toolpath: the machining side calls this wherever it shows
    // or drops one (a composition drops it without the window hearing otherwise).
    w_.SyncToolpathShown();
}

}  // namespace draw
