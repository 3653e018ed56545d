/*
 * Makes a row of OK and Cancel buttons tied to the dialog's accept and reject; the caller must add
 * it to a layout.
 */
#include "draw/window/ui/ok_cancel_row.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace draw {

QHBoxLayout* OkCancelRow(QDialog& dialog) {
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton("OK", &dialog);
    // OptionsDialog looks the buttons up by these names to set their tips.
    ok->setObjectName("Command3D1");
    ok->setToolTip("Ok");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", &dialog);
    cancel->setObjectName("Command3D2");
    cancel->setToolTip("Cancel");
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return row;
}

}  // namespace draw
