/*
 * Runs one document window of the editor: a text edit over a byte document, with its own menu bar,
 * saving, printing and Undo. An edit reaches TextChanged, which marks this window's slot Dirty; a
 * finished save or reload sets Dirty back to 0, and closing asks the user only while it is not 0.
 * The slots, messages and tool flags live in the EditorState given to the constructor, and
 * dialogs, panels and the printer are reached through FrameHost. The constructor makes the text
 * edit first, then the menus, and blanks out empty menu items last. The event filter on the text
 * edit decides when the Undo snapshot is renewed and when the position panel is refreshed.
 */
#include "edit/editor/ui/editor_window.h"

#include "edit/editor/document_files.h"
#include "edit/editor/print_document.h"
#include "edit/editor/snippets.h"
#include "edit/editor/terminal_handoff.h"
#include "edit/editor/toledit_messages.h"
#include "edit/editor/ui/frame_host.h"
#include "edit/editor/ui/printer_surface.h"
#include "edit/text/edit_commands.h"
#include "edit/tools/easy_view.h"
#include "platform/app_store.h"
#include "platform/file_lookup.h"
#include "platform/fnlib.h"
#include "platform/text8.h"
#include "suite/suite_settings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLocale>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFocusEvent>
#include <QUrl>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>

using platform::FromWindows1252;

namespace toledit {
namespace {
// "True"/"False" as Select Font writes them; a number reads as true when it is not 0.
bool TruthValue(const std::string& text) {
    // Text that is neither one of these spellings nor a number reads as false, because atof gives
    // 0 for it; "-1" reads as true.
    if (text == "True" || text == "true" || text == "TRUE") return true;
    if (text == "False" || text == "false" || text == "FALSE") return false;
    return std::atof(text.c_str()) != 0;
}
}  // namespace

// The order of the calls matters. The font methods need text1_, the stored font must come after
// the design font to win over it, and HideBlankMenuItems can only walk menus that are built
// already. TextChanged uses mnuEUndo_, which BuildMenus makes, so the text must not be edited
// before that.
EditorWindow::EditorWindow(FrameHost& frame, EditorState& state, int slot, QWidget* parent)
    : QWidget(parent), frame_(frame), state_(state), slot_(slot) {
    setObjectName("frmToledit");
    setProperty("Tag", QString::number(slot));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    layout->addWidget(menuBar_);
    text1_ = new NcTextEdit(document_, MakeDisplayStyle(state_.AsciiNullChar), this);
    text1_->setObjectName("Text1");
    // The design font is Terminal, 9 points.
    QFont font("Terminal", 9);
    font.setStyleHint(QFont::Monospace);
    text1_->setFont(font);
    UseTerminalFont(true);
    layout->addWidget(text1_);
    text1_->onChanged = [this] { TextChanged(); };
    // Key and focus events go to the edit itself but mouse events go to its viewport, so
    // eventFilter has to be installed on both.
    text1_->installEventFilter(this);
    text1_->viewport()->installEventFilter(this);
    ApplyFontSettings();
    BuildMenus();
    BuildSearchMenu();
    BuildOptionsAndWindowMenus();
    BuildInsertMenu();
    BuildHelpMenu();
    BuildCodeToolItems();
    HideBlankMenuItems();
}

// Walks the menu bar and its submenus and hides each visible item whose caption is empty. It looks
// only at what exists when it is called, so a menu added after it in the constructor would keep
// its blank items.
void EditorWindow::HideBlankMenuItems() {
    // A language file blanks an item to take it away; the separator right after it goes too.
    const std::string hide = state_.IniPath.empty() ? std::string()
                                                   : suite::SuiteIni(state_.IniPath).ReadIni("Options", "HideMenus");
    // Hiding is the default: an empty value, or having no settings file, leaves it on. Only these
    // four spellings turn it off.
    if (hide == "0" || hide == "False" || hide == "false" || hide == "FALSE") return;
    bool previousHidden = false;
    // A std::function, because the lambda calls itself for submenus and so needs a name it can
    // capture.
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->isSeparator()) {
                if (previousHidden) a->setVisible(false);
                // Only the first separator after a hidden item goes; a second one directly behind
                // it stays.
                previousHidden = false;
            } else if (a->text().isEmpty() && a->isVisible()) {
                a->setVisible(false);
                previousHidden = true;
            } else {
                previousHidden = false;
            }
            if (QMenu* sub = a->menu()) walk(sub->actions());
        }
    };
    walk(menuBar_->actions());
}

