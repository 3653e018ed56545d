// The main window's building: its menus, panels and button bars, and the wiring of their
// actions to the commands, the files, the value dialogs and the machining side. What the
// window does once built is in main_window.cpp.
#include "draw/window/ui/main_window.h"

#include "draw/window/ui/about_window.h"
#include "draw/window/ui/login_window.h"
#include "draw/window/ui/move_palette.h"
#include "draw/window/ui/options_window.h"
#include "draw/window/ui/print_window.h"
#include "draw/window/ui/user_window_options.h"

#include "draw/geometry/toldraw_messages.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/commands/curve_command.h"
#include "draw/window/commands/pick_dispatcher.h"
#include "draw/window/commands/pointer_tracking.h"
#include "draw/window/commands/tool_bars.h"
#include "draw/paths/cutting/cutting_dialogs.h"
#include "draw/paths/cutting/machining_side.h"
#include "draw/paths/ui/cutting_dialog_windows.h"
#include "draw/window/ui/backplot_window.h"
#include "draw/window/ui/menu_table.h"
#include "draw/window/ui/value_dialogs_window.h"
#include "platform/fnlib.h"
#include "platform/text8.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <set>

namespace draw {

using platform::FromWindows1252;

namespace {
// The mnuLSpline handler shows this when the curve run reports success but LastElementIndex has
// not moved.
constexpr const char* CurveNeedsPointsText = "Curve: the chain files hold fewer than three points";
constexpr const char* NothingToBringBackText = "Nothing to bring back";

// Tool tips of the bottom and function buttons, by index.
// The bottom buttons carry words in place of the pictures, the machining row in the order
// Chain, Profile, Hole, Backplot.
struct ButtonDef {
    // The index is the button's identity, not its place. It forms the object name (tbButton_4,
    // tbFunctionButton_4) by which WireButtons finds the button, and it is the number passed to
    // the click handler.
    int index;
    ToldrawText tip;
    const char* caption = "";
};
// The order of the rows is the order on the screen, which is why Hole (4) stands before Backplot
// (3). Indices 1 to 4 go into the tbShow row, which can be hidden as a whole; 0 and 10 stay
// directly on the bottom panel.
const ButtonDef kBottomButtons[] = {
    {0, ToldrawText::ExtraFunctionsOnOff, "Extra"}, {1, ToldrawText::StartCloseChain, "Chain"},
    {2, ToldrawText::Profile, "Profile"},           {4, ToldrawText::HoleCuttingOnPoints, "Hole"},
    {3, ToldrawText::Backplot, "Backplot"},         {10, ToldrawText::GotoMachiningMode, "Machining"}};
// Short captions, so that the row fits beside the others on the screen; the tool tip names
// each in full.
const ButtonDef kFunctionButtons[] = {
    {0, ToldrawText::ModifyArrangeToolpath, "Arrange"}, {1, ToldrawText::AutoLayout, "Layout"},
    {2, ToldrawText::PostProcessor776, "Post"},         {3, ToldrawText::CNCToledit, "Toledit"},
    {4, ToldrawText::CNCTerminal, "Terminal"},          {5, ToldrawText::ShapeWizard, "Wizard"},
    {6, ToldrawText::PlateDatabase745, "Plates"}};
// A single click on the colour bar only shows this prompt; see WireReasons.
constexpr const char* ColourBarHint = "Current Drawing Colour: double-click to choose another";

// A row of the bottom panel's buttons, edge to edge.
QHBoxLayout* AddButtonRow(QWidget* parent, const char* name, QWidget*& row) {
    // The row comes back through the reference and its layout as the result: the caller fills the
    // layout with buttons, then places, shows or hides the row as one widget.
    row = new QWidget(parent);
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}
}  // namespace

// Builds the menus from the tables and enters them by name in menus_ and actions_. The Wire
// functions look their actions up by these names and use the result without a null test, so this
// has to run before them.
void MainWindow::BuildMenus() {
    for (const auto& def : MainMenus()) {
        // UserCaption is a marker rather than a message number, so it must be caught before Msg is
        // asked for a text.
        QString title = def.message == UserCaption ? QStringLiteral("&User") : FromWindows1252(Msg(def.message));
        QMenu* menu = menuBar()->addMenu(title);
        menu->setObjectName(def.name);
        menus_[def.name] = menu;
        menu->menuAction()->setObjectName(def.name);
        // Only the titles on the menu bar report here; the submenus made below are not connected
        // to OnMenuTitle.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { OnMenuTitle(menu); });
        // A first pass collects the names that other items give as their head, so that the second
        // pass knows, on reaching such an item, to make a submenu of it rather than a plain
        // action.
        std::set<std::string> heads;
        for (const auto& item : def.items)
            if (const char* head = SubmenuOf(item.name)) heads.insert(head);
        for (const auto& item : def.items) {
            QAction* a;
            const char* head = SubmenuOf(item.name);
            // A head has to come before its items in the table: until its submenu exists, the
            // items fall back to the title's own menu. The count test also keeps menus_[head] from
            // entering a null menu, which the loop at the end of this function would then use.
            QMenu* into = head != nullptr && menus_.count(head) ? menus_[head] : menu;
            if (heads.count(item.name)) {
                QMenu* sub = menu->addMenu(FromWindows1252(Msg(item.message)));
                sub->setObjectName(item.name);
                sub->menuAction()->setObjectName(item.name);
                // A submenu is entered in both maps: Menu(name) gives its contents, and
                // Action(name) the entry that opens it, through which the whole submenu can be
                // enabled or disabled.
                menus_[item.name] = sub;
                actions_[item.name] = sub->menuAction();
                continue;
            }
            if (item.message == SeparatorRow) {
                a = menu->addSeparator();
                // The name "-" marks a plain separator and may occur many times, so it is not
                // registered. A separator with a name of its own can be found later, for instance
                // to hide it.
                if (std::string(item.name) != "-") a->setObjectName(item.name);
                if (std::string(item.name) != "-") actions_[item.name] = a;
                continue;
            }
            // A caption in the table wins over the message number; LoginCaption is a marker with a
            // fixed text; what remains is a message converted from Windows-1252.
            QString caption = item.caption                   ? QString::fromLatin1(item.caption)
                              : item.message == LoginCaption ? QStringLiteral("Login")
                                                             : FromWindows1252(Msg(item.message));
            a = into->addAction(caption);
            a->setObjectName(item.name);
            actions_[item.name] = a;
        }
    }
    // The pop-up menu of the right mouse button.
    auto* popUp = new QMenu(this);
    popUp->setObjectName("mnuPopUp");
    menus_["mnuPopUp"] = popUp;
    for (const auto& item : PopUpMenu()) {
        QAction* a = item.message == SeparatorRow ? popUp->addSeparator()
                                                  : popUp->addAction(FromWindows1252(Msg(item.message)));
        a->setObjectName(item.name);
        actions_[item.name] = a;
    }
    // The recent-file list: four items above Exit, shown once they have a name.
    QMenu* file = menus_["mnuFile"];
    // Exit is the fixed point for the insertions below. Each new action lands directly before it,
    // so items 0 to 3 keep their order and the separator, inserted last, ends up between item 3
    // and Exit.
    QAction* exitItem = Action("mnuFExit");
    for (int i = 0; i < 4; ++i) {
        auto* a = new QAction(file);
        const std::string name = "mnuFRecentFile" + std::to_string(i);
        a->setObjectName(QString::fromStdString(name));
        a->setVisible(false);
        file->insertAction(exitItem, a);
        actions_[name] = a;
        connect(a, &QAction::triggered, this, [this, i] {
            fileCommands_.RecentFileClick(i);
            // This comes after the click has been carried out, because it judges the drawing as it
            // stands once the file has been opened.
            NoteNativeDocument(true);
            UpdateGeometryMenus();
            drawWindow_->update();
        });
    }
    auto* recentSeparator = new QAction(file);
    recentSeparator->setSeparator(true);
    recentSeparator->setObjectName("mnuFRecentSeparator");
    recentSeparator->setVisible(false);
    file->insertAction(exitItem, recentSeparator);
    actions_["mnuFRecentSeparator"] = recentSeparator;
    // Exit goes through QWidget::close, so it takes the same way through closeEvent as the
    // window's own close button.
    connect(Action("mnuFExit"), &QAction::triggered, this, &QWidget::close);
    Action("mnuWAxis")->setCheckable(true);
    // The drawing's keys are read by the canvas. Esc in a menu hands the keyboard to the menu
    // bar, and a command's dialog gives it back to whoever had it: once the menu and what it
    // ran are done, the canvas takes the keys again. Queued, so that it comes after both.
    for (auto& [name, menu] : menus_)
        connect(menu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, drawWindow_, [this] { drawWindow_->setFocus(); }); });
}

