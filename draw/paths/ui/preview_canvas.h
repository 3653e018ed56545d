#pragma once
// A picture canvas of a dialog that shows a toolpath preview: a world window fitted into the
// widget with Y upwards, lines, arcs and point markers in the 16-colour palette.
#include "draw/paths/layout/grid_layout.h"

#include <QImage>
#include <QWidget>

namespace draw {

class PreviewCanvas : public QWidget, public LayoutPreview {
    Q_OBJECT
public:
    explicit PreviewCanvas(QWidget* parent = nullptr);
    // A canvas of a fixed picture size, drawn into while hidden (the thumbnail's).
    void SetPictureSize(int width, int height);
    void Clear();
    void Fit(double x1, double x2, double y1, double y2) override;
    void Line(double x1, double y1, double x2, double y2, int colour) override;
    void Arc(double cx, double cy, double a1, double a2, double r, int colour) override;
    void Marker(double x, double y, int colour) override;
    void OriginAxes();
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QPointF Pixel(double x, double y) const;
    QImage image_;
    double scale_ = 1, offsetX_ = 0, offsetY_ = 0;
};

}  // namespace draw
