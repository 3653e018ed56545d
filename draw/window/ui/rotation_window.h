/*
 * Declares a Qt dialog that owns a RotationDialog and puts a preview canvas and five labels around
 * it; the show and hide handlers are overridden, and the renderer and the view commands come in by
 * reference.
 */
#pragma once
// frmSpin: the view rotation dialog around the headless RotationDialog.
#include "draw/geometry/canvas/rotation_dialog.h"
#include "draw/window/ui/canvas_widget.h"

#include <QDialog>
#include <memory>

class QLabel;

namespace draw {

class RotationWindow : public QDialog {
    Q_OBJECT
public:
    RotationWindow(Renderer& renderer, ViewCommands& commands, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void Refresh();
    CanvasWidget* preview_;
    std::unique_ptr<RotationDialog> dialog_;
    QLabel* angle1_;
    QLabel* angle2_;
    QLabel* xLabel_;
    QLabel* yLabel_;
    QLabel* zLabel_;
};

}  // namespace draw
