/*
 * Turns Qt events on the drawing surface into plain numbers and passes them to callbacks the owner
 * may set; an unset callback is skipped. The picture is drawn elsewhere through Canvas(), and
 * painting only copies it to the screen, so a change shows after update(). A resize fits the image
 * and its scale first and tells the owner last.
 */
#include "draw/window/ui/canvas_widget.h"

#include "draw/window/ui/twips.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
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
// Several buttons can be held during a move, but one code comes back: left wins over right, right
// over middle, so left plus right gives 1, not 3.
int ButtonsCode(Qt::MouseButtons b) {
    if (b & Qt::LeftButton) return 1;
    if (b & Qt::RightButton) return 2;
    if (b & Qt::MiddleButton) return 4;
    return 0;
}
}  // namespace

CanvasWidget::CanvasWidget(QWidget* parent) : QWidget(parent), canvas_(1, 1) {
    setObjectName("DrawWindow");
    // Without tracking, moves arrive only while a button is held and onMove would not follow the
    // bare pointer.
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    // Tells Qt that paintEvent covers the widget, so no background is erased first; resizeEvent
    // keeps the image at widget size for this.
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

namespace draw {

namespace {
int KeyCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Space: return 32;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    default:
        // Function keys follow on from 112, so F5 gives 112 + 4 = 116.
        if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 112 + (qtKey - Qt::Key_F1);
        if (qtKey >= 0x20 && qtKey < 0x7f) return qtKey;
        return 0;
    }
}
}  // namespace

void CanvasWidget::keyPressEvent(QKeyEvent* e) {
    int ch = 0;
    const QString t = e->text();
    if (!t.isEmpty()) ch = t.at(0).unicode();
    // Ctrl+C gives 67 - 65 + 1 = 3, whatever text the event carries.
    if (e->modifiers() & Qt::ControlModifier && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) ch = e->key() - Qt::Key_A + 1;
    if (e->key() == Qt::Key_Escape) ch = 27;
    if (ch > 0 && ch < 256 && onKeyPress) onKeyPress(ch);
    else QWidget::keyPressEvent(e);
}

void CanvasWidget::keyReleaseEvent(QKeyEvent* e) {
    // A held key sends repeated releases; dropping them leaves one onKeyUp for the real one.
    if (e->isAutoRepeat()) return;
    int code = KeyCode(e->key());
    if (code && onKeyUp) onKeyUp(code);
}

void CanvasWidget::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls() && !e->mimeData()->urls().isEmpty() && e->mimeData()->urls().first().isLocalFile())
        e->acceptProposedAction();
}

void CanvasWidget::dropEvent(QDropEvent* e) {
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    e->acceptProposedAction();
    // One file at a time, as the file menu opens them.
    if (onDrop) onDrop(urls.first().toLocalFile().toStdString());
}

}  // namespace draw