// Stacks three parts in one column: the button bar beside the canvas, the bottom panel, and the
// status row. Only the canvas row has a stretch, so it takes all the height the window gains while
// the others keep theirs.
void MainWindow::BuildPanels() {
    auto* central = new QWidget(this);
    central->setObjectName("pnlMain");
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* row = new QWidget(central);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);

    buttonBar_ = new QWidget(row);
    buttonBar_->setObjectName("ButtonBar");
    buttonBar_->setFixedWidth(48);
    // The bar's events pass through MainWindow::eventFilter before the bar sees them. The colour
    // bar below is watched in the same way.
    buttonBar_->installEventFilter(this);
    // buttonBar_ must exist by now, since it is the parent of everything built in there. The
    // canvas may follow later, because the click handlers read drawWindow_ only when they run.
    BuildButtonBars();
    drawWindow_ = new CanvasWidget(row);
    rowLayout->addWidget(buttonBar_);
    rowLayout->addWidget(drawWindow_, 1);
    column->addWidget(row, 1);

    bottom_ = new QWidget(central);
    bottom_->setObjectName("tb");
    // The function row has a line of its own below the others: beside them it would make the
    // window wider than a screen.
    auto* bottomRows = new QVBoxLayout(bottom_);
    bottomRows->setContentsMargins(2, 2, 2, 2);
    bottomRows->setSpacing(2);
    auto* bottomLayout = new QHBoxLayout;
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomRows->addLayout(bottomLayout);
    QHBoxLayout* showLayout = AddButtonRow(bottom_, "tbShow", tbShow_);
    QWidget* tbShow = tbShow_;
    for (const auto& b : kBottomButtons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), b.index >= 1 && b.index <= 4 ? tbShow : bottom_);
        button->setObjectName(QStringLiteral("tbButton_%1").arg(b.index));
        button->setToolTip(FromWindows1252(Msg(b.tip)));
        // The machining buttons are enabled once the machining side says what it offers.
        button->setEnabled(false);
        if (b.index >= 1 && b.index <= 4) showLayout->addWidget(button);
        else bottomLayout->addWidget(button);
    }
    // The row is added after the loop, so the line reads Extra, Machining and then, when shown,
    // Chain, Profile, Hole, Backplot, although Machining is last in the table.
    bottomLayout->addWidget(tbShow);
    colourBar_ = new QPushButton(bottom_);
    colourBar_->setObjectName("ColourBar");
    colourBar_->setToolTip(FromWindows1252(Msg(ToldrawText::CurrentDrawingColour)));
    colourBar_->setFixedWidth(32);
    colourBar_->installEventFilter(this);
    bottomLayout->addWidget(colourBar_);
    pnlColour_ = new QPushButton(FromWindows1252(Msg(ToldrawText::Colour)), bottom_);
    pnlColour_->setObjectName("pnlColour");
    bottomLayout->addWidget(pnlColour_);
    layerBox_ = new QPushButton(FromWindows1252(Msg(ToldrawText::Geometry)), bottom_);
    layerBox_->setObjectName("LayerBox");
    layerBox_->setToolTip(FromWindows1252(Msg(ToldrawText::Layers)));
    bottomLayout->addWidget(layerBox_);
    QHBoxLayout* fnLayout = AddButtonRow(bottom_, "tbFunction", tbFunction_);
    QWidget* tbFunction = tbFunction_;
    for (const auto& b : kFunctionButtons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), tbFunction);
        button->setObjectName(QStringLiteral("tbFunctionButton_%1").arg(b.index));
        button->setToolTip(FromWindows1252(Msg(b.tip)));
        button->setEnabled(false);
        fnLayout->addWidget(button);
    }
    bottomLayout->addStretch(1);
    auto* functionLayout = new QHBoxLayout;
    functionLayout->addWidget(tbFunction);
    // The stretch takes the spare width, so the function buttons stay together at the left instead
    // of spreading over the line.
    functionLayout->addStretch(1);
    bottomRows->addLayout(functionLayout);
    // Both rows start hidden, and a hidden widget takes no room in its layout. Their buttons are
    // children of the row, so one setVisible on the row covers them all.
    tbShow->setVisible(false);
    tbFunction->setVisible(false);
    column->addWidget(bottom_);

    auto* statusRow = new QWidget(central);
    auto* statusLayout = new QHBoxLayout(statusRow);
    statusLayout->setContentsMargins(2, 0, 2, 0);
    messageBox_ = new QLabel(" ", statusRow);
    messageBox_->setObjectName("MessageBox");
    messageBox_->setToolTip("Message Box");
    messageBox_->setFrameShape(QFrame::Panel);
    messageBox_->setFrameShadow(QFrame::Sunken);
    // A status text longer than the box (a line for each chain left out) wraps within it:
    // sized to its text, the box would widen the window past the screen.
    messageBox_->setWordWrap(true);
    messageBox_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    mouseBox_ = new QLabel(statusRow);
    mouseBox_->setObjectName("MouseBox");
    mouseBox_->setFrameShape(QFrame::Panel);
    mouseBox_->setFrameShadow(QFrame::Sunken);
    mouseBox_->setMinimumWidth(180);
    // Both panels keep the height of the two read-out lines whatever they show: were the row
    // to shrink when the read-out empties (as it does while a window is opened), the canvas
    // would grow under the mouse and the window's second corner would land elsewhere.
    const int panelHeight = 2 * mouseBox_->fontMetrics().lineSpacing() + 2 * mouseBox_->frameWidth() + 2;
    // With a line spacing of 16 and a frame width of 1, the height is 2 * 16 + 2 * 1 + 2 = 36
    // pixels. It is measured on the mouse box and given to both panels, so that neither can set a
    // different height for the row.
    messageBox_->setFixedHeight(panelHeight);
    mouseBox_->setFixedHeight(panelHeight);
    statusLayout->addWidget(messageBox_, 1);
    statusLayout->addWidget(mouseBox_);
    column->addWidget(statusRow);
    // The main window takes ownership of the central widget, and with it of all the panels built
    // above.
    setCentralWidget(central);
}

