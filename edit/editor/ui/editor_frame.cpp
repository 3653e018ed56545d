#include "edit/editor/ui/editor_frame.h"
#include "edit/editor/ui/printer_surface.h"

#include "edit/editor/document_files.h"
#include "edit/editor/snippets.h"
#include "edit/editor/ui/ascii_table_window.h"
#include "edit/editor/ui/editor_window.h"
#include "edit/editor/ui/nc_tools.h"
#include "edit/editor/ui/tape_window.h"
#include "edit/tools/post_config_codec.h"
#include "platform/app_store.h"
#include "platform/fnlib.h"
#include "platform/instance.h"
#include "platform/text8.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

using platform::FromWindows1252;

namespace toledit {

namespace {
// The frame's usual size, in pixels: two programs side by side with room for long lines.
constexpr int FrameWidth = 1200;
constexpr int FrameHeight = 800;
// The window manager draws the title bar and borders only after the frame is shown; until
// then this much room is kept for them, about what the common window managers take.
constexpr int ExpectedBorderWidth = 16;
constexpr int ExpectedBorderHeight = 48;
}  // namespace

EditorFrame::EditorFrame(EditorState& state, platform::UiHost& ui)
    : state_(state), ui_(ui), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // The margins are 220 printer dots: at the screen's resolution, which Qt's default printer
    // takes, they were more than two inches of every page.
    UsePdfResolution(*printer_);
    printerFont_ = QFont("Courier New", 10);
    printerFont_.setFamilies({"Courier New", "DejaVu Sans Mono", "Monospace"});
    if (!state_.PrinterFontName.empty()) printerFont_.setFamilies({FromWindows1252(state_.PrinterFontName)});
    if (state_.PrinterFontSize > 0) printerFont_.setPointSizeF(state_.PrinterFontSize);
    printerFont_.setBold(state_.PrinterFontBold);
    printerFont_.setItalic(state_.PrinterFontItalic);
    setObjectName("frmMDI");
    setAcceptDrops(true);
    area_ = new QMdiArea(this);
    area_->setObjectName("mdiArea");
    setCentralWidget(area_);
    connect(area_, &QMdiArea::subWindowActivated, this, &EditorFrame::ActiveChanged);
    Terminal.raiseRunning = [] { return platform::Instance::Send("Tolterm", platform::RaiseMessage); };
    Terminal.programPath = [] { return platform::Launcher::ProgramPath("Tolterm.exe").toStdString(); };
    // The path is one argument of its own, blanks and all; no shell sees it.
    Terminal.start = [this](const std::string& program, const std::string& file) {
        const qint64 task = launcher_.Start(QString::fromStdString(program), {platform::FromLocalPath(file)});
        if (task != 0) launcher_.Forget(task);
        return task != 0;
    };

