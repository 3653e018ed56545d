/*
 * Moves the end of a picked line or arc to where it meets a second element, and cuts an element in
 * two at a point. A trim loads both elements in turn into the one CurrentElement buffer, puts
 * their geometry in the Intersect registers, chooses an intersection, then reloads the first
 * element, changes it and saves it. What the user clicked arrives in FirstPickSave and the Pick
 * registers, which decide the part that stays. Every LoadElem replaces the buffer, so values
 * needed later are copied out first. Breaking shortens the element in its own slot and adds the
 * rest as a new one.
 */
#include "draw/geometry/trim.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/intersections.h"
#include "draw/geometry/picking.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/fnlib.h"

#include <cmath>

namespace draw {

namespace {

// The end-choice threshold: the click lies on the intersection's side of the near end when
// the two directions agree within this many degrees.
constexpr double SameDirectionDegrees = 45;

double Degrees(double radians) { return radians * 180 / Pi; }
double Radians(double degrees) { return degrees * Pi / 180; }
double DirectionDeg(double dx, double dy) { return Degrees(fnlib::KFANG(dx, dy)); }

// Both kinds keep their ends in V[1], V[2] and V[4], V[5], but V[6] is the second end's Z in a
// plain line and the half width in a thick one. Look at the exact type before writing V[6].
bool IsLineType(int16_t t) { return t == TypeLine || t == TypeThickLine; }

// Which end of the first element stays: exchanges FirstPickSave's ends when the intersection
// lies behind the click as seen from the near end.
void ChooseKeptEnd(Drawing& d, double ix, double iy) {
    PickSaveRecord& fs = d.Saved.FirstPickSave;
    // With the near end at (0,0), the far end at (10,0) and the click at (3,0), an intersection at
    // (8,0) gives 0 against 0 degrees and the near end stays. An intersection at (1,0) gives 180
    // against 0, so the ends are exchanged and the line will run from (1,0) to (10,0). Either way
    // the clicked part is kept.
    const double a1 = DirectionDeg(ix - fs.FootX, iy - fs.FootY);
    const double a2 = DirectionDeg(fs.FarX - fs.NearX, fs.FarY - fs.NearY);
    double diff = std::fabs(a2 - a1);
    if (diff >= 359.99) diff -= 359.99;
    // Directions either side of 0 degrees (1 and 359) are close, not opposite.
    if (diff > 180) diff = 360 - diff;
    if (diff > SameDirectionDegrees) {
        // The exchange is made in FirstPickSave itself: callers read NearX to NearZ afterwards as
        // the end to keep, so they must call this before using them.
        ExchangeValues(fs.NearX, fs.FarX);
        ExchangeValues(fs.NearY, fs.FarY);
        ExchangeValues(fs.NearZ, fs.FarZ);
    }
}

// Draws an unchanged element afresh from the table. It replaces CurrentElement, so the trimmed
// element must have been stored before this is called.
void RefreshElement(Drawing& d, int32_t index) {
    LoadElem(d, index);
    d.Host->EraseCurrentElement(d.CurrentElement);
    d.Host->DrawCurrentElement(d.CurrentElement);
}

void StoreAndDraw(Drawing& d, int32_t index) {
    SaveElem(d, index);
    d.Host->DrawCurrentElement(d.CurrentElement);
}

// The arc in CurrentElement gets the end on the intersection's side of the click moved to it.
void AdjustArcEnd(Drawing& d, double x, double y) {
    auto& v = d.CurrentElement.V;
    const PickSaveRecord& fs = d.Saved.FirstPickSave;
    double p = DirectionDeg(fs.FootX - v[1], fs.FootY - v[2]);
    double q = DirectionDeg(x - v[1], y - v[2]);
    // Angles below both arc angles are lifted a turn to compare with an arc that passes 360. For
    // an arc from 350 to 370, a click at 5 becomes 365; an intersection at 355 lies before it, so
    // the start moves to 355.
    if (p < v[5] && p < v[6]) p += 360;
    if (q < v[5] && q < v[6]) q += 360;
    // Takes back a lift that went the wrong way round. For an arc from 10 to 90 clicked at 50, an
    // intersection at 5 was lifted to 365; back at 5 it extends the start instead of the end.
    if (std::fabs(q - p) > 180) q -= 360;
    if (q < p) {
        v[5] = q;
    } else {
        v[6] = q;
    }
    if (d.ArcToggle) ExchangeValues(v[5], v[6]);
    NormaliseArcAngles(d);
}

bool TrimLineLine(Drawing& d) {
    IntersectRegisters& g = d.Intersect;
    LoadElem(d, d.FirstPick);
    LineNormalForm(d, g.LineP, g.LineQ, g.LineR);
    LoadElem(d, d.SecondPick);
    // The circle registers serve here as the second line's normal form; IntersectRegisteredLines
    // works on the two sets together.
    LineNormalForm(d, g.CircleX, g.CircleY, g.CircleR);
    IntersectRegisteredLines(d);
    // The error is tested before anything is erased or saved, so lines without a usable
    // intersection stay as they were.
    if (d.GeometryErrorCode != 0) {
        ReportGeometryError(d);
        return false;
    }
    const double ix = g.ResultX, iy = g.ResultY;
    LoadElem(d, d.FirstPick);
    d.Host->EraseCurrentElement(d.CurrentElement);
    ChooseKeptEnd(d, ix, iy);
    const PickSaveRecord& fs = d.Saved.FirstPickSave;
    auto& v = d.CurrentElement.V;
    // The line is stored from the intersection to the kept end, whichever end that was, so its
    // direction can turn round.
    v[1] = ix;
    v[2] = iy;
    v[3] = d.Pick.NearZ;
    v[4] = fs.NearX;
    v[5] = fs.NearY;
    if (d.CurrentElement.Type == TypeLine) v[6] = fs.NearZ;
    StoreAndDraw(d, d.FirstPick);
    RefreshElement(d, d.SecondPick);
    d.DrawingModified = -1;
    return true;
}

bool TrimArcArc(Drawing& d) {
    LoadElem(d, d.FirstPick);
    const double cx1 = d.CurrentElement.V[1], cy1 = d.CurrentElement.V[2], r1 = d.CurrentElement.V[4];
    LoadElem(d, d.SecondPick);
    const double cx2 = d.CurrentElement.V[1], cy2 = d.CurrentElement.V[2], r2 = d.CurrentElement.V[4];
    const double secondStart = d.CurrentElement.V[5], secondEnd = d.CurrentElement.V[6];
    IntersectRegisters& g = d.Intersect;
    g.LineP = cx1, g.LineQ = cy1, g.LineR = r1;
    g.CircleX = cx2, g.CircleY = cy2, g.CircleR = r2;

    double xs[2] = {0, 0}, ys[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        g.Side = k == 0 ? 1 : -1;
        double dist = fnlib::KFRAD(cx2 - cx1, cy2 - cy1);
        // Arcs about one centre have no separate intersections. Under CommandTrim the error is
        // held back for the moment, because equal radii mean the arcs can be joined below; other
        // commands report it at once.
        if (dist < d.GeometricEpsilon) {
            d.GeometryErrorCode = GeometryErrorConcentric;
            if (d.Command.CommandCode != CommandTrim) {
                ReportGeometryError(d);
                return false;
            }
            break;
        }
        IntersectCircles(d, cx1, cy1, r1, cx2, cy2, r2, dist, xs[k], ys[k]);
        if (d.GeometryErrorCode != 0) break;
    }
    if (d.GeometryErrorCode == GeometryErrorConcentric && SameAt(r1, r2, ComparePlaces)) {
        // Two arcs of one circle: the first takes over the second's span.
        LoadElem(d, d.FirstPick);
        d.Host->EraseCurrentElement(d.CurrentElement);
        auto& v = d.CurrentElement.V;
        // One end of the first arc moves. 0 to 90 joined with 60 to 150 gets the end 150; 60 to
        // 150 joined with 0 to 90 gets the start 0. Both give 0 to 150.
        if (secondEnd > v[6]) {
            v[6] = secondEnd;
        } else {
            v[5] = secondStart;
        }
        // The concentric code has done its work as a signal here and must not stay behind as an
        // error after a successful join.
        d.GeometryErrorCode = 0;
        StoreAndDraw(d, d.FirstPick);
        LoadElem(d, d.SecondPick);
        d.Host->EraseCurrentElement(d.CurrentElement);
        // The second arc's slot stays in the table under the deleted type. The count is lowered
        // only when the save succeeds, and under TypeArc, because the buffer no longer holds the
        // old type.
        d.CurrentElement.Type = DeletedArc;
        if (SaveElem(d, d.SecondPick)) UncountElement(d, TypeArc);
        d.DrawingModified = -1;
        return true;
    }
    if (d.GeometryErrorCode != 0) {
        ReportGeometryError(d);
        return false;
    }
    // Of the two intersections the one nearer to the last pick's hit point is taken; on a tie, the
    // first.
    const int k = fnlib::KFRAD(xs[0] - d.Pick.HitX, ys[0] - d.Pick.HitY) <=
                          fnlib::KFRAD(xs[1] - d.Pick.HitX, ys[1] - d.Pick.HitY)
                      ? 0
                      : 1;
    LoadElem(d, d.FirstPick);
    d.Host->EraseCurrentElement(d.CurrentElement);
    AdjustArcEnd(d, xs[k], ys[k]);
    StoreAndDraw(d, d.FirstPick);
    RefreshElement(d, d.SecondPick);
    d.DrawingModified = -1;
    return true;
}

// The first picked element is the one changed; lineFirst tells whether that is the line or the
// arc. Both sides of the intersection must succeed before either element is touched.
bool TrimLineArc(Drawing& d, bool lineFirst) {
    const int32_t line = lineFirst ? d.FirstPick : d.SecondPick;
    const int32_t arc = lineFirst ? d.SecondPick : d.FirstPick;
    IntersectRegisters& g = d.Intersect;
    LoadElem(d, arc);
    g.CircleX = d.CurrentElement.V[1];
    g.CircleY = d.CurrentElement.V[2];
    g.CircleR = d.CurrentElement.V[4];
    LoadElem(d, line);
    LineNormalForm(d, g.LineP, g.LineQ, g.LineR);
    double xs[2] = {0, 0}, ys[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        g.Side = k == 0 ? 1 : -1;
        IntersectLineCircle(d, xs[k], ys[k]);
        if (d.GeometryErrorCode != 0) {
            ReportGeometryError(d);
            return false;
        }
    }
    int k = 0;
    if (xs[0] != xs[1] || ys[0] != ys[1]) {
        k = fnlib::KFRAD(xs[0] - d.Pick.HitX, ys[0] - d.Pick.HitY) <=
                    fnlib::KFRAD(xs[1] - d.Pick.HitX, ys[1] - d.Pick.HitY)
                ? 0
                : 1;
    }
    if (lineFirst) {
        LoadElem(d, line);
        d.Host->EraseCurrentElement(d.CurrentElement);
        ChooseKeptEnd(d, xs[k], ys[k]);
        const PickSaveRecord& fs = d.Saved.FirstPickSave;
        auto& v = d.CurrentElement.V;
        v[1] = xs[k];
        v[2] = ys[k];
        v[4] = fs.NearX;
        v[5] = fs.NearY;
        StoreAndDraw(d, line);
        RefreshElement(d, arc);
    } else {
        LoadElem(d, arc);
        d.Host->EraseCurrentElement(d.CurrentElement);
        AdjustArcEnd(d, xs[k], ys[k]);
        StoreAndDraw(d, arc);
        RefreshElement(d, line);
    }
    d.DrawingModified = -1;
    return true;
}

// The order of the types matters, since the first element is the one trimmed. A pair not listed
// returns false with nothing changed, which also keeps TrimExtend from its second pass.
bool TrimOnce(Drawing& d) {
    const int16_t f = d.FirstType, s = d.SecondType;
    if (IsLineType(f) && IsLineType(s)) return TrimLineLine(d);
    if (f == TypeArc && s == TypeArc) return TrimArcArc(d);
    if (IsLineType(f) && s == TypeArc) return TrimLineArc(d, true);
    if (f == TypeArc && s == TypeLine) return TrimLineArc(d, false);
    return false;
}

}  // namespace

void TrimExtend(Drawing& d) {
    if (!TrimOnce(d)) return;
    if (d.AutoTrimRunning || d.DoubleTrim != -1) return;
    // DoubleTrim is 2 while the second pass runs and goes back to -1, its switched-on value,
    // afterwards.
    d.DoubleTrim = 2;
    ExchangeValues(d.FirstPick, d.SecondPick);
    ExchangeValues(d.FirstType, d.SecondType);
    PickRegisters& p = d.Pick;
    PickSaveRecord& fs = d.Saved.FirstPickSave;
    PickSaveRecord& ss = d.Saved.SecondPickSave;
    // The second pass trims the other element, so FirstPickSave has to describe it: its ends are
    // still in the Pick registers, its foot in SecondPickSave. Without this exchange ChooseKeptEnd
    // and AdjustArcEnd would judge by the wrong click.
    ExchangeValues(p.NearX, fs.NearX);
    ExchangeValues(p.NearY, fs.NearY);
    ExchangeValues(p.NearZ, fs.NearZ);
    ExchangeValues(p.FarX, fs.FarX);
    ExchangeValues(p.FarY, fs.FarY);
    ExchangeValues(p.FarZ, fs.FarZ);
    ExchangeValues(fs.FootX, ss.FootX);
    ExchangeValues(fs.FootY, ss.FootY);
    TrimOnce(d);
    d.DoubleTrim = -1;
}

void SetTrimPrompt(Drawing& d) {
    d.Command.PromptText =
        d.DoubleTrim != 0 ? Msg(ToldrawText::DoublePickFirstElementTrim) : Msg(ToldrawText::SinglePickElementTrim);
}

void BreakElement(Drawing& d, int32_t& index) {
    double bx = d.Pick.NearX, by = d.Pick.NearY, bz = d.Pick.NearZ;
    LoadElem(d, index);
    if (d.CurrentElement.Type < 0) {
        index = 0;
        return;
    }
    const int16_t savedLayer = d.CurrentLayer;
    // The adding calls below are given no layer or colour, so the element's own are made current.
    // Each exit from here on puts the old layer back.
    d.CurrentLayer = d.CurrentElement.Layer;
    d.CurrentColour = d.CurrentElement.Colour;
    d.Host->EraseCurrentElement(d.CurrentElement);
    ElementBuffer& e = d.CurrentElement;
    auto& v = e.V;
    const int16_t type = e.Type;

    // The element has already been erased from the screen, so a refusal draws it again before
    // reporting.
    auto refuse = [&] {
        d.Host->DrawCurrentElement(d.CurrentElement);
        d.CurrentLayer = savedLayer;
        index = 0;
        ZeroLengthError(d);
    };

    if (IsLineType(type)) {
        if ((SameAt(bx, v[1], ZeroLengthPlaces) && SameAt(by, v[2], ZeroLengthPlaces)) ||
            (SameAt(bx, v[4], ZeroLengthPlaces) && SameAt(by, v[5], ZeroLengthPlaces))) {
            refuse();
            return;
        }
        const double along = RoundAt(DirectionDeg(v[4] - bx, v[5] - by), AnglePlaces);
        const double line = RoundAt(DirectionDeg(v[4] - v[1], v[5] - v[2]), AnglePlaces);
        const double dx = v[4] - v[1], dy = v[5] - v[2];
        // t is the point's place along the line, 0 at the start and 1 at the end. For a line from
        // (0,0) to (10,0) and a point at (4,3), t is 40 / 100 = 0.4 and the foot is (4,0). A line
        // without length gets 0 and is refused.
        const double l2 = dx * dx + dy * dy;
        const double t = l2 > 0 ? ((bx - v[1]) * dx + (by - v[2]) * dy) / l2 : 0;
        // A point beyond either end would make one part longer than the line and the other
        // run back over it.
        if (!(t > 0 && t < 1)) {
            refuse();
            return;
        }
        if (along != line) {
            // Off the line: break at the foot of the perpendicular.
            bx = v[1] + t * dx;
            by = v[2] + t * dy;
            bz = 0;
        }
        // The old end is copied before V is overwritten; the new element runs from the break point
        // to it.
        const double fx = v[4], fy = v[5];
        const double fz = type == TypeThickLine ? v[3] : v[6];
        const double halfWidth = v[6];
        if (type == TypeThickLine) {
            v[4] = bx;
            v[5] = by;
        } else {
            const double sx = v[1], sy = v[2], endZ = v[6];
            v = {0, bx, by, endZ, sx, sy, bz};
        }
        SaveElem(d, index);
        if (type == TypeThickLine) {
            AddThickLine(d, bx, by, bz, fx, fy, halfWidth);
        } else {
            double z1 = bz;
            AddLine(d, bx, by, z1, fx, fy, fz);
        }
    } else if (type == TypeArc) {
        const double a0 = RoundAt(DirectionDeg(bx - v[1], by - v[2]), AnglePlaces);
        const double s = RoundAt(v[5], AnglePlaces), en = RoundAt(v[6], AnglePlaces);
        // Refuses the centre, which has no direction, and both arc ends. The lifted comparison
        // catches ends beyond 360: on an arc from 300 to 400 a point at 40 degrees is the end.
        if ((SameAt(bx, v[1], AnglePlaces) && SameAt(by, v[2], AnglePlaces)) || a0 == s || a0 == en ||
            RoundAt(a0 + 360, AnglePlaces) == s || RoundAt(a0 + 360, AnglePlaces) == en) {
            refuse();
            return;
        }
        double a = DirectionDeg(bx - v[1], by - v[2]);
        // On an arc from 300 to 400 a point at 20 becomes 380 and splits it into 300 to 380 and
        // 380 to 400. A point at 200 becomes 560, past the end, and is refused below.
        if (a < v[5]) a += 360;
        const double cx = v[1], cy = v[2], z = v[3], r = v[4], oldEnd = v[6];
        if (d.Command.CommandCode == CommandBreakAtPoint && RoundAt(v[5], AnglePlaces) == 0 &&
            RoundAt(oldEnd, AnglePlaces) == 360) {
            // A circle as drawn starts at 0 degrees, a point the user never chose: its first
            // break at a point opens it there (a whole turn from there), so that a second
            // break leaves two pieces and not a third one cut at the zero angle. A break at
            // the middle still halves it.
            v[5] = a;
            v[6] = a + 360;
            NormaliseArcAngles(d);
            SaveElem(d, index);
        } else if (RoundAt(a, AnglePlaces) > RoundAt(oldEnd, AnglePlaces)) {
            // A point off the arc would give two arcs that overlap.
            refuse();
            return;
        } else {
            v[6] = a;
            SaveElem(d, index);
            AddArc(d, cx, cy, z, r, a, oldEnd);
        }
        // The mark goes on the circle in the direction of the break, since the given point may lie
        // off it.
        bx = cx + std::fabs(r) * std::cos(Radians(a));
        by = cy + std::fabs(r) * std::sin(Radians(a));
    } else {
        d.Host->DrawCurrentElement(d.CurrentElement);
        d.CurrentLayer = savedLayer;
        index = 0;
        return;
    }
    d.CurrentLayer = savedLayer;
    LoadElem(d, index);
    d.Host->DrawCurrentElement(d.CurrentElement);
    index = 0;
    d.Host->MarkPoint(bx, by, bz, ColourHighlight);
}

}  // namespace draw
