/*
 * Paints canvas calls straight onto a paint device through one QPainter, which is opened in the
 * constructor and held until End or destruction. Each shape builds its pen from the current pen
 * width and draw style just before it is drawn, so a change to either shows from the next shape
 * on. Text is drawn and measured with the same QFont, rebuilt when the font record changes. Once
 * the painter is closed, the drawing calls do nothing, while sizes and text extents still come
 * from the device.
 */
#include "draw/geometry/canvas/printer_canvas.h"

#include "draw/geometry/canvas/qt_font.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPrinter>

namespace draw {

namespace {
QColor ToColor(Rgb c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
}  // namespace

PrinterCanvas::PrinterCanvas(QPaintDevice& device) : device_(device) {
    painter_.begin(&device_);
    // SetFont returns early for a record equal to font_, so the starting record needs its QFont
    // built here.
    qfont_ = MakeQFont(font_, &device_);
}

PrinterCanvas::PrinterCanvas(QPrinter& printer) : PrinterCanvas(static_cast<QPaintDevice&>(printer)) {
    // The colour mode is read once; a later change on the printer does not reach monochrome_.
    monochrome_ = printer.colorMode() == QPrinter::GrayScale;
}

PrinterCanvas::~PrinterCanvas() { End(); }

void PrinterCanvas::End() {
    // The check lets the destructor run after an explicit End.
    if (painter_.isActive()) painter_.end();
}

int PrinterCanvas::ScaleWidth() const { return device_.width(); }
int PrinterCanvas::ScaleHeight() const { return device_.height(); }
// There are 1440 twips to the inch, so 600 dpi gives 2.4. The fallback of 15 is the figure for 96
// dpi.
double PrinterCanvas::TwipsPerPixelX() const { return device_.logicalDpiX() > 0 ? 1440.0 / device_.logicalDpiX() : 15; }
double PrinterCanvas::TwipsPerPixelY() const { return device_.logicalDpiY() > 0 ? 1440.0 / device_.logicalDpiY() : 15; }

void PrinterCanvas::ApplyPen(Rgb colour) {
    QPen pen(monochrome_ ? QColor(Qt::black) : ToColor(colour));
    pen.setWidth(penWidth_);
    pen.setCapStyle(Qt::RoundCap);
    // Patterns apply to pens up to one pixel wide; wider pens stay solid whatever the draw style.
    if (penWidth_ <= 1 && drawStyle_ == DrawStyle::Dot) pen.setStyle(Qt::DotLine);
    if (penWidth_ <= 1 && drawStyle_ == DrawStyle::DashDot) pen.setStyle(Qt::DashDotLine);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
}

void PrinterCanvas::Clear(Rgb background) {
    if (!painter_.isActive()) return;
    painter_.fillRect(0, 0, ScaleWidth(), ScaleHeight(), ToColor(background));
}

void PrinterCanvas::Line(int x1, int y1, int x2, int y2, Rgb colour) {
    if (!painter_.isActive()) return;
    ApplyPen(colour);
    painter_.drawLine(x1, y1, x2, y2);
}

void PrinterCanvas::Pixel(int x, int y, Rgb colour) {
    if (!painter_.isActive()) return;
    ApplyPen(colour);
    painter_.drawPoint(x, y);
}

void PrinterCanvas::Box(int x1, int y1, int x2, int y2, Rgb colour, bool filled) {
    if (!painter_.isActive()) return;
    ApplyPen(colour);
    QRect r(QPoint(x1, y1), QPoint(x2, y2));
    if (filled)
        painter_.fillRect(r.normalized(), monochrome_ ? QColor(Qt::black) : ToColor(colour));
    else
        painter_.drawRect(r.normalized());
}

void PrinterCanvas::Circle(double cx, double cy, double radius, Rgb colour) {
    if (!painter_.isActive()) return;
    ApplyPen(colour);
    painter_.drawEllipse(QPointF(cx, cy), radius, radius);
}

void PrinterCanvas::SetFont(const FontRecord& font) {
    if (font == font_) return;
    Canvas::SetFont(font);
    qfont_ = MakeQFont(font_, &device_);
}

void PrinterCanvas::TextOut(double x, double y, const std::string& text, Rgb colour) {
    if (!painter_.isActive() || text.empty()) return;
    // Save and restore keep the shift and rotation below from moving whatever is drawn next.
    painter_.save();
    painter_.setFont(qfont_);
    painter_.setPen(monochrome_ ? QColor(Qt::black) : ToColor(colour));
    painter_.translate(x, y);
    // Escapement is in tenths of a degree anticlockwise, but QPainter turns clockwise for positive
    // angles. 900 becomes -90, which makes the text read upwards from x, y.
    if (font_.Escapement != 0) painter_.rotate(-font_.Escapement / 10.0);
    QFontMetricsF metrics(qfont_, &device_);
    // drawText expects the baseline, so moving down by the ascent puts the top left of the text
    // cell at x, y.
    painter_.drawText(QPointF(0, metrics.ascent()), DisplayText(text));
    painter_.restore();
}

void PrinterCanvas::TextExtent(const std::string& text, double& width, double& height) {
    MeasureQtText(qfont_, &device_, text, width, height);
}

}  // namespace draw
