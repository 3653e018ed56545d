#include "draw/geometry/adding.h"
#include "draw/geometry/chains/chain_assembly.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/deleting.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/intersections.h"
#include "draw/geometry/picking.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/geometry/trim.h"
#include "draw/window/commands/command_bodies.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/commands/pick_dispatcher.h"
#include "draw/window/commands/value_text.h"

#include "platform/file_lookup.h"
#include "platform/fnlib.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace draw {

namespace {

ValueRequest RadiusRequest(const CommandSession& s) {
    return {ValueRequest::Dialog::Single,
            5,
            Msg(ToldrawText::Arc),
            {" " + Msg(ToldrawText::Radius)},
            ProposedValue(s.LastRadius)};
}

void AskRadius(CommandSession& s) {
    s.D.CandidateCount = 0;
    s.InputState = 5;
    RequestValue(s, RadiusRequest(s));
}

int FirstPromptOf(int32_t code) {
    switch (code) {
    case CmdTwoPoints: return 714;
    case CmdCirclePointArc: return 728;
    case CmdCircleArcArc: return 711;
    case CmdCircleLineLine: return 713;
    default: return 722;
    }
}

// The third pick: one of the candidate arcs the radius dialog built becomes a real arc;
// with automatic trimming the two picked elements are trimmed to it.
void ChooseArc(CommandSession& s) {
    Drawing& d = s.D;
    if (!PickElementOf(s, {TypeArc})) {
        s.ErrorBeep();
        return;
    }
    const int32_t index = d.Pick.PickedIndex;
    if (index > CandidateSlotLast) {
        s.ErrorBeep();
        return;
    }
    const int32_t code = d.Command.CommandCode;
    const auto v = d.CurrentElement.V;
    d.Command.PromptText = Msg(FirstPromptOf(code));
    RestoreElementCount(d);
    SaveOops(d);
    // The picks stay for the trimming below; their highlights go.
    const int32_t first = d.FirstPick, second = d.SecondPick;
    UnmarkPicks(d);
    ClearCandidates(d);
    d.CandidateCount = 0;
    d.CandidateMode = 0;
    AddArc(d, v[1], v[2], v[3], v[4], v[5], v[6]);
    d.Oops.OopsAdded = d.LastElementIndex;
    if (s.AutoTrim != 0 && first > 0 && second > 0) {
        const int32_t arc = d.LastElementIndex;
        d.AutoTrimRunning = -1;
        for (int k = 0; k < 2; ++k) {
            d.FirstPick = k == 0 ? first : second;
            d.SecondPick = arc;
            d.FirstType = d.Elements[d.FirstPick].Type();
            d.SecondType = TypeArc;
            if (k == 1) {
                // The second element is trimmed with its own pick.
                PickSaveRecord& a = d.Saved.FirstPickSave;
                PickSaveRecord& b = d.Saved.SecondPickSave;
                ExchangeValues(a, b);
            }
            const PickSaveRecord& own = d.Saved.FirstPickSave;
            d.Pick.NearX = own.NearX, d.Pick.NearY = own.NearY, d.Pick.NearZ = own.NearZ;
            d.Pick.FarX = own.FarX, d.Pick.FarY = own.FarY, d.Pick.FarZ = own.FarZ;
            d.Pick.FootX = own.FootX, d.Pick.FootY = own.FootY;
            TrimExtend(d);
        }
        d.AutoTrimRunning = 0;
        d.FirstPick = d.SecondPick = 0;
    }
    EndCommand(s, FirstPromptOf(code));
}

void ThreePoints(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    PointPick(s);
    const WorldPoint p{d.Pick.NearX, d.Pick.NearY, d.Pick.NearZ};
    if (step == 1) {
        s.LineStart = p;
        AskNext(s, 733, 2);
        return;
    }
    if (step == 2) {
        s.LineEnd = p;
        AskNext(s, 733, 3);
        return;
    }
    const double ax = s.LineStart.X, ay = s.LineStart.Y, bx = s.LineEnd.X, by = s.LineEnd.Y;
    const double det = 2 * (ax * (by - p.Y) + bx * (p.Y - ay) + p.X * (ay - by));
    if (std::fabs(det) < d.GeometricEpsilon) {
        d.GeometryErrorCode = GeometryErrorPointsMakeLine;
        ReportGeometryError(d);
        return;
    }
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = p.X * p.X + p.Y * p.Y;
    const double cx = (a2 * (by - p.Y) + b2 * (p.Y - ay) + c2 * (ay - by)) / det;
    const double cy = (a2 * (p.X - bx) + b2 * (ax - p.X) + c2 * (bx - ax)) / det;
    // A full circle: the candidate routine adds it as a real arc under this command.
    d.Pick.ArcStart = 0;
    d.Pick.ArcEnd = 360;
    AddCandidateArc(d, cx, cy, fnlib::KFRAD(ax - cx, ay - cy));
    d.CandidateCount = 0;
    EndCommand(s, 714);
}

void TakeLine(CommandSession& s, std::array<double, 3>& normal, double& angle) {
    Drawing& d = s.D;
    LineNormalForm(d, normal[0], normal[1], normal[2]);
    const auto& v = d.CurrentElement.V;
    angle = fnlib::KFANG(v[4] - v[1], v[5] - v[2]);
}

// The corner's chain: A from its far end into the corner, then B on from the corner, so that
// the fillet offset rounds the corner between them.
int16_t ChainTheCorner(CommandSession& s, int32_t a, const PickRegisters& pickA, int32_t b, const PickRegisters& pickB) {
    Drawing& d = s.D;
    ChainState& c = s.Chains;
    c.Cursor.ChainSign = 1;
    c.Cursor.PointChainMode = false;
    PickRegisters reversed = pickA;
    std::swap(reversed.NearX, reversed.FarX);
    std::swap(reversed.NearY, reversed.FarY);
    std::swap(reversed.ArcStart, reversed.ArcEnd);
    reversed.ArcRadius = -reversed.ArcRadius;
    reversed.PickedIndex = a;
    d.Pick = reversed;
    if (!StartChain(d, c)) return 0;
    const int16_t chain = c.Cursor.CurrentChain;
    d.Pick = pickB;
    d.Pick.PickedIndex = b;
    LoadElem(d, b);
    c.RecordEndX = pickB.FarX, c.RecordEndY = pickB.FarY, c.RecordEndZ = pickB.FarZ;
    if (d.CurrentElement.Type == TypeArc) {
        WriteChainArc(d, c);
    } else {
        WriteChainLine(d, c);
    }
    d.CurrentElement.Group = chain;
    SaveElem(d, b);
    d.Host->DrawElementInColour(d.CurrentElement, ColourChain);
    draw::EndChain(d, c);
    return chain;
}

// After the corner prompt: the temporary chain goes, and what is left of it is free again.
void DropCornerChain(CommandSession& s, int16_t chain, std::initializer_list<int32_t> members) {
    Drawing& d = s.D;
    platform::RemoveFile(ChainPathOnDisk(ChainFilePath(s.Chains, chain)));
    s.Host->FreeChain(chain);
    for (int32_t i : members) {
        if (d.Elements[i].Type() < 0 || d.Elements[i].Group != chain) continue;
        LoadElem(d, i);
        d.CurrentElement.Group = 0;
        SaveElem(d, i);
        d.Host->DrawCurrentElement(d.CurrentElement);
    }
    d.Host->SetNotXorPen();
}

// The direction in which an element leaves the corner at its near end, towards its far end.
// For an arc it is the tangent there: anticlockwise from its start angle, clockwise from its
// end angle.
std::pair<double, double> LeavingDirection(const ElementRecord& e, const PickRegisters& p) {
    if (e.Type() != TypeArc) return {p.FarX - p.NearX, p.FarY - p.NearY};
    const double rx = p.NearX - e.V[1], ry = p.NearY - e.V[2];
    const double start = fnlib::KFDEGTORAD(e.V[5]), end = fnlib::KFDEGTORAD(e.V[6]);
    const double toStart = std::hypot(e.V[1] + e.V[4] * std::cos(start) - p.NearX, e.V[2] + e.V[4] * std::sin(start) - p.NearY);
    const double toEnd = std::hypot(e.V[1] + e.V[4] * std::cos(end) - p.NearX, e.V[2] + e.V[4] * std::sin(end) - p.NearY);
    return toStart <= toEnd ? std::pair{-ry, rx} : std::pair{ry, -rx};
}

// Positive when the path from A's far end through the corner on along B turns left.
double CornerTurn(const Drawing& d, int32_t a, const PickRegisters& pickA, int32_t b, const PickRegisters& pickB) {
    const auto [ax, ay] = LeavingDirection(d.Elements[a], pickA);
    const auto [bx, by] = LeavingDirection(d.Elements[b], pickB);
    return -ax * by + ay * bx;
}

void OnCorner(CommandSession& s) {
    Drawing& d = s.D;
    d.FirstPick = d.SecondPick = 0;
    const auto freeLineOrArc = [&] {
        return PickElementOf(s, {TypeLine, TypeArc}) && d.CurrentElement.Group == 0;
    };
    const auto refuse = [&] {
        d.FirstPick = d.SecondPick = 0;
        s.ErrorBeep();
    };
    if (!freeLineOrArc()) {
        refuse();
        return;
    }
    int32_t a = d.Pick.PickedIndex;
    PickRegisters pickA = d.Pick;
    d.FirstPick = a;
    if (!freeLineOrArc()) {
        refuse();
        return;
    }
    if (!SameAt(pickA.NearX, d.Pick.NearX, ComparePlaces) || !SameAt(pickA.NearY, d.Pick.NearY, ComparePlaces)) {
        refuse();
        return;
    }
    int32_t b = d.Pick.PickedIndex;
    PickRegisters pickB = d.Pick;
    // A third element at the corner: which two of them the user meant cannot be told, so
    // nothing is rounded until the excess is removed.
    d.SecondPick = b;
    if (freeLineOrArc()) {
        d.Command.PromptText = Msg(ToldrawText::MultipleChoiceCornerRemoveExcess);
        s.ShowStatus();
        refuse();
        return;
    }
    for (PickRegisters* p : {&pickA, &pickB}) p->NearZ = p->FarZ = d.CurrentZ;
    // The fillet offset rounds an open corner only where the chain turns left, so the corner
    // is chained in the direction that turns left there; where it does not turn at all, a line
    // comes first.
    const double turn = CornerTurn(d, a, pickA, b, pickB);
    if (turn < 0 || (turn == 0 && d.Elements[a].Type() == TypeArc && d.Elements[b].Type() == TypeLine)) {
        std::swap(a, b);
        std::swap(pickA, pickB);
    }
    d.FirstPick = d.SecondPick = 0;
    const int16_t chain = ChainTheCorner(s, a, pickA, b, pickB);
    if (chain == 0) {
        s.ErrorBeep();
        return;
    }
    // The rounding goes through the chain offset in its fillet mode with the typed radius. It
    // replaces the corner by the first element, the fillet and the second element, added in
    // that order: Oops puts the old ends back into the two and takes the fillet away.
    d.FirstPick = a;
    d.SecondPick = b;
    SaveOops(d);
    d.Oops.OopsFirst = d.LastElementIndex + 1;
    d.Oops.OopsAdded = d.LastElementIndex + 2;
    d.Oops.OopsSecond = d.LastElementIndex + 3;
    s.PickedChain = chain;
    s.InputState = 115;
    d.Command.CommandCode = CmdOffsetChain;
    d.Command.AbortFlag = 0;
    d.GeometryErrorCode = 0;
    const bool asked = RequestValue(
        s, {ValueRequest::Dialog::Single, 115, Msg(ToldrawText::Corner), {" " + Msg(ToldrawText::Radius)}, {}});
    DropCornerChain(s, chain, {a, b});
    if (d.LastElementIndex < d.Oops.OopsSecond) {
        // Nothing was rounded: Oops must not write the corner's old ends into empty slots.
        d.Oops.OopsFirst = d.Oops.OopsSecond = d.Oops.OopsAdded = 0;
    }
    s.PickedChain = 0;
    s.InputState = 0;
    d.FirstPick = d.SecondPick = 0;
    if (!asked) return;
    d.Command.CommandCode = CmdOnCorner;
    d.Command.PromptText = Msg(ToldrawText::PickCorner);
    s.ShowStatus();
    d.Command.PickStep = 1;
}

}  // namespace

