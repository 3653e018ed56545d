#pragma once
// frmMain: Toldraw's main window around the drawing canvas. Thin: the state, the start-up,
// the shutdown and the menu rules are headless; this window shows them.
#include "draw/geometry/canvas/colour_commands.h"
#include "draw/geometry/canvas/renderer.h"
#include "draw/geometry/canvas/view_commands.h"
#include "draw/geometry/element_table.h"
#include "draw/window/menu_state.h"
#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/chains/group_to_chain.h"
#include "draw/window/commands/command_session.h"
#include "draw/window/companion_launcher.h"
#include "draw/window/companions.h"
#include "draw/window/layer_dialogs.h"
#include "draw/window/machining_buttons.h"
#include "draw/paths/machining_services.h"
#include "draw/paths/machining.h"
#include "draw/window/commands/keyboard.h"
#include "draw/window/ui/canvas_widget.h"
#include "draw/window/ui/command_host.h"
#include "draw/window/ui/file_host.h"
#include "draw/window/ui/toldraw_window.h"
#include "draw/window/ui/window_hosts.h"
#include "draw/window/ui/window_job_host.h"
#include "draw/window/paced_pump.h"
#include "draw/window/status_line.h"
#include "draw/window/toldraw_shutdown.h"
#include "draw/window/toldraw_state.h"
#include "platform/event_pump.h"
#include "platform/launcher.h"
#include "platform/ui/qt_ui_host.h"
#include "platform/voice.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QWidget;

namespace draw {

class ColourWindow;
class CuttingDialogs;
class MoveByMouseWindow;
class ValueDialogs;
class JobWindowDialog;
class LayerWindow;
class MachiningSide;
class BackplotWindows;

// Which machining windows the machining side wired in offers; the buttons and menus of the
// others stay disabled.
struct MachiningAvailability {
    bool Profile = false, Hole = false, Backplot = false;
    bool Arranger = false, AutoLayout = false, PlateDatabase = false;
};

class MainWindow : public ToldrawWindow {
    Q_OBJECT
public:
    MainWindow(ToldrawState& state, platform::AppStore& store, platform::Launcher& launcher, QWidget* parent = nullptr);
    ~MainWindow() override;

    // After the start-up: captions, menus, colours, placement and enabling from the state.
    void ApplyStartupState();
    void UpdateGeometryMenus(const MenuCounters& counters);
    void SetPrompt(const std::string& text, bool speak = true) override;

    QAction* Action(const std::string& name) const override;
    QMenu* Menu(const std::string& name) const override;
    StatusLine& Status() override { return status_; }
    platform::QtUiHost& Ui() override { return ui_; }

    // The drawing's unsaved-changes test and its Save As, provided by the drawing files.
    std::function<bool()> isModified;
    std::function<void()> saveAs;
    // Set once the shutdown has run, so a second close request does not repeat it.
    bool ShutdownDone() const { return shutdownDone_; }

    Drawing& TheDrawing() override { return drawing_; }
    Renderer& TheRenderer() override { return renderer_; }
    ViewCommands& View() override { return view_; }
    const ViewCommandState& ViewState() const { return viewState_; }
    CommandSession& Session() override { return session_; }
    ChainState& Chains() override { return chains_; }
    DrawingFiles& Files() override { return files_; }
    FileCommands& FileMenu() override { return fileCommands_; }
    // Opens the drawing named on the command line, once the window is up.
    void OpenPendingDrawing();
    CanvasWidget* DrawWindow() const override { return drawWindow_; }
    // The counters of the drawing as the menu rule takes them.
    void UpdateGeometryMenus() override;
    // The recent-file items of the File menu from the list the file commands keep.
    void ShowRecentFiles(const FileMenuState& s) override;
    void ShowRotationDialog() override;
    void SetColourBar(Rgb colour) override;
    // frmLayer and frmColour, modal; the layer dialog does nothing while the canvas is busy.
    void ShowLayerDialog();
    void ShowColourDialog();
    LayerDialogs& Layers() override { return *layers_; }

    // A message from another copy or a companion ("raise|...", "close", "LoadShape|...").
    void HandleInstanceMessage(const QString& message);