namespace {
// Captions in place of the tool bars' pictures, by tag; a toggle shows its second picture as
// the checked state.
const char* const ToggleCaptions[] = {"", "Arc", "Snap", "Trim", "Auto", "Copy", "Branch"};
// The empty first entry fills place 0, because the tags start at 1: tag 1 is "Trim" and tag 8 is
// "ZH". The order must follow the tags that SelectButtonClick and SelectToolTip take.
const char* const SelectCaptions[] = {"", "Trim", "Oops", "ZW", "ZL", "Del", "Undel", "ZF", "ZH"};
}  // namespace

// barToggle (three rows of two mode toggles) and barSelect (eight command shortcuts).
void MainWindow::BuildButtonBars() {
    auto* column = new QVBoxLayout(buttonBar_);
    column->setContentsMargins(1, 2, 1, 2);
    column->setSpacing(1);
    for (int tag = 1; tag <= 6; ++tag) {
        auto* button = new QPushButton(ToggleCaptions[tag], buttonBar_);
        button->setObjectName(QStringLiteral("barToggle_%1").arg(tag));
        button->setToolTip(FromWindows1252(ToggleToolTip(tag)));
        button->setCheckable(true);
        // The canvas reads the drawing's keys, so a click on the bar must not move the keyboard
        // focus to the button.
        button->setFocusPolicy(Qt::NoFocus);
        // The Copy toggle is down while transforms copy, as they do from the start.
        if (tag == CopyToggleTag) button->setChecked(session_.D.CopyMode != 0);
        connect(button, &QPushButton::clicked, this, [this, button, tag] {
            // Qt has already flipped the checkable button when clicked arrives. The state is
            // therefore set again from the result, or for Copy from CopyMode itself, so that the
            // button shows what the session holds. setChecked does not emit clicked, so this does
            // not call itself.
            const bool second = ToggleButtonClick(session_, tag);
            button->setChecked(tag == CopyToggleTag ? session_.D.CopyMode != 0 : second);
            drawWindow_->setFocus();
            drawWindow_->update();
        });
        column->addWidget(button);
    }
    column->addSpacing(6);
    for (int tag = 1; tag <= 8; ++tag) {
        auto* button = new QPushButton(SelectCaptions[tag], buttonBar_);
        button->setObjectName(QStringLiteral("barSelect_%1").arg(tag));
        button->setToolTip(FromWindows1252(SelectToolTip(tag)));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, tag] {
            BeforeCanvasEvent();
            // The click either does its work in the session and returns an empty name, or returns
            // the name of the menu item that is to do it. Triggering that item runs the same
            // handlers as choosing it from the menu; a name without an action is passed over.
            const std::string menu = SelectButtonClick(session_, tag);
            if (QAction* a = menu.empty() ? nullptr : Action(menu)) a->trigger();
            UpdateGeometryMenus();
            drawWindow_->setFocus();
            drawWindow_->update();
        });
        column->addWidget(button);
    }
    // The plane options pick the outside or the inside layer; enabled with automatic layers.
    column->addSpacing(6);
    optXY_ = new QRadioButton("XY", buttonBar_);
    optXY_->setObjectName("optXY");
    optXY_->setToolTip(FromWindows1252(Msg(ToldrawText::OutsideGeometry)));
    optUV_ = new QRadioButton("UV", buttonBar_);
    optUV_->setObjectName("optUV");
    optUV_->setToolTip(FromWindows1252(Msg(ToldrawText::InsideGeometry)));
    // Radio buttons with the same parent exclude each other by default, so choosing one of the two
    // clears the other without a button group.
    for (QRadioButton* option : {optXY_, optUV_}) {
        option->setEnabled(false);
        option->setFocusPolicy(Qt::NoFocus);
        column->addWidget(option);
    }
    column->addStretch(1);
}

