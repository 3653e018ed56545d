#pragma once
// The editor's frame: the document windows live inside it. It carries the menus and tool bar
// shown while no document window is active, the progress and size panels and the file
// dialogs, and it hands out the document slots.
#include "edit/editor/editor_state.h"
#include "edit/editor/recent_files.h"
#include "edit/editor/terminal_handoff.h"
#include "edit/editor/ui/frame_host.h"
#include "edit/editor/ui/recent_menu.h"
#include "platform/launcher.h"
#include "platform/ui_host.h"

#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <QPrinter>
#include <QRect>

#include <map>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QMdiArea;
class QMdiSubWindow;

class QProgressBar;
class QToolBar;

namespace toledit {

class AsciiTableWindow;
class TapeWindow;
class EditorWindow;
class NcTools;

// Where the frame goes on a screen whose free area is area, with the window manager's border
// of that size around its inside: the frame's corner (the border's outer corner) and the
// size of its inside. corner is where a shown frame stands now.
QRect FramePlacement(const QRect& area, const QSize& border, const std::optional<QPoint>& corner);

class EditorFrame : public QMainWindow, public FrameHost {
    Q_OBJECT
public:
    EditorFrame(EditorState& state, platform::UiHost& ui);
    ~EditorFrame() override;

    // The start-up: captions from the message table, the first "Untitled" window, and the file
    // named by the command line (the whole text is one path).
    void Load(const std::string& commandLine);
    // Shows the frame at its usual size, or at the size of the screen's free area where that
    // is smaller, whole on that area: the panels at its foot stay in view.
    void ShowWithinScreen();

    void NewDocument() override;
    // Opens the file in a new document window; false (after telling the user) when it could
    // not be read.
    bool LoadDocument(const std::string& path);
    void ShowOpenDialog() override;
    // The chosen path, or "" when cancelled.
    std::string ShowSaveAsDialog() override;
    void TileVertical() override;
    void TileHorizontal() override;
    void Cascade() override;
    void ArrangeIcons() override;
    // The line and column panel.
    void ShowPosition(const std::string& text) override;
    void ShowStatus(const std::string& text) override;
    // Line Display is shared: its check goes on or off in every window in use.
    void SetLineDisplayEverywhere(bool on) override;
    // The recent-file items of the frame and of every document window in use, from the
    // settings file. An item once shown keeps its place and caption.
    void ReadRecentFiles();
    // Adds path to the recent list unless it is shown already, and makes its folder the
    // dialogs' folder.
    void RememberFile(const std::string& path) override;
    // A recent item chosen in the frame or a document window.
    void OpenRecentFile(const std::string& path) override;

    EditorWindow* ActiveDocument() const override;
    EditorWindow* Document(int slot) const override;
    EditorState& State() override { return state_; }
    platform::UiHost& Ui() override { return ui_; }

    void ShowSize(size_t bytes) override;
    // The printer of the next Print, as the Printers dialog left it, and its font.
    QPrinter& Printer() override { return *printer_; }
    QFont& PrinterFont() override { return printerFont_; }
    void SetProgress(int percent) override;
    // Find and replace, renumbering, the axis transform and the extents, with their windows.
    toledit::NcTools& Tools() override;
    // The way to the terminal program: the instance channel and the launcher.
    TerminalLink Terminal;
    TerminalLink& Comms() override { return Terminal; }
    QWidget& Widget() override { return *this; }
    // The character table and the tape picture, modeless; one of each for the editor.
    void ShowCharacterTable() override;
    void ShowTapePicture() override;
    AsciiTableWindow* CharacterTable() const;
    TapeWindow* TapePicture() const;
    // Shows or hides the tool bar and keeps the choice in the registry.
    void ToggleToolbar(bool on) override;
    bool ToolbarVisible() const override;
    // A document window has closed: its slot is free; with none left, the document buttons go.
    void DocumentClosed(int slot) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // A caption that is a file's path is shown in the file system's letters.
    EditorWindow* CreateDocumentWindow(int slot, const std::string& caption, bool isPath = false);
    void SetDocumentButtonsVisible(bool on);
    void ActiveChanged(QMdiSubWindow* window);
    // The document's file may have changed on disk while another window was active.
    void CheckDiskChangeLater(EditorWindow* document);
    // Size and place within the screen's free area, keeping room for the window manager's
    // border of the given size around the frame's inside.
    void FitWithinScreen(const QSize& border);
    void FitToBorder();

    EditorState& state_;
    platform::UiHost& ui_;
    QMdiArea* area_ = nullptr;
    QToolBar* picToolbar_ = nullptr;
    QProgressBar* pnlProgress_ = nullptr;
    QLabel* kSize_ = nullptr;
    QLabel* CP_ = nullptr;
    std::map<int, QPointer<EditorWindow>> windows_;
    RecentMenu recent_;
    platform::Launcher launcher_;
    std::unique_ptr<QPrinter> printer_;
    QFont printerFont_;
    toledit::NcTools* ncTools_ = nullptr;
    QPointer<AsciiTableWindow> frmAscii_;
    QPointer<TapeWindow> frmTape_;
    QAction* mnuOToolbar_ = nullptr;
    bool fitWhenActive_ = false;
};

}  // namespace toledit
