#pragma once
// Line access to a toolpath file, streamed: only the current line is held, so a toolpath of
// any length posts in constant memory. Text mode drops the line end; byte mode (the post's
// "&OPCODE" option) keeps CR and LF and can look ahead and come back.
#include <cstdio>
#include <cstring>
#include <string>

namespace post {

class ToolpathReader {
public:
    ToolpathReader() = default;
    ~ToolpathReader() { Close(); }
    ToolpathReader(const ToolpathReader&) = delete;
    ToolpathReader& operator=(const ToolpathReader&) = delete;

    bool Open(const std::string& path, bool byteMode);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    // False when there is nothing left to read (the caller raises "Past End of File").
    // Inline: nearly every line lies within the block read, and is taken in one step,
    // without its end.
    bool ReadLine(std::string& line) {
        if (file_ && !byteMode_) {
            const char* from = block_ + blockStart_;
            if (const void* found = std::memchr(from, '\n', blockEnd_ - blockStart_)) {
                const size_t size = static_cast<size_t>(static_cast<const char*>(found) - from);
                blockStart_ += size + 1;
                // Cleared and appended to: cheaper than an assignment, which allows for overlap.
                line.clear();
                line.append(from, size > 0 && from[size - 1] == '\r' ? size - 1 : size);
                return true;
            }
        }
        return ReadLineAcrossBlocks(line);
    }
    // After a ReadLine: the line just read was the last of the file. Inline: asked after
    // every line, and nearly always answered from the block read.
    bool AtEnd() { return !file_ || (blockStart_ == blockEnd_ && !Refill()); }

    long long Position();
    void Seek(long long position);
    long long Length() const { return length_; }

private:
    // A line that the block read does not hold whole, or any line in byte mode.
    bool ReadLineAcrossBlocks(std::string& line);
    // The next block of the file; false at its end.
    bool Refill();

    std::FILE* file_ = nullptr;
    // The file is read a block at a time; the lines are found in the block, so that a line
    // costs a search and a copy, and the end of the file shows without reading ahead.
    static constexpr size_t kBlockSize = 1 << 16;
    char* block_ = nullptr;
    size_t blockStart_ = 0, blockEnd_ = 0;  // the unread part of the block
    long long blockOffset_ = 0;             // where the block begins in the file
    bool byteMode_ = false;
    long long length_ = 0;
};

// The general reading of a field, for what is not a plain decimal.
double GeneralFieldValue(const char* text, size_t size, bool* outOfRange);

// A plain decimal at p (a sign, one to 15 digits, a point), read directly: the digits make an
// exact whole number and one division by an exact power of ten rounds once, which gives the
// same double as the general reading. False for anything else; p is left where the reading
// stopped. Inline, as a toolpath holds millions of fields.
inline bool PlainDecimal(const char*& p, const char* end, double& value) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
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
    if (count == 0 || count > 15) return false;
    value = static_cast<double>(digits);
    if (point) value /= kPowers[p - point - 1];
    if (negative) value = -value;
    return true;
}

// The value of one field of a data line, as NumericValue reads it: a plain decimal directly,
// everything else the general way. A number beyond the range of a double reads as 0 and sets
// outOfRange, so that the reader can refuse it.
inline double FieldValue(const char* text, size_t size, bool* outOfRange = nullptr) {
    const char* p = text;
    double value = 0;
    if (PlainDecimal(p, text + size, value) && p == text + size) return value;
    return GeneralFieldValue(text, size, outOfRange);
}

}  // namespace post
