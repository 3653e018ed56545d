#include "shape/ui/shape_ui_host.h"

#include "platform/text8.h"

#include <QInputDialog>
#include <QWidget>

namespace shape {

namespace {
// 2500 twips in from the left, as the boxes always stood.
constexpr int BoxLeft = 2500 / 15;
constexpr int BelowWindow = 8;
}  // namespace

std::optional<std::string> ShapeUiHost::InputBox(const std::string& prompt, const std::string& title,
                                                 const std::string& initial) {
    QInputDialog box(window_);
    box.setWindowTitle(platform::FromWindows1252(title));
    box.setLabelText(platform::FromWindows1252(prompt));
    box.setTextValue(platform::FromWindows1252(initial));
    if (window_ && window_->isVisible()) {
        const QRect frame = window_->frameGeometry();
        const QPoint place(frame.left() + BoxLeft, frame.bottom() + BelowWindow);
        // Laid out first: a dialog that is resized as it appears centres itself again.
        box.adjustSize();
        box.move(place);
        box.setAttribute(Qt::WA_Moved);
    }
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return platform::ToWindows1252(box.textValue());
}

}  // namespace shape
