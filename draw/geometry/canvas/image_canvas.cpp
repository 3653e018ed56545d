/*
 * Rasterises lines, dots, boxes and circles into a 32-bit QImage and leaves text to QPainter.
 * Shapes end in Plot, which clips to the image and combines pen and pixel by penMode_. Line and
 * Pixel reach it through Stamp, which widens the dot to penWidth_, between BeginFigure and
 * EndFigure, which switch a shared mask of touched pixels on and off. Outlined boxes and circles
 * are built from Line and Pixel, while filled boxes call Plot directly, so pen width does not
 * affect them.
 */
#include "draw/geometry/canvas/image_canvas.h"

#include "draw/geometry/canvas/qt_font.h"
#include "platform/pi.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace draw {

namespace {

// Packs into the 0xFFRRGGBB layout of Format_RGB32: (192, 192, 192) becomes 0xFFC0C0C0.
uint32_t ToImagePixel(Rgb c) {
    return 0xFF000000u | (static_cast<uint32_t>(RedOf(c)) << 16) | (static_cast<uint32_t>(GreenOf(c)) << 8) |
           static_cast<uint32_t>(BlueOf(c));
}

// On and off runs of the styled cosmetic pens, in pixels.
struct StylePattern {
    int runs[4];
    // Entries of runs in use. Even entries are on and odd ones off, so the count must be even for
    // the cycle to alternate.
    int count;
};
constexpr StylePattern DotPattern{{3, 3, 0, 0}, 2};
constexpr StylePattern DashDotPattern{{9, 6, 3, 6}, 4};

}  // namespace

ImageCanvas::ImageCanvas(int width, int height)
    : image_(std::max(1, width), std::max(1, height), QImage::Format_RGB32) {
    // A new QImage starts with uninitialised pixels, hence the fill; the clamp to 1 avoids a null
    // image.
    image_.fill(ToImagePixel(PackRgb(192, 192, 192)));
    qfont_ = MakeQFont(font_);
}

void ImageCanvas::Resize(int width, int height) {
    image_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image_.fill(ToImagePixel(PackRgb(192, 192, 192)));
}

Rgb ImageCanvas::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return -1;
    // constScanLine reads without detaching pixel data shared with a QImage copy.
    QRgb p = reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x];
    return PackRgb(qRed(p), qGreen(p), qBlue(p));
}

void ImageCanvas::Plot(int x, int y, uint32_t pen) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    uint32_t& dst = reinterpret_cast<uint32_t*>(image_.scanLine(y))[x];
    switch (penMode_) {
    case PenMode::Copy:
        dst = pen;
        break;
    case PenMode::NotXor:
        // The same pen applied twice restores the pixel, since ~(~(d ^ p) ^ p) is d, so a second
        // touch within one figure would erase it. The OR keeps the top byte at 0xFF.
        dst = 0xFF000000u | (~(dst ^ pen) & 0x00FFFFFFu);
        break;
    case PenMode::MergePenNot:
        dst = 0xFF000000u | ((pen | ~dst) & 0x00FFFFFFu);
        break;
    }
}

void ImageCanvas::BeginFigure(int x1, int y1, int x2, int y2) {
    // Only the inverting pens care whether a pixel is touched twice.
    if (penWidth_ <= 1 || penMode_ == PenMode::Copy) return;
    // The margin exceeds the stamp's reach of penWidth_ / 2. With pen 3 on a 100 x 100 image, a
    // line from (10, 20) to (30, 20) gets columns 7 to 33 and rows 17 to 23, a 27 x 7 mask.
    int r = penWidth_;
    int left = std::max(0, std::min(x1, x2) - r), top = std::max(0, std::min(y1, y2) - r);
    int right = std::min(image_.width() - 1, std::max(x1, x2) + r);
    int bottom = std::min(image_.height() - 1, std::max(y1, y2) + r);
    // A figure wholly off the image leaves the mask inactive; Plot then drops its pixels.
    if (right < left || bottom < top) return;
    maskX_ = left;
    maskY_ = top;
    maskW_ = right - left + 1;
    maskH_ = bottom - top + 1;
    mask_.assign(static_cast<size_t>(maskW_) * static_cast<size_t>(maskH_), 0);
    maskActive_ = true;
}

void ImageCanvas::Stamp(int x, int y, uint32_t pen) {
    if (penWidth_ <= 1) {
        Plot(x, y, pen);
        return;
    }
    double half = penWidth_ / 2.0;
    int reach = penWidth_ / 2;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            // Keeps offsets within the pen's radius: width 2 gives a plus of 5 pixels, width 3 the
            // full 3 x 3 block, as 2 <= 2.25.
            if (dx * dx + dy * dy > half * half) continue;
            int px = x + dx, py = y + dy;
            if (maskActive_) {
                int mx = px - maskX_, my = py - maskY_;
                // The mask covers whatever part of the figure lies on the image, so skipping here
                // loses nothing visible.
                if (mx < 0 || my < 0 || mx >= maskW_ || my >= maskH_) continue;
                uint8_t& seen = mask_[static_cast<size_t>(my) * static_cast<size_t>(maskW_) + static_cast<size_t>(mx)];
                if (seen) continue;
                seen = 1;
            }
            Plot(px, py, pen);
        }
    }
}

