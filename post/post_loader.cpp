#include "post/post_loader.h"

#include "edit/tools/post_config_codec.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace post {

std::string RemoveQuotedText(std::string line) {
    for (;;) {
        size_t first = line.find('\'');
        if (first == std::string::npos) return line;
        size_t second = line.find('\'', first + 1);
        if (second == std::string::npos) return line.substr(0, first);
        line.erase(first, second - first + 1);
    }
}

std::string ValueOfLine(const std::string& text) {
    size_t p = text.find('\\');
    return p == std::string::npos ? text : text.substr(p + 1);
}

std::string RemoveBlanks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ') out.push_back(c);
    return out;
}

void LoadPostFile(TolpostState& state, const std::string& path, RunHost& host) {
    PostFile& post = state.Post;
    const auto& msg = state.MessageTable;
    for (int i = 1; i <= post.LineCount && i <= PostLineLimit; ++i) post.PostLines[i].clear();
    if (!platform::FileExists(path)) {
        host.Ui().MessageBox(
            msg[TolpostText::ConfigurationFile] + platform::PathInText(path) + msg[TolpostText::NotFound], "",
            platform::MsgButtons::Ok, platform::MsgIcon::None);
        post.PostReloadNeeded = true;
        return;
    }
    std::string stored;
    bool readOk = platform::ReadFileBytes(platform::ResolvePath(path), stored);
    post.PostOutputFolder.clear();
    post.PostOutputExtension.clear();

    // The per-post output place is kept in the suite settings under the post's file name.
    std::string key = "N/A";
    size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) key = path.substr(slash + 1);
    std::string place = state.Ini.ReadIni("PostProcessor", key);
    if (!place.empty()) {
        post.PostOutputFolder = place;
        size_t star = place.find("\\*");
        if (star == std::string::npos) star = place.find("/*");
        if (star != std::string::npos) {
            post.PostOutputExtension = star + 3 <= place.size() ? place.substr(star + 3) : "";
            post.PostOutputFolder = place.substr(0, star);
        }
    }

    auto bad = [&] {
        host.Ui().MessageBox(msg[TolpostText::BadConfigurationFile83], "", platform::MsgButtons::Ok,
                             platform::MsgIcon::None);
        post.PostReloadNeeded = true;
    };
    if (!readOk || stored.size() > edit_tools::PostMaxBytes) {
        bad();
        return;
    }
    post.LineCount = 1;
    std::string* line = &post.PostLines[1];
    for (size_t i = 0; i < stored.size(); ++i) {
        int code = edit_tools::PlainCode(static_cast<unsigned char>(stored[i]), i + 1);
        if (code == 13) continue;
        if (code == 10) {
            *line = RemoveQuotedText(*line);
            host.SetStatus(" " + msg[TolpostText::LoadingConfigurationLine] + " " + std::to_string(post.LineCount));
            host.ProcessEvents();
            if (post.LineCount == PostLineLimit) {  // no room for another line
                bad();
                return;
            }
            ++post.LineCount;
            line = &post.PostLines[post.LineCount];
            continue;
        }
        if (code < 0 || code > 127) {
            bad();
            return;
        }
        line->push_back(static_cast<char>(code));
    }
    *line = RemoveQuotedText(*line);

    post.PostDescription.clear();
    int mark = 0;
    for (int i = 0; i <= post.LineCount; ++i)
        if (post.PostLines[i].find('%') != std::string::npos) {
            mark = i;
            break;
        }
    for (int i = 1; i < mark; ++i) post.PostDescription += post.PostLines[i] + "\r\n";
    host.SetStatus("");
    post.PostReloadNeeded = false;
}

namespace {

// Leading-number index, halves to even, kept inside the table by the caller.
long RoundIndex(double v) {
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return -1;
    return static_cast<long>(std::nearbyint(v));
}

// An entry's number is its text up to the ":" (or a blank: a numbered string may stand
// without its ":" until a template writes it). "1.2.3:" read by its leading digits would put
// the entry in a place nobody numbered.
bool IndexIsNumber(const std::string& entry) {
    const size_t from = entry.find_first_not_of(" \t");
    if (from == std::string::npos) return true;  // no number at all: out of range as it is
    const size_t to = entry.find_first_of(": \t", from);
    return platform::IsNumberField(std::string_view(entry).substr(from, to == std::string::npos ? to : to - from));
}

// The settings a run reads as numbers: block numbers, rapid rate, arc degrees, post type,
// spindle speeds and the surface speed factor. The others are codes and texts.
bool IsNumericSetting(int k) { return k == 1 || k == 2 || k == 3 || k == 4 || k == 8 || k == 10 || k == 12; }

// The parts of a setting's value that the run reads as numbers, cut where the run's reading
// of each ends. Setting 10 is the largest spindle speed, optionally ":" and the smallest. A
// gear line is the lowest speed (the value's leading number, its sign included), "-", the
// highest (read from after the first "-"), ":" and the gear's code.
std::vector<std::string_view> NumberFieldsOf(int k, std::string_view v) {
    if (k == 10) {
        const size_t colon = v.find(':');
        if (colon == std::string_view::npos) return {v};
        return {v.substr(0, colon), v.substr(colon + 1)};
    }
    if (k <= 38) return {v};
    const size_t afterSign = !v.empty() && (v[0] == '+' || v[0] == '-') ? 1 : 0;
    std::vector<std::string_view> fields{v.substr(0, v.find_first_of("-:", afterSign))};
    const size_t dash = v.find('-');
    if (dash != std::string_view::npos) {
        const std::string_view high = v.substr(dash + 1);
        fields.push_back(high.substr(0, high.find(':')));
    }
    return fields;
}

class Parser {
public:
    Parser(const PostFile& post, PostModel& model) : post_(post), m_(model) {}