void MainWindow::WireViewMenus() {
    // Connects an item to a view command and repaints the canvas afterwards. The command is
    // captured by value, since the lambdas passed in below are gone by the time of the click.
    auto on = [this](const char* name, auto fn) {
        connect(Action(name), &QAction::triggered, this, [this, fn] { fn(view_); drawWindow_->update(); });
    };
    on("mnuWRedraw", [](ViewCommands& v) { v.Redraw(); });
    on("mnuPopUpRedraw", [](ViewCommands& v) { v.Redraw(); });
    on("mnuWZoomFit", [](ViewCommands& v) { v.ZoomFit(); });
    on("mnuWZoomHalf", [](ViewCommands& v) { v.ZoomHalf(); });
    on("mnuWZoomDouble", [](ViewCommands& v) { v.ZoomDouble(); });
    on("mnuWZoomLast", [](ViewCommands& v) { v.ZoomLast(); });
    on("mnuWZoomWindow", [this](ViewCommands& v) {
        // The crosshair starts where the pointer tracking last saw the mouse: its first move
        // takes it away from there, whether the menu or a key opened the window.
        renderer_.LastPixelX = session_.LastPixel.X;
        renderer_.LastPixelY = session_.LastPixel.Y;
        v.ZoomWindow();
    });
    on("mnuWSize", [](ViewCommands& v) { v.ZoomSize(); });
    on("mnuWAutoFit", [](ViewCommands& v) { v.ToggleAutoFit(); });
    on("mnuWScreenCentre", [](ViewCommands& v) { v.ScreenCentre(); });
    on("mnuWXY", [](ViewCommands& v) { v.ViewXY(); });
    on("mnuWISO", [](ViewCommands& v) { v.ViewISO(); });
    on("mnuWAxis", [](ViewCommands& v) { v.ToggleAxes(); });
    on("mnuWEndpoints", [](ViewCommands& v) { v.ToggleEndpoints(); });
    on("mnuWRotate", [](ViewCommands& v) { v.Rotate(); });
    on("mnuPopUpRotate", [](ViewCommands& v) { v.Rotate(); });
    Action("mnuWEndpoints")->setCheckable(true);
    Action("mnuWAutoFit")->setCheckable(true);
    Action("mnuWXY")->setCheckable(true);
    Action("mnuWISO")->setCheckable(true);

    // The named colours and the background through the colour dialog.
    auto colour = [this](const char* name, int code) {
        connect(Action(name), &QAction::triggered, this, [this, code] {
            // The colour commands are made anew for each click and hold no state between clicks;
            // what they work on is the window's renderer, store and hosts.
            ColourCommands cc{renderer_, store_, *hosts_};
            ColourChooser choose = [this](Rgb present) {
                QColor c = QColorDialog::getColor(QColor(RedOf(present), GreenOf(present), BlueOf(present)), this);
                // A cancelled dialog returns an invalid colour. The present colour is then handed
                // back, so cancelling leaves the choice as it was.
                return c.isValid() ? PackRgb(c.red(), c.green(), c.blue()) : present;
            };
            // Of the codes wired below, only 19 is the background and has a routine of its own;
            // the others, such as 17 for mnuWChainColour, go to ChangeNamedColour.
            if (code == 19) cc.ChangeBackground(choose);
            else cc.ChangeNamedColour(code, choose);
            drawWindow_->update();
        });
    };
    colour("mnuWScreenColour", 19);
    colour("mnuWGoupColour", 18);
    colour("mnuWChainColour", 17);
    colour("mnuWRapidColour", 20);
    colour("mnuWFeedColour", 21);
    colour("mnuWPlateColour", 22);
    colour("mnuWStopColour", 16);
    connect(Action("mnuWSystem"), &QAction::triggered, this, [this] {
        ColourCommands cc{renderer_, store_, *hosts_};
        cc.SystemColours();
        // The colour bar is a button outside the canvas, so the canvas's update would not refresh
        // it and it has to be set separately.
        SetColourBar(PaletteColour(12));
        drawWindow_->setFocus();
        drawWindow_->update();
    });
}

