#pragma once
// The surface every element is drawn on: the drawing window and the thumbnail (QImage), the
// printer page (QPainter on a paint device) and, in tests, a recorder. Coordinates are whole
// pixels of the surface; colours are packed red + 256 x green + 65536 x blue.
#include <cstdint>
#include <string>

namespace draw {

using Rgb = int32_t;

inline constexpr Rgb PackRgb(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }
inline constexpr int RedOf(Rgb c) { return c & 0xFF; }
inline constexpr int GreenOf(Rgb c) { return (c >> 8) & 0xFF; }
inline constexpr int BlueOf(Rgb c) { return (c >> 16) & 0xFF; }

// The raster operation of the pen; the numbers are the ones the drawing code has always used.
enum class PenMode : int16_t {
    NotXor = 10,       // screen pixel becomes NOT(pixel XOR pen): drawing twice restores it
    Copy = 13,         // the pen colour
    MergePenNot = 14,  // pen OR NOT(pixel)
};

enum class DrawStyle : int16_t { Solid = 0, Dot = 2, DashDot = 3 };

// A font as the drawing code asks for it: Height is the character height in pixels (the em
// height, without internal leading), Width the average character width (0: the face's own),
// Escapement the direction of the text in tenths of degrees, counter-clockwise.
struct FontRecord {
    std::string Face = "Arial";
    int Height = 10;
    int Width = 0;
    int Escapement = 0;
    bool operator==(const FontRecord&) const = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int ScaleWidth() const = 0;
    virtual int ScaleHeight() const = 0;
    virtual bool IsPrinter() const { return false; }
    virtual bool Monochrome() const { return false; }
    // Twips (1/1440 inch) per device pixel.
    virtual double TwipsPerPixelX() const { return 15; }
    virtual double TwipsPerPixelY() const { return 15; }

    void SetPenMode(PenMode mode) { penMode_ = mode; }
    PenMode GetPenMode() const { return penMode_; }
    void SetDrawStyle(DrawStyle style) { drawStyle_ = style; }
    DrawStyle GetDrawStyle() const { return drawStyle_; }
    void SetPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
    int PenWidth() const { return penWidth_; }

    // Fills the whole surface with the background colour, whatever the pen.
    virtual void Clear(Rgb background) = 0;
    // A line from (x1, y1) to (x2, y2) in the current pen; the end pixel is not drawn.
    virtual void Line(int x1, int y1, int x2, int y2, Rgb colour) = 0;
    // One dot, PenWidth pixels across, centred on (x, y).
    virtual void Pixel(int x, int y, Rgb colour) = 0;
    virtual void Box(int x1, int y1, int x2, int y2, Rgb colour, bool filled) = 0;
    virtual void Circle(double cx, double cy, double radius, Rgb colour) = 0;

    virtual void SetFont(const FontRecord& font) { font_ = font; }
    const FontRecord& Font() const { return font_; }
    // Text with the top left of its cell at (x, y), turned about that point by the font's
    // escapement. Text paints its characters whatever the pen mode.
    virtual void TextOut(double x, double y, const std::string& text, Rgb colour) = 0;
    // Width and height of the text's cell in pixels with the current font, unrotated.
    virtual void TextExtent(const std::string& text, double& width, double& height) = 0;
    // Shows what was drawn (the window repaints from its image).
    virtual void Refresh() {}

protected:
    PenMode penMode_ = PenMode::NotXor;
    DrawStyle drawStyle_ = DrawStyle::Solid;
    int penWidth_ = 1;
    FontRecord font_;
};

}  // namespace draw
