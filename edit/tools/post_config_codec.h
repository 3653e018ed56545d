#pragma once
// The post definition file: the stored (scrambled) form on disk, its plain text, and the
// labelled form that the editor shows. Tolpost's loader and Toledit both use these, so the
// scrambling constants live here and nowhere else.
#include <string>

namespace edit_tools {

// Byte at 1-based position p = plain code + (p % PostScrambleModulus) + PostScrambleAddend.
// 127 + 6 + 61 = 194 keeps every 7-bit code inside one byte.
inline constexpr int PostScrambleModulus = 7;
inline constexpr int PostScrambleAddend = 61;
inline constexpr size_t PostMaxBytes = 32767;  // positions are counted in 16 bits
inline constexpr int PostMaxLines = 1000;
inline constexpr int PostLabelCount = 100;
inline constexpr int PostBannerCount = 7;

// The plain code of the stored byte at 1-based position p; may lie outside 0..127 for a
// file that is not a post definition.
inline int PlainCode(unsigned char stored, size_t position) {
    return static_cast<int>(stored) - static_cast<int>(position % PostScrambleModulus) - PostScrambleAddend;
}

// Field k's label (1..100), padded to its group's width; "" outside that range.
const std::string& PostLabel(int k);
// Banner b (1..7) that follows the b-th "%"; "" outside that range.
const std::string& PostBanner(int b);

// Plain text to stored form. False (and stored untouched) for a code above 127 or a text
// longer than PostMaxBytes.
bool ScramblePost(const std::string& plain, std::string& stored, std::string* error = nullptr);
// Stored form to plain text. False for a byte that decodes outside 0..127 or a file longer
// than PostMaxBytes; plain then holds the text before the fault.
bool UnscramblePost(const std::string& stored, std::string& plain, std::string* error = nullptr);

// Plain text to labelled text: a label in front of every "\" and a banner after every "%".
// Backslashes past the 100th and "%" past the 7th get nothing inserted, so any plain text
// converts.
std::string LabelPost(const std::string& plain);
// Labelled text back to plain text. Exactly the label in front of a "\" and the banner after
// a "%" are removed, so an unedited labelled text gives its plain text back byte for byte.
// A label the user changed is dropped with everything before the line's first "\"; a line
// that begins with "%" and lost its banner becomes "%". False for a result that would not
// load (over 1000 lines, over PostMaxBytes, a code above 127).
bool UnlabelPost(const std::string& labelled, std::string& plain, std::string* error = nullptr);

// The editor's two file operations. ConfigToText writes the labelled form of the stored
// post at postPath to labelledPath. SaveConfigText turns labelledPath back into the stored
// form at postPath, keeping the previous post as ".BAK"; nothing is written over the post
// unless the whole new one converts and is on disk.
bool ConfigToText(const std::string& postPath, const std::string& labelledPath, std::string* error = nullptr);
bool SaveConfigText(const std::string& labelledPath, const std::string& postPath, std::string* error = nullptr);
// ".BAK" name: the file name from its first "." on replaced (or ".BAK" appended).
std::string PostBackupName(const std::string& postPath);

}  // namespace edit_tools
