#pragma once
// frmMove, the "Mouse" palette of a move by mouse, and the window's side of By Mouse and Nest:
// the ghost drawn on the canvas, the buffer the end of the drag writes back, the allowance
// prompt, and the palette's copy/move, rotation, datum and allowance controls.
#include "draw/window/commands/move_command.h"

#include <QObject>

#include <array>
#include <memory>

namespace draw {

class ToldrawWindow;
class MovePalette;

class MoveByMouseWindow : public QObject {
    Q_OBJECT
public:
    explicit MoveByMouseWindow(ToldrawWindow& w);
    ~MoveByMouseWindow() override;

    // The Click of mnuMMouse and of mnuMNest.
    void RunMouse();
    void RunNest();

    // What the pointer tracking asks while the drag runs.
    bool DragPreview(double& x, double& y);
    const ChainBuffer* Buffer() const;
    const std::vector<int16_t>* Layers() const;
    const ChainBuffer* Gathered() const;
    void ClosePalette();
    void ApplyNestMove();

    MoveByMouse& State() { return m_; }
    // The palette's controls act through these.
    void Rotate(int16_t direction);
    void ChooseCorner(NestCorner corner);
    void SetAllowance(const std::string& text);
    void SetAngle(const std::string& text);

private:
    void Nest(bool datumFixed);
    MovePalette& Palette();

    ToldrawWindow& w_;
    MoveByMouse m_;
    std::unique_ptr<MovePalette> palette_;
    // The view the ghost was last drawn in: a zoom repaints the canvas, and the ghost with it.
    std::array<double, 3> ghostView_{};
};

}  // namespace draw
