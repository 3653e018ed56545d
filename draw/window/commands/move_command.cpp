/*
 * Starts, turns, applies and abandons a mouse drag of gathered records. A start fills MoveByMouse
 * through GatherForMove and then sets the session's drag fields, which TrackMove reads on later
 * move events. EndpointMarks is borrowed for the length of the drag and kept in
 * SavedEndpointMarks. A nesting move does not write the buffer back: ApplyNestMove runs the
 * ordinary transform with parameters lent to it for one call.
 */
#include "draw/window/commands/move_command.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/transform.h"

namespace draw {

namespace {
constexpr const char* NothingToMoveText = "By Mouse: no chain or group to move; make one with Group to Chain or a group window";
}  // namespace

bool StartMoveByMouse(CommandSession& s, MoveByMouse& m, int32_t maximumElements) {
    Drawing& d = s.D;
    s.Chains.ButtonSignal = 0;
    d.Command.AbortFlag = 0;
    if (s.Host->ChainInProgress()) s.Host->EndChain();
    const GatherOutcome outcome = GatherForMove(d, s.Chains, maximumElements, m.Gather);
    if (outcome == GatherOutcome::Nothing) {
        d.Command.PromptText = NothingToMoveText;
        s.ShowStatus();
    }
    if (outcome != GatherOutcome::Gathered) return false;

    // Records are counted from 1, and the Gathered outcome guarantees this one. While nesting its
    // position becomes the datum; when it is a start record MovedAnything skips it, so overwriting
    // it does not count as a move.
    ChainRecord& start = m.Gather.Buffer.Records[1];
    if (s.NestKerf != 0) start.Value[1] = m.NestDatumX, start.Value[2] = m.NestDatumY;
    // The end-point markers stay off while the ghost moves; the end of the drag gives them back.
    s.SavedEndpointMarks = d.EndpointMarks;
    d.EndpointMarks = 0;
    m.MouseRotation = 0;
    s.DragActive = -1;
    s.DragState = 0;
    s.DragMoved = 0;
    s.DragEvents = 0;
    s.RotationRequest = 0;
    // Until the first click the datum is where it is: a rotation or an end before any click
    // turns about it and moves nothing.
    s.DragClickX = start.Value[1], s.DragClickY = start.Value[2];
    DragPreviewState& p = m.Preview;
    p.DragTargetX = p.LastDragX = start.Value[1];
    p.DragTargetY = p.LastDragY = start.Value[2];
    p.SkipFirstErase = true;
    p.GhostStale = false;
    ShowMovePrompt(s, p);
    // TrackMove takes a signal of 2 as the end of the drag, so it is zeroed again before the
    // waiting begins.
    s.Chains.ButtonSignal = 0;
    s.Chains.Cursor.ChainWaiting = true;
    return true;
}

void RotateMove(CommandSession& s, MoveByMouse& m, int16_t direction) {
    if (s.DragActive == 0) return;
    s.RotationRequest = direction;
    // Kept as a running sum because ApplyNestMove turns the parts once by the total: with a step
    // of 15, three turns of +1 and one of -1 leave 30.
    m.MouseRotation += direction * m.Preview.RotationStep;
    double x = m.Preview.DragTargetX, y = m.Preview.DragTargetY;
    DragPreview(s, m.Preview, m.Gather.Buffer, x, y);
}

void SetNestDatum(MoveByMouse& m, NestCorner corner) {
    const Extents& e = m.NestExtents;
    switch (corner) {
    case NestCorner::LowerLeft: m.NestDatumX = e.XMin, m.NestDatumY = e.YMin; break;
    case NestCorner::UpperLeft: m.NestDatumX = e.XMin, m.NestDatumY = e.YMax; break;
    case NestCorner::UpperRight: m.NestDatumX = e.XMax, m.NestDatumY = e.YMax; break;
    case NestCorner::LowerRight: m.NestDatumX = e.XMax, m.NestDatumY = e.YMin; break;
    case NestCorner::Centre: m.NestDatumX = (e.XMin + e.XMax) / 2, m.NestDatumY = (e.YMin + e.YMax) / 2; break;
    }
}

void ApplyNestMove(Drawing& d, const MoveByMouse& m) {
    const TransformParameters saved = d.Transform;
    const double centreX = d.RotationCentreX, centreY = d.RotationCentreY;
    TransformParameters& t = d.Transform;
    // A datum at (10, 5) placed at (30, 5) gives a shift of 20 and 0. The drawing's own transform
    // settings and rotation centre are put back after the call.
    t.ShiftX = m.Preview.DragTargetX - m.NestDatumX;
    t.ShiftY = m.Preview.DragTargetY - m.NestDatumY;
    t.ShiftZ = 0;
    t.ScaleFactor = 1;
    t.ScaleAxis = 0;
    t.RotationAngle = m.MouseRotation;
    t.Repetitions = 1;
    d.RotationCentreX = m.NestDatumX;
    d.RotationCentreY = m.NestDatumY;
    TransformElements(d, 0);
    d.RotationCentreX = centreX;
    d.RotationCentreY = centreY;
    d.Transform = saved;
}

void StopDrag(CommandSession& s) {
    // Without this test a call with no drag running would overwrite EndpointMarks with an outdated
    // saved value.
    if (s.DragActive == 0) return;
    s.DragActive = 0;
    s.DragState = 0;
    s.Chains.Cursor.ChainWaiting = false;
    s.D.EndpointMarks = s.SavedEndpointMarks;
}

void CloseMovePalette(CommandSession& s) {
    StopDrag(s);
    s.D.Command.PromptText.clear();
    s.ShowStatus();
    // Cleared here as well, since StopDrag returns early when no drag is active.
    s.DragState = 0;
    s.Chains.Cursor.ChainWaiting = false;
    s.NestKerf = 0;
}

}  // namespace draw
