#pragma once
// Block renumbering of a document: the N words from the line that holds the cursor to the
// end take a new start number, a fixed increment and an optional zero-padded width, or are
// taken out when all three are zero.
#include "edit/tools/block_number.h"
#include "edit/tools/nc/tool_document.h"

#include <optional>
#include <string>
#include <string_view>

namespace edit_tools {

// What the renumber window proposes, read from the first two numbered blocks at the cursor;
// a value left empty keeps what the window showed last.
struct RenumberProposal {
    std::optional<long long> start, increment, fieldWidth;
};
RenumberProposal RenumberDefaults(std::string_view text, size_t caret);

// The three fields as the user typed them: each the absolute value of its number, the start
// a 32-bit integer and the other two 16-bit ones; a value that does not fit counts as 0.
BlockNumbering NumberingFromFields(const std::string& start, const std::string& increment,
                                   const std::string& fieldWidth, bool skipSlash);

enum class RenumberOutcome { Done, EmptyDocument, Cancelled, NumberTooLarge };
struct RenumberResult {
    RenumberOutcome outcome = RenumberOutcome::Done;
    std::string text;  // the new text when Done
};

// Lines above the cursor's line are copied unchanged; every later line, the last one without
// a line end too, goes through the block-number rule.
RenumberResult RenumberText(std::string_view text, size_t caret, const BlockNumbering& numbering,
                            const ToolStep& step = {});

// The run applied to a document: true when the document took the new text (one undo step).
RenumberOutcome RenumberDocument(toledit::ByteDocument& doc, const BlockNumbering& numbering,
                                 const ToolStep& step = {});

}  // namespace edit_tools
