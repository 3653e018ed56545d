#include "platform/ui/window_title.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>

namespace platform {

namespace {
// Room the title bar takes beside the title: the window's icon, the minimise, maximise and
// close buttons and the bar's margins, as the common window managers draw them.
constexpr int TitleBarFurniture = 150;
}  // namespace

int TitleFitWidth(const QString& title, const QWidget& window) {
    // Title bars mostly draw in the bold of the desktop's font.
    QFont font = QApplication::font();
    font.setBold(true);
    const int wanted = QFontMetrics(font).horizontalAdvance(title) + TitleBarFurniture;
    const QScreen* screen = window.screen() ? window.screen() : QApplication::primaryScreen();
    return screen ? std::min(wanted, screen->availableGeometry().width()) : wanted;
}

void KeepTitleWhole(QWidget& window) {
    const int width = TitleFitWidth(window.windowTitle(), window);
    // A message box sizes itself from its layout when it is shown, whatever its minimum
    // width says; a spacer across its grid holds it open.
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
            grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                          grid->columnCount());
            return;
        }
    }
    window.setMinimumWidth(std::max(window.minimumWidth(), width));
}

QMessageBox::StandardButton WholeTitleBox(QWidget* owner, QMessageBox::Icon icon, const QString& title,
                                          const QString& text, QMessageBox::StandardButtons buttons) {
    while (owner && !owner->isVisible()) owner = owner->parentWidget();
    QMessageBox box(icon, title, text, buttons, owner);
    KeepTitleWhole(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace platform
