#include "edit/tools/nc/block_renumber.h"

#include "platform/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace edit_tools {
namespace {
// The renumber window's scroll bars hold 0 to 32767; a value beyond them is not taken.
constexpr long long kScrollMax = 32767;
constexpr long long kLongMax = INT32_MAX;
// The width counts at most this many digits of the second block number.
constexpr int kMaxProposedWidth = 5;

// The number after position at, read to the end of its line.
double NumberAfter(std::string_view text, size_t at) {
    const size_t from = std::min(at + 1, text.size());
    size_t to = from;
    while (to < text.size() && text[to] != '\r' && text[to] != '\n') ++to;
    return platform::Val(std::string(text.substr(from, to - from)));
}

// The first "N" at or after from that stands outside a comment: "(PLATE 200X100 BURN)"
// holds no block number.
size_t FindBlockNumber(std::string_view text, size_t from) {
    const size_t before = from == 0 ? std::string_view::npos : text.find_last_of("\r\n", from - 1);
    for (size_t pos = before == std::string_view::npos ? 0 : before + 1; pos < text.size();) {
        const size_t end = LineEndAfter(text, pos);
        const size_t at = FindAddress(text.substr(pos, end - pos), 'N', from > pos ? from - pos : 0);
        if (at != std::string_view::npos) return pos + at;
        pos = end;
    }
    return std::string_view::npos;
}

long long FieldValue(const std::string& text, long long limit) {
    const double v = std::fabs(std::nearbyint(platform::Val(text)));
    return v > static_cast<double>(limit) ? 0 : static_cast<long long>(v);
}
}  // namespace

RenumberProposal RenumberDefaults(std::string_view text, size_t caret) {
    RenumberProposal proposal;
    const size_t a = FindBlockNumber(text, std::max<size_t>(caret, 1) - 1);
    if (a == std::string_view::npos) return proposal;
    const double first = std::nearbyint(NumberAfter(text, a));
    if (first < 0 || first > kScrollMax) return proposal;
    const long long start = static_cast<long long>(first);
    proposal.start = start;
    // The second block starts after the first line end; a program with LF line ends has no
    // carriage return to look for.
    const size_t lineEnd = text.find_first_of("\r\n", a + 1);
    if (lineEnd == std::string_view::npos) return proposal;
    const size_t b = FindBlockNumber(text, lineEnd);
    if (b == std::string_view::npos) return proposal;
    const double second = std::nearbyint(NumberAfter(text, b));
    if (second <= static_cast<double>(start) || second - static_cast<double>(start) > kScrollMax) return proposal;
    proposal.increment = static_cast<long long>(second) - start;
    int width = 1;
    for (size_t i = b + 2; i < text.size() && width < kMaxProposedWidth && text[i] >= '0' && text[i] <= '9'; ++i)
        ++width;
    proposal.fieldWidth = width;
    return proposal;
}

BlockNumbering NumberingFromFields(const std::string& start, const std::string& increment,
                                   const std::string& fieldWidth, bool skipSlash) {
    return BlockNumbering{FieldValue(start, kLongMax), FieldValue(increment, kScrollMax),
                          static_cast<int>(FieldValue(fieldWidth, kScrollMax)), skipSlash};
}

RenumberResult RenumberText(std::string_view text, size_t caret, const BlockNumbering& numbering,
                            const ToolStep& step) {
    RenumberResult result;
    if (text.empty()) {
        result.outcome = RenumberOutcome::EmptyDocument;
        return result;
    }
    caret = std::min(caret, text.size());
    const size_t head = caret == 0 ? std::string_view::npos : text.find_last_of("\r\n", caret - 1);
    size_t pos = head == std::string_view::npos ? 0 : head + 1;
    std::string& out = result.text;
    out.reserve(text.size() + text.size() / 8);
    out.append(text.substr(0, pos));
    StepThrottle throttle(step, text.size());
    long long number = numbering.start;
    while (pos < text.size()) {
        const size_t end = LineEndAfter(text, pos);
        bool renumbered = false;
        AppendRenumberedLine(out, text.substr(pos, end - pos), numbering, OldNumberEnd::AtLetterBlankOrBracket,
                             number, renumbered);
        // The block numbers are 32-bit on the controls this editor feeds; a run that would
        // pass that writes nothing rather than numbers a control reads wrongly.
        if (renumbered && number - numbering.increment > kLongMax) {
            result.outcome = RenumberOutcome::NumberTooLarge;
            result.text.clear();
            return result;
        }
        pos = end;
        if (throttle(pos)) {
            result.outcome = RenumberOutcome::Cancelled;
            result.text.clear();
            return result;
        }
    }
    return result;
}

RenumberOutcome RenumberDocument(toledit::ByteDocument& doc, const BlockNumbering& numbering, const ToolStep& step) {
    RenumberResult result = RenumberText(doc.Bytes(), doc.SelStart(), numbering, step);
    if (result.outcome == RenumberOutcome::Done) {
        const size_t caret = doc.SelStart();
        PutToolResult(doc, std::move(result.text), caret);
    }
    return result.outcome;
}

}  // namespace edit_tools