    const suite::MessageTable& m = state_.Messages;
    QMenu* file = menuBar()->addMenu(FromWindows1252(m[13]));
    file->setObjectName("mnuFile");
    auto add = [this](QMenu* menu, const char* name, const std::string& caption, auto slot) {
        QAction* a = menu->addAction(FromWindows1252(caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(file, "mnuFNew", m[15], [this] { NewDocument(); });
    add(file, "mnuFOpen", m[17], [this] { ShowOpenDialog(); });
    add(file, "mnuFExit", m[34], [this] { close(); });
    recent_.Add(file, [this](const std::string& path) { OpenRecentFile(path); });
    QMenu* options = menuBar()->addMenu(FromWindows1252(m[18]));
    options->setObjectName("mnuOptions");
    QAction* toolbar = options->addAction(FromWindows1252(m[25]));
    toolbar->setObjectName("mnuOToolbar");
    toolbar->setCheckable(true);
    mnuOToolbar_ = toolbar;

    picToolbar_ = addToolBar("picToolbar");
    picToolbar_->setObjectName("picToolbar");
    auto button = [this](const char* key, auto slot) {
        QAction* a = picToolbar_->addAction(key);
        a->setObjectName(QString("tb") + key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    button("New", [this] { NewDocument(); });
    button("Open", [this] { ShowOpenDialog(); });
    picToolbar_->addSeparator();
    button("Cut", [this] { if (auto* d = ActiveDocument()) d->Text1().CutToClipboard(); });
    button("Copy", [this] { if (auto* d = ActiveDocument()) d->Text1().CopyToClipboard(); });
    button("Paste", [this] { if (auto* d = ActiveDocument()) d->Text1().PasteFromClipboard(); });
    picToolbar_->addSeparator();
    button("View Details", [this] { ShowCharacterTable(); });
    SetDocumentButtonsVisible(false);
    connect(options, &QMenu::aboutToShow, this, [this, toolbar] { toolbar->setChecked(picToolbar_->isVisible()); });
    connect(toolbar, &QAction::triggered, this, [this](bool on) { ToggleToolbar(on); });

    pnlProgress_ = new QProgressBar(this);
    pnlProgress_->setObjectName("pnlProgress");
    pnlProgress_->setRange(0, 100);
    pnlProgress_->setValue(0);
    kSize_ = new QLabel(this);
    kSize_->setObjectName("kSize");
    // The size changes as the user types: a panel of fixed size then repaints alone, where
    // one that sized itself to its text laid out and repainted the whole status bar each time.
    kSize_->setText("0.00k");
    kSize_->setFixedSize(kSize_->fontMetrics().horizontalAdvance("000000.00k") + 8, kSize_->sizeHint().height());
    kSize_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kSize_->clear();
    CP_ = new QLabel(this);
    CP_->setObjectName("CP");
    statusBar()->addWidget(pnlProgress_, 1);
    statusBar()->addPermanentWidget(CP_);
    statusBar()->addPermanentWidget(kSize_);
}

void EditorFrame::Load(const std::string& commandLine) {
    setWindowTitle(FromWindows1252(state_.Messages[59] + ToleditVersionText));
    state_.InsertList = ListSnippets(state_.ProgramFolder);
    EditorWindow* first = CreateDocumentWindow(1, state_.Messages[101]);
    TileVertical();
    CommandLine line = ParseCommandLine(commandLine);
    if (line.postConfig) {
        state_.PostConfigPath = line.path;
        state_.PostConfigMode = 1;
        std::string error;
        if (!edit_tools::ConfigToText(state_.PostConfigPath, state_.PostTextPath, &error)) {
            ui_.MessageBox(error, ApplicationTitle, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
            state_.PostConfigMode = 0;
            line.path.clear();
        } else {
            line.path = state_.PostTextPath;
        }
    }
    if (!line.path.empty() && LoadDocument(line.path)) {
        // The file named at start opens in the first window, maximised and unchanged, and
        // heads the recent list even when it is listed already.
        if (EditorWindow* w = ActiveDocument()) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
            state_.Slots[w->Slot()].Dirty = 0;
        }
        // The labelled text of a post lives only as long as this run, so it is no recent file.
        if (state_.PostConfigMode) {
            ActiveDocument()->findChild<QAction*>("mnuFSaveAs")->setEnabled(false);
        } else {
            suite::SuiteIni ini(state_.IniPath);
            WriteRecentFiles(ini, line.path);
        }
    }
    (void)first;
    if (state_.ToolbarAllowed == 1) {
        const std::string shown = platform::AppStore("Tolmara 2000").Read("CNCToledit", "Toolbar");
        if (shown == "True" || shown == "False") picToolbar_->setVisible(shown == "True");
        TileVertical();
    }
    ReadRecentFiles();
}

void EditorFrame::ReadRecentFiles() {
    const RecentList list = toledit::ReadRecentFiles(suite::SuiteIni(state_.IniPath));
    recent_.Show(list);
    for (auto& [slot, window] : windows_)
        if (window && state_.Slots[slot].SlotFree != -1) window->Recent().Show(list);
}

void EditorFrame::RememberFile(const std::string& path) {
    if (!IsRecentFile(recent_.Shown(), path)) {
        suite::SuiteIni ini(state_.IniPath);
        WriteRecentFiles(ini, path);
    }
    ReadRecentFiles();
    size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return;
    state_.LastFolder = path.substr(0, slash + 1);
    platform::AppStore("Tolmara 2000").Write("CNCToledit", "Directory", state_.LastFolder);
}

void EditorFrame::OpenRecentFile(const std::string& path) {
    LoadDocument(path);
    if (EditorWindow* w = ActiveDocument()) w->Text1().setFocus();
    ReadRecentFiles();
}

EditorWindow* EditorFrame::CreateDocumentWindow(int slot, const std::string& caption, bool isPath) {
    auto* window = new EditorWindow(*this, state_, slot);
    if (isPath) window->SetPathCaption(caption);
    else window->SetCaption(caption);
    window->Recent().Show(recent_.Shown());
    QMdiSubWindow* sub = area_->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    windows_[slot] = window;
    sub->show();
    window->Text1().setFocus();
    return window;
}

void EditorFrame::NewDocument() {
    int slot = state_.Slots.FreeDocSlot();
    CreateDocumentWindow(slot, state_.Messages[102] + std::to_string(slot));
    SetDocumentButtonsVisible(true);
}

bool EditorFrame::LoadDocument(const std::string& path) {
    std::optional<OpenedFile> file = OpenDocumentFile(path, ui_, state_.Messages);
    if (!file) return false;
    // Showing a long program takes a while: the pointer says so.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The start-up window gives way to the first file while it is empty and unchanged.
    EditorWindow* startup = Document(1);
    if (startup && startup->CaptionBytes() == state_.Messages[101] && state_.Slots[1].Dirty == 0) {
        state_.Slots[1].SlotFree = -1;
        windows_.erase(1);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(startup->parentWidget())) {
            area_->removeSubWindow(sub);
            sub->deleteLater();
        }
    }
    int slot = state_.Slots.FreeDocSlot();
    EditorWindow* window = CreateDocumentWindow(slot, path, true);
    window->SetDiskFile(path, file->bytes);
    window->SetText(std::move(file->bytes));
    ShowSize(window->Document().Size());
    window->SetLargeDocument(window->Document().Size() > 65536);
    // A program opened and not edited is unchanged: closing it asks nothing.
    state_.Slots[slot].Dirty = 0;
    if (file->readOnly) {
        window->SetSaveEnabled(false);
        window->SetPathCaption(path, ReadOnlyCaption("", state_.Messages));
    }
    SetDocumentButtonsVisible(true);
    TileVertical();
    area_->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    pnlProgress_->setValue(0);
    QApplication::restoreOverrideCursor();
    return true;
}

void EditorFrame::ShowWithinScreen() {
    FitWithinScreen(QSize(ExpectedBorderWidth, ExpectedBorderHeight));
    show();
    // The window manager frames the window some time after it is shown, at the latest when
    // it first makes it active; then its real borders decide.
    fitWhenActive_ = true;
    QTimer::singleShot(0, this, &EditorFrame::FitToBorder);
}

void EditorFrame::FitToBorder() {
    if (isMaximized() || isMinimized()) return;
    // A border not drawn yet reads as none: the expected room stays kept until it is.
    FitWithinScreen((frameGeometry().size() - size()).expandedTo(QSize(ExpectedBorderWidth, ExpectedBorderHeight)));
}

QRect FramePlacement(const QRect& area, const QSize& border, const std::optional<QPoint>& corner) {
    const QSize inside = QSize(FrameWidth, FrameHeight).boundedTo(area.size() - border);
    const QSize outside = inside + border;
    // A frame not yet shown opens in the middle of the area; a shown one moves only as far
    // as it must to lie whole on it.
    QPoint at = corner ? *corner : area.center() + QPoint(1, 1) - QPoint(outside.width() / 2, outside.height() / 2);
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outside.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outside.height())));
    return QRect(at, inside);
}

void EditorFrame::FitWithinScreen(const QSize& border) {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        resize(FrameWidth, FrameHeight);
        return;
    }
    const QRect place = FramePlacement(screen->availableGeometry(), border,
                                       isVisible() ? std::optional<QPoint>(pos()) : std::nullopt);
    resize(place.size());
    move(place.topLeft());
}