void EditorWindow::BuildHelpMenu() {
    const suite::MessageTable& m = state_.Messages;
    QMenu* help = menuBar_->addMenu(FromWindows1252(m[153]));
    help->setObjectName("helpFile");
    QAction* contents = help->addAction(FromWindows1252(m[154]));
    contents->setObjectName("help");
    // The file is looked up first, so a missing file and one the desktop could not open both end
    // in the same status text.
    connect(contents, &QAction::triggered, this, [this] {
        const std::string file = platform::ResolvePath(state_.ProgramFolder + HelpFileName);
        if (!platform::FileExists(file) ||
            !QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file))))
            frame_.ShowStatus("The help file " + HelpFileName + " is not there");
    });
    QAction* about = help->addAction(FromWindows1252(m[155]));
    about->setObjectName("about");
    connect(about, &QAction::triggered, this, [this] {
        char library[32];
        std::snprintf(library, sizeof library, "%.2f", static_cast<double>(fnlib::KFABOUT(0)));
        frame_.Ui().MessageBox(state_.Messages[59] + ToleditVersionText + "\r\nTLMFnt32 " + library, ApplicationTitle,
                               platform::MsgButtons::Ok, platform::MsgIcon::Information);
    });
}

// Starts from the edit's present font and changes only what is stored. With 9 points from the
// constructor, 10 in the settings file and 12 in the registry, the text gets 12; without the
// registry value it gets 10. A size that is empty, unreadable or not above 0 is passed over, since
// Qt needs a positive point size.
void EditorWindow::ApplyFontSettings() {
    QFont font = text1_->font();
    suite::SuiteIni ini(state_.IniPath);
    const std::string size = state_.IniPath.empty() ? std::string() : ini.ReadIni("Recent Files", "FontSize");
    if (!size.empty() && std::atof(size.c_str()) > 0) font.setPointSizeF(std::atof(size.c_str()));
    // The registry's font, as Select Font stored it, wins over the settings file.
    platform::AppStore store("Tolmara 2000");
    const std::string name = store.Read("Note", "FontName");
    if (!name.empty()) font.setFamilies({FromWindows1252(name)});
    const std::string points = store.Read("Note", "FontSize");
    if (!points.empty() && std::atof(points.c_str()) > 0) font.setPointSizeF(std::atof(points.c_str()));
    const std::string italic = store.Read("Note", "FontItalic");
    if (!italic.empty()) font.setItalic(TruthValue(italic));
    const std::string bold = store.Read("Note", "FontBold");
    if (!bold.empty()) font.setBold(TruthValue(bold));
    text1_->setFont(font);
}

