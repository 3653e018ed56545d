#include "draw/window/ui/canvas_widget.h"

#include "draw/window/ui/twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace draw {

namespace {
int ButtonCode(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}
int ButtonsCode(Qt::MouseButtons b) {
    if (b & Qt::LeftButton) return 1;
    if (b & Qt::RightButton) return 2;
    if (b & Qt::MiddleButton) return 4;
    return 0;
}
}  // namespace

CanvasWidget::CanvasWidget(QWidget* parent) : QWidget(parent), canvas_(1, 1) {
    setObjectName("DrawWindow");
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

void CanvasWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, canvas_.Image());
}

void CanvasWidget::resizeEvent(QResizeEvent*) {
    canvas_.Resize(std::max(1, width()), std::max(1, height()));
    const double t = TwipsPerPixel(this);
    canvas_.SetTwipsPerPixel(t, t);
    if (onResized) onResized();
}

void CanvasWidget::mousePressEvent(QMouseEvent* e) {
    if (onPress) onPress(ButtonCode(e->button()), static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* e) {
    if (onMove) onMove(ButtonsCode(e->buttons()), static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (onRelease) onRelease(ButtonCode(e->button()), static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
}

}  // namespace draw
