/*
 * Builds a fixed-size start-up window from a drawn picture and a port label above it. The
 * constructor makes both labels, Load shows and centres the window, and the resize event that
 * comes with showing lays out the labels and draws the picture. ShowPort can then change the label
 * without redrawing the picture.
 */
#include "term/transfer/ui/splash_window.h"

#include "platform/text8.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace tolterm {

SplashWindow::SplashWindow()
    // Not kept on top: the start-up's message boxes must not hide behind it.
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::SplashScreen) {
    setObjectName("frmSplash");
    setWindowTitle("Tolterm");
    setFixedSize(320, 200);
    image1 = new QLabel(this);
    image1->setObjectName("Image1");
    // Created after image1, so it stacks above the picture that fills the window.
    lblPort = new QLabel(this);
    lblPort->setObjectName("lblPort");
    lblPort->setAlignment(Qt::AlignCenter);
    // Clicks on the picture and the label reach the window, which hides.
    image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblPort->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SplashWindow::Load() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    show();
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect g = s->availableGeometry();
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
    image1->setGeometry(rect());
    // Handles the pending paint while the wait cursor is still set.
    QCoreApplication::processEvents();
    QApplication::restoreOverrideCursor();
}

void SplashWindow::ShowPort(const std::string& text) {
    lblPort->setText(platform::FromWindows1252(text));
    lblPort->repaint();
}

void SplashWindow::mousePressEvent(QMouseEvent*) { hide(); }

void SplashWindow::resizeEvent(QResizeEvent*) {
    image1->setGeometry(rect());
    // At height 200 the label spans y 160 to 184, below the lower caption's 100 to 150.
    lblPort->setGeometry(0, height() - 40, width(), 24);
    PaintPicture();
}

void SplashWindow::PaintPicture() {
    QPixmap picture(size());
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(Qt::gray);
    // The outline is one pixel larger than the rectangle, so 319 by 199 keeps the right and bottom
    // edges inside 320 by 200.
    p.drawRect(0, 0, width() - 1, height() - 1);
    p.setPen(QColor(0, 64, 128));
    QFont f = font();
    f.setPointSize(20);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, width(), height() / 2), Qt::AlignCenter | Qt::AlignBottom, "Tolmara 2000");
    f.setPointSize(12);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, height() / 2, width(), height() / 4), Qt::AlignCenter, "Tolterm");
    p.end();
    image1->setPixmap(picture);
}

}  // namespace tolterm
