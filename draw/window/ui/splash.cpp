/*
 * Paints a fixed-size white start-up window without a frame, centred on the primary screen, and
 * closes it through a one-shot timer that runs only once StartHideTimer is called.
 */
#include "draw/window/ui/splash.h"

#include "draw/window/ui/twips.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace draw {

Splash::Splash(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen) {
    setObjectName("frmSplash");
    setWindowTitle("Tolmara 2000");
    setFixedSize(TwipsToPixels(4365, this), TwipsToPixels(4560, this));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    setCursor(Qt::WaitCursor);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect g = s->geometry();
        // Adding the screen's own origin keeps the window centred where the primary screen does
        // not begin at 0,0.
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
    timerHide_.setObjectName("TimerHide");
    timerHide_.setInterval(300);
    timerHide_.setSingleShot(true);
    connect(&timerHide_, &QTimer::timeout, this, &QWidget::close);
    // Closing deletes the object, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
}

void Splash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QColor(0, 64, 128));
    QFont f = font();
    f.setPointSize(22);
    f.setBold(true);
    p.setFont(f);
    // Leaving out the bottom third centres the title a third of the way down: at a height of 300
    // the box is 0 to 200 and the middle 100. The second text is centred at 200 likewise.
    p.drawText(rect().adjusted(0, 0, 0, -height() / 3), Qt::AlignCenter, "Tolmara 2000");
    f.setPointSize(12);
    f.setBold(false);
    p.setFont(f);
    p.drawText(rect().adjusted(0, height() / 3, 0, 0), Qt::AlignCenter, "Toldraw");
}

}  // namespace draw
