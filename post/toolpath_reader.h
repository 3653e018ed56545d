#pragma once
// Line access to a toolpath file, streamed: only the current line is held, so a toolpath of
// any length posts in constant memory. Text mode drops the line end; byte mode (the post's
// "&OPCODE" option) keeps CR and LF and can look ahead and come back.
#include <cstdio>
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
    bool ReadLine(std::string& line);
    // After a ReadLine: the line just read was the last of the file.
    bool AtEnd();

    long long Position();
    void Seek(long long position);
    long long Length() const { return length_; }

private:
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

// The value of one field of a data line, as NumericValue reads it. The toolpath writer's plain
// decimals (a sign, up to 15 digits, a point) are read directly, which gives the same double
// as the general reading: the digits make an exact whole number and one division by an exact
// power of ten rounds once. Everything else goes the general way; a number beyond the range
// of a double reads as 0 and sets outOfRange, so that the reader can refuse it.
double FieldValue(const char* text, size_t size, bool* outOfRange = nullptr);

}  // namespace post
