/*
 * Converts between pixels and twips by passing a screen's dpi to the overloads that take one; at
 * 96 dpi a pixel is 1440 / 96 = 15 twips.
 */
#include "draw/window/ui/twips.h"

#include "draw/geometry/canvas/window_layout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace draw {

namespace {
double LogicalDpi(const QWidget* w) {
    // A null widget, or one without a screen, uses the primary screen.
    QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}
}  // namespace

double TwipsPerPixel(const QWidget* w) { return TwipsPerPixel(LogicalDpi(w)); }
int PixelsToTwips(int pixels, const QWidget* w) { return PixelsToTwips(static_cast<double>(pixels), LogicalDpi(w)); }
int TwipsToPixels(int twips, const QWidget* w) { return TwipsToPixels(static_cast<double>(twips), LogicalDpi(w)); }

}  // namespace draw
