#pragma once
// Number formats of a post ("4300YNYNNN(0)X"): digits before and after the point, fill,
// signs, units, incremental and unchanged suppression, the zero text and the address.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace post {

// The code that stands for a fill blank the expander must not skip; written as a blank.
inline constexpr char FillPlaceholder = static_cast<char>(255);

// A character the macro expander hands to the writer as it stands: not a lead character, a
// mark of the expander or a blank it skips.
constexpr bool IsPlain(char c) {
    switch (c) {
    case '\0': case ' ': case '?': case '!': case '@': case '~': case '\x01': case '\x02': return false;
    default: return true;
    }
}

// How the writer takes a character: in a run, on its own (a line end) or through the scan.
enum CharacterKind : unsigned char { kInRun = 0, kFill = 1, kLineEnd = 2, kScanned = 4 };
inline constexpr auto kCharacterKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        kinds[static_cast<size_t>(c)] = !IsPlain(ch)                 ? kScanned
                                        : ch == '\r' || ch == '\n' ? kLineEnd
                                        : ch == FillPlaceholder      ? kFill
                                                                     : kInRun;
    }
    return kinds;
}();

// The kinds of a text's characters together. A text of a few characters: every one is looked
// at, which costs less than a test for the first the scan must see.
inline unsigned KindsOf(std::string_view text) {
    unsigned kinds = 0;
    for (const char c : text) kinds |= kCharacterKinds[static_cast<unsigned char>(c)];
    return kinds;
}

struct FormatResult {
    int error = 0;             // 0, or post error 114 / 115; run error 5 for a format without ")"
    bool written = false;      // false: nothing to write (unchanged, or Z switched off)
    // What goes in front of the line: held by the formatter, and good until its next number.
    std::string_view text;
    // KindsOf(text), known without a look at the text; kFill may stand for a fill that
    // the number did not need.
    unsigned kinds = 0;
    int neededDigits = 0;      // integer digits the value needs (error 115)
    double valueForDetail = 0; // the value after the half-unit step (error 115)
};

class NumberFormatter {
public:
    int ADigits = 0;
    double ArcRoundFactor = 0.1;
    std::string DecimalPoint = ".";
    bool DecimalNotRequired = false;
    bool IncrementalOff = false;
    int ZEnabled = 1;
    std::array<double, 26> FormatAddends{};

    // letterIndex 1..25 (0 for none). zCurrent is cleared when the Z format switches Z off.
    // maxLeftOverride >= 0 replaces the format's first digit (the widening retry).
    FormatResult Format(const std::string& formatText, double value, double previous, int letterIndex,
                        double* zCurrent = nullptr, int maxLeftOverride = -1);

private:
    // What the positions of a format say, read once: a run writes the same few formats in
    // every block. One for each letter, kept while the letter's format stays the same.
    struct Layout {
        std::string format;  // the text read
        bool read = false;
        int maxLeft = 0, maxRight = 0, minLeft = 0, minRight = 0;
        char point = 0, plus = 0, minus = 0, units = 0, mode = 0, unchanged = 0;  // positions 5 to 10
        size_t open = 0, close = 0;  // the first "(" and the first ")"; npos when missing
        bool bracketed = false;      // a ")" follows the "(": the zero text lies between them
        double halfUnit = 0;         // half the unit of the last digit after the point
        unsigned addressKinds = 0;   // KindsOf the address
        unsigned zeroKinds = 0;      // KindsOf the zero text, with the address's
    };
    // Inline: every number goes through it, and nearly always finds its layout read.
    inline const Layout& LayoutOf(const std::string& formatText, int letterIndex);
    Layout& ReadLayout(Layout& layout, const std::string& formatText);
    std::array<Layout, 27> layouts_{};
    // The text of the last number: a run writes millions, each a few characters long, and
    // none outlives the next.
    static constexpr size_t kTextRoom = 128;
    char text_[kTextRoom];
    std::string largeText_;  // for a number whose address or zero text leaves no room there
    char* TextBuffer(size_t room) { return room <= sizeof text_ ? text_ : LargeText(room); }
    char* LargeText(size_t room);
};

// The numeric value of one character: its digit, else 0.
inline int DigitValue(char c) { return (c >= '0' && c <= '9') ? c - '0' : 0; }

// Rounding to a number of decimals, halves away from zero. Every same-position comparison
// and every number written goes through it, so both sides of a comparison round alike; it
// works on the binary value (with a tolerance of 1e-9 unit for decimal halves such as 2.675)
// instead of going through decimal text, which a run does millions of times.
// Inline: the moves compare several positions a record through it.
inline double RoundPlaces(double value, int places) {
    static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (!std::isfinite(value)) return value;
    places = std::clamp(places, 0, 15);
    const double scale = kScales[places];
    double x = std::fabs(value) * scale;
    if (x >= 4e15) return value;  // no digits left to round away
    // x is not negative and below 4e15, so dropping its fraction is its floor.
    double whole = static_cast<double>(static_cast<long long>(x));
    if (x - whole >= 0.5 - 1e-9) whole += 1;
    double r = whole / scale;
    if (r == 0) return 0.0;  // no negative zero
    return value < 0 ? -r : r;
}

// 10 to the power n for n = -15..15.
double PowerOfTen(int n);

}  // namespace post
