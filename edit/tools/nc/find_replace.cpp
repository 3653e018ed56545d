#include "edit/tools/nc/find_replace.h"

#include "edit/text/edit_commands.h"
#include "edit/tools/nc/tool_document.h"

#include <algorithm>

namespace edit_tools {
namespace {
// The text a search runs in: capitals throughout unless the case has to match.
std::string SearchCopy(std::string_view text, bool matchCase) {
    return matchCase ? std::string(text) : toledit::UpperCaseBytes(std::string(text));
}

// The size of the text once every match from first on is replaced, so the result is
// allocated once; a longer replacement must not make it grow again and again.
size_t ReplacedSize(std::string_view hay, std::string_view pin, size_t replacement, size_t first) {
    if (replacement <= pin.size()) return hay.size();
    size_t matches = 0;
    for (size_t at = first; at != std::string_view::npos; at = hay.find(pin, at + pin.size())) ++matches;
    return hay.size() + matches * (replacement - pin.size());
}
}  // namespace

std::optional<size_t> FindOccurrence(std::string_view text, std::string_view needle, size_t from, bool down,
                                     bool matchCase) {
    if (needle.empty() || needle.size() > text.size()) return std::nullopt;
    if (down ? from > text.size() : from == 0) return std::nullopt;
    // With Match Case the document itself is searched; without, a copy in capitals.
    std::string copy, pin;
    if (!matchCase) {
        copy = SearchCopy(text, false);
        pin = SearchCopy(needle, false);
        text = copy;
        needle = pin;
    }
    const size_t at = down ? text.find(needle, from) : text.rfind(needle, from - 1);
    if (at == std::string_view::npos) return std::nullopt;
    return at;
}

bool FindNextText(toledit::ByteDocument& doc, SearchState& state) {
    const size_t c = doc.SelStart();
    const size_t offset = state.NewSearch == 0 && c == state.LastFindPos ? 1 : 0;
    const bool down = state.SearchDirection == 1;
    // Down starts past the selected match; up starts before the cursor, which is where the
    // selected match begins, so neither finds the match it stands on.
    const auto at = FindOccurrence(doc.Bytes(), state.FindText, down ? c + offset : c, down, state.MatchCase != 0);
    if (at) doc.Select(*at, state.FindText.size());
    state.LastFindPos = doc.SelStart();
    state.NewSearch = 0;
    return at.has_value();
}

std::string NotFoundText(const std::string& textWord, const std::string& findText, const std::string& notFound) {
    return textWord + "\"" + findText + "\"" + notFound;
}

size_t ReplaceAllText(toledit::ByteDocument& doc, const SearchState& state) {
    const std::string& find = state.FindText;
    if (find.empty()) return 0;
    const std::string& text = doc.Bytes();
    // With Match Case the document itself is searched; only without is a copy made.
    const bool matchCase = state.MatchCase != 0;
    const std::string upper = matchCase ? std::string() : SearchCopy(text, false);
    const std::string_view hay = matchCase ? std::string_view(text) : std::string_view(upper);
    const std::string pin = SearchCopy(find, matchCase);
    std::string out;
    size_t count = 0, from = 0;
    size_t caret = doc.SelStart(), newCaret = caret;
    for (size_t at = hay.find(pin); at != std::string_view::npos; at = hay.find(pin, from)) {
        if (count == 0) out.reserve(ReplacedSize(hay, pin, state.ReplacementText.size(), at));
        out.append(text, from, at - from);
        out += state.ReplacementText;
        // The cursor keeps its place in the text around it.
        if (at + find.size() <= caret) newCaret = newCaret - find.size() + state.ReplacementText.size();
        from = at + find.size();
        ++count;
    }
    if (count == 0) return 0;
    out.append(text, from, std::string::npos);
    PutToolResult(doc, std::move(out), newCaret);
    return count;
}

ConfirmedReplace::ConfirmedReplace(toledit::ByteDocument& doc, const SearchState& state, Edit edit)
    : doc_(doc), state_(state), edit_(std::move(edit)), resume_(doc.SelStart()) {
    doc_.TakeSnapshot();
}

std::optional<size_t> ConfirmedReplace::Next() {
    const bool down = state_.SearchDirection == 1;
    match_ = FindOccurrence(doc_.Bytes(), state_.FindText, resume_, down, state_.MatchCase != 0);
    if (match_) doc_.Select(*match_, state_.FindText.size());
    return match_;
}

void ConfirmedReplace::Yes() {
    if (!match_) return;
    if (edit_) edit_(*match_, state_.FindText.size(), state_.ReplacementText);
    else doc_.Replace(*match_, state_.FindText.size(), state_.ReplacementText);
    ++replaced_;
    const bool down = state_.SearchDirection == 1;
    resume_ = down ? *match_ + state_.ReplacementText.size() : *match_;
    doc_.Select(down ? resume_ : *match_, 0);
    match_.reset();
}

void ConfirmedReplace::No() {
    if (!match_) return;
    resume_ = state_.SearchDirection == 1 ? *match_ + 1 : *match_;
    match_.reset();
}

}  // namespace edit_tools
