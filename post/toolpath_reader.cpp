#include "post/toolpath_reader.h"

#include "platform/file_lookup.h"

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
}

bool ToolpathReader::ReadLine(std::string& line) {
    line.clear();
    if (!file_) return false;
    int c = std::getc(file_);
    if (c == EOF) return false;
    while (c != EOF) {
        if (c == '\n') {
            if (byteMode_) line.push_back('\n');
            break;
        }
        line.push_back(static_cast<char>(c));
        c = std::getc(file_);
    }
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

}  // namespace post