    // The machining side the buttons call; selectForm makes frmBurn (true) or frmHole the
    // dialog in use. Null services disable every machining button.
    void UseMachiningServices(MachiningServices* services, MachiningAvailability available,
                              std::function<void(bool profile)> selectForm);
    Machining& TheMachining() override { return machining_; }
    // A cutting dialog that hid itself for a point gets it, and shows again after 150 ms.
    void ReturnPickedPoint(const std::string& form, double x, double y) override;
    WindowJobHost& Jobs() { return jobHost_; }
    // The backplot and the arranger windows.
    BackplotWindows* Replays() const { return backplotWindows_; }
    JobWindowDialog& JobWindow() override;
    FileMenuState& FileState() override { return fileState_; }
    ToldrawState& State() override { return state_; }
    platform::AppStore& Store() override { return store_; }
    const BottomPanels& Panels() const { return panels_; }
    CompanionContext Companions() override;
    LauncherCompanions& CompanionLauncher() { return companions_; }
    // The value dialogs and prompts of the drawing commands.
    ValueDialogs& ValueDialogsOf() override { return *valueDialogs_; }
    // The button bar's side switch: BarLeft inverted, stored for the user, the window rearranged.
    void SwitchBarSide() override;
    // While a toolpath is shown, replays it onto the canvas drawn on (the printer while printing).
    void ReplayShownToolpath() override;
    // The drawing routines' copy of the replay state (shown flag and extents, which the fits
    // and the redraws read) made equal to the machining side's, which owns it.
    void SyncToolpathShown() override;
    // The backplot's windows, with frmAnalyse; the analysis log switched by Ctrl+O.
    BackplotWindows* Backplots() const override { return backplotWindows_; }
    bool AnalyseLogOn() const override { return analyseLogOn_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildPanels();
    void BuildButtonBars();
    void ArrangeMainWindow();
    void ApplyPlacement();
    void OnMenuTitle(QMenu* menu);
    WindowPlacement CurrentPlacement() const;

    ToldrawState& state_;
    platform::AppStore& store_;
    platform::Launcher& launcher_;
    platform::QtUiHost ui_;
    platform::QtEventPump pump_;
    // Group to Chain paces the passes of the prompts and chain files it shows and writes.
    PacedPump pacedPump_{pump_};
    StatusLine status_;
    std::unique_ptr<platform::Voice> voice_;

    void WireViewMenus();
    void WireCommands();
    void BeforeCanvasEvent();
    void RunKeyAction(KeyAction action);
    void SaveNativeDrawing();
    void SaveCanvasPicture();
    void SwitchAnalyseLog();
    bool analyseLogOn_ = false;
    bool NamesNativeDrawing(const std::string& path);
    // Ctrl+S may then replace the drawing's file without asking: only a whole native drawing
    // that was just opened from or saved to that file.
    void NoteNativeDocument(bool openedOrSaved);

    Drawing drawing_;
    Renderer renderer_{drawing_};
    std::unique_ptr<WindowHosts> hosts_ = std::make_unique<WindowHosts>(renderer_, *this, pacedPump_);
    ViewCommandState viewState_;
    ViewCommands view_{renderer_, viewState_, *hosts_};
    CanvasTextMetrics metrics_{renderer_};
    ChainState chains_;
    // The chain runs' waits for a pick sleep until the user acts.
    platform::IdleWaitPump chainPump_{pacedPump_, chains_.Cursor.ChainWaiting, 50};
    WindowCommandHost commandHost_{drawing_, chains_, *this};
    CommandSession session_{drawing_, &commandHost_, &chains_};
    DrawingFiles files_;
    FileMenuState fileState_;
    WindowFileHost fileHost_{*this};
    FileCommands fileCommands_{drawing_, files_, fileState_, state_.Ini, fileHost_};
    WindowChainNumbers chainNumbers_{drawing_, chains_};
    ChainBlockSink chainBlocks_{files_, chainNumbers_};
    void WireFileMenu();
    void WireReasons();
    void RunNest();

public:
    // Group to Chain; with a nesting kerf every closed chain is also offset by it, and the
    // nest datum is taken from the chains unless datumFixed.
    GroupToChainResult RunGroupToChain(double nestingKerf = 0, bool datumFixed = false) override;
    // By Mouse, Nest and the palette of the drag.
    MoveByMouseWindow& Mover() override { return *mover_; }

private:

    void WireButtons();
    void EnableMachiningButtons();
    void BottomButtonClick(int index);
    void FunctionButtonClick(int index);
    void ShowPanels(const PanelLook& look);
    void WidenFor(QWidget* row);
    void SlideIn(QWidget* row);
    void KeepOnScreen();
    void RunAutoLayout();
    void RunBackplotButton();
    void WireMachiningSide();
    void RunCalculateArea();
    void AfterMachiningDialog();

    Machining machining_{drawing_, chains_};
    WindowMachiningHost machiningHost_{renderer_, *this};
    WindowJobHost jobHost_{*this};
    std::unique_ptr<JobWindowDialog> jobWindow_;
    std::unique_ptr<CuttingDialogs> cuttingDialogs_;
    std::unique_ptr<MachiningSide> machiningSide_;
    std::unique_ptr<ValueDialogs> valueDialogs_;
    void WireValueDialogs();
    MoveByMouseWindow* mover_ = nullptr;  // owned as a child
    BackplotWindows* backplotWindows_ = nullptr;  // owned as a child
    LauncherCompanions companions_{launcher_};
    MachiningServices* services_ = nullptr;
    MachiningAvailability available_;
    std::function<void(bool)> selectForm_;
    BottomPanels panels_;
    bool smoothScroll_ = false;
    QWidget* tbShow_ = nullptr;
    QWidget* tbFunction_ = nullptr;

    class LayerHost;
    void WireLayers();
    std::unique_ptr<LayerHost> layerHost_;
    std::unique_ptr<LayerDialogs> layers_;
    std::unique_ptr<LayerWindow> layerWindow_;
    std::unique_ptr<ColourWindow> colourWindow_;
    QPushButton* layerBox_ = nullptr;
    QPushButton* pnlColour_ = nullptr;
    QRadioButton* optXY_ = nullptr;
    QRadioButton* optUV_ = nullptr;

    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
    CanvasWidget* drawWindow_ = nullptr;
    QWidget* buttonBar_ = nullptr;
    QWidget* bottom_ = nullptr;
    QPushButton* colourBar_ = nullptr;
    QLabel* messageBox_ = nullptr;
    QLabel* mouseBox_ = nullptr;
    QTimer timerRedraw_;
    QTimer timer3_;
    int lastBarButton_ = 0;
    bool placementGuard_ = false;
    bool minimised_ = false;
    bool shutdownDone_ = false;
};

}  // namespace draw
