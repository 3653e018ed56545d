#pragma once
// What the editor's NC tools share: putting a result into the document as one undo step, the
// line ends they walk by, and how a long run shows its progress and hears of a cancel.
#include "edit/text/byte_document.h"

#include <functional>
#include <string>
#include <string_view>

namespace edit_tools {

// Called while a long run goes on with the percentage done; the window shows it and lets its
// events run (Esc, Cancel). True stops the run.
using ToolStep = std::function<bool(int percent)>;

// A tool's whole result becomes the document's text in one step, the cursor at caret. The
// undo snapshot is the text as it was before, so Undo takes back the whole run.
void PutToolResult(toledit::ByteDocument& doc, std::string bytes, size_t caret);

// The end of the line that starts at pos, its line end included: after the next LF, after a
// CR that no LF follows, or the end of the text. A program with CR line ends has lines too.
size_t LineEndAfter(std::string_view text, size_t pos);
// The length of a line without its line end (CR LF, LF or CR).
size_t ContentLength(std::string_view line);

// The value of an address word whose letter stands just before at: blanks before it are
// skipped, then a sign, digits and a decimal point are read. The next address letter or
// blank ends it, so "X10 D01" is 10 and "X10E5" is 10: in a program D and E are addresses,
// never exponents. No number there reads 0.
double ValueAt(std::string_view text, size_t at);

// The first letter at or after from in one line that stands outside a comment; npos when
// there is none. A comment runs from "(" to the next ")" and from ";" to the line end: the
// words in it are for the operator, not the control.
size_t FindAddress(std::string_view line, char letter, size_t from = 0);

int Percent(size_t done, size_t total);

// Runs step every so many lines (and whenever the percentage moves), so a run over a long
// program stays responsive without paying for the window system on every line.
class StepThrottle {
public:
    StepThrottle(const ToolStep& step, size_t total) : step_(step), total_(total) {}
    // True when the run is to stop.
    bool operator()(size_t done);

private:
    const ToolStep& step_;
    size_t total_;
    int lastPercent_ = -1;
    unsigned calls_ = 0;
};

}  // namespace edit_tools
