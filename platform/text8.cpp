/*
 * Converts between Windows-1252 bytes and QString with one table, and between file paths and
 * QString with Qt's local 8-bit encoding. Bytes outside 0x80 to 0x9F equal their Unicode values,
 * so the table covers just those 32 codes. PathInText chains the two conversions, decoding a path
 * and then encoding it as Windows-1252.
 */
#include "platform/text8.h"

namespace platform {

namespace {
// 0x80 to 0x9F of Windows-1252; 0 marks the five unassigned codes, shown as the C1 control.
constexpr char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};
}  // namespace

QString FromWindows1252(const std::string& bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    // A plain char may be signed, and bytes from 0x80 up would then be negative and miss the range
    // test.
    for (unsigned char c : bytes) {
        if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80]) out += QChar(kHigh[c - 0x80]);
        else out += QChar(c);
    }
    return out;
}

std::string ToWindows1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) { out += static_cast<char>(u); continue; }
        // Takes back what FromWindows1252 makes of the unassigned codes: byte 0x81 became U+0081
        // and returns as 0x81.
        if (u >= 0x80 && u < 0xA0) { out += static_cast<char>(u); continue; }
        char found = '?';
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u) { found = static_cast<char>(0x80 + i); break; }
        out += found;
    }
    return out;
}

QString FromLocalPath(const std::string& path) { return QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())); }

std::string ToLocalPath(const QString& path) { return path.toLocal8Bit().toStdString(); }

std::string PathInText(const std::string& path) { return ToWindows1252(FromLocalPath(path)); }

}  // namespace platform