    int Run() {
        // 1. description: raw lines up to one that begins with "%"
        for (;;) {
            if (i_ >= post_.LineCount) return 100;
            ++i_;
            if (Raw().rfind('%', 0) == 0) break;
        }
        // 2. settings
        for (int k = 1; k <= 45; ++k) {
            if (i_ >= post_.LineCount) return k + 10;
            ++i_;
            std::string v = ValueOfLine(RemoveBlanks(Raw()));
            // Read as 0 or as its leading digits, "nan" or "10mm" would number the blocks or
            // turn the spindle as nobody wrote: such a post is not run at all.
            if ((IsNumericSetting(k) || k > 38) && !NumbersWhole(k, v)) return SettingHoldsNoNumber;
            if (k <= 38) {
                m_.PostSettings[k] = v;
            } else {
                int g = k - 38;
                size_t dash = v.find('-');
                size_t colon = v.find(':');
                m_.GearRanges[g][1] = platform::Val(v);
                m_.GearRanges[g][2] = platform::Val(dash == std::string::npos ? v : v.substr(dash + 1));
                m_.GearCodes[g] = colon == std::string::npos ? v : v.substr(colon + 1);
            }
        }
        // 3. numbered strings, up to a line whose value begins with "%"
        if (int e = NumberedBlock(false, 99, 121, 100, [&](long n, const std::string& entry) {
                if (n <= 100) m_.NumberedStrings[n][2] = entry;
            }))
            return e;
        // 4. and 5. the fixed-length format blocks
        if (int e = FormatBlock(m_.VariableFormats.data(), 25, 2000, 200)) return e;
        if (int e = FormatBlock(m_.NumberFormats.data(), 16, 3000, 300)) return e;
        // 6. standard functions
        std::string acc;
        int k = 1;
        while (k <= 14 && i_ < post_.LineCount) {
            std::string line = RemoveBlanks(Read());
            size_t cont = line.find("!&");
            if (cont != std::string::npos) {
                acc += line.substr(0, cont);
                continue;
            }
            m_.StandardFunctions[k++] = acc + line;
            acc.clear();
        }
        if (i_ >= post_.LineCount) return 4000 + k;
        ++i_;
        if (Raw().rfind('%', 0) != 0) return 400;
        // 7. and 8. the numbered macro blocks, each up to its own "%" line
        if (int e = MacroBlock(m_.CodeMacros.data(), 99, 109, 500)) return e;
        if (int e = MacroBlock(m_.TimeMacros.data(), 100, 130, 131)) return e;
        return 0;
    }

private:
    const std::string& Raw() const { return post_.PostLines[i_]; }

    // Whether every number of setting k is one; else the fault is kept for the run to name.
    bool NumbersWhole(int k, const std::string& value) {
        for (std::string_view field : NumberFieldsOf(k, value)) {
            const bool number = platform::IsNumberField(field);
            if (number && platform::ValWithinRange(std::string(field))) continue;
            m_.NumberFault = SettingNumberFault{i_, k, std::string(field), number};
            return false;
        }
        return true;
    }
    std::string Read() {
        ++i_;
        return ValueOfLine(Raw());
    }

    int FormatBlock(std::string* table, int count, int endBase, int markError) {
        int k = 1;
        for (; k <= count && i_ < post_.LineCount; ++k) {
            std::string line = Read();
            size_t paren = line.find('(');
            if (paren == std::string::npos) return endBase + k;
            table[k] = RemoveBlanks(line.substr(0, paren)) + line.substr(paren);
        }
        if (i_ >= post_.LineCount) return endBase + k;
        ++i_;
        if (Raw().rfind('%', 0) != 0) return markError;
        return 0;
    }

    // Blocks of numbered entries, read until a value that begins with "%": every line of the
    // block is read, up to its own end mark, and an entry's number must fit its table.
    template <class Store>
    int NumberedBlock(bool removeBlanks, int highest, int rangeError, int endError, Store store) {
        std::string current, acc;
        while (i_ < post_.LineCount) {
            current = Read();
            if (removeBlanks) current = RemoveBlanks(current);
            size_t cont = current.find("!&");
            if (cont != std::string::npos) {
                acc += current.substr(0, cont);
                continue;
            }
            std::string entry = acc + current;
            acc.clear();
            bool mark = current.rfind('%', 0) == 0;
            long n = RoundIndex(platform::Val(entry));
            if (!mark && (n < 1 || n > 99 || !IndexIsNumber(entry))) return rangeError;
            if (n >= 1 && n <= highest) store(n, entry);
            if (mark) return 0;
        }
        return endError;
    }

    int MacroBlock(std::string* table, int highest, int rangeError, int endError) {
        return NumberedBlock(true, highest, rangeError, endError, [&](long n, const std::string& entry) { table[n] = entry; });
    }

    const PostFile& post_;
    PostModel& m_;
    int i_ = 0;
};

}  // namespace

int ParsePost(const PostFile& post, PostModel& model) {
    model = PostModel{};
    return Parser(post, model).Run();
}

}  // namespace post