void EditorWindow::BuildOptionsAndWindowMenus() {
    const suite::MessageTable& m = state_.Messages;
    QMenu* options = menuBar_->addMenu(FromWindows1252(m[18]));
    options->setObjectName("mnuOptions");
    mnuOLineDisplay_ = options->addAction(FromWindows1252(m[138]));
    mnuOLineDisplay_->setObjectName("mnuOLineDisplay");
    mnuOLineDisplay_->setCheckable(true);
    mnuOLineDisplay_->setShortcut(QKeySequence("Ctrl+D"));
    mnuOLineDisplay_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut's context counts the widgets the action was added to. The menu is a popup of
    // its own, so without this line Ctrl+D would not work while the focus is in the text.
    addAction(mnuOLineDisplay_);
    // triggered comes from the user's choice and not from setChecked, so setting the check from
    // code through SetLineDisplay does not start another round over the windows.
    connect(mnuOLineDisplay_, &QAction::triggered, this, [this](bool on) {
        frame_.SetLineDisplayEverywhere(on);
        if (on) ShowPosition();
        text1_->setFocus();
    });
    options->addSeparator();
    QAction* select = options->addAction("&Select Font...");
    select->setObjectName("mnuOSelectFont");
    connect(select, &QAction::triggered, this, &EditorWindow::SelectFont);
    QAction* terminal = options->addAction("&Font Style Terminal");
    terminal->setObjectName("mnuOTerminal");
    // Changes this window's text only and stores nothing: a font kept by Select Font comes back in
    // the next window that is created.
    connect(terminal, &QAction::triggered, this, [this] { UseTerminalFont(true); });

    QMenu* window = menuBar_->addMenu(FromWindows1252(m[28]));
    window->setObjectName("mnuWindow");
    // A null key means no shortcut. With a key, the action is also added to the window itself, for
    // the same reason as Line Display.
    auto add = [this, window](const char* name, const std::string& caption, const char* key, auto slot) {
        QAction* a = window->addAction(FromWindows1252(caption));
        a->setObjectName(name);
        if (key) {
            a->setShortcut(QKeySequence(key));
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("mnuWCascade", m[7], nullptr, [this] { frame_.Cascade(); });
    add("mnuWTileV", m[24], "Ctrl+T", [this] { frame_.TileVertical(); });
    add("mnuWTileH", m[44], "Ctrl+H", [this] { frame_.TileHorizontal(); });
    add("mnuWArrange", m[4], nullptr, [this] { frame_.ArrangeIcons(); });
    window->addSeparator();
    // triggered hands over the new check state once the item is checkable, which the next line
    // makes it.
    mnuWWrap_ = add("mnuWWrap", m[144], "Ctrl+W", [this](bool on) { SetWrap(on); });
    mnuWWrap_->setCheckable(true);
    // The open windows, listed below the items; choosing one activates it.
    connect(window, &QMenu::aboutToShow, this, [this, window] {
        // The entries of the last showing are taken out first, recognised by their windowEntry
        // property, so the list neither grows nor shows old titles. actions() returns a copy of
        // the list, which is why removing inside the loop works.
        for (QAction* a : window->actions())
            if (a->property("windowEntry").toBool()) window->removeAction(a), a->deleteLater();
        QAction* sep = window->addSeparator();
        sep->setProperty("windowEntry", true);
        // Slots count from 1. A slot with no window, or one whose SlotFree is -1, gets no entry.
        for (int n = 1; n <= state_.Slots.Count(); ++n) {
            EditorWindow* doc = frame_.Document(n);
            if (!doc || state_.Slots[n].SlotFree == -1) continue;
            QAction* a = window->addAction(doc->windowTitle());
            a->setProperty("windowEntry", true);
            a->setCheckable(true);
            a->setChecked(doc == this);
            // doc is the context object, so the connection ends with that window and an entry left
            // in the menu cannot call a destroyed one.
            connect(a, &QAction::triggered, doc, [doc] {
                if (QWidget* sub = doc->parentWidget()) sub->setFocus();
                doc->Text1().setFocus();
            });
        }
    });
}

// Changes the family and, when plain, drops bold and italic; the point size stays, so text at 12
// points is still at 12 points afterwards.
void EditorWindow::UseTerminalFont(bool plain) {
    QFont font = text1_->font();
    // Where Terminal is missing, a fixed font that has the line-end glyph stands in.
    font.setFamilies({"Terminal", "DejaVu Sans Mono", "Monospace"});
    if (plain) {
        font.setBold(false);
        font.setItalic(false);
    }
    text1_->setFont(font);
    text1_->viewport()->update();
}

// Sets the check itself too, so a call from code keeps the menu item and the wrapping in step.
void EditorWindow::SetWrap(bool on) {
    mnuWWrap_->setChecked(on);
    text1_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void EditorWindow::SelectFont() {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, text1_->font(), this);
    if (!ok) return;
    // Four properties are copied onto the present font instead of taking the chosen one whole:
    // these are the ones stored below and read back by ApplyFontSettings. Underline or strikeout
    // picked in the dialog is not taken over.
    QFont font = text1_->font();
    font.setFamilies({chosen.family()});
    font.setPointSizeF(chosen.pointSizeF());
    font.setItalic(chosen.italic());
    font.setBold(chosen.bold());
    text1_->setFont(font);
    platform::AppStore store("Tolmara 2000");
    store.Write("Note", "FontName", platform::ToWindows1252(chosen.family()));
    store.Write("Note", "FontSize", QString::number(chosen.pointSizeF()).toStdString());
    // Written as words because TruthValue reads them back that way.
    store.Write("Note", "FontItalic", chosen.italic() ? "True" : "False");
    store.Write("Note", "FontBold", chosen.bold() ? "True" : "False");
}

void EditorWindow::BuildInsertMenu() {
    const suite::MessageTable& m = state_.Messages;
    QMenu* insert = menuBar_->addMenu(FromWindows1252(m[190]));
    insert->setObjectName("mnuInsert");
    mnuInsComment_ = insert->addAction(FromWindows1252(m[191]));
    mnuInsComment_->setObjectName("mnuInsComment");
    mnuInsComment_->setCheckable(true);
    mnuInsComment_->setChecked(true);
    // The comment item is made before this return, so mnuInsComment_ is set even in a window whose
    // Insert menu is hidden.
    if (state_.InsertList.empty()) {
        insert->menuAction()->setVisible(false);
        return;
    }
    insert->addSeparator()->setObjectName("mnuInsSep1");
    const SnippetMenu layout = LayoutSnippetMenu(state_.InsertList);
    // The caption is also the snippet's file name and is captured by value, since the connection
    // outlives the layout it came from.
    auto item = [this](QMenu* menu, const QString& name, const std::string& caption) {
        QAction* a = menu->addAction(FromWindows1252(caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, caption] { InsertSnippet(caption); });
    };
    // Object names count from 1 while k counts from 0: the first main item is mnuIns1 and the
    // first in the submenu is mnuins21.
    for (size_t k = 0; k < layout.main.size(); ++k) item(insert, QString("mnuIns%1").arg(k + 1), layout.main[k]);
    if (layout.more.empty()) return;
    insert->addSeparator()->setObjectName("mnuIns30");
    QMenu* more = insert->addMenu(FromWindows1252(m[192]));
    more->menuAction()->setObjectName("mnuIns31");
    for (size_t k = 0; k < layout.more.size(); ++k) item(more, QString("mnuins2%1").arg(k + 1), layout.more[k]);
}

// The file is read before the text is touched, so a missing snippet changes nothing in the
// document.
void EditorWindow::InsertSnippet(const std::string& name) {
    const std::string path = SnippetFolder(state_.ProgramFolder) + name;
    std::string text;
    if (!ReadSnippetText(path, &text)) {
        frame_.Ui().MessageBox("File [" + platform::PathInText(path) + "] not found!", "Missing File",
                               platform::MsgButtons::Ok, platform::MsgIcon::Critical);
        return;
    }
    // The name line goes in before the snippet: for a file A.TXT it is "' A.TXT" and a line end.
    // With an empty snippet the name line is still inserted.
    if (mnuInsComment_->isChecked()) text1_->ReplaceSelectionBytes("' " + name + "\r\n");
    if (!text.empty()) text1_->ReplaceSelectionBytes(text);
}

void EditorWindow::SetLineDisplay(bool on) { mnuOLineDisplay_->setChecked(on); }
bool EditorWindow::LineDisplay() const { return mnuOLineDisplay_->isChecked(); }

void EditorWindow::ShowPosition() {
    size_t line = 0, column = 0;
    text1_->CursorLineAndColumn(line, column);
    const suite::MessageTable& m = state_.Messages;
    frame_.ShowPosition(" " + m[142] + " " + std::to_string(line + 1) + m[143] + " " + std::to_string(column));
}

void EditorWindow::BuildMenus() {
    const suite::MessageTable& m = state_.Messages;
    auto add = [this](QMenu* menu, const char* name, const std::string& caption, auto slot) {
        QAction* a = menu->addAction(FromWindows1252(caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menuBar_->addMenu(FromWindows1252(m[13]));
    file->setObjectName("mnuFile");
    add(file, "mnuFNew", m[15], [this] { frame_.NewDocument(); });
    add(file, "mnuFOpen", m[17], [this] { frame_.ShowOpenDialog(); });
    // Closes the surrounding MDI window, which in turn asks this widget to close; closeEvent can
    // therefore still refuse.
    add(file, "mnuFClose", m[8], [this] {
        if (auto* sub = parentWidget()) sub->close();
    });
    mnuFSave_ = add(file, "mnuFSave", m[22], [this] { Save(); });
    mnuFSave_->setShortcut(QKeySequence("Ctrl+S"));
    // The shortcut works wherever the focus is inside this window, and only there.
    mnuFSave_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(mnuFSave_);
    mnuFSaveAs_ = add(file, "mnuFSaveAs", m[42], [this] { SaveAs(); });
    file->addSeparator()->setObjectName("mnuFSep");
    add(file, "mnuFPrint", m[20], [this] { Print(); });
    add(file, "msnFPrinters", m[39], [this] { ChoosePrinter(); });
    add(file, "mnuFPFont", m[178], [this] { ChoosePrinterFont(); });
    file->addSeparator()->setObjectName("mnuSep2");
    QAction* comms = add(file, "mnuFComms", m[30], [this] { OpenTerminal(); });
    QAction* commsSep = file->addSeparator();
    commsSep->setObjectName("mnuFSep3");
    // Decided once, when the menu is built: a later change of TerminalPresent does not reach
    // windows that already exist.
    comms->setVisible(state_.TerminalPresent != 0);
    commsSep->setVisible(state_.TerminalPresent != 0);
    add(file, "mnuFExit", m[34], [this] { frame_.Widget().close(); });
    recent_.Add(file, [this](const std::string& path) { frame_.OpenRecentFile(path); });

    QMenu* edit = menuBar_->addMenu(FromWindows1252(m[12]));
    edit->setObjectName("mnuEdit");
    // Undo is a single step. TextChanged sets the item by CanUndo, so disabling it has to come
    // last; the next edit goes through TextChanged and can enable it again. The text counts as
    // changed after an Undo, so Dirty is set even if the old text equals the file.
    mnuEUndo_ = add(edit, "mnuEUndo", m[26], [this] {
        if (document_.Undo()) {
            text1_->ShowDocument();
            TextChanged();
            if (!document_.Contains(edit_tools::EasyViewMark)) mnuOEasyView_->setChecked(false);
        }
        mnuEUndo_->setEnabled(false);
    });
    mnuEUndo_->setEnabled(false);
    edit->addSeparator();
    add(edit, "mnuECut", m[32], [this] { text1_->CutToClipboard(); });
    add(edit, "mnuECopy", m[9], [this] { text1_->CopyToClipboard(); });
    add(edit, "mnuEPaste", m[19], [this] { text1_->PasteFromClipboard(); });
    add(edit, "mnuEDelete", m[33], [this] {
        text1_->setFocus();
        text1_->DeleteCommand();
    });
    add(edit, "mnuESelectAll", m[43], [this] { text1_->selectAll(); });
    edit->addSeparator();
    add(edit, "mnuETime", m[45], [this] {
        const QDateTime now = QDateTime::currentDateTime();
        const QLocale locale = QLocale::system();
        text1_->ReplaceSelectionBytes(platform::ToWindows1252(locale.toString(now.date(), QLocale::ShortFormat) + " " +
                                                              locale.toString(now.time(), QLocale::LongFormat)));
    });
    edit->addSeparator();
    AddEditToolItems(edit);
    // Works on the whole document, from byte 0 to its size, and not on the selection.
    add(edit, "mnuOAllCaps", m[31],
        [this] { text1_->EditBytes(0, document_.Size(), UpperCaseBytes(document_.Bytes())); });
}

void EditorWindow::SetCaption(const std::string& caption) {
    caption_ = caption;
    setWindowTitle(FromWindows1252(caption));
}

// caption_ keeps the path's own bytes and only the visible title is converted to the file system's
// letters. The bytes are what Save uses as the path, so a note makes the caption unfit as a file
// name.
void EditorWindow::SetPathCaption(const std::string& path, const std::string& note) {
    caption_ = path + note;
    setWindowTitle(platform::FromLocalPath(path) + FromWindows1252(note));
}

// Taken from the title and not from caption_, so the printed name shows the same letters as the
// window.
std::string EditorWindow::PrintCaption() const { return platform::ToWindows1252(windowTitle()); }

// The new bytes become the Undo snapshot at once, so Undo does not lead back to the text held
// before. TextChanged marks the slot Dirty here as well, so a caller that loads a file must clear
// Dirty afterwards, as ReloadFromDisk does.
void EditorWindow::SetText(std::string bytes) {
    easyViewMade_ = false;
    document_.SetBytes(std::move(bytes));
    document_.TakeSnapshot();
    text1_->ShowDocument();
    TextChanged();
}

void EditorWindow::SetSaveEnabled(bool on) { mnuFSave_->setEnabled(on); }
bool EditorWindow::SaveEnabled() const { return mnuFSave_->isEnabled(); }

// Dirty is -1 for a changed text and 0 for an unchanged one; the tests elsewhere compare with 0.
void EditorWindow::TextChanged() {
    state_.Slots[slot_].Dirty = -1;
    mnuEUndo_->setEnabled(document_.CanUndo());
    frame_.ShowSize(document_.Size());
}

// An empty path means the dialog was cancelled. True is returned only when the file was written;
// each other outcome leaves the caption and Dirty of the unsaved text as they were, unless a
// reload took its place.
bool EditorWindow::SaveTo(std::string path) {
    if (path.empty()) return false;
    SaveRequest request{path, CaptionBytes(), SaveEnabled(), state_.PostConfigMode ? state_.PostConfigPath : ""};
    request.easyViewLayout = easyViewMade_;
    request.asciiNullChar = state_.AsciiNullChar;
    request.noteFolder = state_.SaveNoteFolder;
    // The known disk stamp goes along only when the target is the file this window came from.
    // Saving under another name has no earlier stamp to compare with.
    if (!diskPath_.empty() && platform::ResolvePath(path) == platform::ResolvePath(diskPath_)) request.known = disk_;
    const SaveOutcome outcome = SaveDocumentFile(request, document_, frame_.Ui(), state_.Messages);
    // The stamp is taken back whatever the outcome, so a save that did not finish also leaves
    // disk_ as SaveDocumentFile returned it.
    if (request.known) disk_ = *request.known;
    // A reload is not a save: the method still returns false, so a window that was closing stays
    // open with the text from disk.
    if (outcome == SaveOutcome::Reload) ReloadFromDisk();
    if (outcome != SaveOutcome::Saved) return false;
    // request comes back with the path and the stamp of what was written, and these are used from
    // here on, not the path passed in.
    SetPathCaption(request.path);
    diskPath_ = request.path;
    disk_ = request.written;
    declined_ = {};
    state_.Slots[slot_].Dirty = 0;
    return true;
}

void EditorWindow::SetDiskFile(const std::string& path, const std::string& bytes) {
    diskPath_ = path;
    disk_ = StampFile(path, bytes);
    declined_ = {};
}

// Compares size and time with the version the user last declined before it does the fuller check.
// If a change was refused at 100 bytes, the same file is not asked about again, but another write
// with a new size or time is. A file that is gone raises no question.
void EditorWindow::CheckDiskChange() {
    if (askingDisk_ || diskPath_.empty()) return;
    const DiskStamp now = StatFile(diskPath_);
    if (!now.exists || (now.size == declined_.size && now.modified == declined_.modified)) return;
    if (!ChangedOnDisk(diskPath_, disk_)) return;
    // The message box runs its own event loop, in which this method can be called again; the flag
    // keeps a second question from opening on top of the first.
    askingDisk_ = true;
    const platform::MsgAnswer answer = frame_.Ui().MessageBox(
        state_.Messages[79] + "[" + platform::PathInText(diskPath_) + ToleditText::ChangedOnDiskReload,
        ApplicationTitle, platform::MsgButtons::YesNo, platform::MsgIcon::Question);
    askingDisk_ = false;
    if (answer == platform::MsgAnswer::Yes) ReloadFromDisk();
    else declined_ = now;
}

// When the file cannot be opened, the text, the stamp and Dirty stay untouched. After a reload,
// edits not saved are gone and Undo does not bring them back, since SetText renews the snapshot.
bool EditorWindow::ReloadFromDisk() {
    std::optional<OpenedFile> file = OpenDocumentFile(diskPath_, frame_.Ui(), state_.Messages);
    if (!file) return false;
    // The stamp must be made before the next line moves the bytes away.
    SetDiskFile(diskPath_, file->bytes);
    SetText(std::move(file->bytes));
    // A document of exactly 65536 bytes does not count as large; one of 65537 does.
    SetLargeDocument(document_.Size() > 65536);
    // Has to follow SetText, which sets Dirty.
    state_.Slots[slot_].Dirty = 0;
    return true;
}

bool EditorWindow::Save() {
    const std::string caption = CaptionBytes();
    const std::string& untitled = state_.Messages[101];
    // A prefix test: a caption that only begins with message 101, such as one with a number behind
    // it, still counts as having no file, and the user is asked for a name.
    std::string path = caption.compare(0, untitled.size(), untitled) == 0 ? frame_.ShowSaveAsDialog() : caption;
    return SaveTo(path);
}

bool EditorWindow::SaveAs() {
    // Clears what an earlier request may have left, so the dialog opens without a suggestion.
    state_.SaveAsSuggestion.clear();
    if (!SaveTo(frame_.ShowSaveAsDialog())) return false;
    // SaveTo has set the caption to the path really written, so this is the path to remember.
    frame_.RememberFile(CaptionBytes());
    return true;
}

void EditorWindow::Print() {
    QPrinter& printer = frame_.Printer();
    // With no system printer the printer is a PDF file without a name (or a printer without
    // one): the job goes to a PDF file the user names, asked at each Print. A PDF file chosen
    // under Printers stays for every Print.
    const bool toChosenPdf = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName().isEmpty()
                                                                           : printer.printerName().isEmpty();
    if (toChosenPdf) {
        platform::FileChoice choice;
        choice.title = ToleditText::PrintToPdf;
        const QFileInfo document(platform::FromLocalPath(diskPath_.empty() ? CaptionBytes() : diskPath_));
        choice.folder = diskPath_.empty() ? state_.LastFolder : platform::ToLocalPath(document.absolutePath());
        // Only the last extension is replaced: part.v2.nc suggests part.v2.pdf. A name such as .nc
        // has nothing before its extension and suggests Untitled.pdf.
        choice.defaultName = platform::ToLocalPath(document.completeBaseName().isEmpty() ? QString("Untitled")
                                                                                          : document.completeBaseName()) +
                             ".pdf";
        choice.filter = "PDF *.pdf|*.pdf";
        const std::optional<std::string> file = frame_.Ui().ChooseSaveFile(choice);
        // Leaves before the printer is touched, so a cancelled dialog changes none of its
        // settings.
        if (!file || file->empty()) return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        UsePdfResolution(printer);
        printer.setOutputFileName(platform::FromLocalPath(*file));
    }
    PrintAsked();
    // The name served this Print only. Left in place, it would make the next Print write to the
    // same file without asking.
    if (toChosenPdf) printer.setOutputFileName(QString());
}

void EditorWindow::PrintAsked() {
    QPrinter& printer = frame_.Printer();
    const suite::MessageTable& m = state_.Messages;
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    const QString device = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
    if (frame_.Ui().MessageBox(m[175] + platform::ToWindows1252(device), m[landscape ? 177 : 176],
                               platform::MsgButtons::OkCancel, platform::MsgIcon::Question) != platform::MsgAnswer::Ok)
        return;
    // Each copy is a job of its own, so the printer itself makes one copy of each.
    const int copies = std::max(1, printer.copyCount());
    // With 3 copies set, PrintOnce runs three times at a count of 1; left at 3, each run would
    // print three. A failed run ends the loop, and the count is put back in either case, so the
    // user's choice holds for the next Print.
    printer.setCopyCount(1);
    for (int n = 0; n < copies; ++n)
        if (!PrintOnce()) break;
    printer.setCopyCount(copies);
}

// The progress callback lets events run, so the user can type while printing goes on; the run
// therefore works on its own copy of the bytes.
bool EditorWindow::PrintOnce() {
    QPrinter& printer = frame_.Printer();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frame_.SetProgress(0);
    const QDateTime now = QDateTime::currentDateTime();
    PrintRun run{PrintCaption(), platform::ToWindows1252(QLocale::system().toString(now.date(), QLocale::LongFormat)),
                 platform::ToWindows1252(now.time().toString("h:mm AP")), state_.SuppressHeaders != 0,
                 printer.paperSource() == QPrinter::Tractor};
    // The text printed is the text at the start of the run.
    const std::string bytes = document_.Bytes();
    PrinterSurface surface(printer, frame_.PrinterFont());
    // If the surface could not begin, the short circuit skips PrintDocument.
    bool ok = surface.Begun() && PrintDocument(bytes, run, surface, [this](int percent) {
                  frame_.SetProgress(percent);
                  QApplication::processEvents();
              });
    // End stands first in the condition so that it also runs after a failed print; turned round, a
    // failure would leave the job unended.
    ok = surface.End() && ok;
    frame_.SetProgress(0);
    // Restored before the message box, which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    QApplication::processEvents();
    if (!ok) frame_.Ui().MessageBox(state_.Messages[99], ApplicationTitle, platform::MsgButtons::Ok, platform::MsgIcon::None);
    return ok;
}

// The dialog works on the frame's own printer, so the choice holds for later prints from each
// window. Selection and page range are switched off because Print sends the whole text.
void EditorWindow::ChoosePrinter() {
    QPrintDialog dialog(&frame_.Printer(), this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.exec();
}

void EditorWindow::ChoosePrinterFont() {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, frame_.PrinterFont(), this);
    if (!ok) return;
    // A reference to the frame's font: changing it here changes it for the next print from each
    // window.
    QFont& font = frame_.PrinterFont();
    font.setFamilies({chosen.family()});
    font.setPointSizeF(chosen.pointSizeF());
    font.setBold(chosen.bold());
    font.setItalic(chosen.italic());
    suite::SuiteIni ini(state_.IniPath);
    ini.WriteIni("Recent Files", "PrinterFontName", platform::ToWindows1252(chosen.family()));
    ini.WriteIni("Recent Files", "PrinterFontSize", QString::number(chosen.pointSizeF()).toStdString());
    ini.WriteIni("Recent Files", "PrinterFontBold", chosen.bold() ? "1" : "0");
    ini.WriteIni("Recent Files", "PrinterFontItalic", chosen.italic() ? "1" : "0");
}

void EditorWindow::OpenTerminal() {
    TerminalRequest request{CaptionBytes(), state_.Slots[slot_].Dirty != 0, state_.ProgramFolder};
    // The qualified name is needed: inside the class, plain OpenTerminal finds this method and
    // hides the free function.
    toledit::OpenTerminal(request, frame_.Comms(), frame_.Ui(), state_.Messages);
}

// True means the window may close. An unchanged text closes without a question; Cancel keeps the
// window, No drops the changes and Yes depends on the save.
bool EditorWindow::CloseRequest() {
    if (state_.Slots[slot_].Dirty == 0) return true;
    const suite::MessageTable& m = state_.Messages;
    platform::MsgAnswer answer =
        frame_.Ui().MessageBox(m[98] + CaptionBytes() + m[106] + "\n\r" + m[74],
                               platform::ToWindows1252(frame_.Widget().windowTitle()), platform::MsgButtons::YesNoCancel,
                               platform::MsgIcon::Exclamation);
    if (answer == platform::MsgAnswer::Cancel) return false;
    if (answer == platform::MsgAnswer::No) {
        // Dropping the text also ends the post configuration mode, so later saves are handled as
        // ordinary ones.
        state_.PostConfigMode = 0;
        return true;
    }
    // In post configuration mode the target is fixed and no dialog is shown.
    std::string path = state_.PostTextPath;
    if (!state_.PostConfigMode) {
        // A read-only document's caption is no file name ("ro.nc (Read Only)"), and its own
        // file may not be written: the user is asked for a new name.
        state_.SaveAsSuggestion = SaveEnabled() ? CaptionBytes() : std::string();
        path = frame_.ShowSaveAsDialog();
        state_.SaveAsSuggestion.clear();
    }
    // A save that did not happen keeps the window, and its text, open.
    return SaveTo(path);
}

// Catches Escape while the focus is elsewhere in the window; eventFilter does so for the text.
// Setting both values twice for one key does no harm.
void EditorWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        state_.ToolCancel = 1;
        state_.ConfirmReply = 3;
    }
    QWidget::keyPressEvent(event);
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    if (!CloseRequest()) {
        event->ignore();
        return;
    }
    event->accept();
    // Told only after the close is accepted, since the frame then treats the slot as free.
    frame_.DocumentClosed(slot_);
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text1_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        state_.ToolCancel = 1;
        state_.ConfirmReply = 3;
    }
    // Alt+A opens the character table when it is let go; it types nothing.
    if (watched == text1_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_A && key->modifiers() == Qt::AltModifier) {
            if (event->type() == QEvent::KeyRelease) frame_.ShowCharacterTable();
            return true;
        }
    }
    // Acts on the release, when the press has already moved the caret. Only the keys listed
    // refresh the panel; typing a letter does not.
    if (watched == text1_ && event->type() == QEvent::KeyRelease && LineDisplay()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
            key == Qt::Key_End || key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Up ||
            key == Qt::Key_Right || key == Qt::Key_Down)
            ShowPosition();
    }
    if (watched == text1_->viewport() && event->type() == QEvent::MouseButtonRelease && LineDisplay() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        ShowPosition();
    // The text keeps a snapshot for Undo each time it gains the focus from outside this
    // window: activating the window, returning from a dialog or another window. A menu, or a
    // click on this window's own frame or menu bar, is no such moment, or Undo chosen there
    // would restore the text as it is.
    if (watched == text1_ && event->type() == QEvent::FocusOut) {
        QWidget* now = QApplication::focusWidget();
        // The surrounding MDI window counts as part of this one, so focus going to its frame is
        // not a departure. No focus widget at all, as when another program is activated, is one.
        QWidget* own = parentWidget() ? parentWidget() : this;
        focusLeftWindow_ = static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
                           !(now && (now == own || own->isAncestorOf(now)));
    }
    if (watched == text1_ && event->type() == QEvent::FocusIn) state_.CharInsertTarget = 1;
    // FocusOut only records the departure and FocusIn acts on it once. Coming back from a menu
    // leaves the flag false and the snapshot as it was.
    if (watched == text1_ && event->type() == QEvent::FocusIn && focusLeftWindow_) {
        focusLeftWindow_ = false;
        frame_.ShowSize(document_.Size());
        mnuOEasyView_->setChecked(document_.Contains(edit_tools::EasyViewMark));
        // After a tool changed the text, Undo still goes back to the text before the tool.
        if (state_.KeepUndoSnapshot) {
            // The flag spares one return only; the next one takes a snapshot again.
            state_.KeepUndoSnapshot = 0;
        } else {
            // The text as it stands becomes what Undo restores, so there is nothing to undo yet.
            // After typing G1, leaving and coming back, Undo no longer removes the G1.
            document_.TakeSnapshot();
            mnuEUndo_->setEnabled(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace toledit