// Joins the menu items and the canvas's mouse and key callbacks to the command session. The zoom
// window state exists twice, in renderer_ and in session_: the menu items copy it to the session,
// and a mouse release or key press copies it back.
void MainWindow::WireCommands() {
    for (const auto& entry : CommandTable()) {
        // Entries without a menu name, and those whose name has no action, are skipped, so the
        // table may hold commands that no menu item starts.
        if (!entry.Menu || !*entry.Menu) continue;
        QAction* a = Action(entry.Menu);
        if (!a) continue;
        const std::string menu = entry.Menu;
        connect(a, &QAction::triggered, this, [this, menu] {
            RunCommandMenu(session_, menu);
            drawWindow_->update();
        });
    }
    connect(Action("mnuPopUpCancel"), &QAction::triggered, this, [this] { CancelCommand(session_); drawWindow_->update(); });
    // Continue runs no command and repaints nothing; it only clears the signal in the shared chain
    // state.
    connect(Action("mnuPopUpContinue"), &QAction::triggered, this, [this] { chains_.ButtonSignal = 0; });
    // The zoom window and the screen centre are taken by the commands' pointer tracking.
    connect(Action("mnuWZoomWindow"), &QAction::triggered, this, [this] { session_.ZoomWindowState = renderer_.ZoomWindowState; });
    // Slots run in the order they were connected. WireViewMenus must therefore be called before
    // this function: its handler runs the view command first, and this one then copies the
    // resulting state. The other way round, the session would get the state from before the click.
    connect(Action("mnuWScreenCentre"), &QAction::triggered, this, [this] { session_.ZoomWindowState = renderer_.ZoomWindowState; });

    drawWindow_->onPress = [this](int b, int x, int y) {
        BeforeCanvasEvent();
        MouseDown(session_, 0, static_cast<int16_t>(b), 0, x, y);
        drawWindow_->update();
    };
    // Unlike a press or a release, a move asks for no repaint of the canvas here.
    drawWindow_->onMove = [this](int b, int x, int y) {
        BeforeCanvasEvent();
        MouseMove(session_, 0, static_cast<int16_t>(b), 0, x, y);
    };
    drawWindow_->onRelease = [this](int b, int x, int y) {
        BeforeCanvasEvent();
        MouseUp(session_, 0, static_cast<int16_t>(b), 0, x, y);
        // The session may have changed the zoom window state on this release, so the renderer's
        // copy is brought into line before the repaint.
        renderer_.ZoomWindowState = session_.ZoomWindowState;
        drawWindow_->update();
    };
    drawWindow_->onKeyPress = [this](int ch) {
        BeforeCanvasEvent();
        // KeyPress handles the key in the session and returns what is left for the window itself
        // to do, which RunKeyAction carries out.
        RunKeyAction(KeyPress(session_, ch));
        // Esc may have closed a zoom window the view commands opened.
        renderer_.ZoomWindowState = session_.ZoomWindowState;
        drawWindow_->update();
    };
    drawWindow_->onDrop = [this](const std::string& path) {
        fileCommands_.DropFile(path);
        // Cleared after each drop, so that no value left in it carries over to the next file
        // command.
        fileState_.DirectImport = false;
        NoteNativeDocument(true);
        UpdateGeometryMenus();
        drawWindow_->update();
    };
    drawWindow_->onKeyUp = [this](int code) {
        BeforeCanvasEvent();
        RunKeyAction(KeyUp(session_, code));
        drawWindow_->update();
    };
}

