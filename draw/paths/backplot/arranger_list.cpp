/*
 * Splits a chosen toolpath into operation entries, shows them as panels and writes them back in
 * their new order. Choose fills the shared operation table and builds the panels, Select copies
 * one entry into the tool boxes, and the store, move and delete methods change the table. Panel k
 * and table entry k stand for the same operation, so moves and deletion change both. Edits need a
 * Select first, and Ok writes from the table and the operation files of the split.
 */
#include "draw/paths/backplot/arranger_list.h"

#include "draw/geometry/files/file_state.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/number_format.h"
#include "platform/ui_host.h"

#include <utility>

namespace draw {

namespace {

std::string Shortest(double v) { return platform::NumberForm(v); }
// A float holds about seven decimal digits; 0.1f widened to a double would read 0.100000001 and
// more.
std::string Shortest(float v) { return platform::NumberForm(v, 7); }

}  // namespace

std::string ArrangerList::ToolpathPath(const std::string& name) const {
    return settings_.ToolpathFolder + "/" + name + ToolpathExtension;
}

bool ArrangerList::Included(int k) const {
    return k >= 0 && k < a_.OperationCount && a_.OperationTable[static_cast<size_t>(k)].Excluded == 0;
}

void ArrangerList::Empty(bool resetExclusions) {
    // The exclusions go first, because ClearExclusions reaches only entries below OperationCount,
    // which becomes 0 here.
    if (resetExclusions) ClearExclusions();
    panels_.clear();
    a_.OperationCount = 0;
    selected_ = 0;
    toolPanel_ = false;
    coolant_ = false;
    boxes_ = {};
}

ChoiceOutcome ArrangerList::Choose(const std::string& name) {
    okEnabled_ = false;
    editorPath_.clear();
    // Another job than the current one starts with every operation included again; the same
    // job keeps what the user excluded, so the backplot can still leave it out.
    Empty(BaseFileName(name) != BaseFileName(st_.JobName));
    if (name.empty()) return ChoiceOutcome::Cleared;
    a_.FileCount = 0;
    // The job name changes only after the comparison above, and it stays changed when the toolpath
    // turns out to be missing.
    st_.JobName = ToolpathPath(name);
    const SplitResult r = SplitToolpath(st_.JobName, settings_.WorkFolder, a_);
    ChoiceOutcome outcome = ChoiceOutcome::Listed;
    switch (r.Outcome) {
    case SplitOutcome::Missing:
        return ChoiceOutcome::Missing;
    case SplitOutcome::TooManyOperations:
        editorPath_ = st_.JobName;
        a_.OperationCount = 0;
        return ChoiceOutcome::HandedToEditor;
    case SplitOutcome::Failed:
        ui_.MessageBox(r.Error, Msg(ToldrawText::Error437), platform::MsgButtons::Ok, platform::MsgIcon::Critical);
        a_.OperationCount = 0;
        outcome = ChoiceOutcome::Failed;
        break;
    case SplitOutcome::Empty:
    case SplitOutcome::Split:
        break;
    }
    for (int k = 0; k < a_.OperationCount; ++k)
        panels_.push_back({std::to_string(k + 1) + " - " + a_.OperationTable[static_cast<size_t>(k)].Comment, k});
    okEnabled_ = true;
    return outcome;
}

void ArrangerList::Select(int k) {
    if (k < 0 || k >= a_.OperationCount) return;
    selected_ = k;
    const OperationEntry& e = a_.OperationTable[static_cast<size_t>(k)];
    boxes_[OffsetBox] = Shortest(e.Offset);
    boxes_[HomeXBox] = Shortest(e.HomeX);
    boxes_[HomeYBox] = Shortest(e.HomeY);
    boxes_[CommentBox] = e.Comment;
    boxes_[RegisterBox] = Shortest(e.RegisterNo);
    boxes_[FeedrateBox] = Shortest(e.Feedrate);
    coolant_ = e.Coolant != 0;
    // This opens the entry for edits: the store methods, the moves and Delete leave the table
    // alone until an operation has been selected.
    toolPanel_ = true;
}

bool ArrangerList::StoreBox(int box, const std::string& text) {
    if (box < 0 || box > FeedrateBox) return false;
    // The box keeps the typed text even when the entry takes none of it, so a refused number stays
    // visible until the next Select.
    boxes_[static_cast<size_t>(box)] = text;
    // With nothing selected (the first operation was deleted) the boxes store nothing.
    if (!toolPanel_ || selected_ < 0 || selected_ >= a_.OperationCount) return false;
    OperationEntry& e = a_.OperationTable[static_cast<size_t>(selected_)];
    if (box == CommentBox) {
        e.Comment = text;
        std::string& caption = panels_[static_cast<size_t>(selected_)].Caption;
        // Only the part before the first " - " is kept: "3 - Drill" with the text "Bore" becomes
        // "3 - Bore", even if the old comment had a dash of its own.
        caption = caption.substr(0, caption.find(" - ")) + " - " + text;
        return true;
    }
    if (!platform::IsNumeric(text)) return false;
    const double v = platform::Val(text);
    switch (box) {
    case OffsetBox: e.Offset = static_cast<float>(v); break;
    case HomeXBox: e.HomeX = v; break;
    case HomeYBox: e.HomeY = v; break;
    case RegisterBox: e.RegisterNo = static_cast<float>(v); break;
    default: e.Feedrate = static_cast<float>(v); break;
    }
    return true;
}

void ArrangerList::StoreCoolant(bool ticked) {
    coolant_ = ticked;
    if (toolPanel_ && selected_ >= 0 && selected_ < a_.OperationCount)
        a_.OperationTable[static_cast<size_t>(selected_)].Coolant = ticked ? -1 : 0;
}

void ArrangerList::SetIncluded(int k, bool ticked) {
    if (k >= 0 && k < a_.OperationCount) a_.OperationTable[static_cast<size_t>(k)].Excluded = ticked ? 0 : -1;
}

// Both indexes must be in range, which the callers check. The selection does not follow by itself,
// so they call Select afterwards.
void ArrangerList::Exchange(int i, int j) {
    std::swap(panels_[static_cast<size_t>(i)], panels_[static_cast<size_t>(j)]);
    // Through the swap entry, as the table has always done: an operation takes its include
    // state and its edits along.
    std::vector<OperationEntry>& t = a_.OperationTable;
    t[SwapEntry] = t[static_cast<size_t>(i)];
    t[static_cast<size_t>(i)] = t[static_cast<size_t>(j)];
    t[static_cast<size_t>(j)] = t[SwapEntry];
}

void ArrangerList::MoveUp() {
    if (!toolPanel_ || selected_ <= 0 || selected_ >= a_.OperationCount) return;
    Exchange(selected_ - 1, selected_);
    Select(selected_ - 1);
}

void ArrangerList::MoveDown() {
    if (!toolPanel_ || selected_ < 0 || selected_ >= a_.OperationCount - 1) return;
    Exchange(selected_, selected_ + 1);
    Select(selected_ + 1);
}

void ArrangerList::Delete() {
    if (!toolPanel_ || a_.OperationCount == 0) return;
    // With nothing selected the first one goes.
    const int k = selected_ < 0 ? 0 : selected_;
    if (k >= a_.OperationCount) return;
    // Deleting entry 2 of five moves entries 3 and 4 down to 2 and 3; the old last entry then lies
    // beyond the new count.
    for (int i = k; i < a_.OperationCount - 1; ++i)
        a_.OperationTable[static_cast<size_t>(i)] = a_.OperationTable[static_cast<size_t>(i + 1)];
    panels_.erase(panels_.begin() + k);
    --a_.OperationCount;
    if (a_.OperationCount == 0) st_.ContinueToolpath = 0;
    if (k > 0) {
        Select(k - 1);
    } else {
        // toolPanel_ stays true, so a further Delete takes the new first operation, while the
        // store methods change no entry.
        selected_ = -1;
    }
}

bool ArrangerList::Ok(const std::string& name) {
    const std::string target = ToolpathPath(name);
    const RewriteResult r = RewriteToolpath(target, a_);
    if (!r.Error.empty()) {
        // The toolpath stays as it was; the user may cancel or try again.
        ui_.MessageBox(r.Error, Msg(ToldrawText::ForcedExit), platform::MsgButtons::Ok, platform::MsgIcon::Critical);
        return false;
    }
    // The rewrite reads the operation files, so they go only after it has succeeded; after an
    // error they remain for another try.
    KillPaths(settings_.WorkFolder);
    return true;
}

void ArrangerList::Cancel() {
    Choose("");
    KillPaths(settings_.WorkFolder);
}

void ArrangerList::ClearExclusions() {
    for (int k = 0; k < a_.OperationCount; ++k) a_.OperationTable[static_cast<size_t>(k)].Excluded = 0;
}

}  // namespace draw
