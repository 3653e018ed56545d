#include "draw/window/ui/window_hosts.h"

#include "draw/geometry/chains/chain_assembly.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/window/ui/main_window.h"
#include "platform/text8.h"

#include <QAction>
#include <QApplication>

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
void WindowHosts::RefreshView() {
    draw::RefreshView(r_);
    w_.DrawWindow()->update();
}
void WindowHosts::ShowStatus(const std::string& text) { w_.SetPrompt(text, true); }
void WindowHosts::ShowStatusQuiet(const std::string& text) { w_.SetPrompt(text, false); }
void WindowHosts::ErrorBeep() { w_.Status().ErrorBeep(); }
void WindowHosts::SystemBeep() { QApplication::beep(); }
void WindowHosts::YieldEvents() {
    w_.DrawWindow()->update();
    QApplication::processEvents();
}

void WindowHosts::EndChain() { draw::EndChain(w_.TheDrawing(), w_.Chains()); }
void WindowHosts::DropChainFiles(int16_t highestGroup) {
    draw::DropChainFiles(w_.TheDrawing(), w_.Chains(), highestGroup);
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
void WindowHosts::SetPromptPanel(const std::string& text) { w_.SetPrompt(text, false); }
std::string WindowHosts::PromptPanel() { return w_.Status().PromptText; }
void WindowHosts::ShowRotationDialog() { w_.ShowRotationDialog(); }
void WindowHosts::Speak(const std::string& text) { w_.Status().Speak(text); }
void WindowHosts::SetMainWindowBackground(Rgb) {}
void WindowHosts::SetColourBar(Rgb colour) { w_.SetColourBar(colour); }

}  // namespace draw
