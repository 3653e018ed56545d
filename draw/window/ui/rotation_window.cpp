/*
 * Shows a small preview with axis letters and buttons that turn the view, and passes the clicks to
 * a RotationDialog that does the work. After a spin, a preset or a showing, Refresh copies the
 * angles and label places from that dialog into the widgets and repaints the preview. The window
 * and the dialog each know about hiding, and the Hidden flag keeps the two in step.
 */
#include "draw/window/ui/rotation_window.h"

#include "draw/window/ui/twips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace draw {

RotationWindow::RotationWindow(Renderer& renderer, ViewCommands& commands, QWidget* parent)
    : QDialog(parent, Qt::Tool) {
    setObjectName("frmSpin");
    setWindowTitle("Rotate");
    auto* layout = new QHBoxLayout(this);
    preview_ = new CanvasWidget(this);
    preview_->setMinimumSize(TwipsToPixels(1830, this), TwipsToPixels(1830, this));
    preview_->setFixedSize(preview_->minimumSize());
    layout->addWidget(preview_);
    // The letters are children of the preview, so Refresh moves them in the preview's own pixels
    // and they lie on top of its picture.
    xLabel_ = new QLabel("X", preview_);
    xLabel_->setObjectName("Xaxis");
    yLabel_ = new QLabel("Y", preview_);
    yLabel_->setObjectName("Yaxis");
    zLabel_ = new QLabel("Z", preview_);
    zLabel_->setObjectName("Zaxis");

    auto* controls = new QVBoxLayout;
    auto* spins = new QGridLayout;
    auto spin = [&](const char* name, const char* text, SpinButton which, int row, int col) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoRepeat(true);
        // The handler copies which because it outlives this helper. With auto-repeat on, holding
        // the button sends further clicks, each one a spin and a refresh.
        connect(b, &QPushButton::clicked, this, [this, which] { dialog_->Spin(which); Refresh(); });
        spins->addWidget(b, row, col);
    };
    spin("Spin1", "Y+", SpinButton::Spin1, 0, 1);
    spin("Spin4", "X-", SpinButton::Spin4, 1, 0);
    spin("Spin3", "X+", SpinButton::Spin3, 1, 2);
    spin("Spin5", "Y-", SpinButton::Spin5, 2, 1);
    controls->addLayout(spins);
    angle1_ = new QLabel(this);
    angle1_->setObjectName("Xangle");
    angle2_ = new QLabel(this);
    angle2_->setObjectName("Yangle");
    controls->addWidget(angle1_);
    controls->addWidget(angle2_);
    auto preset = [&](const char* name, const char* text, PresetView view) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, [this, view] { dialog_->Preset(view); Refresh(); });
        controls->addWidget(b);
    };
    preset("btnXY", "XY", PresetView::XY);
    preset("btnZX", "ZX", PresetView::ZX);
    preset("btnZY", "ZY", PresetView::ZY);
    preset("btnISO", "ISO", PresetView::ISO);
    auto* set = new QPushButton("Set", this);
    set->setObjectName("btnSET");
    connect(set, &QPushButton::clicked, this, [this] {
        dialog_->Set();
        // The window stays open unless Set leaves the dialog hidden; the parent is repainted in
        // both cases.
        if (dialog_->Hidden) hide();
        if (parentWidget()) parentWidget()->update();
    });
    controls->addWidget(set);
    layout->addLayout(controls);
    // Made last because it takes the preview's canvas. The handlers above use it only at a click,
    // but showEvent needs it too, so it must exist before the window is first shown.
    dialog_ = std::make_unique<RotationDialog>(renderer, commands, preview_->Canvas());
}

void RotationWindow::Refresh() {
    angle1_->setText(QString::fromStdString(dialog_->PanelAngle1));
    angle2_->setText(QString::fromStdString(dialog_->PanelAngle2));
    const auto& l = dialog_->Labels;
    xLabel_->move(l.XLeft, l.XTop);
    yLabel_->move(l.YLeft, l.YTop);
    zLabel_->move(l.ZLeft, l.ZTop);
    for (QLabel* label : {xLabel_, yLabel_, zLabel_}) label->setVisible(l.Visible);
    preview_->update();
}

void RotationWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Activate runs first so that Refresh shows the angles and labels it leaves behind.
    dialog_->Activate();
    Refresh();
}

void RotationWindow::hideEvent(QHideEvent* e) {
    // Covers closing by the title bar or Esc, where the Set button plays no part.
    dialog_->Hidden = true;
    QDialog::hideEvent(e);
}

}  // namespace draw
