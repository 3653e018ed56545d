/*
 * Turns colour codes into packed colours and keeps the named ones in an AppStore. Loading
 * overwrites defaults in a NamedColours table, which ColourResolver then reads; the resolver also
 * remembers its last result for codes that match no case.
 */
#include "draw/geometry/canvas/named_colours.h"

#include "platform/app_store.h"
#include "platform/number_format.h"

#include <cmath>

namespace draw {

namespace {
constexpr std::array<Rgb, 16> Palette{
    PackRgb(0, 0, 0),       PackRgb(0, 0, 128),   PackRgb(0, 128, 0),   PackRgb(0, 128, 128),
    PackRgb(128, 0, 0),     PackRgb(128, 0, 128), PackRgb(128, 128, 0), PackRgb(192, 192, 192),
    PackRgb(128, 128, 128), PackRgb(0, 0, 255),   PackRgb(0, 255, 0),   PackRgb(0, 255, 255),
    PackRgb(255, 0, 0),     PackRgb(255, 0, 255), PackRgb(255, 255, 0), PackRgb(255, 255, 255)};
constexpr const char* Section = "Colour";
}  // namespace

// The double modulo also wraps negatives: -1 gives 15 and 17 gives 1.
Rgb PaletteColour(int index) { return Palette[static_cast<size_t>(((index % 16) + 16) % 16)]; }

const char* NamedColourKey(int code) {
    switch (code) {
    case 16: return "Stop";
    case 17: return "Chain";
    case 18: return "Group";
    case 19: return "Display";
    case 20: return "Rapid";
    case 21: return "Feed";
    case 22: return "Plate";
    case 23: return "Taper";
    default: return "";
    }
}

void LoadNamedColours(NamedColours& colours, const platform::AppStore& store) {
    for (int code = FirstNamedColour; code <= LastNamedColour; ++code) {
        double value = platform::Val(store.Read(Section, NamedColourKey(code), "0"));
        // Zero means unset, and a non-finite value must not reach the integer cast.
        if (value == 0 || !std::isfinite(value)) continue;
        // The offset lets a black background survive: 0 is stored as 1 and so is not taken for
        // unset.
        if (code == 19) value -= 1;
        colours[code] = static_cast<Rgb>(value);
    }
}

void StoreNamedColour(int code, Rgb value, platform::AppStore& store) {
    // Widened before adding 1 so the sum cannot overflow.
    long long stored = code == 19 ? static_cast<long long>(value) + 1 : value;
    store.Write(Section, NamedColourKey(code), std::to_string(stored));
}

Rgb WindowBackgroundFor(Rgb background) {
    // Small packed values get white, the rest black: the default (192, 192, 192) packs to 12632256
    // and gives black.
    return std::llabs(static_cast<long long>(background)) <= 2049999 ? PaletteColour(15) : PaletteColour(0);
}

Rgb ColourResolver::Resolve(int code, const NamedColours& named, int16_t currentColour, int32_t colourFudge) {
    if (code == -1) {
        // The highlight: a palette colour shifted as a plain integer, so it differs from
        // every element colour under the not-XOR pen.
        last_ = static_cast<Rgb>((PaletteColour(currentColour % 15) + colourFudge) & 0xFFFFFF);
    } else if (code >= 0 && code <= 15) {
        last_ = Palette[static_cast<size_t>(code)];
    } else if (code >= FirstNamedColour && code <= LastNamedColour) {
        // The range check matters because NamedColours indexes its array unchecked.
        last_ = named[code];
    } else if (code >= 100) {
        last_ = Black;
    }
    // Codes below -1, like 24 to 99, leave last_ unchanged; a highlight replaces it too.
    return last_;
}

}  // namespace draw
