#pragma once
// The ghost of a move by mouse: the gathered records of the chain buffer follow the user's
// clicks, turn about their datum or mirror, and are drawn in the inverting highlight pen, so
// that drawing a record twice takes it away again. The sign of a record's colour tells
// whether its ghost is on the canvas.
#include "draw/geometry/chains/chain_state.h"
#include "draw/window/commands/command_session.h"

namespace draw {

struct DragPreviewState {
    double RotationStep = 30;         // degrees a rotation request turns
    double DragTargetX = 0, DragTargetY = 0;  // where the datum has been moved to
    double LastDragX = 0, LastDragY = 0;      // the position of the last preview
    bool SkipFirstErase = false;      // no ghost yet to take away
    bool GhostStale = false;          // a repaint took the ghost away
    int16_t CopyModeShown = -2;       // the copy mode the move prompt showed last (-2 none yet)
};

// The move prompt: "Mouse Xform [Copy] Rotation Angle:" and the step.
void ShowMovePrompt(CommandSession& s, DragPreviewState& st);

// One preview at the world position (x, y), which a click may snap to an element's point or
// to the grid. True when the ghost was drawn again.
bool DragPreview(CommandSession& s, DragPreviewState& st, ChainBuffer& buffer, double& x, double& y);

// The barToggle button of the copy/move mode.
inline constexpr int CopyToggleTag = 5;
// The copy/move toggle of the tool bar and of the move, mirror and transform dialogs.
void ToggleCopyMove(CommandSession& s, DragPreviewState* st = nullptr);

}  // namespace draw
