#pragma once
// Find and replace in a document: the next occurrence up or down from the cursor, Replace All
// in one pass, and the confirmed replacement that stops at each match for Yes, No or Cancel.
#include "edit/text/byte_document.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace edit_tools {

// The search state the find and replace windows share for the whole run of the editor.
struct SearchState {
    std::string FindText;
    std::string ReplacementText;
    short MatchCase = 0;        // -1 when Match Case is ticked
    short SearchDirection = 1;  // 1 down, 0 up
    size_t LastFindPos = SIZE_MAX;
    short NewSearch = 0;        // -1 after Find or Replace opened its window
};

// The first match of needle in text that starts at from or later (down), or the last one that
// starts before from (up). Without matchCase, letters are compared in capitals.
std::optional<size_t> FindOccurrence(std::string_view text, std::string_view needle, size_t from, bool down,
                                     bool matchCase);

// Find Next: selects the next occurrence of FindText from the cursor. A repeated search
// steps past the match it has just selected; the first search after the window opened may
// find one that starts at the cursor. False when there is none (selection unchanged).
bool FindNextText(toledit::ByteDocument& doc, SearchState& state);

// The not-found message: "Text "<find text as typed>" not found!".
std::string NotFoundText(const std::string& textWord, const std::string& findText, const std::string& notFound);

// Replace All: every occurrence, left to right, in one pass and one undo step. Returns the
// number replaced; 0 leaves the document as it was.
size_t ReplaceAllText(toledit::ByteDocument& doc, const SearchState& state);

// The confirmed replacement, match by match. Each Yes goes straight into the document; the
// whole run is one undo step. Yes resumes after the replacement text and No one character
// on, so no match is skipped and no replacement is matched again.
class ConfirmedReplace {
public:
    // How a replacement reaches the document; a window passes its own edit so that it shows
    // the change without redrawing the whole text.
    using Edit = std::function<void(size_t pos, size_t count, const std::string& bytes)>;
    ConfirmedReplace(toledit::ByteDocument& doc, const SearchState& state, Edit edit = {});
    // Selects the next match and returns its position; none ends the run.
    std::optional<size_t> Next();
    void Yes();
    void No();
    size_t Replaced() const { return replaced_; }

private:
    toledit::ByteDocument& doc_;
    SearchState state_;
    Edit edit_;
    size_t resume_;
    std::optional<size_t> match_;
    size_t replaced_ = 0;
};

}  // namespace edit_tools