bool CircleCommandPick(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    const int32_t code = d.Command.CommandCode;
    const bool chooses = code == CmdTwoPoints || code == CmdCirclePointArc || code == CmdCircleArcArc ||
                         code == CmdCircleLineLine || code == CmdCircleLineArc || code == CmdCircleLinePoint;
    if (chooses && step == 3) {
        ChooseArc(s);
        return true;
    }
    switch (code) {
    case CmdOnCorner: OnCorner(s); return true;
    case CmdCentrePoint:
        PointPick(s);
        AskRadius(s);
        return true;
    case CmdTwoPoints:
        if (TakeFirstPoint(s, step)) return true;
        d.Host->MarkPoint(d.Pick.NearX, d.Pick.NearY, d.Pick.NearZ, ColourHighlight);
        d.SecondPick = 0;
        AskRadius(s);
        return true;
    case CmdThreePoints: ThreePoints(s, step); return true;
    case CmdCirclePointArc:
        if (step == 1) {
            PointPick(s);
            s.LineStart = {d.Pick.NearX, d.Pick.NearY, d.Pick.NearZ};
            AskNext(s, 694, 2);
            return true;
        }
        if (!PickElementOf(s, {TypeArc})) {
            s.ErrorBeep();
            return true;
        }
        MarkSecondPick(s, d.Pick.PickedIndex);
        SaveSecondPick(d);
        d.FirstPick = 0;
        AskRadius(s);
        return true;
    case CmdCircleArcArc:
        if (!PickElementOf(s, {TypeArc})) {
            s.ErrorBeep();
            return true;
        }
        if (step == 1) {
            SaveFirstPick(d);
            const auto v = d.CurrentElement.V;
            MarkFirstPick(s, d.Pick.PickedIndex);
            for (int k = 1; k <= 4; ++k) d.Elements[1].V[static_cast<size_t>(k)] = v[static_cast<size_t>(k)];
            AskNext(s, 730, 2);
            return true;
        }
        SaveSecondPick(d);
        MarkSecondPick(s, d.Pick.PickedIndex);
        AskRadius(s);
        return true;
    case CmdCircleLineLine:
        if (!PickElementOf(s, {TypeLine}) || (step == 2 && d.Pick.PickedIndex == d.FirstPick)) {
            s.ErrorBeep();
            return true;
        }
        if (step == 1) {
            SaveFirstPick(d);
            TakeLine(s, s.CircleLine1, s.LineAngle1);
            MarkFirstPick(s, d.Pick.PickedIndex);
            AskNext(s, 732, 2);
            return true;
        }
        SaveSecondPick(d);
        TakeLine(s, s.CircleLine2, s.LineAngle2);
        MarkSecondPick(s, d.Pick.PickedIndex);
        AskRadius(s);
        return true;
    case CmdCircleLineArc:
    case CmdCircleLinePoint:
        if (step == 1) {
            if (!PickElementOf(s, {TypeLine})) {
                s.ErrorBeep();
                return true;
            }
            SaveFirstPick(d);
            TakeLine(s, s.CircleLine1, s.LineAngle1);
            MarkFirstPick(s, d.Pick.PickedIndex);
            AskNext(s, s.GrooveMode != 0 ? 868 : code == CmdCircleLineArc ? 694 : 728, 2);
            return true;
        }
        if (code == CmdCircleLineArc && s.GrooveMode == 0) {
            if (!PickElementOf(s, {TypeArc})) {
                s.ErrorBeep();
                return true;
            }
            SaveSecondPick(d);
            MarkSecondPick(s, d.Pick.PickedIndex);
        } else {
            PointPick(s);
        }
        AskRadius(s);
        return true;
    case CmdArcOffset:
        if (step == 1) {
            if (!PickElementOf(s, {TypeArc})) {
                s.ErrorBeep();
                return true;
            }
            MarkFirstPick(s, d.Pick.PickedIndex);
            d.SecondPick = 0;
            AskNext(s, 518, 2);
            return true;
        }
        s.OffsetSideX = s.HitX;
        s.OffsetSideY = s.HitY;
        s.InputState = 4;
        RequestValue(s, {ValueRequest::Dialog::Single,
                         4,
                         Msg(ToldrawText::ArcOffset),
                         {"Offset Distance"},
                         ProposedValue(s.LastOffset)});
        return true;
    default: return false;
    }
}

}  // namespace draw
