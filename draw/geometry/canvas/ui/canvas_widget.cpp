/*
 * Joins an image canvas to Qt: a refresh of canvas_ asks for a repaint, and paintEvent copies the
 * exposed rectangle unscaled.
 */
#include "draw/geometry/canvas/ui/canvas_widget.h"

#include "draw/geometry/canvas/window_layout.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace draw {

CanvasWidget::CanvasWidget(QWidget* parent) : QWidget(parent), canvas_(1, 1) {
    setObjectName("DrawWindow");
    // paintEvent fills the whole exposed rectangle, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    canvas_.OnRefresh = [this] { update(); };
    TakeDpi();
}

void CanvasWidget::TakeDpi() {
    canvas_.SetTwipsPerPixel(TwipsPerPixel(logicalDpiX()), TwipsPerPixel(logicalDpiY()));
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect(), canvas_.Image(), event->rect());
}

void CanvasWidget::resizeEvent(QResizeEvent* event) {
    canvas_.Resize(event->size().width(), event->size().height());
    TakeDpi();
    // Called last, so that the callback meets the canvas at its new size.
    if (OnResized) OnResized();
}

}  // namespace draw
