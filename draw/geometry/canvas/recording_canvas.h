#pragma once
// A canvas that keeps a list of what was drawn, for tests. Its text is measured without a
// font engine: each character is the font's width (half the height when the width is 0)
// wide and the cell is the character height high, so layouts are predictable.
#include "draw/geometry/canvas/canvas.h"

#include <string>
#include <vector>

namespace draw {

struct CanvasCall {
    enum Kind { Clear, Line, Pixel, Box, Circle, Text } kind = Clear;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Rgb colour = 0;
    PenMode mode = PenMode::NotXor;
    DrawStyle style = DrawStyle::Solid;
    int width = 1;
    std::string text;
    FontRecord font;
};

class RecordingCanvas : public Canvas {
public:
    RecordingCanvas(int width, int height, bool printer = false) : width_(width), height_(height), printer_(printer) {}

    int ScaleWidth() const override { return width_; }
    int ScaleHeight() const override { return height_; }
    bool IsPrinter() const override { return printer_; }
    bool Monochrome() const override { return monochrome; }
    void Resize(int width, int height) { width_ = width; height_ = height; }

    void Clear(Rgb background) override;
    void Line(int x1, int y1, int x2, int y2, Rgb colour) override;
    void Pixel(int x, int y, Rgb colour) override;
    void Box(int x1, int y1, int x2, int y2, Rgb colour, bool filled) override;
    void Circle(double cx, double cy, double radius, Rgb colour) override;
    void TextOut(double x, double y, const std::string& text, Rgb colour) override;
    void TextExtent(const std::string& text, double& width, double& height) override;
    void Refresh() override { ++refreshes; }

    std::vector<CanvasCall> calls;
    int refreshes = 0;
    bool monochrome = false;

    std::vector<CanvasCall> Of(CanvasCall::Kind kind) const;
    void Forget() { calls.clear(); }

private:
    CanvasCall Make(CanvasCall::Kind kind, double x1, double y1, double x2, double y2, Rgb colour) const;
    int width_, height_;
    bool printer_;
};

}  // namespace draw
