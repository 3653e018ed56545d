#include "platform/ui/wrapped_label.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Two-line texts of the status lines end their first line with LF CR.
QString Lines(QString text) {
    text.replace("\r\n", "\n").replace("\n\r", "\n").replace('\r', '\n');
    return text.replace('\n', QChar::LineSeparator);
}

// Lines break between words, and inside a word only when it is longer than a line.
int Lay(QTextLayout& layout, int width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return static_cast<int>(std::ceil(y));
}
}  // namespace

int WrappedLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    QTextLayout layout(Lines(text()), font());
    const int lines = Lay(layout, width - m.left() - m.right());
    return std::max(lines, fontMetrics().height()) + m.top() + m.bottom();
}

QSize WrappedLabel::minimumSizeHint() const { return {0, fontMetrics().height()}; }

QSize WrappedLabel::sizeHint() const { return {0, heightForWidth(width())}; }

void WrappedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect();
    QTextLayout layout(Lines(text()), font());
    Lay(layout, area.width());
    layout.draw(&painter, area.topLeft());
}

}  // namespace platform