void EditorFrame::ShowOpenDialog() {
    platform::FileChoice choice;
    // A dialog's title is no menu: the access-key mark of the caption it shares goes.
    choice.title = fnlib::KFREMOVE(state_.Messages[17], '&');
    choice.folder = state_.LastFolder;
    choice.filter = state_.Messages[84];
    std::optional<std::string> path = ui_.ChooseOpenFile(choice);
    if (!path || path->empty()) return;
    LoadDocument(*path);
    RememberFile(*path);
}

std::string EditorFrame::ShowSaveAsDialog() {
    platform::FileChoice choice;
    choice.title = fnlib::KFREMOVE(state_.Messages[42], '&');
    choice.folder = state_.LastFolder;
    choice.filter = state_.Messages[84];
    if (!state_.SaveAsSuggestion.empty()) {
        choice.defaultName = state_.SaveAsSuggestion;
        state_.SaveAsSuggestion.clear();
    }
    std::optional<std::string> path = ui_.ChooseSaveFile(choice);
    return path ? *path : std::string();
}

void EditorFrame::TileVertical() { area_->tileSubWindows(); }

void EditorFrame::TileHorizontal() {
    // One full-width band per window, from the top down.
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* sub : area_->subWindowList())
        if (sub->isVisible() && !sub->isMinimized()) shown << sub;
    if (shown.isEmpty()) return;
    const QRect all = area_->viewport()->rect();
    const int band = all.height() / static_cast<int>(shown.size());
    for (int k = 0; k < shown.size(); ++k) {
        shown[k]->showNormal();
        shown[k]->setGeometry(0, k * band, all.width(), band);
    }
}

void EditorFrame::Cascade() { area_->cascadeSubWindows(); }

void EditorFrame::ArrangeIcons() {
    // Minimised windows line up along the bottom edge.
    const QRect all = area_->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        if (!sub->isMinimized()) continue;
        sub->move(x, all.height() - sub->height());
        x += sub->width();
    }
}

