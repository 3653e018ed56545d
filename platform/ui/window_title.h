#pragma once
// Titles the window manager shows whole. A title bar cuts a title that is wider than its
// window ("Ge... or" over a short message), so a dialog is made at least as wide as its title
// and the bar's own buttons need, within the screen.
#include <QMessageBox>
#include <QString>

class QWidget;

namespace platform {

// The width a window needs to show its title whole, no more than its screen offers.
int TitleFitWidth(const QString& title, const QWidget& window);
// Widens a dialog or message box to that width; call it once its title is set.
void KeepTitleWhole(QWidget& window);
// A message box with its whole title, over the nearest window of its owner that is on the
// screen: a window still being set up (a database read before it is shown) would otherwise
// leave the box at the screen's corner.
QMessageBox::StandardButton WholeTitleBox(QWidget* owner, QMessageBox::Icon icon, const QString& title,
                                          const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok);

}  // namespace platform
