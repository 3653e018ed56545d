#include "post/toolpath_reader.h"

#include "platform/file_lookup.h"
#include "platform/number_format.h"

#include <cstdlib>
#include <cstring>

namespace post {

bool ToolpathReader::Open(const std::string& path, bool byteMode) {
    Close();
    file_ = std::fopen(platform::ResolvePath(path).c_str(), "rb");
    if (!file_) return false;
    block_ = static_cast<char*>(std::malloc(kBlockSize));
    if (!block_) {
        Close();
        return false;
    }
    byteMode_ = byteMode;
    std::fseek(file_, 0, SEEK_END);
    length_ = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
    blockStart_ = blockEnd_ = 0;
    blockOffset_ = 0;
    return true;
}

void ToolpathReader::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    std::free(block_);
    block_ = nullptr;
    blockStart_ = blockEnd_ = 0;
    blockOffset_ = 0;
}

bool ToolpathReader::Refill() {
    blockOffset_ += static_cast<long long>(blockEnd_);
    blockStart_ = 0;
    blockEnd_ = std::fread(block_, 1, kBlockSize, file_);
    return blockEnd_ > 0;
}

bool ToolpathReader::ReadLine(std::string& line) {
    line.clear();
    if (!file_) return false;
    for (;;) {
        const char* from = block_ + blockStart_;
        const size_t left = blockEnd_ - blockStart_;
        if (const void* end = std::memchr(from, '\n', left)) {
            const size_t size = static_cast<size_t>(static_cast<const char*>(end) - from) + 1;
            line.append(from, size);
            blockStart_ += size;
            break;
        }
        line.append(from, left);
        blockStart_ = blockEnd_;
        if (!Refill()) break;
    }
    if (line.empty()) return false;
    if (!byteMode_ && line.back() == '\n') line.pop_back();
    if (!byteMode_ && !line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool ToolpathReader::AtEnd() {
    if (!file_) return true;
    return blockStart_ == blockEnd_ && !Refill();
}

long long ToolpathReader::Position() { return file_ ? blockOffset_ + static_cast<long long>(blockStart_) : 0; }

void ToolpathReader::Seek(long long position) {
    if (!file_) return;
    if (position >= blockOffset_ && position <= blockOffset_ + static_cast<long long>(blockEnd_)) {
        blockStart_ = static_cast<size_t>(position - blockOffset_);
        return;
    }
    if (std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0) return;
    blockOffset_ = position;
    blockStart_ = blockEnd_ = 0;
}

double FieldValue(const char* text, size_t size, bool* outOfRange) {
    static const double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15};
    const char* p = text;
    const char* const end = text + size;
    const bool negative = size > 0 && text[0] == '-';
    if (size > 0 && (text[0] == '-' || text[0] == '+')) ++p;
    const char* const first = p;
    const char* point = nullptr;
    unsigned long long digits = 0;
    for (; p < end; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
        if (d < 10) digits = digits * 10 + d;
        else if (*p == '.' && !point) point = p;
        else break;
    }
    const size_t count = static_cast<size_t>(p - first) - (point ? 1 : 0);
    // Longer numbers may not make an exact whole number; the general reading rounds them.
    if (p != end || count == 0 || count > 15) {
        const std::optional<double> v = platform::ValWithinRange(std::string(text, size));
        if (!v && outOfRange) *outOfRange = true;
        return v.value_or(0);
    }
    double v = static_cast<double>(digits);
    if (point) v /= kPowers[end - point - 1];
    return negative ? -v : v;
}

}  // namespace post