void EditorFrame::ShowCharacterTable() {
    if (!frmAscii_) frmAscii_ = new AsciiTableWindow(*this, state_, this);
    frmAscii_->Open();
}

AsciiTableWindow* EditorFrame::CharacterTable() const { return frmAscii_.data(); }
TapeWindow* EditorFrame::TapePicture() const { return frmTape_.data(); }

void EditorFrame::ShowTapePicture() {
    if (!frmTape_) {
        frmTape_ = new TapeWindow(*this, state_, this);
        frmTape_->setAttribute(Qt::WA_DeleteOnClose);
    }
    frmTape_->show();
    frmTape_->raise();
    frmTape_->activateWindow();
}

void EditorFrame::ToggleToolbar(bool on) {
    mnuOToolbar_->setChecked(on);
    picToolbar_->setVisible(on);
    platform::AppStore("Tolmara 2000").Write("CNCToledit", "Toolbar", on ? "True" : "False");
}

bool EditorFrame::ToolbarVisible() const { return !picToolbar_->isHidden(); }

void EditorFrame::SetProgress(int percent) { pnlProgress_->setValue(percent); }

NcTools& EditorFrame::Tools() {
    if (!ncTools_) ncTools_ = new toledit::NcTools(*this);
    return *ncTools_;
}

void EditorFrame::ShowPosition(const std::string& text) { CP_->setText(FromWindows1252(text)); }

void EditorFrame::ShowStatus(const std::string& text) {
    statusBar()->showMessage(FromWindows1252(text), 15000);
    ui_.SetStatus(text);
}

void EditorFrame::SetLineDisplayEverywhere(bool on) {
    for (auto& [slot, window] : windows_)
        if (window && state_.Slots[slot].SlotFree != -1) window->SetLineDisplay(on);
    if (!on) CP_->clear();
}

EditorWindow* EditorFrame::ActiveDocument() const {
    QMdiSubWindow* sub = area_->activeSubWindow();
    if (!sub) sub = area_->currentSubWindow();
    return sub ? qobject_cast<EditorWindow*>(sub->widget()) : nullptr;
}

EditorWindow* EditorFrame::Document(int slot) const {
    auto it = windows_.find(slot);
    return it == windows_.end() ? nullptr : it->second.data();
}

void EditorFrame::ShowSize(size_t bytes) { kSize_->setText(QString::number(bytes * 0.001, 'f', 2) + "k"); }

void EditorFrame::DocumentClosed(int slot) {
    state_.Slots[slot].SlotFree = -1;
    windows_.erase(slot);
    if (!state_.Slots.AnyDocumentsLeft()) SetDocumentButtonsVisible(false);
}

void EditorFrame::SetDocumentButtonsVisible(bool on) {
    for (QAction* a : picToolbar_->actions())
        if (a->objectName() == "tbCut" || a->objectName() == "tbCopy" || a->objectName() == "tbPaste" ||
            a->objectName() == "tbView Details")
            a->setVisible(on);
}

EditorFrame::~EditorFrame() {
    // A frame destroyed while shown hides its windows on the way out, and the area reports
    // each activation change: by then this frame's own parts are gone.
    disconnect(area_, nullptr, this, nullptr);
}

void EditorFrame::ActiveChanged(QMdiSubWindow* window) {
    // The frame's own menus show only while no document window is active; each document
    // window carries its own.
    menuBar()->setVisible(window == nullptr);
    if (auto* d = window ? qobject_cast<EditorWindow*>(window->widget()) : nullptr) {
        ShowSize(d->Document().Size());
        CheckDiskChangeLater(d);
    }
}

void EditorFrame::CheckDiskChangeLater(EditorWindow* document) {
    // Asked once the activation is over: a question box in the middle of it would activate
    // windows in turn.
    QPointer<EditorWindow> later(document);
    QMetaObject::invokeMethod(
        this, [later] { if (later) later->CheckDiskChange(); }, Qt::QueuedConnection);
}

void EditorFrame::changeEvent(QEvent* event) {
    // Coming back to the editor from another program, or another copy of it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (fitWhenActive_) {
            fitWhenActive_ = false;
            FitToBorder();
        }
        if (EditorWindow* d = ActiveDocument()) CheckDiskChangeLater(d);
    }
    QMainWindow::changeEvent(event);
}

void EditorFrame::closeEvent(QCloseEvent* event) {
    // Every document window is asked in turn; one refusal keeps the editor running.
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        if (!sub->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void EditorFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void EditorFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    LoadDocument(urls.first().toLocalFile().toStdString());
}

}  // namespace toledit