// Menu items whose windows or routines this program does not have yet say so when clicked,
// rather than doing nothing; the value items name the typed values they would ask for.
void MainWindow::WireReasons() {
    // Mover() dereferences this pointer without a test, so it must not be called before this line
    // has run.
    mover_ = new MoveByMouseWindow(*this);
    connect(Action("mnuMMouse"), &QAction::triggered, this, [this] { mover_->RunMouse(); });
    connect(colourBar_, &QPushButton::clicked, this, [this] { SetPrompt(ColourBarHint); });
    connect(Action("mnuHAbout"), &QAction::triggered, this, [this] {
        AboutInputs in;
        in.Counters = drawing_.Counters;
        in.LastElementIndex = drawing_.LastElementIndex;
        in.IniPath = state_.Location.IniPath;
        in.LibraryVersion = fnlib::KFABOUT(0);
        ShowAboutBox(ui_, in, *this);
    });
    connect(Action("mnuFPrint"), &QAction::triggered, this, [this] { RunPrint(*this, store_); });
    connect(Action("mnuFPrinters"), &QAction::triggered, this, [this] { RunPrinterSetup(*this); });
    connect(Action("mnuUserCurrent"), &QAction::triggered, this, [this] {
        // Both this item and mnuHSettings lead to the settings dialog; the last argument is true
        // only on the way through the login, which receives the dialog as a callback.
        RunLogin(*this, [this] { RunSettingsDialog(SettingsInputsOf(*this), true); });
    });
    connect(Action("mnuHSettings"), &QAction::triggered, this,
            [this] { RunSettingsDialog(SettingsInputsOf(*this), false); });
    connect(Action("mnuLSpline"), &QAction::triggered, this, [this] {
        // CurveThroughChains can succeed without drawing anything, so the index is compared as
        // well. If it stays at 120, say, the prompt appears; if it moves to 121, it does not. When
        // the call returns false, no prompt is given here.
        const int32_t before = drawing_.LastElementIndex;
        // The step is read again on each run, not once at the start-up.
        drawing_.CurveStep = CurveStepSetting(state_.Ini.ReadIni("ToolPathDraft", "CurveStep"));
        if (CurveThroughChains(drawing_, ChainWorkFolder(state_)) && drawing_.LastElementIndex == before)
            SetPrompt(CurveNeedsPointsText);
        UpdateGeometryMenus();
        drawWindow_->update();
    });
    // Undelete and Oops with nothing to bring back.
    auto nothingBack = [this](const std::function<void()>& run) {
        // Whether anything came back is worked out from the drawing before and after the run. The
        // modified flag alone would not do: in a drawing already changed it is the same before and
        // after, and only the total shows that elements returned. The prompt appears when both are
        // unchanged.
        const int32_t before = drawing_.Counters.WeightedTotal;
        const int16_t modified = drawing_.DrawingModified;
        run();
        if (drawing_.Counters.WeightedTotal == before && drawing_.DrawingModified == modified) SetPrompt(NothingToBringBackText);
    };
    for (const auto& [name, kind] : std::vector<std::pair<const char*, int16_t>>{
             {"mnuPUnDelete", 0}, {"mnuLUnDelete", 1}, {"mnuCUnDelete", 2}}) {
        // Before C++20 a lambda cannot capture a structured binding, so the kind is copied to a
        // plain variable first.
        const int16_t k = kind;
        // nothingBack is captured by value, because it is a local that no longer exists when the
        // item is clicked.
        connect(Action(name), &QAction::triggered, this, [this, k, nothingBack] {
            nothingBack([this, k] { UndeleteMenu(session_, k); });
            UpdateGeometryMenus();
            drawWindow_->update();
        });
    }
}

