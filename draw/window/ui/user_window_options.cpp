/*
 * Carries the settings held in ToldrawState to the parts that work from copies of their own, and
 * sets pointers and plane options on the main window's widgets. The copies do not follow a changed
 * setting until ApplyUserOptions runs again. Layer automation has two separate routines, one for a
 * login and one for the settings dialog, which gets its actions as callbacks from
 * SettingsInputsOf. ApplyStartupSteps clears the chains before it sets font and pointers.
 */
#include "draw/window/ui/user_window_options.h"

#include "draw/geometry/chains/chain_assembly.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/window/ui/toldraw_window.h"
#include "platform/file_lookup.h"

#include <QAction>
#include <QRadioButton>

#include <string>

namespace draw {

namespace {

// The button-bar controls that take the user's pointer, by object name.
constexpr const char* BarControls[] = {"optXY",   "optUV",  "pnlPlot",  "chkAccelerate", "chkDrawMove",
                                       "ButtonBar", "IconPanel", "tb",    "tbShow",        "LayerBox",
                                       "pnlColour", "ColourBar", "pnlTool", "OldMouseBox",  "MouseBox",
                                       "MessageBox"};
// Control arrays: every member carries the array's name and its index.
constexpr const char* BarControlArrays[] = {"barBackPlot_", "barToggle_", "barSelect_", "tbButton_"};
constexpr const char* FunctionButtons = "tbFunctionButton_";

// Unsetting the cursor, rather than setting an arrow, lets the control take its parent's cursor
// again.
void SetPointer(QWidget* w, int pointer) {
    if (pointer == DefaultPointer) w->unsetCursor();
    else w->setCursor(PointerCursor(pointer));
}

void EnablePlaneOptions(QWidget& mainWindow, bool on) {
    for (const char* name : {"optXY", "optUV"})
        if (auto* option = mainWindow.findChild<QRadioButton*>(name)) option->setEnabled(on);
}

}  // namespace

QCursor PointerCursor(int pointer) {
    switch (pointer) {
    case CrossPointer: return QCursor(Qt::CrossCursor);
    case CustomPointer: return QCursor(Qt::PointingHandCursor);
    default: return QCursor(Qt::ArrowCursor);
    }
}

// Single controls are found by their exact name and array members by prefix, so barToggle_5
// matches barToggle_. Function buttons are left as they are unless asked for, even when the other
// controls go back to the default. A name that is not found is skipped.
void SetMainMousePointer(QWidget& mainWindow, int pointer, bool withFunctionButtons) {
    for (const char* name : BarControls)
        if (auto* control = mainWindow.findChild<QWidget*>(name)) SetPointer(control, pointer);
    for (QWidget* control : mainWindow.findChildren<QWidget*>()) {
        const QString name = control->objectName();
        bool member = withFunctionButtons && name.startsWith(FunctionButtons);
        for (const char* array : BarControlArrays) member = member || name.startsWith(array);
        if (member) SetPointer(control, pointer);
    }
}

// Here DefaultPointer sets an explicit arrow, whereas the bar controls have their cursor unset.
void ApplyCanvasPointer(ToldrawWindow& w) {
    if (CanvasWidget* canvas = w.DrawWindow()) canvas->setCursor(PointerCursor(w.State().Settings.MouseCursor));
}

void ApplyUserOptions(ToldrawWindow& w, bool newFolders) {
    ToldrawState& s = w.State();
    const DrawSettings& o = s.Settings;
    RenderSettings& r = w.TheRenderer().Settings;
    r.LineStyle = o.LineStyle ? -1 : 0;
    r.AllowTools = o.AllowTools ? -1 : 0;
    r.DrawDelay = static_cast<int32_t>(o.DrawDelay);
    w.Files().DXFPolyline = o.DXFPolyline;
    w.Files().GeometryFolder = s.GeometryFolder;
    MachiningSettings& m = w.TheMachining().Settings;
    m.GeometryFolder = s.GeometryFolder;
    m.ToolpathFolder = s.ToolpathFolder;
    m.FeedPoints = o.FeedPoints;
    m.AutoLayerSelection = o.AutoLayerSelection;
    if (newFolders) {
        // The file dialogs and the recent-file captions start from the new drawing folder.
        s.ImportFolder = platform::WithTrailingSeparator(s.GeometryFolder);
        s.RecentBaseFolder = s.ImportFolder;
        // The file commands' state gets both folders before ShowRecentFiles runs, so that the
        // captions are not built from the old ones.
        w.FileState().ImportFolder = s.ImportFolder;
        w.FileState().RecentBaseFolder = s.RecentBaseFolder;
        w.FileMenu().ShowRecentFiles();
    }
    if (QAction* lineStyle = w.Action("mnuWLineStyle")) lineStyle->setVisible(o.LineStyle);
    SetMainMousePointer(w, o.PointerFinger ? CustomPointer : DefaultPointer);
    ApplyCanvasPointer(w);
}

// Runs the whole automation, not just the locking. Called for the settings dialog's OK it would
// name and choose layers again in the middle of work, which is why that path uses
// ApplyLayerLocking.
void ApplyLoginLayers(ToldrawWindow& w) {
    const bool on = w.State().Settings.AutoLayerSelection;
    w.TheDrawing().AutoLayerSelection = on ? 1 : 0;
    w.Layers().ApplyAutoLayerSelection();
    EnablePlaneOptions(w, on);
}

void ApplyLayerLocking(ToldrawWindow& w) {
    const bool on = w.State().Settings.AutoLayerSelection;
    w.TheDrawing().AutoLayerSelection = on ? 1 : 0;
    w.Layers().LockAutomaticNames(on);
    EnablePlaneOptions(w, on);
}

// Both callbacks hold the window by reference, so the inputs must not outlive it.
SettingsInputs SettingsInputsOf(ToldrawWindow& w) {
    return {w, w.Ui(), w.State(),
            [&w](bool foldersWritten) {
                ApplyUserOptions(w, foldersWritten);
                ApplyLayerLocking(w);
            },
            [&w] { w.SwitchBarSide(); }};
}

void ApplyStartupSteps(ToldrawWindow& w) {
    // A run that ended without its shutdown leaves chain files behind; they would be cut as
    // chains of a drawing that is no longer there.
    KillChains(w.TheDrawing(), w.Chains());
    CheckChainsLeft(w.TheDrawing(), w.Chains());
    MakeScreenFont(w.TheRenderer(), w.TheDrawing().TextHeight, 0);
    // With the setting off, the bar controls keep the cursor they were made with.
    if (w.State().Settings.PointerFinger) SetMainMousePointer(w, CustomPointer, true);
    ApplyCanvasPointer(w);
}

}  // namespace draw
