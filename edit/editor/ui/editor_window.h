#pragma once
// A document window: one NC program in its text control, with its own menus.
#include "edit/editor/editor_state.h"
#include "edit/editor/nc_file.h"
#include "edit/editor/ui/nc_text_edit.h"
#include "edit/editor/ui/recent_menu.h"
#include "edit/text/byte_document.h"
#include "edit/tools/tape_code.h"

#include <QWidget>

class QAction;
class QMenu;
class QMenuBar;

namespace toledit {

class FrameHost;
class NcTools;

class EditorWindow : public QWidget {
    Q_OBJECT
public:
    EditorWindow(FrameHost& frame, EditorState& state, int slot, QWidget* parent = nullptr);

    int Slot() const { return slot_; }
    QString Caption() const { return windowTitle(); }
    // The caption as the document's bytes: a file's path in its own encoding, or a text of
    // the message table. The title shows each in its own letters.
    std::string CaptionBytes() const { return caption_; }
    void SetCaption(const std::string& caption);
    void SetPathCaption(const std::string& path, const std::string& note = std::string());
    // The caption as a printout's header prints it: the title's own letters in the text's
    // code (a path's bytes are the file system's, not the printer font's).
    std::string PrintCaption() const;
    ByteDocument& Document() { return document_; }
    NcTextEdit& Text1() { return *text1_; }
    RecentMenu& Recent() { return recent_; }
    // Puts bytes into the window as its new text (a load).
    void SetText(std::string bytes);
    void SetSaveEnabled(bool on);
    bool SaveEnabled() const;

    // The file this window's text was read from or last written to, as it was then.
    void SetDiskFile(const std::string& path, const std::string& bytes);
    const std::string& DiskPath() const { return diskPath_; }
    // Offers to reload the text when its file changed on disk since it was read or written
    // here; asked once per change of the file.
    void CheckDiskChange();
    // The text read again from its file, unchanged; false (after saying why) when it could not
    // be read.
    bool ReloadFromDisk();

    // File > Save and Save As; false when nothing was written.
    bool Save();
    bool SaveAs();
    // The question before a changed window closes; true when it may close.
    bool CloseRequest();
    // File > Print: asks, then prints the document once per copy.
    void Print();
    // File > Comms: the terminal gets this document's file.
    void OpenTerminal();
    // Insert: the snippet file of that name at the cursor, headed by a comment line when
    // Insert with Comment is checked.
    void InsertSnippet(const std::string& name);
    // The Line Display check of this window (the frame spreads it to every window).
    void SetLineDisplay(bool on);
    bool LineDisplay() const;
    // Shows the cursor's line and column on the frame's panel.
    void ShowPosition();
    // An NC tool has put its result into the document: shown (unless the tool showed it
    // itself), marked changed, and the undo snapshot from before the tool kept when the focus
    // comes back.
    void ToolChangedText(bool showAll = true);

    // Edit > Convert to EIA and Convert to ISO; Options > Easy View.
    void ConvertToEia();
    void ConvertToIso();
    void ToggleEasyView();
    // A tool's result as the document's new text, undone in one step.
    void PutToolResult(std::string bytes);
    // A character from the character table at the cursor (before a selection), the cursor
    // after it; one undo step.
    void InsertCharacter(char c);
    // A program of more than 65,536 bytes is offered no code conversion and no Easy View.
    void SetLargeDocument(bool large);
    bool LargeDocument() const { return largeDocument_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string caption_;
    void BuildMenus();
    void BuildOptionsAndWindowMenus();
    void BuildInsertMenu();
    void BuildHelpMenu();
    void BuildSearchMenu();
    void AddEditToolItems(QMenu* edit);
    QAction* AddToolItem(QMenu* menu, const char* name, const std::string& caption, const char* key,
                         void (NcTools::*command)(EditorWindow&));
    void BuildCodeToolItems();
    bool EasyViewAllowed() const;
    edit_tools::CodeConversionRun CodeRun();
    void HideBlankMenuItems();
    void ApplyFontSettings();
    void SelectFont();
    // The text's font named Terminal again; plain also takes bold and italic away.
    void UseTerminalFont(bool plain);
    void SetWrap(bool on);
    // The Print question, then the job once per copy, on the printer as it is set.
    void PrintAsked();
    bool PrintOnce();
    void ChoosePrinter();
    void ChoosePrinterFont();
    bool SaveTo(std::string path);
    void TextChanged();

    FrameHost& frame_;
    EditorState& state_;
    int slot_;
    ByteDocument document_;
    NcTextEdit* text1_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QAction* mnuFSave_ = nullptr;
    QAction* mnuFSaveAs_ = nullptr;
    QAction* mnuEUndo_ = nullptr;
    QAction* mnuOLineDisplay_ = nullptr;
    QAction* mnuWWrap_ = nullptr;
    QAction* mnuInsComment_ = nullptr;
    QAction* mnuEToIso_ = nullptr;
    QAction* mnuEToEia_ = nullptr;
    QAction* mnuOEasyView_ = nullptr;
    QAction* mnuOToolbar_ = nullptr;
    bool largeDocument_ = false;
    // The text was switched into the Easy View layout here since it was put in: saving asks
    // how to store the layout. Marks that came with the file are only bytes.
    bool easyViewMade_ = false;
    RecentMenu recent_;
    bool focusLeftWindow_ = true;  // the next focus gain of the text comes from outside
    std::string diskPath_;
    DiskStamp disk_;
    DiskStamp declined_;  // the file as it was when the user last kept this text instead
    bool askingDisk_ = false;
};

}  // namespace toledit
