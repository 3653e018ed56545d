#pragma once
// The drawing window DrawWindow (0): a widget that shows its image canvas and keeps the
// canvas the size of the widget. Everything is drawn into the canvas; painting only copies it.
#include "draw/geometry/canvas/image_canvas.h"

#include <QWidget>

#include <functional>

namespace draw {

class CanvasWidget : public QWidget {
    Q_OBJECT
public:
    explicit CanvasWidget(QWidget* parent = nullptr);

    ImageCanvas& Canvas() { return canvas_; }
    // After a resize the canvas is empty; the window starts its one-shot redraw timer here.
    std::function<void()> OnResized;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void TakeDpi();
    ImageCanvas canvas_;
};

}  // namespace draw
