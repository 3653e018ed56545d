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
    while (start <= spec.size()) {
        size_t end = spec.find(',', start);
        if (end == std::string::npos) end = spec.size();
        std::string item = spec.substr(start, end - start);
        start = end + 1;
        if (item.empty()) continue;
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

TableRead ReadCodeTableFile(const std::string& path, XlatTable& table) {
    if (!platform::FileExists(path)) return {TableStatus::Missing, 0};
    std::string bytes;
    if (!platform::ReadFileBytes(platform::ResolvePath(path), bytes)) return {TableStatus::Unreadable, 0};
    const std::vector<std::string> lines = platform::SplitLines(bytes);
    if (lines.size() != static_cast<size_t>(TableEntries)) return {TableStatus::WrongLength, static_cast<int>(lines.size())};
    XlatTable read{};
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::optional<int32_t> v = platform::RoundedWhole<int32_t>(NumericValue(lines[k]));
        if (!v || *v < 0 || *v > 255) return {TableStatus::OutOfRange, static_cast<int>(k + 1)};
        read[k] = *v;
    }
    table = read;
    return {TableStatus::Ok, 0};
}

}  // namespace term
