#pragma once
// DrawWindow: the drawing canvas. It owns the QImage canvas the renderer draws on and blits it;
// mouse events go to whoever the main window wires in.
#include "draw/geometry/canvas/image_canvas.h"

#include <QWidget>

#include <functional>
#include <string>

namespace draw {

class CanvasWidget : public QWidget {
    Q_OBJECT
public:
    explicit CanvasWidget(QWidget* parent = nullptr);
    ImageCanvas& Canvas() { return canvas_; }

    // button: 1 left, 2 right, 4 middle; 0 for a move without a button.
    std::function<void(int button, int x, int y)> onPress, onMove, onRelease;
    std::function<void()> onResized;
    // The typed character (Ctrl+letter as its control code) and the released key's code, in
    // the key numbering the commands use (letters and digits as their upper-case character,
    // Escape 27, Delete 46, Insert 45, Enter 13).
    std::function<void(int ch)> onKeyPress;
    std::function<void(int code)> onKeyUp;
    // A file dropped on the canvas, by its local path.
    std::function<void(const std::string& path)> onDrop;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    ImageCanvas canvas_;
};

}  // namespace draw
