/*
 * Counts the bytes one Delete or Backspace takes, and capitalises a string byte by byte; no
 * document is changed here.
 */
#include "edit/text/edit_commands.h"

namespace toledit {

size_t DeleteCountAt(const ByteDocument& doc, size_t pos) {
    if (pos >= doc.Size()) return 0;
    return doc.At(pos) == '\r' && pos + 1 < doc.Size() && doc.At(pos + 1) == '\n' ? 2 : 1;
}

size_t BackspaceCountAt(const ByteDocument& doc, size_t pos) {
    if (pos == 0 || pos > doc.Size()) return 0;
    return pos >= 2 && doc.At(pos - 1) == '\n' && doc.At(pos - 2) == '\r' ? 2 : 1;
}

std::string UpperCaseBytes(std::string bytes) {
    for (char& ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // 0xF7 is the division sign: minus 0x20 it would turn into 0xD7, the multiplication sign.
        // The unsigned copy matters because a char may be signed.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            ch = static_cast<char>(c - 0x20);
        else if (c == 0x9A || c == 0x9C || c == 0x9E)  // s, oe, z with their marks
            ch = static_cast<char>(c - 0x10);
        else if (c == 0xFF)  // y with diaeresis
            ch = static_cast<char>(0x9F);
    }
    return bytes;
}

}  // namespace toledit
