/*
 * Reads the texts and files that stand for character codes, turning them into strings of bytes or
 * into 256-entry translation tables. A table file passes through three steps: its bytes are split
 * into lines, the lines into items that remember their line number, and the items into codes
 * checked against 0 to 255. Both the character lists and the table files take their numbers from
 * NumericValue, so "&H" works in either.
 */
#include "term/settings/code_table.h"
#include "platform/text_lines.h"

#include "platform/file_lookup.h"
#include "platform/whole_number.h"
#include "term/settings/setting_values.h"

#include <vector>

namespace term {

XlatTable IdentityTable() {
    XlatTable t{};
    for (int b = 0; b < TableEntries; ++b) t[static_cast<size_t>(b)] = b;
    return t;
}

std::string DecodeCharSpec(const std::string& spec) {
    std::string out;
    size_t start = 0;
    // An end of list sets start to size + 1, which stops the loop. "65,B,67" gives "ABC": 65 and
    // 67 are codes, while B has the value 0 and no leading 0, so it is taken as text.
    while (start <= spec.size()) {
        size_t end = spec.find(',', start);
        if (end == std::string::npos) end = spec.size();
        std::string item = spec.substr(start, end - start);
        start = end + 1;
        if (item.empty()) continue;
        // The prefix is tested apart from the value because a hexadecimal item can be negative:
        // "&HFFFF" reads as -1. It then counts as a code out of range and adds nothing, instead of
        // being copied as literal text.
        bool hex = item.size() >= 2 && item[0] == '&' && (item[1] == 'H' || item[1] == 'h');
        double v = NumericValue(item);
        if (v > 0 || item[0] == '0' || hex) {
            const std::optional<int> code = platform::RoundedWhole<int>(v);
            if (code && *code >= 0 && *code <= 255) out += static_cast<char>(*code);
        } else {
            out += item;
        }
    }
    return out;
}

namespace {

struct TableItem {
    std::string text;
    int line;  // 1-based
};

std::vector<TableItem> TableItems(const std::vector<std::string>& lines, TableLayout layout) {
    std::vector<TableItem> items;
    items.reserve(lines.size());
    for (size_t k = 0; k < lines.size(); ++k) {
        const int line = static_cast<int>(k + 1);
        const std::string& text = lines[k];
        if (layout != TableLayout::CommasToo) {
            items.push_back({text, line});
            continue;
        }
        size_t start = 0;
        for (;;) {
            const size_t comma = text.find(',', start);
            if (comma == std::string::npos) {
                // An empty line still gives one empty item, while a comma at the end of a line
                // gives none: "1,2," yields 1 and 2.
                if (start == 0 || start < text.size()) items.push_back({text.substr(start), line});
                break;
            }
            items.push_back({text.substr(start, comma - start), line});
            start = comma + 1;
        }
    }
    return items;
}

}  // namespace

TableRead ReadCodeTableFile(const std::string& path, XlatTable& table, TableLayout layout) {
    if (!platform::FileExists(path)) return {TableStatus::Missing, 0};
    std::string bytes;
    if (!platform::ReadFileBytes(platform::ResolvePath(path), bytes)) return {TableStatus::Unreadable, 0};
    std::vector<TableItem> items = TableItems(platform::SplitLines(bytes), layout);
    if (layout == TableLayout::FirstLines && items.size() > static_cast<size_t>(FirstLinesRead))
        items.resize(FirstLinesRead);
    // A table of one code per line may stop after code 254: the last entry keeps its value.
    const bool lastKept = layout == TableLayout::OnePerLine && items.size() == static_cast<size_t>(TableEntries - 1);
    if (items.size() != static_cast<size_t>(TableEntries) && !lastKept && layout != TableLayout::FirstLines)
        return {TableStatus::WrongLength, static_cast<int>(items.size())};
    // Work goes on in a copy, so a bad code halfway through leaves the caller's table untouched.
    // The copy also carries over the old values of entries the file does not give.
    XlatTable read = table;
    for (size_t k = 0; k < items.size(); ++k) {
        const std::optional<int32_t> v = platform::RoundedWhole<int32_t>(NumericValue(items[k].text));
        if (!v || *v < 0 || *v > 255) return {TableStatus::OutOfRange, items[k].line};
        read[k] = *v;
    }
    table = read;
    return {TableStatus::Ok, 0};
}

}  // namespace term