void ImageCanvas::Clear(Rgb background) { image_.fill(ToImagePixel(background)); }

// Integer Bresenham that leaves out the end pixel, so joined lines do not touch a shared vertex
// twice with a thin pen. (0, 0) to (3, 1) plots (0, 0), (1, 0) and (2, 1); a zero-length line
// plots nothing.
void ImageCanvas::Line(int x1, int y1, int x2, int y2, Rgb colour) {
    uint32_t pen = ToImagePixel(colour);
    const StylePattern* pattern = nullptr;
    if (penWidth_ <= 1) {
        if (drawStyle_ == DrawStyle::Dot) pattern = &DotPattern;
        if (drawStyle_ == DrawStyle::DashDot) pattern = &DashDotPattern;
    }
    BeginFigure(x1, y1, x2, y2);
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    int run = 0, runLeft = pattern ? pattern->runs[0] : 0;
    // A pen wider than one pixel only matters where it can reach the image.
    int w = image_.width(), h = image_.height(), margin = penWidth_;
    while (x != x2 || y != y2) {
        bool on = !pattern || (run % 2 == 0);
        if (on && x >= -margin && y >= -margin && x < w + margin && y < h + margin) Stamp(x, y, pen);
        // Runs advance on off-image steps too, which keeps the dash phase independent of clipping.
        if (pattern && --runLeft <= 0) {
            run = (run + 1) % pattern->count;
            runLeft = pattern->runs[run];
        }
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    EndFigure();
}

void ImageCanvas::Pixel(int x, int y, Rgb colour) {
    BeginFigure(x, y, x, y);
    Stamp(x, y, ToImagePixel(colour));
    EndFigure();
}

void ImageCanvas::Box(int x1, int y1, int x2, int y2, Rgb colour, bool filled) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    uint32_t pen = ToImagePixel(colour);
    if (filled) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) Plot(x, y, pen);
        return;
    }
    // A flat box is one line plus the end pixel Line omits; for a single point, Pixel alone draws
    // it.
    if (x1 == x2 || y1 == y2) {
        Line(x1, y1, x2, y2, colour);
        Pixel(x2, y2, colour);
        return;
    }
    // The sides run head to tail, so each corner is the start pixel of one side.
    Line(x1, y1, x2, y1, colour);
    Line(x2, y1, x2, y2, colour);
    Line(x2, y2, x1, y2, colour);
    Line(x1, y2, x1, y1, colour);
}

// The side count is about half the circumference in pixels, at least 8: radius 10 gives ceil(31.4)
// = 32.
void ImageCanvas::Circle(double cx, double cy, double radius, Rgb colour) {
    radius = std::fabs(radius);
    if (radius < 0.5) {
        Pixel(static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)), colour);
        return;
    }
    // A closed polygon of lines without end pixels touches each vertex once.
    int n = std::max(8, static_cast<int>(std::ceil(radius * 2.0 * platform::Pi / 2.0)));
    int firstX = static_cast<int>(std::lround(cx + radius)), firstY = static_cast<int>(std::lround(cy));
    int lastX = firstX, lastY = firstY;
    for (int k = 1; k <= n; ++k) {
        double a = 2.0 * platform::Pi * k / n;
        int x = k == n ? firstX : static_cast<int>(std::lround(cx + radius * std::cos(a)));
        // Sine is subtracted because image rows grow downwards. The last vertex reuses the first,
        // so rounding cannot leave the outline open.
        int y = k == n ? firstY : static_cast<int>(std::lround(cy - radius * std::sin(a)));
        if (x == lastX && y == lastY) continue;
        Line(lastX, lastY, x, y, colour);
        lastX = x;
        lastY = y;
    }
}

void ImageCanvas::SetFont(const FontRecord& font) {
    if (font == font_) return;
    // Must come before MakeQFont, which reads font_.
    Canvas::SetFont(font);
    qfont_ = MakeQFont(font_);
}

void ImageCanvas::TextOut(double x, double y, const std::string& text, Rgb colour) {
    if (text.empty()) return;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(qfont_);
    painter.setPen(QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
    painter.translate(x, y);
    // Escapement is in tenths of a degree counter-clockwise, while QPainter turns clockwise, hence
    // the sign: 900 rotates by -90. Translating first makes (x, y) the pivot.
    if (font_.Escapement != 0) painter.rotate(-font_.Escapement / 10.0);
    QFontMetricsF metrics(qfont_);
    // drawText places the baseline, so adding the ascent puts the top of the text at y.
    painter.drawText(QPointF(0, metrics.ascent()), DisplayText(text));
}

void ImageCanvas::TextExtent(const std::string& text, double& width, double& height) {
    MeasureQtText(qfont_, nullptr, text, width, height);
}

}  // namespace draw
