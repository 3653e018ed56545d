/*
 * Converts a post definition between its stored form, in which bytes are shifted by position, and
 * an editable text with descriptive labels and banners. Opening a post unscrambles, labels and
 * writes; saving unlabels, scrambles, backs up the old post and writes. Labels and banners are not
 * stored: they are chosen by counting backslashes and percent signs from the start of the text, so
 * the labelling and unlabelling passes must count alike. Failures come back as false with a reason
 * in the optional error string.
 */
#include "edit/tools/post_config_codec.h"

#include "platform/file_lookup.h"

#include <array>

namespace edit_tools {
namespace {

std::string Pad(const char* text, size_t width) {
    std::string s = text;
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// Built once, on first use. Slot 0 stays empty so that the index equals the number of backslashes
// met so far: 1 to 45 are settings, 46 to 70 variables, 71 to 86 macro formats, 87 to 100 moves. A
// changed order, wording or width no longer matches texts that were labelled before.
const std::array<std::string, PostLabelCount + 1>& Labels() {
    static const std::array<std::string, PostLabelCount + 1> labels = [] {
        static const char* const settings[45] = {
            "Starting block number", "Increment between block numbers",
            "Rapid rate of machine millimeters/min", "Maximum Degrees of Arc in a block",
            "Decimal point character", "End of block string", "Output file extension",
            "Post Type  0 any, 1lathe, 2burn, 3wire, 4mill", "Process tool definitions",
            "Maximum Spindle Speed for Lathe", "Degrees or Radians   D or R",
            "Multiplication factor for  CSS", "Modify feedrate around arc     Yes or No",
            "Need to use next tool          Yes or No", "!s Output constant surface / spindle string",
            "!s Constant surface speed string", "!s Constant spindle speed string",
            "!M 4 Axis Wire Code", "!M First Move Code", "!M Home code", "!M Rapid code",
            "!M Feed code", "!M Arc cw", "!M Arc ccw", "!S First Spindle code", "!S Spindle cw",
            "!S Spindle ccw", "Reserved", "Reserved (Plane XY)", "Reserved (Plane YZ)",
            "Reserved (Plane ZX)", "!R First Comp code", "!R Radius Comp Off",
            "!R Radius Comp Left", "!R Radius Comp Right", "!C First Coolant code",
            "!C Coolant on", "!C Coolant off", "!G Default gear value", "!G 1st     gear value",
            "!G 2nd     gear value", "!G 3rd     gear value", "!G 4th     gear value",
            "!G 5th     gear value", "!G 6th     gear value"};
        static const char* const variables[25] = {
            "?N block number (autoincrement)", "?I X coordinate of circle center",
            "?J Y coordinate of circle center", "?K Z coordinate of circle center",
            "?R Circle radius", "?A Arc length (DIGIT USED FOR ROUNDING)", "?X X coordinate",
            "?Y Y coordinate", "?Z Z coordinate", "?T Tool number", "?r Tool diameter",
            "?L Clearance Distance", "?x Distance traveled in Rapid", "?y Distance traveled in Feed",
            "?d Number of Pecks if in Subroutine", "?l Incremental Peck if in Subroutine",
            "?a Programme number", "?F Feed speed", "?S Spindle speed", "?t Machining time",
            "?p Special / W in 4 axes Wire", "?b Arc start angle / U in 4 Axis Wire",
            "?e Arc end angle / V in 4 Axis Wire", "?s Constant surface speed", "?n Next tool"};
        static const char* const moves[14] = {
            "First line", "Home move", "Rapid move", "Feed move", "XY arc", "Stop Point",
            "Multi Axes", "Tool def", "Tool change", "Compensation", "Null change",
            "Start/End Ch", "Last line", "Text Line"};
        std::array<std::string, PostLabelCount + 1> l;
        for (int k = 0; k < 45; ++k) l[1 + k] = Pad(settings[k], 46);
        for (int k = 0; k < 25; ++k) l[46 + k] = Pad(variables[k], 40);
        for (int k = 0; k < 16; ++k) l[71 + k] = Pad(("Macro format " + std::to_string(k + 1)).c_str(), 18);
        for (int k = 0; k < 14; ++k) l[87 + k] = Pad(moves[k], 13);
        return l;
    }();
    return labels;
}

const std::array<std::string, PostBannerCount + 1>& Banners() {
    static const std::array<std::string, PostBannerCount + 1> banners = [] {
        static const char* const titles[7] = {
            " ----- Start of Standard Functions  ", " ----- Start of Variable Formats  ",
            " ----- Start of Macro Formats  ", " ----- Start of Move Commands  ",
            " ----- Start of Macro Commands  ", " ----- Macro Time Calculation  ",
            " ----- END OF CONFIGURATION FILE "};
        std::array<std::string, PostBannerCount + 1> b;
        for (int i = 0; i < 7; ++i) {
            b[i + 1] = titles[i];
            // Fills the banner up to 75 characters: the first title has 36, so 39 dashes follow. A
            // title longer than 75 would wrap this unsigned subtraction.
            b[i + 1].append(75 - b[i + 1].size(), '-');
        }
        return b;
    }();
    return banners;
}

const std::string kEmpty;

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// An empty tail matches, so a backslash beyond the last label costs its line nothing in
// UnlabelPost.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The line limit is tested only here; ScramblePost repeats the size and character tests but not
// this one.
bool CheckLoadable(const std::string& plain, std::string* error) {
    if (plain.size() > PostMaxBytes) return Fail(error, "post definition longer than 32767 bytes");
    int lines = 1;
    for (unsigned char c : plain) {
        if (c > 127) return Fail(error, "character code above 127 in the post definition");
        if (c == '\n') ++lines;
    }
    // A final line end leaves an empty last line, which the loader does not count as text.
    if (!plain.empty() && plain.back() == '\n') --lines;
    if (lines > PostMaxLines) return Fail(error, "post definition longer than 1000 lines");
    return true;
}

}  // namespace

// Numbers outside the table give an empty string, so surplus backslashes pass through labelling
// and unlabelling bare.
const std::string& PostLabel(int k) { return (k >= 1 && k <= PostLabelCount) ? Labels()[k] : kEmpty; }
const std::string& PostBanner(int b) { return (b >= 1 && b <= PostBannerCount) ? Banners()[b] : kEmpty; }

bool ScramblePost(const std::string& plain, std::string& stored, std::string* error) {
    if (plain.size() > PostMaxBytes) return Fail(error, "post definition longer than 32767 bytes");
    std::string out(plain.size(), '\0');
    for (size_t i = 0; i < plain.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(plain[i]);
        if (c > 127) return Fail(error, "character code above 127 in the post definition");
        // Positions count from 1, as in UnscramblePost. The shift depends on them, so both sides
        // must agree on the first position.
        size_t p = i + 1;
        out[i] = static_cast<char>(c + (p % PostScrambleModulus) + PostScrambleAddend);
    }
    stored = std::move(out);
    return true;
}

// A bad byte leaves the characters decoded before it in plain: one at position 10 leaves nine.
// ConfigToText relies on this, whereas ScramblePost sets its output only on success.
bool UnscramblePost(const std::string& stored, std::string& plain, std::string* error) {
    plain.clear();
    if (stored.size() > PostMaxBytes) return Fail(error, "post definition longer than 32767 bytes");
    plain.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        int c = PlainCode(static_cast<unsigned char>(stored[i]), i + 1);
        if (c < 0 || c > 127) return Fail(error, "not a post definition (bad byte at " + std::to_string(i + 1) + ")");
        plain.push_back(static_cast<char>(c));
    }
    return true;
}

std::string LabelPost(const std::string& plain) {
    std::string out;
    out.reserve(plain.size() * 2);
    int k = 0, b = 0;
    for (char c : plain) {
        // The fifth backslash of the text, for example, gets "Decimal point character" and 23
        // blanks to fill 46 columns, then the backslash itself and its value.
        if (c == '\\') out += PostLabel(++k);
        out.push_back(c);
        if (c == '%') out += PostBanner(++b);
    }
    return out;
}

// Works line by line but counts the marks over the whole text, as LabelPost does. The output of
// the current line gathers in line, so a label already copied can be cut off again when its
// backslash turns up.
bool UnlabelPost(const std::string& labelled, std::string& plain, std::string* error) {
    std::string result;
    result.reserve(labelled.size());
    int k = 0, b = 0;
    size_t pos = 0;
    while (pos < labelled.size()) {
        size_t end = labelled.find('\n', pos);
        size_t next = end == std::string::npos ? labelled.size() : end + 1;
        // The line's content without its terminator; CR LF, LF or nothing is kept as it was.
        size_t contentEnd = end == std::string::npos ? labelled.size() : end;
        if (contentEnd > pos && labelled[contentEnd - 1] == '\r') --contentEnd;
        std::string line;
        bool firstBackslash = true;
        size_t i = pos;
        while (i < contentEnd) {
            char c = labelled[i];
            if (c == '\\') {
                const std::string& label = PostLabel(++k);
                if (EndsWith(line, label)) {
                    line.erase(line.size() - label.size());
                } else if (firstBackslash) {
                    // Only the first backslash of a line may clear it; at a later one this would
                    // throw away the values already read before it.
                    line.clear();  // the label was edited: everything before the value goes
                }
                firstBackslash = false;
                line.push_back(c);
                ++i;
            } else if (c == '%') {
                line.push_back(c);
                ++i;
                const std::string& banner = PostBanner(++b);
                // An empty banner, past the last number, matches here and skips nothing.
                if (labelled.compare(i, banner.size(), banner) == 0 && i + banner.size() <= contentEnd) {
                    i += banner.size();
                } else if (line == "%") {
                    // Applies only when the percent sign opens the line; behind one further along,
                    // text that is not the banner stays.
                    i = contentEnd;  // an edited banner line is a bare block mark
                }
            } else {
                line.push_back(c);
                ++i;
            }
        }
        result += line;
        result.append(labelled, contentEnd, next - contentEnd);
        pos = next;
    }
    // The limits hold for the text without its labels, so a labelled file may be longer than 32767
    // bytes. plain is set only once they are met.
    if (!CheckLoadable(result, error)) return false;
    plain = std::move(result);
    return true;
}

std::string PostBackupName(const std::string& postPath) {
    size_t slash = postPath.find_last_of("/\\");
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // Takes the first dot of the file name, not the last, and starts behind the last slash so that
    // dots in folder names do not count: a.b/mill.v2.pst gives a.b/mill.BAK.
    size_t dot = postPath.find('.', nameStart);
    return (dot == std::string::npos ? postPath : postPath.substr(0, dot)) + ".BAK";
}

bool ConfigToText(const std::string& postPath, const std::string& labelledPath, std::string* error) {
    std::string stored, plain;
    if (!platform::FileExists(postPath)) return Fail(error, "not found");
    if (!platform::ReadFileBytes(platform::ResolvePath(postPath), stored)) return Fail(error, "cannot be read");
    bool ok = UnscramblePost(stored, plain, error);
    // A damaged post is still shown as far as it decodes, so the user can see what is there.
    if (!platform::WriteFileAtomically(platform::ResolvePath(labelledPath), LabelPost(plain), error)) return false;
    // False can thus come with a file written, holding the part before the bad byte.
    return ok;
}

bool SaveConfigText(const std::string& labelledPath, const std::string& postPath, std::string* error) {
    std::string labelled, plain, stored;
    if (!platform::FileExists(labelledPath)) return Fail(error, "not found");
    if (!platform::ReadFileBytes(platform::ResolvePath(labelledPath), labelled)) return Fail(error, "cannot be read");
    // Both conversions finish before anything is written, so a text that fails them leaves the
    // post and its backup untouched.
    if (!UnlabelPost(labelled, plain, error)) return false;
    if (!ScramblePost(plain, stored, error)) return false;
    std::string target = platform::ResolvePath(postPath);
    if (platform::FileExists(target)) {
        std::string old;
        if (platform::ReadFileBytes(target, old)) {
            // The old bytes are copied as stored, still scrambled. A backup that cannot be written
            // ends the save before the post is overwritten.
            if (!platform::WriteFileAtomically(platform::ResolvePath(PostBackupName(target)), old, error)) return false;
        }
    }
    return platform::WriteFileAtomically(target, stored, error);
}

}  // namespace edit_tools
