/*
 * Implements the main window, which joins menus, button rows and canvas to separate drawing,
 * chain, file, machining and renderer objects. The constructor builds the widgets and then wires
 * them; ApplyStartupState must follow, because it copies the loaded settings into those objects.
 * Menu actions, bar buttons, keys and messages from another instance then run commands on that
 * shared state, and those that change the drawing mostly end by refreshing the menus and
 * repainting the canvas. A renderer BusyFlag of -1 turns some commands away, while placementGuard_
 * and minimised_ hold back the delayed redraw that follows a resize.
 */
#include "draw/window/ui/main_window.h"
#include "draw/window/ui/about_window.h"
#include "draw/window/ui/login_window.h"
#include "draw/window/ui/move_palette.h"
#include "draw/window/ui/user_window_options.h"

#include "draw/geometry/toldraw_messages.h"
#include "draw/geometry/chains/chain_assembly.h"
#include "draw/geometry/chains/group_to_chain.h"
#include "draw/geometry/files/geometry_file.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/commands/drag_preview.h"
#include "draw/paths/cutting/cutting_dialogs.h"
#include "draw/paths/cutting/machining_side.h"
#include "draw/paths/fill/fill.h"
#include "draw/paths/offset/offset_engine.h"
#include "draw/paths/ui/cutting_dialog_windows.h"
#include "draw/window/jobs/job_window_dialog.h"
#include "draw/window/ui/backplot_window.h"
#include "draw/window/ui/duplicate_window.h"
#include "draw/window/ui/layer_windows.h"
#include "draw/window/ui/rotation_window.h"
#include "draw/window/ui/transform_windows.h"
#include "draw/window/ui/twips.h"
#include "draw/window/ui/value_dialogs_window.h"
#include "platform/file_lookup.h"
#include "platform/fnlib.h"
#include "platform/instance.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace draw {

using platform::FromWindows1252;