void MainWindow::WireValueDialogs() {
    // ValueDialogsOf() dereferences this pointer, so the dialogs must be made before any drawing
    // command asks for them.
    valueDialogs_ = std::make_unique<ValueDialogs>(*this, store_);
    // Pairs each item with the member function that opens its dialog. The loop below gives them
    // all the same ending: the menus are updated from the drawing and the canvas is repainted.
    const std::pair<const char*, void (ValueDialogs::*)()> menus[] = {
        {"mnuPValues", &ValueDialogs::PointValues},    {"mnuLValues", &ValueDialogs::LineValues},
        {"mnuCValues", &ValueDialogs::CircleValues},   {"mnuLRectValues", &ValueDialogs::RectangleValues},
        {"mnuDTolmaraFonts", &ValueDialogs::MachiningText}, {"mnuDDimFont", &ValueDialogs::DimensionFont},
    };
    for (const auto& [name, open] : menus) {
        const auto run = open;
        connect(Action(name), &QAction::triggered, this, [this, run] {
            ((*valueDialogs_).*run)();
            UpdateGeometryMenus();
            drawWindow_->update();
        });
    }
}

void MainWindow::WireFileMenu() {
    // files_ reaches the window and the chain numbering through these two pointers. Both objects
    // are members of this window, which owns them; files_ does not.
    files_.Host = &fileHost_;
    files_.Chains = &chainBlocks_;
    auto on = [this](const char* name, void (FileCommands::*command)()) {
        connect(Action(name), &QAction::triggered, this, [this, command] {
            (fileCommands_.*command)();
            UpdateGeometryMenus();
            drawWindow_->update();
        });
    };
    // File New applies the default layers while the layer dialog's box is ticked.
    connect(Action("mnuFNew"), &QAction::triggered, this, [this] { fileState_.AutoLayerTicked = layers_->Layer().AutoLayerTicked; });
    // Slots run in the order they were connected, and File New relies on it: the tick is copied to
    // fileState_ first, then New runs with it, and NoteNativeDocument comes last. With this line
    // moved above the copy, New would work with the tick from an earlier click.
    on("mnuFNew", &FileCommands::New);
    on("mnuFOpen", &FileCommands::Open);
    on("mnuFSave", &FileCommands::SaveAs);
    on("mnuFImport", &FileCommands::Import);
    for (const char* name : {"mnuFNew", "mnuFOpen", "mnuFSave", "mnuFImport"}) {
        // Open and Save tie the drawing to a file, so they pass true; New and Import pass false,
        // after which Ctrl+S may not replace a file without asking. Export is not in the list and
        // leaves the mark as it was.
        const bool native = std::string(name) == "mnuFOpen" || std::string(name) == "mnuFSave";
        connect(Action(name), &QAction::triggered, this, [this, native] { NoteNativeDocument(native); });
    }
    on("mnuFExport", &FileCommands::Export);
    // The lambda lets the default arguments apply: no nesting kerf, and the datum not fixed.
    connect(Action("mnuMWindowToFileChain"), &QAction::triggered, this, [this] { RunGroupToChain(); });
    connect(Action("mnuMNest"), &QAction::triggered, this, &MainWindow::RunNest);
    // Any value other than zero counts as unsaved changes.
    isModified = [this] { return drawing_.DrawingModified != 0; };
    saveAs = [this] { fileCommands_.SaveAs(); };
}

