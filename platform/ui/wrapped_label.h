#pragma once
// A status line that shows a long text whole: it wraps onto more lines, anywhere in a word
// when it must (a device path, where a received part is kept), instead of being cut or
// widening its window past the screen.
#include <QLabel>

namespace platform {

class WrappedLabel : public QLabel {
public:
    using QLabel::QLabel;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace platform