namespace {
constexpr int FirstStartScreenPercent = 80;
// Group to Chain and the machining buttons' work let events run (and the window repaint) at
// most this often, in seconds.
constexpr double EventPaceSeconds = 0.05;
// The clock is made at the first call and lasts until the program ends, so its address can be
// handed to any PacedPump::Held.
const platform::SteadyClock& PaceClock() {
    static const platform::SteadyClock clock;
    return clock;
}

// Red sits in the lowest byte, the reverse of the usual #rrggbb reading: 0xFF8000 has low byte 0,
// middle byte 128 and high byte 255, so it gives red 0, green 128, blue 255.
QColor FromRgb(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
}  // namespace

// What the layer dialog and the colour selector change on the main window.
class MainWindow::LayerHost : public LayerDialogHost {
public:
    explicit LayerHost(MainWindow& w) : w_(w) {}
    void SetLayerBoxCaption(const std::string& caption) override {
        if (w_.layerBox_) w_.layerBox_->setText(FromWindows1252(caption));
    }
    void SetColourBar(int16_t colour) override { w_.SetColourBar(PaletteColour(colour)); }
    void SelectPlaneOption(bool inside) override {
        // setChecked() does not emit clicked(), the signal WireLayers listens to, so moving the
        // option from here does not call PlaneOption and start the layer change over again.
        if (QRadioButton* option = inside ? w_.optUV_ : w_.optXY_) option->setChecked(true);
    }
    // The order matters: the canvas is selected before its size is taken, and the toolpath is
    // replayed after the drawing and the grid so that it lies on top of them.
    void RedrawDrawing() override {
        Renderer& r = w_.renderer_;
        r.View.ViewIndex = DrawingCanvas;
        r.TakeCanvasSize();
        RedrawAll(r);
        DrawAxesGrid(r);
        w_.ReplayShownToolpath();
        w_.drawWindow_->update();
    }
    void ShowColourDialog() override { w_.ShowColourDialog(); }
    void FocusCanvas() override { w_.drawWindow_->setFocus(); }

private:
    // The window owns this host through layerHost_, so the reference stays good for the host's
    // life. Being a nested class, it may use the window's private members.
    MainWindow& w_;
};

// The panels must be built before the renderer and the wiring steps, which use widgets such as
// drawWindow_ and the named actions. Settings are not applied here; that waits for
// ApplyStartupState.
MainWindow::MainWindow(ToldrawState& state, platform::AppStore& store, platform::Launcher& launcher, QWidget* parent)
    : ToldrawWindow(parent), state_(state), store_(store), launcher_(launcher), ui_(this), status_(ui_, pacedPump_) {
    setObjectName("frmMain");
    // The sink is set before the panels are built, so a status text can arrive while there is no
    // message box yet; it is then dropped.
    ui_.SetStatusSink([this](const std::string& t) {
        if (messageBox_) messageBox_->setText(FromWindows1252(t));
    });
    BuildMenus();
    BuildPanels();
    // The drawing and the renderer get plain pointers to objects this window holds. If one of
    // those is ever replaced, its pointer here has to be set again.
    drawing_.Host = hosts_.get();
    drawing_.Metrics = &metrics_;
    drawing_.Ui = &ui_;
    renderer_.Canvases[DrawingCanvas] = &drawWindow_->Canvas();
    renderer_.Pump = &pump_;
    viewState_.Store = &store_;
    WireViewMenus();
    WireCommands();
    WireFileMenu();
    WireButtons();
    WireReasons();
    WireDuplicateRemoval(*this);
    WireTransformDialogs(*this);
    WireLayers();
    WireMachiningSide();
    WireValueDialogs();
    // A child, so that a test can wait for a pending redraw by the timer's name.
    timerRedraw_.setParent(this);
    timerRedraw_.setObjectName("TimerRedraw");
    timerRedraw_.setSingleShot(true);
    timerRedraw_.setInterval(50);
    connect(&timerRedraw_, &QTimer::timeout, this, [this] { view_.ResizeRedraw(); drawWindow_->update(); });
    // The canvas can change size while the window does not, for instance when a button row is
    // shown, so it starts the same timer as resizeEvent. Starting a running timer begins its 50 ms
    // anew: resizes at 0, 30 and 60 ms give one redraw at about 110 ms.
    drawWindow_->onResized = [this] { if (!placementGuard_ && !minimised_) timerRedraw_.start(); };
    // A twip is 1/1440 inch, so at 96 dots per inch (15 twips a pixel) this is 616 by 454 pixels.
    // ApplyPlacement may replace the size later.
    resize(TwipsToPixels(9240, this), TwipsToPixels(6810, this));
}

MainWindow::~MainWindow() = default;

// Looks among the actions first and then among the menus, whose own title action is returned, so a
// submenu can be shown or hidden by name like an item. An unknown name gives null; callers that
// use the result unchecked must pass a name that was built.
QAction* MainWindow::Action(const std::string& name) const {
    auto it = actions_.find(name);
    if (it != actions_.end()) return it->second;
    auto m = menus_.find(name);
    return m == menus_.end() ? nullptr : m->second->menuAction();
}

QMenu* MainWindow::Menu(const std::string& name) const {
    auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

// Hands the settings read at start to each part that keeps its own values. A later change to
// state_.Settings therefore does not reach the renderer, chains, files or machining side until it
// is set there as well.
void MainWindow::ApplyStartupState() {
    const auto& s = state_.Settings;
    setWindowTitle(FromWindows1252(state_.Caption));
    if (s.Voice) voice_ = platform::CreateSystemVoice();
    status_.SetVoice(voice_.get());
    status_.SetErrorSoundType(s.ErrorSoundType);

    // The renderer takes the settings the start-up read.
    auto& rs = renderer_.Settings;
    // The renderer's switches are numbers, -1 for on and 0 for off. Keep to exactly these values:
    // tests such as BusyFlag == -1 in this window show that on is not just any nonzero number.
    rs.BigScreen = s.BigScreen ? -1 : 0;
    rs.ArcDrawStep = s.ArcDrawStep;
    rs.LineStyle = s.LineStyle ? -1 : 0;
    rs.ColourFudge = s.ColourFudge;
    rs.ShowOutline = s.ShowOutline ? -1 : 0;
    rs.OpenTool = s.OpenTool ? -1 : 0;
    rs.FontName = s.FontName;
    rs.GravityField = s.GravityField;
    rs.AxesVisible = s.AxesDisplay ? -1 : 0;
    rs.AxesDotted = s.AxesDotted ? -1 : 0;
    rs.Aspect = s.Aspect;
    rs.GridSpacing = static_cast<float>(s.Grid);
    rs.MaximumChains = static_cast<int16_t>(s.MaximumChains);
    rs.AllowTools = s.AllowTools ? -1 : 0;
    rs.DrawDelay = static_cast<int32_t>(s.DrawDelay);
    renderer_.View.DefaultScale = s.DefaultScale;
    renderer_.View.Canvases[DrawingCanvas].ViewScale = static_cast<float>(s.DefaultScale);
    // Dividing by the scale makes the pick radius shrink as the view grows: a gravity field of 8
    // gives 4 at scale 2 and 2 at scale 4. The default scale must not be zero.
    renderer_.View.Canvases[DrawingCanvas].PickRadius = static_cast<float>(s.GravityField / s.DefaultScale);
    renderer_.ScreenFont.Face = s.FontName;
    renderer_.PrinterFont.Face = s.FontName;
    LoadNamedColours(renderer_.Colours, store_);
    drawing_.MaximumRad = s.MaximumRad;
    // A session starts copying: the first transform keeps the original where it was.
    drawing_.CopyMode = -1;
    if (auto* copy = findChild<QPushButton*>(QStringLiteral("barToggle_%1").arg(CopyToggleTag))) copy->setChecked(true);
    drawing_.GeometricEpsilon = s.GeometricEpsilon;
    drawing_.DimPlaces = static_cast<int16_t>(s.DimPlaces);
    drawing_.ScaleDimensions = static_cast<int16_t>(s.ScaleDimensions);
    drawing_.CurrentLayer = static_cast<int16_t>(s.CurrentLayer);
    drawing_.CurrentColour = static_cast<int16_t>(s.CurrentColour);
    // Ten layers have a stored name and colour, so the layer table and both settings lists need at
    // least ten entries.
    for (int i = 0; i < 10; ++i) {
        drawing_.Layers[static_cast<size_t>(i)].Name = s.LayerNames[static_cast<size_t>(i)];
        drawing_.Layers[static_cast<size_t>(i)].Colour = static_cast<int16_t>(s.LayerColours[static_cast<size_t>(i)]);
    }
    // The internal layer's flags are fixed here and do not come from the settings.
    drawing_.Layers[InternalLayer].Visible = -1;
    drawing_.Layers[InternalLayer].Used = -1;
    drawing_.VoiceOn = s.Voice ? -1 : 0;
    drawing_.Speech = voice_.get();
    SetColourBar(PaletteColour(static_cast<int>(s.CurrentColour)));
    // The layer dialog takes the names and colours read, then the automatic layers.
    drawing_.AutoLayerSelection = s.AutoLayerSelection ? 1 : 0;
    layers_->Load();
    layers_->ApplyAutoLayerSelection();
    optXY_->setEnabled(s.AutoLayerSelection);
    optUV_->setEnabled(s.AutoLayerSelection);

    chains_.ChainingTolerance = s.ChainingTolerance;
    chains_.MaximumChains = static_cast<int16_t>(s.MaximumChains);
    chains_.WorkFolder = ChainWorkFolder(state_);
    chains_.Pump = &chainPump_;
    chains_.ResetTable();
    files_.WorkFolder = ChainWorkFolder(state_);
    files_.ProgramFolder = state_.ProgramFolder;
    files_.GeometryFolder = state_.GeometryFolder;
    files_.TitlePrefix = state_.TitlePrefix;
    files_.AnnotateHeights = static_cast<int16_t>(s.AnnotateHeights);
    files_.MaximumChains = static_cast<int16_t>(s.MaximumChains);
    files_.DXFPolyline = s.DXFPolyline;
    files_.DXFText = s.DXFText;
    files_.FlatDXF = s.FlatDXF;
    auto& ms = machining_.Settings;
    ms.WorkFolder = ChainWorkFolder(state_);
    ms.GeometryFolder = state_.GeometryFolder;
    ms.ToolpathFolder = state_.ToolpathFolder;
    ms.ChainingTolerance = s.ChainingTolerance;
    ms.GeometricEpsilon = s.GeometricEpsilon;
    ms.GeometryRequired = s.GeometryRequired;
    ms.AutoLayerSelection = s.AutoLayerSelection;
    ms.FeedPoints = s.FeedPoints;
    ms.ForceRapids = s.ForceRapids;
    ms.AllowPointEnd = s.AllowPointEnd;
    ms.MaximumElements = s.MaximumElements;
    ms.LanguageFileLoaded = state_.LanguageLoaded;
    machining_.State.BackPlotDelay = s.BackPlotDelay;
    // Tool numbers start at 1, so a stored 0 or negative value becomes 1.
    machining_.State.BurnToolInUse = std::max(1, s.BurnToolInUse);
    machining_.Ini = &state_.Ini;
    machining_.Store = &store_;
    machining_.Host = &machiningHost_;
    smoothScroll_ = DesktopSmoothScroll(state_.Ini.ReadIni("Options", "SmoothScroll"));
    Action("mnuFMacro")->setVisible(s.Macro);
    fileState_.RecentFilesOn = s.RecentFiles;
    fileState_.RecentBaseFolder = state_.RecentBaseFolder;
    fileState_.ImportFolder = state_.ImportFolder;
    fileState_.LayerDefault = s.LayerDefault;
    fileCommands_.ShowRecentFiles();
    session_.StayOpen = static_cast<int16_t>(state_.StayOpen);
    session_.NoEscMenu = s.NoEscMenu ? -1 : 0;
    session_.WindowStartState = s.WaitMouseUp ? -2 : 2;
    session_.GridSpacing = s.Grid;
    session_.AxisLabelX = state_.AxisLabelX;
    session_.AxisLabelY = state_.AxisLabelY;
    session_.LanguageLoaded = state_.LanguageLoaded;
    session_.ShortcutLetters = Msg(ToldrawText::Vacdfhmrstuwzplbe);
    session_.YesLetter = Msg(ToldrawText::Y);

    menus_["mnuUser"]->menuAction()->setVisible(state_.MenuUserVisible);
    if (!state_.UserName.empty()) Action("mnuUserCurrent")->setText(FromWindows1252(state_.UserName));
    Action("mnuWAxis")->setChecked(s.AxesDisplay);
    Action("mnuWLineStyle")->setVisible(s.LineStyle);
    Action("mnuWRotate")->setVisible(s.ScreenRotation);
    Action("mnuWRotSep")->setVisible(true);
    Action("mnuPopUpRotSep")->setVisible(s.ScreenRotation);
    Action("mnuPopUpRotate")->setVisible(s.ScreenRotation);
    Action("mnuLSpline")->setVisible(s.AllowSpline);
    Action("mnuLsepSpline")->setVisible(s.AllowSpline);

    // This must come after the single setVisible calls above, some of which show items and would
    // bring back what the rule hides. The rule sees a menu as a list of captions with "-" for a
    // separator, and its answer has the same indexes as the menu's actions. Items are only hidden
    // here, never shown.
    if (s.HideMenus) {
        for (auto& [name, menu] : menus_) {
            const auto acts = menu->actions();
            std::vector<std::string> captions;
            for (QAction* a : acts) captions.push_back(a->isSeparator() ? "-" : platform::ToWindows1252(a->text()));
            auto visible = HiddenMenuRule(captions);
            for (size_t i = 0; i < visible.size(); ++i)
                if (!visible[i]) acts[static_cast<int>(i)]->setVisible(false);
        }
    }
    // AutoFit 1 in the store turns the automatic fit off at start, as its menu item would.
    Action("mnuWAutoFit")->setChecked(viewState_.AutoFitTicked != 0);
    // The call flips the state, so it is made only while the fit is on; with the tick already off,
    // it would work the wrong way round.
    if (s.AutoFit == 1 && viewState_.AutoFitTicked != 0) view_.ToggleAutoFit();
    valueDialogs_->ApplySettings();
    ApplyPlacement();
    ArrangeMainWindow();
    UpdateGeometryMenus();
    ApplyStartupSteps(*this);
    // The read-out shows coordinates from the start, not only once the mouse has moved.
    drawWindow_->onMove(0, 0, 0);
}

// Caption i goes to the action named mnuFRecentFile followed by i, so four captions use 0 to 3,
// and each of those actions must exist. An empty caption hides its item instead of leaving a blank
// line in the menu.
void MainWindow::ShowRecentFiles(const FileMenuState& s) {
    for (size_t i = 0; i < s.RecentCaptions.size(); ++i) {
        QAction* a = Action("mnuFRecentFile" + std::to_string(i));
        a->setText(platform::FromLocalPath(s.RecentCaptions[i]));
        a->setVisible(!s.RecentCaptions[i].empty());
    }
    Action("mnuFRecentSeparator")->setVisible(s.RecentSeparatorVisible);
}

// Call this after anything that may have changed the drawing. Written serves as a one-time signal:
// it is emptied as soon as it is seen, so the chain menus are switched on once for each export
// read back. The counters then go to the overload that sets each item.
void MainWindow::UpdateGeometryMenus() {
    // Chains read back from a chain export are chains like those made by picking.
    if (!chainBlocks_.Written.empty()) {
        chainBlocks_.Written.clear();
        EnableChainMenus(drawing_, chains_);
    }
    chainBlocks_.NotWritten.clear();
    const auto& c = drawing_.Counters;
    UpdateGeometryMenus(MenuCounters{c.WeightedTotal, c.Points, c.Lines, c.Arcs, c.HatchLines, c.Annotations});
}

// The dialog is built anew for each call and is gone afterwards, unlike the layer and colour
// windows, which are kept after their first use. exec() holds this method until the dialog closes.
void MainWindow::ShowRotationDialog() {
    RotationWindow spin(renderer_, view_, this);
    spin.exec();
    drawWindow_->update();
}

// Creates layers_, which ApplyStartupState uses without a check, and makes its host first because
// the dialogs are built on it. It needs the widgets and the mnuWGeomColour action to be there
// already.
void MainWindow::WireLayers() {
    layerHost_ = std::make_unique<LayerHost>(*this);
    layers_ = std::make_unique<LayerDialogs>(drawing_, store_, *layerHost_);
    connect(layerBox_, &QPushButton::clicked, this, &MainWindow::ShowLayerDialog);
    connect(pnlColour_, &QPushButton::clicked, this, [this] {
        drawWindow_->setFocus();
        ShowColourDialog();
    });
    connect(Action("mnuWGeomColour"), &QAction::triggered, this, &MainWindow::ShowColourDialog);
    for (QRadioButton* option : {optXY_, optUV_}) {
        const bool inside = option == optUV_;
        connect(option, &QRadioButton::clicked, this, [this, inside] {
            layers_->PlaneOption(inside);
            drawWindow_->update();
        });
    }
}

void MainWindow::ShowLayerDialog() {
    if (renderer_.BusyFlag == -1) return;
    // The window is made at the first use and kept. Whether a layer default is set is read at that
    // moment only, so a later change of LayerDefault does not reach a window that already exists.
    if (!layerWindow_) layerWindow_ = std::make_unique<LayerWindow>(*layers_, store_, !state_.Settings.LayerDefault.empty(), this);
    layerWindow_->Run();
    drawWindow_->setFocus();
    UpdateGeometryMenus();
    drawWindow_->update();
}

// Reached from the colour panel, the menu, a double click on the colour bar and the layer dialog's
// host, all of which share the one window kept in colourWindow_.
void MainWindow::ShowColourDialog() {
    if (!colourWindow_) colourWindow_ = std::make_unique<ColourWindow>(*layers_, store_, this);
    colourWindow_->Run();
    UpdateGeometryMenus();
    drawWindow_->update();
}

// QColor::name() gives the #rrggbb form a style sheet expects, so the palette value 0x0000FF,
// which is red here, becomes #ff0000.
void MainWindow::SetColourBar(Rgb colour) {
    colourBar_->setStyleSheet(QStringLiteral("background-color: %1").arg(FromRgb(colour).name()));
}

// The session holds its own copy of the busy flag. It must be refreshed before each canvas event
// is handled, or commands would judge by the value left from an earlier event.
void MainWindow::BeforeCanvasEvent() {
    PublishView(renderer_);
    session_.BusyFlag = renderer_.BusyFlag;
}

namespace {
// Group to Chain's view of the window: the group numbers it shows while it works.
class WindowGroupHost : public GroupToChainHost {
public:
    explicit WindowGroupHost(MainWindow& w) : w_(w) {}
    void DrawGroupLabel(const std::string& text, double x, double y, bool) override {
        Renderer& r = w_.TheRenderer();
        double px = 0, py = 0;
        // The caller gives x and y in drawing coordinates; the text is placed at the matching
        // canvas position.
        WorldToCanvas(r, x, y, 0, px, py);
        Canvas& c = w_.DrawWindow()->Canvas();
        c.SetPenMode(PenMode::NotXor);
        c.TextOut(px, py, text, Black);
        w_.DrawWindow()->update();
    }
    void ShowPopupMenu() override {
        // exec() returns only when the menu closes, so grouping waits here for the user's choice.
        if (QMenu* m = w_.Menu("mnuPopUp")) m->exec(QCursor::pos());
    }
    // The draw:: prefix is needed: without it the name would find this member, which takes no
    // argument, instead of the free function.
    void CancelCommand() override { draw::CancelCommand(w_.Session()); }
    // Nesting offsets each closed chain by the allowance with rolled corners, through the
    // machining side's offset engine.
    bool OffsetChainForNesting(ChainBuffer& buffer, double distance) override {
        // The caller's buffer is changed only on success; with each return of false the chain
        // stands as it was.
        if (buffer.Count() < 1) return false;
        Machining& m = w_.TheMachining();
        // The offset engine works on the machining side's own buffer, so the chain is copied in
        // here and the result copied out at the end. Whatever m.Buffer held before is lost.
        m.Buffer = buffer;
        // Records count from 1, so Records[1] is the first one, and its values 1 and 2 serve as
        // the x and y of the start. The chain is closed, hence the same point is its end.
        m.Read.ChainStartX = m.Read.ChainEndX = buffer.Records[1].Value[1];
        m.Read.ChainStartY = m.Read.ChainEndY = buffer.Records[1].Value[2];
        m.Read.ChainLayer = buffer.ChainLayer;
        // Both flags are tested after the offset, so they are cleared first; one left over from
        // earlier work would make a good offset look failed.
        m.Read.ChainReadCancelled = 0;
        m.Offset.OffsetIntersectionFault = 0;
        // The corner setting belongs to the user's machining work. It is changed for this one
        // offset and put back before the result is judged, so a failed offset leaves it intact
        // too.
        const double corner = m.Parameter(18);
        m.Parameter(18) = RollCorner;
        double d = distance;
        OffsetChain(m, d);
        m.Parameter(18) = corner;
        if (m.Offset.OffsetIntersectionFault != 0 || m.Read.ChainReadCancelled != 0 || m.Buffer.Count() < 1) return false;
        buffer = m.Buffer;
        return true;
    }

private:
    MainWindow& w_;
};

}  // namespace

void MainWindow::RunNest() { mover_->RunNest(); }

// A nonzero nestingKerf means nesting, zero means plain grouping. When the renderer is busy
// nothing is done and an empty result comes back, which a caller has to allow for.
GroupToChainResult MainWindow::RunGroupToChain(double nestingKerf, bool datumFixed) {
    if (renderer_.BusyFlag == -1) return {};
    GroupToChainSettings settings;
    settings.NestingKerf = nestingKerf;
    settings.NestDatumFixed = datumFixed;
    // Nesting chains every group in the automatic mode: no branch choices.
    const bool branch = chains_.Cursor.BranchMode;
    if (nestingKerf != 0) chains_.Cursor.BranchMode = false;
    settings.WindowChainByLayer = static_cast<int16_t>(state_.Settings.WindowChainByLayer);
    settings.OrderByElement = state_.Settings.OrderByElement;
    settings.GravityField = state_.Settings.GravityField;
    settings.NoEscMenu = state_.Settings.NoEscMenu;
    WindowGroupHost host(*this);
    // Each chain shows prompts and writes its file, and each lets events run: at a repaint
    // each, thousands of chains took seconds. Run from a machining button, the button's own
    // pace stands again after it.
    GroupToChainResult result;
    {
        // The inner braces limit the pacing to the grouping itself; the refresh below runs after
        // it has ended. At 0.05 seconds, a grouping of 2 seconds lets events run about 40 times at
        // most, however many chains it has.
        const PacedPump::Held paced(pacedPump_, &PaceClock(), EventPaceSeconds);
        result = GroupToChain(drawing_, chains_, settings, host);
    }
    // Written back for plain grouping as well as nesting, so a change of mode during the run does
    // not outlast it.
    chains_.Cursor.BranchMode = branch;
    RefreshView(renderer_);
    UpdateGeometryMenus();
    drawWindow_->update();
    return result;
}

void MainWindow::OpenPendingDrawing() {
    if (state_.PendingImport.empty()) return;
    // Switched on for this one import and off again after it, so an import from the menu does not
    // start as a direct one.
    fileState_.DirectImport = true;
    fileState_.CurrentFileName = state_.PendingImport;
    fileCommands_.Import();
    fileState_.DirectImport = false;
    // The import has just filled the drawing, which is no change by the user. The mark must be
    // cleared before NoteNativeDocument, which refuses a modified drawing.
    drawing_.DrawingModified = 0;
    NoteNativeDocument(true);
    UpdateGeometryMenus();
    drawWindow_->update();
}

void MainWindow::SaveCanvasPicture() {
    hosts_->SetHourglass(true);
    std::string name = fileState_.CurrentFileName;
    // Either kind of slash may end the folder part. Without any slash the name is used whole.
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The search runs on a lower-case copy of equal length, so the position fits the original and
    // its capitals are kept. From C:\Jobs\Plate.GEO comes first Plate.GEO, then ".geo" is found at
    // 5 and Plate is left, giving Bitmaps/Plate.bmp.
    if (const size_t geo = lower.find(".geo"); geo != std::string::npos) name = name.substr(0, geo);
    const std::string folder = state_.ProgramFolder + "Bitmaps/";
    // An existing folder is fine for mkpath(). If it cannot be made, the write below fails and
    // reports it.
    QDir().mkpath(platform::FromLocalPath(folder));
    const std::string path = folder + name + ".bmp";
    // The picture is made in memory and replaces an older one only when written whole.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    std::string error;
    if (drawWindow_->Canvas().Image().save(&buffer, "BMP") &&
        platform::WriteFileAtomically(path, bytes.toStdString(), &error)) {
        SetPrompt(platform::PathInText(path));
    } else {
        // When the picture cannot be encoded, no write is tried and error stays empty, so the
        // message then ends without the bracketed reason.
        SetPrompt("Picture not saved [" + platform::PathInText(path) + "]" + (error.empty() ? "" : " (" + error + ")"));
    }
    // Sounds after success and failure alike; the prompt tells which it was.
    status_.ErrorBeep();
    hosts_->SetHourglass(false);
}

void MainWindow::SwitchAnalyseLog() {
    const std::string path = state_.ProgramFolder + Msg(ToldrawText::AnalyseTXT);
    // The switch is flipped first and flipped back if the file cannot be written, so the log never
    // counts as on without its file. Opening replaces an older log with a single line break, while
    // closing writes nothing.
    analyseLogOn_ = !analyseLogOn_;
    if (!analyseLogOn_) {
        SetPrompt(Msg(ToldrawText::AnalyseTXTFileClosed));
    } else if (platform::WriteFileAtomically(path, "\r\n")) {
        SetPrompt(Msg(ToldrawText::AnalyseTXTFileOpened));
    } else {
        analyseLogOn_ = false;
        SetPrompt(Msg(ToldrawText::AnalyseTXT) + " not written");
    }
    status_.ErrorBeep();
}

// True only for an existing file with a real name before the extension, in any mix of capitals:
// a.GEO has 5 characters and can pass, a bare .geo has 4 and cannot. NewFileName, the name of a
// drawing not yet saved, is refused even if such a file exists.
bool MainWindow::NamesNativeDrawing(const std::string& path) {
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.size() > 4 && lower.ends_with(".geo") && path != NewFileName && platform::FileExists(path);
}

// Passing true is a request, not a promise: the flag is set only if the drawing is also unmodified
// and its name is that of a native file on disk. Update DrawingModified and CurrentFileName before
// calling; passing false clears the flag.
void MainWindow::NoteNativeDocument(bool openedOrSaved) {
    session_.NativeDocument = openedOrSaved && drawing_.DrawingModified == 0 && NamesNativeDrawing(fileState_.CurrentFileName);
}

void MainWindow::SaveNativeDrawing() {
    // The user chose this file when it was opened or saved: no name, no overwrite question.
    files_.SilentOverwrite = 1;
    SaveGeometryFile(drawing_, files_, fileState_.CurrentFileName);
    // Back to 0 at once; left on, a later save under another name would also skip the overwrite
    // question.
    files_.SilentOverwrite = 0;
}

// Keys with a menu item go through that item's action. trigger() does nothing on a disabled
// action, so such a key obeys the same limits as the menu, and a name without an action is
// ignored.
void MainWindow::RunKeyAction(KeyAction action) {
    auto run = [this](const char* name) { if (QAction* a = Action(name)) a->trigger(); };
    switch (action) {
    case KeyAction::GroupLinesArcs: run("mnuMChainLinesArcs"); break;
    case KeyAction::GroupAll: run("mnuMChainAllElements"); break;
    case KeyAction::EndpointsVisible: run("mnuWEndpoints"); break;
    case KeyAction::AxisVisible: run("mnuWAxis"); break;
    case KeyAction::ZoomDouble: run("mnuWZoomDouble"); break;
    case KeyAction::ZoomFit: run("mnuWZoomFit"); break;
    case KeyAction::ZoomHalf: run("mnuWZoomHalf"); break;
    case KeyAction::ZoomLast: run("mnuWZoomLast"); break;
    case KeyAction::ZoomWindow: run("mnuWZoomWindow"); break;
    case KeyAction::Redraw: run("mnuWRedraw"); break;
    case KeyAction::ViewRotation: run("mnuWRotate"); break;
    case KeyAction::SavePicture: SaveCanvasPicture(); break;
    case KeyAction::AnalyseLog: SwitchAnalyseLog(); break;
    case KeyAction::RedrawMergePen:
        // One redraw with the merge-pen-not pen, then the copy pen again.
        renderer_.RedrawPenMode = PenMode::MergePenNot;
        RedrawAll(renderer_);
        renderer_.RedrawPenMode = PenMode::Copy;
        break;
    case KeyAction::Save: SaveNativeDrawing(); break;
    // True is passed whatever came of the save; the tests inside NoteNativeDocument decide whether
    // the drawing now counts as native.
    case KeyAction::SaveAs: fileCommands_.SaveAs(); NoteNativeDocument(true); break;
    default: break;
    }
}

// The free function in draw works out the names and their states, and the prefix is needed because
// this member hides it. Names without an action are passed over.
void MainWindow::UpdateGeometryMenus(const MenuCounters& counters) {
    // A PDF file counts as a printer, so the print items are there on every machine.
    for (const auto& [name, on] : draw::UpdateGeometryMenus(counters, true))
        if (QAction* a = Action(name)) a->setEnabled(on);
}

// The text must be stored first, since neither show call is given it. With speak false the quiet
// form is used.
void MainWindow::SetPrompt(const std::string& text, bool speak) {
    status_.PromptText = text;
    if (speak) status_.ShowStatus();
    else status_.ShowStatusQuiet();
}

void MainWindow::ApplyPlacement() {
    // resize() and setWindowState() can send their events at once. While the guard is up,
    // resizeEvent, changeEvent and the canvas's own handler ignore them, so placing the window
    // starts no redraw.
    placementGuard_ = true;
    const auto& s = state_.Settings;
    // The stored numbers are twips. A missing key reads as 0, and a width or height of 0 or less
    // is what marks a first start below.
    auto value = [&](const char* key) { return platform::Val(store_.Read("Display", key, "0")); };
    int top = static_cast<int>(value("Top")), left = static_cast<int>(value("Left"));
    int width = static_cast<int>(value("Width")), height = static_cast<int>(value("Height"));
    if (s.WindowSize == 0 && width > 0 && height > 0) {
        QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
        QRect r(TwipsToPixels(left, this), TwipsToPixels(top, this), TwipsToPixels(width, this),
                TwipsToPixels(height, this));
        // A window that would pass the right edge goes to the top left corner: left 1500 with
        // width 600 makes 2100, more than a 1920 screen, so it moves to 0, 0. This covers a place
        // stored on a wider screen.
        if (screen.isValid() && r.left() + r.width() > screen.width()) r.moveTo(0, 0);
        resize(r.size());
        move(r.topLeft());
    }
    if (s.WindowSize == 0 && (width <= 0 || height <= 0)) {
        // A first start has no stored placement: a window large enough to show a drawing,
        // in the middle of the screen.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            // Multiplying before dividing matters in whole numbers, as 80 / 100 alone would be 0.
            // A free area of 1920 by 1040 gives a window of 1536 by 832.
            const QRect area = screen->availableGeometry();
            const QSize size(area.width() * FirstStartScreenPercent / 100, area.height() * FirstStartScreenPercent / 100);
            resize(size);
            move(area.center() - QPoint(size.width() / 2, size.height() / 2));
        }
    }
    if (s.WindowSize == 2) setWindowState(Qt::WindowMaximized);
    else if (s.WindowSize == 1) setWindowState(Qt::WindowMinimized);
    placementGuard_ = false;
}

// Taking both widgets out and adding them again is what sets their order; removeWidget() leaves
// them alive with the same parent. The canvas has stretch 1, so it takes the spare width on either
// side. The row's layout must be a QHBoxLayout, as the cast does not check it.
void MainWindow::ArrangeMainWindow() {
    auto* row = buttonBar_->parentWidget();
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    layout->removeWidget(buttonBar_);
    layout->removeWidget(drawWindow_);
    if (state_.Settings.BarLeft) {
        layout->addWidget(buttonBar_);
        layout->addWidget(drawWindow_, 1);
    } else {
        layout->addWidget(drawWindow_, 1);
        layout->addWidget(buttonBar_);
    }
}

// The side is stored in the section named Options followed by the user name, so each user keeps a
// separate choice; with no user name it is plain Options.
void MainWindow::SwitchBarSide() {
    state_.Settings.BarLeft = !state_.Settings.BarLeft;
    suite::CheckIniWrite(state_.Ini.WriteIni("Options" + state_.UserName, "BarLeft", state_.Settings.BarLeft ? "1" : "0"), state_.Ini, ui_);
    ArrangeMainWindow();
    // The canvas may only have moved and not changed size, in which case no resize would start the
    // redraw, so the timer is started by hand.
    timerRedraw_.start();
}

// The machining services may be absent or lack backplot; nothing is drawn then, but the renderer's
// copy of the toolpath state is brought up to date in each case.
void MainWindow::ReplayShownToolpath() {
    MachiningState& m = machining_.State;
    if (m.ToolpathShown && services_ && available_.Backplot) services_->Backplot(m.CurrentToolpath, false);
    SyncToolpathShown();
}

void MainWindow::SyncToolpathShown() {
    const MachiningState& m = machining_.State;
    BackplotState& plot = renderer_.Plot;
    plot.ToolpathShown = m.ToolpathShown ? -1 : 0;
    // The machining side keeps max X, max Y, max Z, min X, min Y, min Z.
    const auto& e = m.ToolpathExtents;
    // The order differs between the two sides, so the entries are picked by index. Extents of 100,
    // 50, 5, 0, -10, -20 give the plot 100, 50, 0, -10, with a highest Z of 5 and a lowest of -20.
    plot.ToolpathExtents = {e[0], e[1], e[3], e[4]};
    plot.ToolpathZMax = e[2];
    plot.ToolpathZMin = e[5];
}

void MainWindow::OnMenuTitle(QMenu* menu) {
    // A menu title ends a wait for the next chain element, as Esc does.
    if (chains_.Cursor.ChainCandidateCount > 0) chains_.Cursor.ChainChoiceCancel = true;
    // The ampersand that marks the shortcut letter is taken out, so &File is spoken as File.
    if (voice_) voice_->Speak(fnlib::KFREMOVE(platform::ToWindows1252(menu->title()), '&'));
}

WindowPlacement MainWindow::CurrentPlacement() const {
    WindowPlacement p;
    // These are the codes ApplyPlacement knows from WindowSize: 0 normal, 1 minimised, 2
    // maximised. Minimised is tested first because a maximised window sent to the task bar can
    // carry both states.
    p.state = isMinimized() ? 1 : (isMaximized() ? 2 : 0);
    // The place is the frame's corner, as move() takes it back at the next start, and the
    // size the inside's, as resize() takes it: anything else creeps by the frame each run.
    const QPoint corner = pos();
    p.top = PixelsToTwips(corner.y(), this);
    p.left = PixelsToTwips(corner.x(), this);
    p.width = PixelsToTwips(width(), this);
    p.height = PixelsToTwips(height(), this);
    return p;
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Once the shutdown has gone through, a further close event is accepted at once, so the
    // shutdown work is not done twice.
    if (shutdownDone_) {
        e->accept();
        return;
    }
    ShutdownContext ctx{ui_, store_, voice_.get(), isModified, saveAs, CurrentPlacement(), state_.Settings.Grid,
                        [this](int64_t id, const std::string& title) {
                            launcher_.Close(id, QString::fromStdString(title));
                        }};
    // A refused shutdown keeps the window open and leaves shutdownDone_ unset, so the next attempt
    // to close goes through all the steps again.
    if (!RunShutdown(state_, ctx)) {
        e->ignore();
        return;
    }
    shutdownDone_ = true;
    e->accept();
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    if (placementGuard_ || minimised_) return;
    // A series of resizes redraws once, 50 ms after the last one.
    timerRedraw_.start();
}

void MainWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // The event tells only that the state changed, so minimised_ remembers whether the window was
    // down. Going from normal to maximised takes neither branch below, and the resize that comes
    // with it starts the redraw.
    if (e->type() != QEvent::WindowStateChange || placementGuard_) return;
    if (isMinimized()) {
        minimised_ = true;
    } else if (minimised_) {
        // Back from the task bar: the canvas keeps its picture, no redraw.
        minimised_ = false;
        drawWindow_->setFocus();
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == colourBar_ && event->type() == QEvent::MouseButtonDblClick) {
        ShowColourDialog();
        return true;
    }
    if (watched == buttonBar_) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            lastBarButton_ = me->button() == Qt::RightButton ? 2 : (me->button() == Qt::MiddleButton ? 4 : 1);
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            auto* me = static_cast<QMouseEvent*>(event);
            // Qt reports the second press of a pair as a double click and not as a press, so
            // lastBarButton_ still holds the first press. A right button in either press moves the
            // bar to the other side; other double clicks on the bar are swallowed without effect.
            if (me->button() == Qt::RightButton) lastBarButton_ = 2;
            if (lastBarButton_ == 2) SwitchBarSide();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The raise message is matched by its beginning, so it may carry more text, while the close
// message must match exactly. Text that AcceptShape turns down changes nothing.
void MainWindow::HandleInstanceMessage(const QString& message) {
    if (message.startsWith(platform::RaiseMessage)) {
        // raise() and activateWindow() alone would not bring a minimised window back, so it is
        // restored first.
        if (isMinimized()) showNormal();
        show();
        raise();
        activateWindow();
    } else if (message == platform::CloseMessage) {
        // This goes through closeEvent, so the shutdown can still be refused and the window stay
        // open.
        close();
    } else {
        // Anything else is a shape hand-off or nothing.
        CompanionContext ctx = Companions();
        if (AcceptShape(ctx, files_, platform::ToWindows1252(message))) {
            UpdateGeometryMenus();
            drawWindow_->update();
        }
    }
}

// Built for each use instead of being kept, so it carries the present voice pointer, which is null
// when no voice was made.
CompanionContext MainWindow::Companions() {
    return CompanionContext{state_, drawing_, ui_, companions_, voice_.get()};
}

JobWindowDialog& MainWindow::JobWindow() {
    if (!jobWindow_) {
        // The file name is copied into state_ before the window is built on it. This happens only
        // at creation; later calls return the same window without copying the name again.
        state_.CurrentFileName = fileState_.CurrentFileName;
        jobWindow_ = std::make_unique<JobWindowDialog>(
            JobWindowContext{drawing_, files_, renderer_, state_, store_}, this);
    }
    return *jobWindow_;
}

void MainWindow::UseMachiningServices(MachiningServices* services, MachiningAvailability available,
                                      std::function<void(bool)> selectForm) {
    // The services are borrowed, not owned: they must outlive their use here or be withdrawn by a
    // call with null. Null also clears every availability flag, and the buttons are set again at
    // the end to match.
    services_ = services;
    available_ = services ? available : MachiningAvailability{};
    selectForm_ = std::move(selectForm);
    EnableMachiningButtons();
}

void MainWindow::AfterMachiningDialog() {
    // The dialog's Select Point armed the point pick and hid itself: the pick goes back to
    // it rather than building a polar point.
    const CommandState& cmd = drawing_.Command;
    if (!machiningSide_ || cmd.CommandCode != PointPickCommand || cmd.PromptText != Msg(ToldrawText::PickPoint)) return;
    const MachiningFormKind form = machiningSide_->Session().MachiningForm;
    if (form != MachiningFormKind::Burn && form != MachiningFormKind::Hole) return;
    // ReturnPickedPoint compares against these same two names, so a change here must be made there
    // too, or the picked point would not reach the machining side.
    session_.ReturnForm = form == MachiningFormKind::Burn ? "frmBurn" : "frmHole";
    session_.PointSelectMode = -1;
}

// The value dialogs are asked first, and true from them means the point has been taken. Otherwise
// only the burn and hole forms are served, and the point is handed over before the timer starts.
void MainWindow::ReturnPickedPoint(const std::string& form, double x, double y) {
    if (valueDialogs_ && valueDialogs_->ReturnPickedPoint(form)) return;
    if (!machiningSide_ || (form != "frmBurn" && form != "frmHole")) return;
    machiningSide_->TakePickedPoint(x, y);
    timer3_.start();
}

void MainWindow::RunCalculateArea() {
    hosts_->SetHourglass(true);
    const std::string text = CalculateAreaText(machining_);
    // The measuring fill marks the chains as it reads them; the marks are no part of the drawing.
    RedrawAll(renderer_);
    DrawAxesGrid(renderer_);
    DrawWindow()->update();
    hosts_->SetHourglass(false);
    // Nothing chained, nothing to say.
    if (!text.empty()) SetPrompt(text);
}

// The number in a button's object name is the index its click handler switches on: tbButton_2 is
// case 2 of BottomButtonClick, and tbFunctionButton_6 is case 6 of FunctionButtonClick. Keep the
// two in step. A button that is not found is skipped.
void MainWindow::EnableMachiningButtons() {
    auto enable = [this](const QString& name, bool on) {
        if (auto* b = findChild<QPushButton*>(name)) b->setEnabled(on);
    };
    // The mode buttons, chain picking and the companions work without the machining side.
    for (int i : {0, 1, 10}) enable(QStringLiteral("tbButton_%1").arg(i), true);
    enable("tbButton_2", services_ && available_.Profile);
    enable("tbButton_4", services_ && available_.Hole);
    enable("tbButton_3", services_ && available_.Backplot);
    for (int i : {2, 3, 4, 5}) enable(QStringLiteral("tbFunctionButton_%1").arg(i), true);
    enable("tbFunctionButton_0", services_ && available_.Arranger);
    enable("tbFunctionButton_1", services_ && available_.AutoLayout);
    enable("tbFunctionButton_6", services_ && available_.PlateDatabase);
}

void MainWindow::ShowPanels(const PanelLook& look) {
    tbShow_->setVisible(look.ShowRowVisible);
    tbFunction_->setVisible(look.FunctionRowVisible);
    if (look.BottomInFront) bottom_->raise();
    else bottom_->lower();
}

void MainWindow::WidenFor(QWidget* row) {
    const int needed = buttonBar_->width() + row->sizeHint().width() + TwipsToPixels(105, this);
    if (isMaximized() || width() >= needed) return;
    // Never wider than the screen: the buttons at the right end would be out of reach.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // The screen has to hold the frame too, so its two side borders are taken off: 1920 less 16
    // leaves 1904 for the inside. With no screen known, the wish itself is the limit.
    const int room = screen ? screen->availableGeometry().width() - (frameGeometry().width() - width()) : needed;
    // If 807 is needed and the window is 616 wide, room of 1904 gives 807, while room of 784 gives
    // only 784. Taking the larger of width and room keeps a window that already exceeds the room
    // from being made narrower.
    resize(std::min(needed, std::max(width(), room)), height());
    KeepOnScreen();
}

// The row grows by raising its maximum width while events run, so each step is painted. With a
// full width of 300 and a step of 40 it shows 0, 40 and so on to 280, then the limit is lifted.
// The step is at least 1 because a step of 0 would never end the loop. Other handlers can run
// between steps.
void MainWindow::SlideIn(QWidget* row) {
    const int full = row->sizeHint().width();
    const int step = std::max(1, TwipsToPixels(SlideStepTwips(state_.Settings.DrawDelay), this));
    for (int w = 0; w < full; w += step) {
        row->setMaximumWidth(w);
        QApplication::processEvents();
    }
    row->setMaximumWidth(QWIDGETSIZE_MAX);
}

void MainWindow::KeepOnScreen() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (isMaximized() || !screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    // right() is the last pixel inside, hence the + 1. With an area from 0 to 1919, a frame 800
    // wide at 1300 ends at 2099 and moves to 1919 - 800 + 1 = 1120, ending exactly at 1919. A
    // frame wider than the area starts at its left edge.
    if (frame.right() > area.right()) move(std::max(area.left(), area.right() - frame.width() + 1), frame.top());
}

void MainWindow::BottomButtonClick(int index) {
    const bool slide = RowsSlide(state_.Settings.BarLeft, smoothScroll_);
    switch (index) {
    case 0: {
        WidenFor(tbFunction_);
        // The toggle changes panels_ and returns how the rows should now look; ShowPanels carries
        // that out. The slide comes last, as only a visible row can be seen to grow.
        PanelLook look = ToggleFunctionRow(panels_, slide);
        ShowPanels(look);
        if (look.SlideIn) SlideIn(tbFunction_);
        break;
    }
    case 10: {
        PanelLook look = ToggleMachiningRow(panels_, slide);
        ShowPanels(look);
        if (look.ShowRowVisible) WidenFor(tbShow_);
        if (look.SlideIn) SlideIn(tbShow_);
        auto* mode = findChild<QPushButton*>("tbButton_10");
        // The mark is set from panels_ and not left to the click, so the button shows the mode the
        // rows are really in.
        mode->setChecked(IsOn(panels_.ShowTag));
        mode->setToolTip(FromWindows1252(MachiningModeTip(panels_)));
        mode->update();
        break;
    }
    case 1:
        StartChainCommand(session_);
        break;
    case 2:
    case 4:
        if (services_) {
            // A class local to a member function has that function's access rights, which is why
            // it can use the window's private members. It lives only for this click.
            class Host : public MachiningButtonHost {
            public:
                explicit Host(MainWindow& w) : w_(w) {}
                void SelectMachiningForm(bool profile) override { if (w_.selectForm_) w_.selectForm_(profile); }
                void SetJobWindowTitle(const std::string& t) override { w_.jobHost_.Title = t; }
                bool ChainFilesExist() override {
                    return !platform::ListFiles(ChainWorkFolder(w_.state_), "*" + w_.state_.ChainExtension).empty();
                }
                int GroupCount() override { return w_.chains_.GroupCount; }
                void ClearGroupCount() override { w_.chains_.GroupCount = 0; }
                void GroupToChain() override {
                    // RunGroupToChain puts back the mode it finds on entry, which is already false
                    // here, so the user's own choice has to be saved and restored around it.
                    const bool branch = w_.chains_.Cursor.BranchMode;
                    w_.chains_.Cursor.BranchMode = false;
                    w_.RunGroupToChain();
                    w_.chains_.Cursor.BranchMode = branch;
                }
                void FocusCanvas() override { w_.drawWindow_->setFocus(); }

            private:
                MainWindow& w_;
            } host(*this);
            // Reading the chains, offsetting them and composing the toolpath let events run
            // every few records, for Esc and the progress shown: at a repaint of the canvas
            // each, a chain of 20,000 elements took seconds where its offset takes
            // milliseconds.
            {
                const PacedPump::Held paced(pacedPump_, &PaceClock(), EventPaceSeconds);
                RunMachiningButton(*services_, host, panels_, index == 2);
            }
            // Must follow the button's run, because it looks at the command the dialog left behind
            // to see whether a point pick is waiting.
            AfterMachiningDialog();
        }
        break;
    case 3:
        RunBackplotButton();
        break;
    default:
        break;
    }
    KeepOnScreen();
    drawWindow_->update();
    drawWindow_->setFocus();
}

void MainWindow::RunBackplotButton() {
    if (!services_ || !available_.Backplot) return;
    if (backplotWindows_) {
        // While a backplot is running, a press does not ask for a file: the empty name makes it go
        // on. Once it has ended, the analysis window is closed and a new toolpath is chosen.
        std::string none;
        if (backplotWindows_->Running()) return services_->Backplot(none, false);  // next operation
        backplotWindows_->CloseAnalyse();
    }
    // The toolpath is chosen without changing folders.
    QWidget* folders = JobWindow().findChild<QWidget*>("fraDirectory");
    // The job window is shared and kept, so the folder part is hidden only for this question. It
    // returns even when no name was chosen, provided the settings allow changing folders.
    if (folders) folders->hide();
    const std::string name = services_->AskToolpathName(true);
    if (!name.empty()) {
        // The job window gives the job's name: its toolpath lies in the toolpath folder, and
        // the redraws replay it from there.
        MachiningState& st = machining_.State;
        // A name without a dot, such as plate, gets the toolpath folder in front and the toolpath
        // extension behind. A dot anywhere, even in a folder's name, makes the text count as a
        // full path, and it is used as it stands.
        st.CurrentToolpath = name.find('.') == std::string::npos
                                 ? platform::WithTrailingSeparator(machining_.Settings.ToolpathFolder) + name + ToolpathExtension
                                 : name;
        services_->Backplot(st.CurrentToolpath, false);
    }
    if (folders && state_.Settings.ChangeDirectory) folders->show();
}

// Call only with services_ set; FunctionButtonClick checks this first.
void MainWindow::RunAutoLayout() {
    MachiningState& st = machining_.State;
    // The job's base name is only a first suggestion; a caption that is already there is kept.
    if (st.LayoutInputCaption.empty() && !st.JobName.empty()) st.LayoutInputCaption = BaseFileName(st.JobName);
    // The layout zooms as it likes; the drawing's view is put back afterwards.
    const Extents kept = drawing_.DrawingExtents;
    services_->ShowAutoLayout();
    // The layout may have left another canvas selected, so the drawing's canvas is chosen again
    // before the saved extents are applied to it.
    renderer_.View.ViewIndex = DrawingCanvas;
    PublishView(renderer_);
    double xmax = kept.XMax, xmin = kept.XMin;
    SetView(renderer_, xmax, xmin, kept.YMax, kept.YMin);
    RedrawAll(renderer_);
}

// The row of function buttons closes as soon as one is chosen, before its work starts.
void MainWindow::FunctionButtonClick(int index) {
    ShowPanels(HideFunctionRow(panels_));
    CompanionContext ctx = Companions();
    // The companions are tried first; only when they return false is the index looked up among the
    // machining services. An index known to neither does nothing beyond closing the row.
    if (!RunFunctionCompanion(ctx, index) && services_) {
        switch (index) {
        case 0:
            if (renderer_.BusyFlag != -1 && available_.Arranger) services_->ShowArranger();
            break;
        case 1:
            if (available_.AutoLayout) RunAutoLayout();
            break;
        case 6:
            if (available_.PlateDatabase) services_->ShowPlateDatabase();
            break;
        default:
            break;
        }
    }
    drawWindow_->update();
    drawWindow_->setFocus();
}

}  // namespace draw