// Creates the cutting dialogs, the machining side that uses them and the backplot windows, in that
// order, since each is handed to the next step. Only then is the side given to the buttons as
// their service.
void MainWindow::WireMachiningSide() {
    cuttingDialogs_ = std::make_unique<CuttingDialogs>(&store_, this);
    machiningSide_ = std::make_unique<MachiningSide>(machining_, jobHost_, *cuttingDialogs_);
    MachiningSide& side = *machiningSide_;
    backplotWindows_ = new BackplotWindows(*this);
    side.UseReplay(backplotWindows_);
    // The answers are taken once, here. If the side came to offer something else later, the
    // buttons would follow only after another call of UseMachiningServices.
    MachiningAvailability a;
    a.Profile = side.Available(MachiningFeature::ProfileCutting);
    a.Hole = side.Available(MachiningFeature::HoleCutting);
    a.Backplot = side.Available(MachiningFeature::Backplot);
    a.Arranger = side.Available(MachiningFeature::Arranger);
    a.AutoLayout = side.Available(MachiningFeature::AutoLayout);
    a.PlateDatabase = side.Available(MachiningFeature::PlateDatabase);
    // The callback refers to the MachiningSide object itself, so machiningSide_ must not be
    // replaced while this callback is still in use.
    UseMachiningServices(&side, a, [&side](bool profile) {
        side.SetMachiningForm(profile ? MachiningFormKind::Burn : MachiningFormKind::Hole);
    });
    connect(Action("mnuDCalculateArea"), &QAction::triggered, this, &MainWindow::RunCalculateArea);
    timer3_.setObjectName("Timer3");
    // Each start gives one showing of the form, and a start while the timer is running begins the
    // 150 ms again.
    timer3_.setSingleShot(true);
    timer3_.setInterval(150);
    connect(&timer3_, &QTimer::timeout, this, [this] {
        if (!machiningSide_) return;
        machiningSide_->ShowMachiningForm();
        AfterMachiningDialog();
    });
}

// Finds the buttons by the object names BuildPanels gave them, so the panels must be built first;
// otherwise findChild returns null and the calls on its result fail.
void MainWindow::WireButtons() {
    for (const auto& b : kBottomButtons) {
        auto* button = findChild<QPushButton*>(QStringLiteral("tbButton_%1").arg(b.index));
        const int index = b.index;
        connect(button, &QPushButton::clicked, this, [this, index] { BottomButtonClick(index); });
    }
    // Makes Machining a toggle that stays down. Qt changes its checked state before clicked is
    // emitted, so BottomButtonClick already finds the new state.
    findChild<QPushButton*>("tbButton_10")->setCheckable(true);
    for (const auto& b : kFunctionButtons) {
        auto* button = findChild<QPushButton*>(QStringLiteral("tbFunctionButton_%1").arg(b.index));
        const int index = b.index;
        connect(button, &QPushButton::clicked, this, [this, index] { FunctionButtonClick(index); });
    }
    auto on = [this](const char* name, void (*fn)(CompanionContext&)) {
        connect(Action(name), &QAction::triggered, this, [this, fn] {
            // The context is made afresh for each click, so it reflects the window at that moment.
            // It needs a name of its own, because a temporary cannot bind to the non-const
            // reference fn takes.
            CompanionContext ctx = Companions();
            fn(ctx);
        });
    };
    on("mnuFMacro", StartShapeMacros);
    on("mnuHContents", ShowHelpContents);
    on("mnuHGeometryTutorial", ShowGeometryTutorial);
    on("mnuHMachiningTutorial", ShowMachiningTutorial);
    on("mnuHelpUpdate", StartWebUpdate);
    companions_.focusCanvas = [this] { drawWindow_->setFocus(); };
    // BuildPanels left all these buttons disabled; this gives them their first real state.
    EnableMachiningButtons();
}

}  // namespace draw
