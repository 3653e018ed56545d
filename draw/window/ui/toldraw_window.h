#pragma once
// What the hosts, palettes and larger dialogs of Toldraw's main window reach of it: the state
// it owns, its canvas, its menus and its prompt. They take this rather than the main window
// itself, so that the main window may include them and they never include it. A dialog that
// needs a few of these takes those alone, in an inputs struct (SettingsInputs, ScrollInputs,
// AnalysisInputs), so that its constructor says what it touches.
#include "draw/geometry/canvas/renderer.h"
#include "draw/geometry/canvas/view_commands.h"
#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/chains/group_to_chain.h"
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/file_commands.h"
#include "draw/geometry/files/file_state.h"
#include "draw/paths/machining.h"
#include "draw/window/commands/command_session.h"
#include "draw/window/companions.h"
#include "draw/window/layer_dialogs.h"
#include "draw/window/status_line.h"
#include "draw/window/toldraw_state.h"
#include "draw/window/ui/canvas_widget.h"
#include "platform/app_store.h"
#include "platform/ui/qt_ui_host.h"

#include <QMainWindow>

#include <string>

class QAction;
class QMenu;

namespace draw {

class BackplotWindows;
class JobWindowDialog;
class MoveByMouseWindow;
class ValueDialogs;

class ToldrawWindow : public QMainWindow {
public:
    using QMainWindow::QMainWindow;
    ~ToldrawWindow() override = default;

    virtual void SetPrompt(const std::string& text, bool speak = true) = 0;
    // The counters of the drawing as the menu rule takes them.
    virtual void UpdateGeometryMenus() = 0;
    virtual QAction* Action(const std::string& name) const = 0;
    virtual QMenu* Menu(const std::string& name) const = 0;
    virtual StatusLine& Status() = 0;
    virtual platform::QtUiHost& Ui() = 0;
    virtual CanvasWidget* DrawWindow() const = 0;

    virtual Drawing& TheDrawing() = 0;
    virtual Renderer& TheRenderer() = 0;
    virtual ViewCommands& View() = 0;
    virtual CommandSession& Session() = 0;
    virtual ChainState& Chains() = 0;
    virtual DrawingFiles& Files() = 0;
    virtual FileCommands& FileMenu() = 0;
    virtual FileMenuState& FileState() = 0;
    virtual ToldrawState& State() = 0;
    virtual platform::AppStore& Store() = 0;
    virtual Machining& TheMachining() = 0;
    virtual LayerDialogs& Layers() = 0;
    // The companion programs, started and raised for this window.
    virtual CompanionContext Companions() = 0;

    // The recent-file items of the File menu from the list the file commands keep.
    virtual void ShowRecentFiles(const FileMenuState& s) = 0;
    virtual void ShowRotationDialog() = 0;
    virtual void SetColourBar(Rgb colour) = 0;
    // The button bar's side switch: BarLeft inverted, stored for the user, the window rearranged.
    virtual void SwitchBarSide() = 0;
    // Group to Chain; with a nesting kerf every closed chain is also offset by it, and the
    // nest datum is taken from the chains unless datumFixed.
    virtual GroupToChainResult RunGroupToChain(double nestingKerf = 0, bool datumFixed = false) = 0;
    // A cutting dialog that hid itself for a point gets it, and shows again after 150 ms.
    virtual void ReturnPickedPoint(const std::string& form, double x, double y) = 0;

    // While a toolpath is shown, replays it onto the canvas drawn on (the printer while printing).
    virtual void ReplayShownToolpath() = 0;
    // The drawing routines' copy of the replay state (shown flag and extents, which the fits
    // and the redraws read) made equal to the machining side's, which owns it.
    virtual void SyncToolpathShown() = 0;
    // The backplot and the arranger windows, with frmAnalyse; the analysis log switched by Ctrl+O.
    virtual BackplotWindows* Backplots() const = 0;
    virtual bool AnalyseLogOn() const = 0;
    virtual JobWindowDialog& JobWindow() = 0;
    // By Mouse, Nest and the palette of the drag.
    virtual MoveByMouseWindow& Mover() = 0;
    // The value dialogs and prompts of the drawing commands.
    virtual ValueDialogs& ValueDialogsOf() = 0;
};

}  // namespace draw
