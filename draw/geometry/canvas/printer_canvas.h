#pragma once
// The printer page as a canvas: QPainter on a QPrinter (or any paint device, such as a PDF
// writer in tests). Paper does not invert, so every pen mode paints.
#include "draw/geometry/canvas/canvas.h"

#include <QFont>
#include <QPainter>

class QPaintDevice;
class QPrinter;

namespace draw {

class PrinterCanvas : public Canvas {
public:
    // The device must outlive the canvas; the page ends when the canvas is destroyed or End runs.
    explicit PrinterCanvas(QPaintDevice& device);
    explicit PrinterCanvas(QPrinter& printer);  // monochrome from the printer's colour mode
    ~PrinterCanvas() override;

    int ScaleWidth() const override;
    int ScaleHeight() const override;
    bool IsPrinter() const override { return true; }
    bool Monochrome() const override { return monochrome_; }
    void SetMonochrome(bool on) { monochrome_ = on; }
    double TwipsPerPixelX() const override;
    double TwipsPerPixelY() const override;

    void Clear(Rgb background) override;
    void Line(int x1, int y1, int x2, int y2, Rgb colour) override;
    void Pixel(int x, int y, Rgb colour) override;
    void Box(int x1, int y1, int x2, int y2, Rgb colour, bool filled) override;
    void Circle(double cx, double cy, double radius, Rgb colour) override;
    void SetFont(const FontRecord& font) override;
    void TextOut(double x, double y, const std::string& text, Rgb colour) override;
    void TextExtent(const std::string& text, double& width, double& height) override;

    bool Active() const { return painter_.isActive(); }
    void End();

private:
    void ApplyPen(Rgb colour);
    QPaintDevice& device_;
    QPainter painter_;
    QFont qfont_;
    bool monochrome_ = false;
};

}  // namespace draw
