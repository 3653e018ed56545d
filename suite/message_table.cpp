/*
 * Fills a numbered table of texts in two passes: Load empties it and writes the built-in texts,
 * then ApplyLanguageText overwrites single entries from the language file. Load has to come first,
 * because it would wipe texts already applied. Both passes write through Set, which drops an index
 * outside the table.
 */
#include "suite/message_table.h"

#include "platform/file_lookup.h"
#include "platform/text_lines.h"

#include <cctype>
#include <climits>

namespace suite {

void MessageTable::Load(const BuiltInText* texts, size_t count) {
    for (auto& t : texts_) t.clear();
    for (size_t i = 0; i < count; ++i) Set(texts[i].id, texts[i].text);
}

const std::string& MessageTable::operator[](int n) const {
    // Static, because the caller gets a reference that must outlive this call.
    static const std::string empty;
    long i = static_cast<long>(n) - lowest_;
    if (i < 0 || i >= static_cast<long>(texts_.size())) return empty;
    return texts_[static_cast<size_t>(i)];
}

void MessageTable::Set(int n, std::string text) {
    long i = static_cast<long>(n) - lowest_;
    if (i < 0 || i >= static_cast<long>(texts_.size())) return;
    texts_[static_cast<size_t>(i)] = std::move(text);
}

namespace {
// The line's leading integer (blanks skipped, optional sign); no number gives 0. A number
// beyond 16 bits gives `valid` false, and the line is then skipped.
long LeadingNumber(const std::string& line, bool& valid) {
    valid = true;
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool neg = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) neg = line[i++] == '-';
    long v = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
        v = v * 10 + (line[i++] - '0');
        // Tested after each digit, so v cannot overflow however long the number is. The sign is
        // not counted yet, so -32768 is refused too.
        if (v > 32767) { valid = false; return 0; }
    }
    return neg ? -v : v;
}
}  // namespace

void ApplyLanguageText(const std::string& bytes, const LanguageRules& rules, MessageTable& table) {
    for (const std::string& line : platform::SplitLines(bytes)) {
        bool valid = true;
        long n = LeadingNumber(line, valid);
        if (!valid) continue;
        // Comes before the search for a quote, so even a line without text ends the reading.
        if (n > rules.stopAbove) break;
        size_t quote = line.find('"');
        if (quote == std::string::npos) continue;
        std::string text = line.substr(quote + 1);
        // Blanks after the closing quote must go first, or pop_back would take a blank and leave
        // the quote in the text.
        if (rules.trimTrailing) {
            size_t end = text.find_last_not_of(' ');
            text = end == std::string::npos ? "" : text.substr(0, end + 1);
        }
        // Keeps pop_back off an empty string. A line ending in "" still passes with its closing
        // quote and sets an empty entry.
        if (text.empty()) continue;
        if (n < rules.firstId || n > rules.lastId) continue;
        text.pop_back();  // the closing quote, or whatever stands last
        // With TolshapeLanguage, id 3001 becomes entry 3001 - 3000 = 1.
        table.Set(static_cast<int>(n - rules.idToEntry), text);
    }
}

bool ApplyLanguageFile(const std::string& path, const LanguageRules& rules, MessageTable& table) {
    std::string bytes;
    if (!platform::FileExists(path) || !platform::ReadFileBytes(path, bytes)) return false;
    ApplyLanguageText(bytes, rules, table);
    return true;
}

}  // namespace suite
