#pragma once
// By Mouse and its palette: every chain and window group of the drawing follows the clicks of
// the mouse as a ghost, turned in steps, until the right button or Esc places it. While
// nesting, the ghost is the parts' outline grown by the allowance, dragged by a corner of all
// the parts (the datum); where it is placed, the parts themselves are moved or copied.
#include "draw/geometry/chains/chain_state.h"
#include "draw/window/commands/command_session.h"
#include "draw/window/commands/drag_preview.h"
#include "draw/window/commands/move_gather.h"

namespace draw {

// The palette's height in twips: without an allowance the kerf and datum controls are hidden.
inline constexpr int MovePaletteTwips = 1935;
inline constexpr int NestPaletteTwips = 3060;

enum class NestCorner : int16_t { LowerLeft = 0, UpperLeft = 1, UpperRight = 2, LowerRight = 3, Centre = 4 };

struct MoveByMouse {
    MoveGather Gather;
    DragPreviewState Preview;
    double NestDatumX = 0, NestDatumY = 0;
    // On only while the palette chains the parts again after a change of allowance or datum:
    // Group to Chain then keeps the datum.
    bool DatumFixed = false;
    Extents NestExtents;      // of the chains of the last nesting Group to Chain
    double MouseRotation = 0; // degrees turned by the rotate buttons during this drag
};

// The Click of mnuMMouse. True when the drag has started; the palette is then shown.
bool StartMoveByMouse(CommandSession& s, MoveByMouse& m, int32_t maximumElements);

// The palette's rotate buttons: +1 counter-clockwise, -1 clockwise; the ghost turns about the
// datum at once. Nothing unless a drag runs.
void RotateMove(CommandSession& s, MoveByMouse& m, int16_t direction);

// The datum at a corner (or the centre) of the nesting extents.
void SetNestDatum(MoveByMouse& m, NestCorner corner);

// The end of a nesting drag: the grouped parts turned by MouseRotation about the datum, then
// shifted from the datum to where it was placed; copied in copy mode.
void ApplyNestMove(Drawing& d, const MoveByMouse& m);

// A drag stops without placing anything: the wait ends, the end-point markers come back.
void StopDrag(CommandSession& s);
// The palette goes: the drag and the wait end, the allowance is forgotten.
void CloseMovePalette(CommandSession& s);

}  // namespace draw
