/*
 * Shows a real widget and checks that a resize reaches both the canvas and the callback, and that
 * the grabbed picture equals the canvas image.
 */
#include "draw/geometry/canvas/ui/canvas_widget.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace draw {
namespace {

TEST(CanvasWidget, ShowsItsCanvasAndFollowsItsSize) {
    CanvasWidget widget;
    int resized = 0;
    widget.OnResized = [&] { ++resized; };
    widget.resize(120, 80);
    widget.show();
    QApplication::processEvents();
    // Showing the widget may bring more than one resize event, so only a lower bound is checked.
    EXPECT_GE(resized, 1);
    ASSERT_EQ(widget.Canvas().ScaleWidth(), 120);
    ASSERT_EQ(widget.Canvas().ScaleHeight(), 80);

    widget.Canvas().Clear(PackRgb(10, 20, 30));
    widget.Canvas().SetPenMode(PenMode::Copy);
    widget.Canvas().Line(5, 5, 100, 60, PackRgb(255, 0, 0));
    widget.Canvas().Refresh();
    QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), widget.Canvas().Image().size());
    EXPECT_EQ(shown, widget.Canvas().Image());
}

}  // namespace
}  // namespace draw
