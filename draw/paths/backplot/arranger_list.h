#pragma once
// The arranger window's list without its widgets: the operations of the chosen toolpath as
// panels, the selection and the tool boxes, the edits, moves, deletion and include boxes, and
// the OK that writes the toolpath anew. The window shows what this holds and forwards clicks.
#include "draw/paths/backplot/arranger.h"
#include "draw/paths/machining.h"

#include <array>
#include <string>
#include <vector>

namespace platform {
class UiHost;
}

namespace draw {

// One operation as the list shows it. The caption keeps the number the operation had in the
// file, so it travels with the operation; Thumbnail is the index of its operation file
// (file n has index n - 1) whose picture the panel shows.
struct ArrangerPanel {
    std::string Caption;
    int Thumbnail = 0;
};

// Indexes of the tool boxes (txtTool).
inline constexpr int OffsetBox = 0, HomeXBox = 1, HomeYBox = 2, CommentBox = 3, RegisterBox = 4, FeedrateBox = 5;

enum class ChoiceOutcome {
    Cleared,         // no name: the list is empty
    Listed,          // the operations are listed (possibly none)
    Missing,         // no such toolpath: the name is cleared
    HandedToEditor,  // too many operations: the outside toolpath editor takes it
    Failed           // reported to the user
};

class ArrangerList {
public:
    ArrangerList(ArrangerState& a, MachiningState& st, const MachiningSettings& settings, platform::UiHost& ui)
        : a_(a), st_(st), settings_(settings), ui_(ui) {}

    // The choice of a toolpath by name (no folder, no extension); "" empties the list. The
    // operations of the listed toolpath go back to included unless it is the current job.
    ChoiceOutcome Choose(const std::string& name);
    // Operation k becomes the selected one and fills the tool boxes.
    void Select(int k);
    // A tool box left or Enter pressed in it: its text goes into the selected operation; a
    // number box with no number in it keeps the operation's value. False when nothing stored.
    bool StoreBox(int box, const std::string& text);
    void StoreCoolant(bool ticked);
    void SetIncluded(int k, bool ticked);
    void MoveUp();
    void MoveDown();
    void Delete();
    // OK: the arranged operations are written into ToolpathFolder + name + ".pst". The
    // operation files go once the toolpath is written. False (reported) when it could not be.
    bool Ok(const std::string& name);
    // Cancel and unload: the list is emptied and the operation files go.
    void Cancel();
    // Every listed operation back to included (a job written anew).
    void ClearExclusions();

    const std::vector<ArrangerPanel>& Panels() const { return panels_; }
    bool Included(int k) const;
    int Selected() const { return selected_; }
    bool ToolPanelEnabled() const { return toolPanel_; }
    bool UpEnabled() const { return selected_ > 0; }
    bool DownEnabled() const { return selected_ >= 0 && selected_ < a_.OperationCount - 1; }
    bool TrashEnabled() const { return toolPanel_ && a_.OperationCount > 0; }
    bool OkEnabled() const { return okEnabled_; }
    const std::array<std::string, 6>& ToolBoxes() const { return boxes_; }
    bool CoolantTicked() const { return coolant_; }
    const std::string& ChosenPath() const { return st_.JobName; }
    // The toolpath handed to the outside editor by the last choice.
    const std::string& EditorPath() const { return editorPath_; }
    ArrangerState& State() { return a_; }

    // The path of a toolpath chosen by name.
    std::string ToolpathPath(const std::string& name) const;

private:
    void Empty(bool resetExclusions);
    void Exchange(int i, int j);
    ArrangerState& a_;
    MachiningState& st_;
    const MachiningSettings& settings_;
    platform::UiHost& ui_;
    std::vector<ArrangerPanel> panels_;
    int selected_ = 0;
    bool toolPanel_ = false;
    bool okEnabled_ = false;
    bool coolant_ = false;
    std::array<std::string, 6> boxes_;
    std::string editorPath_;
};

// The command line of the outside toolpath editor: the program, then the toolpath and the
// edition as separate arguments.
inline constexpr const char* ToolpathEditorProgram = "Tolsplice.exe";
inline constexpr const char* ToolpathEditorEdition = "/Tolmara 2000";

}  // namespace draw
