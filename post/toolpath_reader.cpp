#include "post/toolpath_reader.h"

#include "platform/file_lookup.h"
#include "platform/number_format.h"

#include <cstdlib>
#include <sys/types.h>

namespace post {

bool ToolpathReader::Open(const std::string& path, bool byteMode) {
    Close();
    file_ = std::fopen(platform::ResolvePath(path).c_str(), "rb");
    if (!file_) return false;
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    byteMode_ = byteMode;
    std::fseek(file_, 0, SEEK_END);
    length_ = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
    return true;
}

void ToolpathReader::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    std::free(buffer_);
    buffer_ = nullptr;
    capacity_ = 0;
}

bool ToolpathReader::ReadLine(std::string& line) {
    line.clear();
    if (!file_) return false;
    // A whole line at once: the stream finds its end in its own buffer.
    const ssize_t n = ::getline(&buffer_, &capacity_, file_);
    if (n <= 0) return false;
    line.assign(buffer_, static_cast<size_t>(n));
    if (!byteMode_ && line.back() == '\n') line.pop_back();
    if (!byteMode_ && !line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool ToolpathReader::AtEnd() {
    if (!file_) return true;
    int c = std::getc(file_);
    if (c == EOF) return true;
    std::ungetc(c, file_);
    return false;
}

long long ToolpathReader::Position() { return file_ ? std::ftell(file_) : 0; }

void ToolpathReader::Seek(long long position) {
    if (file_) std::fseek(file_, static_cast<long>(position), SEEK_SET);
}

double FieldValue(const char* text, size_t size, bool* outOfRange) {
    static const double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    size_t i = 0;
    const bool negative = size > 0 && text[0] == '-';
    if (size > 0 && (text[0] == '-' || text[0] == '+')) ++i;
    long long digits = 0;
    int count = 0, fraction = -1;
    for (; i < size; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (count > 0 || c != '0') ++count;  // leading zeros carry no digit
            digits = digits * 10 + (c - '0');
            if (fraction >= 0) ++fraction;
            if (count > 15 || fraction > 22) break;
        } else if (c == '.' && fraction < 0) {
            fraction = 0;
        } else {
            break;
        }
    }
    const bool anyDigit = size > (negative || (size > 0 && text[0] == '+') ? 1u : 0u) + (fraction >= 0 ? 1u : 0u);
    if (i != size || !anyDigit) {
        const std::optional<double> v = platform::ValWithinRange(std::string(text, size));
        if (!v && outOfRange) *outOfRange = true;
        return v.value_or(0);
    }
    double v = static_cast<double>(digits);
    if (fraction > 0) v /= kPowers[fraction];
    return negative ? -v : v;
}

}  // namespace post
