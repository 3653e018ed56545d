#pragma once
// Colour codes to packed RGB: the sixteen palette colours, the named colours of stops,
// chains, groups, background, rapids, feeds, plates and tapers, and the highlight colour.
#include "draw/geometry/canvas/canvas.h"

#include <array>
#include <cstdint>
#include <string>

namespace platform {
class AppStore;
}

namespace draw {

Rgb PaletteColour(int index);  // 0..15; others wrap into the palette

inline constexpr int FirstNamedColour = 16;
inline constexpr int LastNamedColour = 23;
inline constexpr Rgb DefaultBackground = PackRgb(192, 192, 192);
inline constexpr Rgb Black = 0;

struct NamedColours {
    // Codes 16 (Stop) to 23 (Taper).
    std::array<Rgb, 8> Values{PackRgb(0, 192, 192),   PackRgb(224, 224, 128), PackRgb(192, 32, 224),
                              DefaultBackground,      PackRgb(96, 160, 224),  PackRgb(224, 96, 128),
                              PackRgb(0, 128, 128),   PackRgb(128, 96, 128)};
    Rgb& operator[](int code) { return Values[static_cast<size_t>(code - FirstNamedColour)]; }
    Rgb operator[](int code) const { return Values[static_cast<size_t>(code - FirstNamedColour)]; }
    Rgb Background() const { return (*this)[19]; }
};

// The registry value of a named colour in section "Colour" ("Display" for the background).
const char* NamedColourKey(int code);

// Start-up: a missing or 0 value keeps the default; the background is stored as colour + 1.
void LoadNamedColours(NamedColours& colours, const platform::AppStore& store);
void StoreNamedColour(int code, Rgb value, platform::AppStore& store);

// The palette colour the main window's own background takes for a drawing background.
Rgb WindowBackgroundFor(Rgb background);

// Resolution of a colour code. Codes 24 to 99 have no colour of their own: the colour
// resolved last stays in force, so the resolver keeps it.
class ColourResolver {
public:
    Rgb Resolve(int code, const NamedColours& named, int16_t currentColour, int32_t colourFudge);
    Rgb Last() const { return last_; }

private:
    Rgb last_ = Black;
};

}  // namespace draw
