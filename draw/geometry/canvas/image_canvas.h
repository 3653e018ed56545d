#pragma once
// A canvas over a QImage: the drawing window blits it, the thumbnail writer saves it. Lines,
// dots and boxes are rasterised here, pixel by pixel, so that the not-XOR and merge-pen-not
// pens are exact: no antialiasing, every pixel of one figure touched once.
#include "draw/geometry/canvas/canvas.h"

#include <QFont>
#include <QImage>

#include <functional>
#include <vector>

namespace draw {

class ImageCanvas : public Canvas {
public:
    ImageCanvas(int width, int height);

    int ScaleWidth() const override { return image_.width(); }
    int ScaleHeight() const override { return image_.height(); }
    // Twips per pixel of the screen this canvas stands for (from its logical dpi).
    void SetTwipsPerPixel(double x, double y) { twipsX_ = x; twipsY_ = y; }
    double TwipsPerPixelX() const override { return twipsX_; }
    double TwipsPerPixelY() const override { return twipsY_; }

    // A new size keeps nothing: the caller redraws.
    void Resize(int width, int height);

    void Clear(Rgb background) override;
    void Line(int x1, int y1, int x2, int y2, Rgb colour) override;
    void Pixel(int x, int y, Rgb colour) override;
    void Box(int x1, int y1, int x2, int y2, Rgb colour, bool filled) override;
    void Circle(double cx, double cy, double radius, Rgb colour) override;
    void SetFont(const FontRecord& font) override;
    void TextOut(double x, double y, const std::string& text, Rgb colour) override;
    void TextExtent(const std::string& text, double& width, double& height) override;

    // Called by Refresh: the window repaints from the image.
    std::function<void()> OnRefresh;
    void Refresh() override {
        if (OnRefresh) OnRefresh();
    }

    const QImage& Image() const { return image_; }
    QImage& Image() { return image_; }
    Rgb PixelAt(int x, int y) const;  // packed colour; -1 outside

private:
    void Plot(int x, int y, uint32_t pen);
    void Stamp(int x, int y, uint32_t pen);  // a pen-wide dot, each pixel once per figure
    void BeginFigure(int x1, int y1, int x2, int y2);
    void EndFigure() { maskActive_ = false; }

    QImage image_;
    QFont qfont_;
    double twipsX_ = 15, twipsY_ = 15;
    // Pixels already touched by the figure being drawn (wide pens in the inverting modes).
    std::vector<uint8_t> mask_;
    int maskX_ = 0, maskY_ = 0, maskW_ = 0, maskH_ = 0;
    bool maskActive_ = false;
};

}  // namespace draw
