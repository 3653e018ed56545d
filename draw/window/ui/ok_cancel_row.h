#pragma once
// The OK and Cancel buttons of the suite's dialogs (Command3D1 "Ok", Command3D2 "Cancel"),
// accepting and rejecting the dialog.
class QDialog;
class QHBoxLayout;

namespace draw {
QHBoxLayout* OkCancelRow(QDialog& dialog);
}  // namespace draw
