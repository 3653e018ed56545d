/*
 * Draws lines, arcs and markers into an off-screen image, which paintEvent only copies to the
 * widget. Fit sets the scale and offsets that Pixel applies to later drawing calls, so it has to
 * come first. What is already in the image does not follow a new Fit and stays until Clear or
 * SetPictureSize.
 */
#include "draw/paths/ui/preview_canvas.h"

#include "platform/pi.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace draw {
namespace {

// Chord height of drawn arcs, in pixels.
constexpr double ArcDrawStep = 0.25;

// Entries read as 0xRRGGBB. QColor ignores the alpha byte of a QRgb, so the colours are opaque; an
// index outside 0 to 15 gives black.
QColor PaletteColour(int index) {
    static const QRgb palette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xc0c0c0,
                                     0x808080, 0x0000ff, 0x00ff00, 0x00ffff, 0xff0000, 0xff00ff, 0xffff00, 0xffffff};
    return index >= 0 && index < 16 ? QColor(palette[index]) : QColor(Qt::black);
}

}  // namespace

PreviewCanvas::PreviewCanvas(QWidget* parent) : QWidget(parent) {
    setMinimumSize(480, 340);
    image_ = QImage(minimumSize(), QImage::Format_RGB32);
    image_.fill(Qt::white);
}

void PreviewCanvas::SetPictureSize(int width, int height) {
    setMinimumSize(width, height);
    setFixedSize(width, height);
    // A hidden widget gets its resize event only when shown, so the image is replaced here;
    // resizeEvent then finds equal sizes and keeps the drawing.
    image_ = QImage(width, height, QImage::Format_RGB32);
    image_.fill(Qt::white);
}

void PreviewCanvas::resizeEvent(QResizeEvent*) {
    if (image_.size() == size()) return;
    QImage bigger(size(), QImage::Format_RGB32);
    bigger.fill(Qt::white);
    // The old picture keeps its pixels at the top left, unscaled, and a smaller size crops it.
    QPainter(&bigger).drawImage(0, 0, image_);
    image_ = bigger;
}

void PreviewCanvas::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, image_); }

void PreviewCanvas::Clear() {
    image_.fill(Qt::white);
    update();
}

void PreviewCanvas::Fit(double x1, double x2, double y1, double y2) {
    const double W = image_.width(), H = image_.height();
    double dx = x1 - x2, dy = y1 - y2;
    // A zero extent would divide by zero; the tiny one gives a huge scale, so the other axis
    // decides.
    if (dx == 0) dx = 1e-5;
    if (dy == 0) dy = 1e-5;
    const float sx = static_cast<float>(std::abs(W / dx)), sy = static_cast<float>(std::abs(H / dy));
    // The smaller scale keeps both axes in view with a margin. For 480 x 340 pixels and a world of
    // 0..100 by 0..50, 4.8 beats 6.8 and scale_ is 4.56; the world origin lands on pixel (12,
    // 284).
    scale_ = sy > sx ? 0.95 * sx : 0.95 * sy;
    offsetX_ = W / 2 - scale_ * (x1 + x2) / 2;
    offsetY_ = H / 2 + scale_ * (y1 + y2) / 2;
}

QPointF PreviewCanvas::Pixel(double x, double y) const { return {x * scale_ + offsetX_, offsetY_ - y * scale_}; }

void PreviewCanvas::Line(double x1, double y1, double x2, double y2, int colour) {
    QPainter p(&image_);
    p.setPen(PaletteColour(colour));
    p.drawLine(Pixel(x1, y1), Pixel(x2, y2));
    update();
}

void PreviewCanvas::Arc(double cx, double cy, double a1, double a2, double r, int colour) {
    if (r == 0) return;
    // The sign of r is the direction: positive runs with rising angles, negative with falling
    // ones. From 350 to 10 a positive r sweeps 20 degrees, a negative one 340; equal angles give a
    // full circle.
    if (r > 0) {
        while (a2 <= a1) a2 += 360;
    } else {
        while (a1 <= a2) a1 += 360;
    }
    const double R = std::abs(r), t1 = a1 * platform::Pi / 180, t2 = a2 * platform::Pi / 180;
    const double tol = ArcDrawStep / (scale_ == 0 ? 0.001 : scale_);
    int n = 1;
    if (R >= tol) {
        // h is half the chord whose height is tol. At scale 1 and R 100, tol is 0.25, step about
        // 0.141 rad, and a full circle gets 46 segments.
        const double h = std::sqrt(R * R - (R - tol) * (R - tol));
        const double step = std::atan2(2 * h, R - tol);
        n = std::max(1, static_cast<int>(std::nearbyint(std::abs(t1 - t2) / step + 1)));
    }
    QPainterPath path(Pixel(cx + R * std::cos(t1), cy + R * std::sin(t1)));
    for (int i = 1; i <= n; ++i) {
        const double t = t1 + (t2 - t1) * i / n;
        path.lineTo(Pixel(cx + R * std::cos(t), cy + R * std::sin(t)));
    }
    QPainter p(&image_);
    p.setPen(PaletteColour(colour));
    p.drawPath(path);
    update();
}

void PreviewCanvas::Marker(double x, double y, int colour) {
    const QPointF c = Pixel(x, y);
    const int px = static_cast<int>(std::lround(c.x())), py = static_cast<int>(std::lround(c.y()));
    QPainter p(&image_);
    p.setPen(PaletteColour(colour));
    p.drawLine(px - 1, py, px + 2, py);
    p.drawLine(px, py + 1, px, py - 2);
    p.setPen(Qt::white);
    p.drawPoint(px, py);
    update();
}

void PreviewCanvas::OriginAxes() {
    const QPointF o = Pixel(0, 0);
    QPainter p(&image_);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawLine(QPointF(o.x(), 0), QPointF(o.x(), image_.height()));
    p.drawLine(QPointF(0, o.y()), QPointF(image_.width(), o.y()));
    update();
}

}  // namespace draw
