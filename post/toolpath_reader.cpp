/*
 * Reads a toolpath in blocks and hands out its lines, including those that run over a block's end.
 * The inline ReadLine and AtEnd share the block and its offsets with the functions here, so
 * Position and Seek agree with what was read. GeneralFieldValue takes the fields that PlainDecimal
 * declines.
 */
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

// Call only when the block is used up, as unread bytes are overwritten. The old blockEnd_ is added
// first: after one full block blockOffset_ goes from 0 to 65536.
bool ToolpathReader::Refill() {
    blockOffset_ += static_cast<long long>(blockEnd_);
    blockStart_ = 0;
    blockEnd_ = std::fread(block_, 1, kBlockSize, file_);
    return blockEnd_ > 0;
}

bool ToolpathReader::ReadLineAcrossBlocks(std::string& line) {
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
    // The line end is still attached here, so a blank line is not empty yet and passes; only the
    // end of the file leaves nothing.
    if (line.empty()) return false;
    if (!byteMode_ && line.back() == '\n') line.pop_back();
    if (!byteMode_ && !line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

long long ToolpathReader::Position() { return file_ ? blockOffset_ + static_cast<long long>(blockStart_) : 0; }

void ToolpathReader::Seek(long long position) {
    if (!file_) return;
    if (position >= blockOffset_ && position <= blockOffset_ + static_cast<long long>(blockEnd_)) {
        blockStart_ = static_cast<size_t>(position - blockOffset_);
        return;
    }
    if (std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0) return;
    // With the block emptied at the new offset, the next Refill adds nothing and reads from there.
    blockOffset_ = position;
    blockStart_ = blockEnd_ = 0;
}

// outOfRange is only set, never cleared, so it must start out false.
double GeneralFieldValue(const char* text, size_t size, bool* outOfRange) {
    const std::optional<double> v = platform::ValWithinRange(std::string(text, size));
    if (!v && outOfRange) *outOfRange = true;
    return v.value_or(0);
}

}  // namespace post
