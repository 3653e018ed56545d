/*
 * Checks, reads, rewrites and imports the files that hold a machine's settings. SettingFileProblem
 * tells why a file is unusable and is separate from ReadSettingFile, which reports nothing and
 * fills gaps with empty text. Writing goes through BuildSettingFile, which edits the old text line
 * by line in memory, and the result then replaces the file in one step. The older control file has
 * no keys: ImportLegacyControlFile picks its values by line number. Section and key names are
 * compared in lower case in both the check and the rewrite.
 */
#include "term/settings/setting_file.h"
#include "platform/text_lines.h"

#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/atomic_file.h"
#include "platform/profile_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <sys/stat.h>
#include <vector>

namespace term {

namespace {

std::string Lower(std::string s) {
    // tolower is undefined for negative values, which a plain char above 127 can be, hence the
    // cast to unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

using platform::SplitTextLines;
using Line = platform::TextLine;

// "[Name]" gives the trimmed name; not a section line gives nothing.
std::optional<std::string> SectionName(const std::string& text) {
    std::string t = platform::Trim(text);
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    size_t close = t.find(']');
    if (close == std::string::npos) return std::nullopt;
    // Text after the bracket is ignored, so "[ Setting Data ] x" gives "Setting Data". "[]" gives
    // an empty name, which is still a section line and so ends the section before it.
    return platform::Trim(t.substr(1, close - 1));
}

// The value as a profile read gives it: trimmed, one pair of enclosing quotes removed.
std::string ReadBackValue(const std::string& raw) {
    std::string v = platform::Trim(raw);
    // Both quotes must be of the same kind, and blanks inside them are kept.
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        v = v.substr(1, v.size() - 2);
    return v;
}

// One pass over the legacy lines: the value is what follows the first ":" trimmed; a line
// without ":" counts whole.
std::string LegacyValue(const std::vector<std::string>& lines, int n) {
    // Line numbers count from 1. A line past the end reads as empty, which is how a short or
    // missing control file turns into empty settings.
    if (n < 1 || static_cast<size_t>(n) > lines.size()) return "";
    const std::string& line = lines[static_cast<size_t>(n - 1)];
    size_t colon = line.find(':');
    if (colon == std::string::npos) return line;
    return platform::Trim(line.substr(colon + 1));
}

bool IsYes(const std::string& v) { return !v.empty() && (v[0] == 'Y' || v[0] == 'y'); }

// The settings read as numbers when they are used: a port, delays, counts of nulls, waits.
bool TakesNumber(int k) {
    return k == kCommPort || k == kEOLDelay || k == kEOFDelay || k == kNullsAtStart || k == kNullsAtEnd ||
           k == kWaitStart || k == kWaitReset;
}

// Why a setting that takes a number cannot take value, or "". Read the lenient way, "nan" or
// "1.2.3" would be a delay of 0 or 1.2 that nobody set; an empty value is 0, as files have it.
std::string NumberProblem(int k, const std::string& value) {
    std::string t = platform::Trim(value);
    // The size test asks for at least one digit after "&H": "&H1F" passes here, while "&H" alone
    // or "&HXY" is left to the plain number test below.
    const bool radix = t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h') &&
                       std::all_of(t.begin() + 2, t.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    const std::string& key = SettingKeys()[static_cast<size_t>(k)];
    if (!radix && !platform::IsNumberField(t)) return "its " + key + " holds no number (" + value + ")";
    if (!platform::ValWithinRange(t)) return "its " + key + " holds a number no setting can be (" + value + ")";
    return "";
}

}  // namespace

namespace {
std::string TooLarge(long long size) {
    return "it is " + std::to_string(size) + " bytes long, and a setting file is a few hundred";
}
}  // namespace

std::string SettingFileTooLarge(const std::string& path) {
    struct stat st {};
    // When the file cannot be measured, for instance because it does not exist, the answer is
    // empty: this function speaks about size alone.
    if (::stat(platform::ResolvePath(path).c_str(), &st) == 0 && st.st_size > SettingFileSizeLimit)
        return TooLarge(st.st_size);
    return "";
}

std::string SettingFileProblem(const std::string& path) {
    // The size is tested before the read, so that an oversized file is not loaded into memory just
    // to be refused.
    if (std::string why = SettingFileTooLarge(path); !why.empty()) return why;
    std::string text;
    if (!platform::ReadFileBytes(platform::ResolvePath(path), text))
        return "it cannot be read: " + platform::SystemErrorText(errno);
    // It may have grown since it was measured.
    if (text.size() > static_cast<size_t>(SettingFileSizeLimit)) return TooLarge(static_cast<long long>(text.size()));
    if (text.empty()) return "it is empty";
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return "it holds only blank lines";
    // The profile reader ends lines at LF: a file from an old Macintosh is one long line.
    const size_t cr = text.find('\r');
    // A CR that is the very last character is let through, since such a file is a single line and
    // not several run together.
    if (text.find('\n') == std::string::npos && cr != std::string::npos && cr + 1 < text.size())
        return "its lines end in CR alone, not CR LF";
    bool section = false, inSection = false, known = false;
    for (const Line& line : SplitTextLines(text)) {
        if (auto name = SectionName(line.text)) {
            inSection = Lower(*name) == Lower(SettingSection);
            section |= inSection;
            continue;
        }
        size_t eq = line.text.find('=');
        if (!inSection || eq == std::string::npos) continue;
        std::string key = Lower(platform::Trim(line.text.substr(0, eq)));
        // One known key is enough to accept the file, because missing settings simply read as
        // empty. The first number that cannot be used ends the check, and its message names the
        // key.
        for (int k = 1; k <= SettingCount; ++k) {
            if (key != Lower(SettingKeys()[static_cast<size_t>(k)])) continue;
            known = true;
            if (!TakesNumber(k)) break;
            if (std::string why = NumberProblem(k, ReadBackValue(line.text.substr(eq + 1))); !why.empty()) return why;
            break;
        }
    }
    if (known) return "";
    return section ? "its [" + SettingSection + "] section holds none of the settings"
                   : "it has no [" + SettingSection + "] section";
}

void ReadSettingFile(const std::string& path, MachineSettings& values) {
    platform::ProfileFile file(platform::ResolvePath(path));
    for (int k = 1; k <= SettingCount; ++k)
        values[k] = file.Read(SettingSection, SettingKeys()[static_cast<size_t>(k)], "", SettingValueLimit);
}

std::string BuildSettingFile(const std::string& existing, const MachineSettings& values) {
    std::vector<Line> lines = SplitTextLines(existing);
    // Added and completed lines follow the first line of the old file: LF if it ends in LF alone,
    // otherwise CR LF, which is also what a new file gets.
    std::string newline = "\r\n";
    if (!lines.empty() && lines.front().end == "\n") newline = "\n";

    auto keyLine = [&](int k) { return SettingKeys()[static_cast<size_t>(k)] + "=" + values[k]; };

    // Find the section and which keys it already has.
    int header = -1, lastInSection = -1;
    std::vector<bool> seen(SettingCount + 1, false);
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (auto name = SectionName(lines[i].text)) {
            // The header < 0 test limits the edit to the first section of this name; a later one
            // with the same name passes through unchanged.
            inSection = Lower(*name) == Lower(SettingSection) && header < 0;
            if (inSection) {
                header = static_cast<int>(i);
                lastInSection = header;
            }
            continue;
        }
        if (!inSection) continue;
        size_t eq = lines[i].text.find('=');
        if (eq == std::string::npos) continue;
        // This moves on lines with "=" alone, so new keys go right after the last key and before
        // blank lines that separate the next section.
        lastInSection = static_cast<int>(i);
        std::string key = Lower(platform::Trim(lines[i].text.substr(0, eq)));
        for (int k = 1; k <= SettingCount; ++k) {
            // The first line with a key takes the value, and a repeated line further down keeps
            // its old text.
            if (seen[static_cast<size_t>(k)] || key != Lower(SettingKeys()[static_cast<size_t>(k)])) continue;
            // The key is marked even when its line needs no change, or it would be added a second
            // time below. A line such as Parity="N" keeps its quotes when the value is N, since
            // the comparison uses the value as it reads back.
            seen[static_cast<size_t>(k)] = true;
            // A line that already reads as the value stays as it is.
            if (ReadBackValue(lines[i].text.substr(eq + 1)) != values[k]) lines[i].text = keyLine(k);
            break;
        }
    }

    std::vector<Line> added;
    for (int k = 1; k <= SettingCount; ++k)
        if (!seen[static_cast<size_t>(k)]) added.push_back({keyLine(k), newline});

    if (header < 0) {
        // Without this line end the section header would be glued to the last line of the old text
        // and no longer be a header.
        if (!lines.empty() && lines.back().end.empty()) lines.back().end = newline;
        lines.push_back({"[" + SettingSection + "]", newline});
        lines.insert(lines.end(), added.begin(), added.end());
    } else if (!added.empty()) {
        // This reference points into lines, and the insert below may move the elements, so it must
        // not be used after that. An empty line end here means the last key is also the last line
        // of the file.
        Line& before = lines[static_cast<size_t>(lastInSection)];
        if (before.end.empty()) {
            before.end = newline;
            added.back().end.clear();  // the file keeps ending without a line end
        }
        lines.insert(lines.begin() + lastInSection + 1, added.begin(), added.end());
    }

    std::string out;
    for (const Line& l : lines) out += l.text + l.end;
    return out;
}

bool WriteSettingFile(const std::string& path, const MachineSettings& values, std::string* error) {
    for (int k = 1; k <= SettingCount; ++k) {
        // A line break inside a value would spill onto a line of its own, where it could pass for
        // another key or a section. The check comes before the file is touched.
        if (values[k].find_first_of("\r\n") != std::string::npos) {
            if (error) *error = "line break in " + SettingKeys()[static_cast<size_t>(k)];
            return false;
        }
    }
    std::string resolved = platform::ResolvePath(path);
    std::string existing;
    // If the old file exists but cannot be read, writing stops. Going on with an empty text would
    // replace the file and lose its other sections and lines.
    if (platform::FileExists(resolved) && !platform::ReadFileBytes(resolved, existing)) {
        if (error) *error = "cannot read the old file";
        return false;
    }
    return platform::WriteFileAtomically(resolved, BuildSettingFile(existing, values), error);
}

bool NamesLegacyFile(const std::string& controlFile) {
    return Lower(controlFile).find(".con") != std::string::npos;
}

void ImportLegacyControlFile(const std::string& path, const std::string& controlFile, MachineSettings& v) {
    std::string bytes;
    std::vector<std::string> lines;
    // A failed read is not reported: lines stays empty, the text values come out empty and the
    // yes/no values come out as "0".
    if (platform::FileExists(path) && platform::ReadFileBytes(platform::ResolvePath(path), bytes)) {
        for (const Line& l : SplitTextLines(bytes)) lines.push_back(l.text);
    }
    auto L = [&](int n) { return LegacyValue(lines, n); };

    v[kBaudRate] = L(3);
    v[kDataBits] = L(9);
    v[kStopBits] = L(12);
    v[kParity] = L(6);
    v[kCommPort] = L(21);
    std::string hs = "0";
    if (IsYes(L(4))) hs = "1";
    if (IsYes(L(15))) hs = hs == "1" ? "3" : "2";
    if (IsYes(L(18))) hs = "2";
    v[kHandshake] = hs;
    v[kScreenText] = IsYes(L(16)) ? "1" : "0";
    v[kEcho] = "0";
    v[kSendTable] = v[kReceiveTable] = L(5);
    v[kSendPath] = v[kReceivePath] = L(1) + "*." + L(2);
    v[kSuppress] = L(35);
    v[kIgnore] = "";
    v[kSaveStart] = L(24);
    v[kSaveEnd] = L(25);
    v[kSendWaitText] = L(26);
    v[kOnFileChr] = L(27);
    v[kWaitChr] = L(28);
    v[kSkip] = L(29);
    v[kIntpretEOL] = IsYes(L(30)) ? "1" : "0";
    v[kEOLString] = L(31);
    v[kEOLDelay] = L(34);
    v[kIntpretEOF] = IsYes(L(32)) ? "1" : "0";
    v[kEOFString] = L(33);
    // Runs over the five settings from kEOFDelay to kSendWait and relies on their order in the
    // enum: a setting inserted between them would be set to "0" as well.
    for (int k = kEOFDelay; k <= kSendWait; ++k) v[k] = "0";
    v[kNullsAtStart] = L(19);
    v[kNullsAtEnd] = L(22);
    v[kDSRFlow] = IsYes(L(18)) ? "1" : "0";
    // Cuts the last four characters, so LATHE.CON becomes LATHE and no longer names an older
    // control file. A shorter text becomes empty.
    v[kControlFile] = controlFile.size() >= 4 ? controlFile.substr(0, controlFile.size() - 4) : "";
    // Another run that depends on the enum order, here the six settings from kDownloadIdent to
    // kWaitReset.
    for (int k = kDownloadIdent; k <= kWaitReset; ++k) v[k] = "";
    v[kEvaluateFile] = "0";
    v[kUseFileList] = "";
    v[kFileNameTable] = "None";
    v[kUseAPI] = "True";
}

}  // namespace term
