/*
 * Moves, rotates, scales, copies and mirrors the grouped elements of a drawing. TransformElements
 * and MirrorElements first try the whole operation on buffer copies, through TransformFits and
 * MirrorFits, and refuse it before anything is changed. They then walk the slots: each taken
 * element is loaded into d.CurrentElement, altered there and saved. That one buffer is shared by
 * loading, saving, drawing and counting, so the order of these calls matters. Scaling along x or y
 * alone first replaces arcs with chords, since a stretched arc is no longer an arc.
 */
#include "draw/geometry/transform.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/rounding.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/fnlib.h"

#include <cmath>
#include <cstdlib>

namespace draw {

namespace {

double Radians(double degrees) { return degrees * Pi / 180; }

// CountElement leaves thick lines out; a copy of one is a line like any other for the
// counters, or deleting it later would take the line count below what the table holds.
void CountCopy(Drawing& d) {
    // Both counts go by the type in d.CurrentElement, so the copied element must still be in the
    // buffer.
    CountElement(d);
    if (d.CurrentElement.Type == TypeThickLine) {
        d.Counters.Lines += 1;
        d.Counters.WeightedTotal += 2;
    }
}

bool SecondStyle(const ElementBuffer& e) { return e.Colour >= SecondDimensionStyle; }
bool IsDimension(int16_t type) { return type == TypeLinearDimension || type == TypeAngularDimension; }
// Meaningful only for a linear dimension of the first style. With the marker in V6, V3 and V4 are
// angles in degrees and V5 is a length; without it V3 to V6 are two more points.
bool HasMarker(const ElementBuffer& e) { return e.V[6] == AngularDimensionMarker; }

int16_t ShownGroupColour(const ElementBuffer& e) {
    // A dimension's style is coded as an offset in its colour, so the highlight colour has to
    // carry the same offset.
    return static_cast<int16_t>(IsDimension(e.Type) && SecondStyle(e) ? GroupColour + SecondDimensionStyle : GroupColour);
}

// Totals up to the current repetition, applied to the untransformed element, not steps applied to
// the last result. The scale grows by addition: a factor of 2 gives 2, 3 and 4 over three
// repetitions, not 2, 4 and 8.
struct Accumulated {
    double f = 1;
    double sx = 0, sy = 0, sz = 0;
    double angle = 0;  // degrees
};

class Transformer {
public:
    // Keeps references to both arguments, so they must outlive it; a later change to the totals
    // would show through.
    Transformer(const Drawing& d, const Accumulated& a) : d_(d), a_(a) {}

    void Rotate(double& x, double& y) const {
        // With no angle the point is left exactly as it is, instead of picking up rounding from
        // sine and cosine. Scaling along one axis switches rotation off.
        if (!rotating()) return;
        const double cx = d_.RotationCentreX, cy = d_.RotationCentreY;
        const double r = fnlib::KFRAD(x - cx, y - cy);
        const double t = fnlib::KFANG(x - cx, y - cy) + Radians(a_.angle);
        x = cx + r * std::cos(t);
        y = cy + r * std::sin(t);
    }
    // Scaling applies to the axes ScaleAxis selects; the shift to every axis.
    void X(double& v) const { v = (scales(1) ? a_.f * v : v) + a_.sx; }
    void Y(double& v) const { v = (scales(2) ? a_.f * v : v) + a_.sy; }
    void Z(double& v) const { v = (scales(3) ? a_.f * v : v) + a_.sz; }
    // The scale is taken about the origin. Any other centre must already be contained in the
    // shift.
    void Point(double& x, double& y) const {
        X(x);
        Y(y);
    }
    bool AllAxes() const { return d_.Transform.ScaleAxis == 0; }
    double f() const { return a_.f; }
    double angle() const { return AllAxes() ? a_.angle : 0; }

    // Rotation comes first, because the rotation centre is given in coordinates before scaling and
    // shifting. Types without a case pass through unchanged.
    void Apply(ElementBuffer& e) const {
        auto& v = e.V;
        switch (e.Type) {
        case TypePoint:
            Rotate(v[1], v[2]);
            X(v[1]), Y(v[2]), Z(v[3]);
            break;
        case TypeLine:
        case TypeThickLine:
        case TypeHatchLine:
            Rotate(v[1], v[2]);
            Rotate(v[4], v[5]);
            X(v[1]), Y(v[2]), Z(v[3]), X(v[4]), Y(v[5]), Z(v[6]);
            break;
        case TypeArc:
            Rotate(v[1], v[2]);
            X(v[1]), Y(v[2]), Z(v[3]);
            // A radius cannot be scaled along one axis, so it stays. For x and y the arcs have
            // been turned into chords beforehand; for z only the height changes.
            if (AllAxes()) {
                v[4] *= a_.f;
                v[5] += a_.angle;
                v[6] += a_.angle;
                // Adding the angle can carry the pair past a full turn, as 300 to 350 turned by 90
                // becomes 390 to 440, so both ends are normalised together.
                NormaliseArcAngles(v[5], v[6]);
            }
            break;
        case TypeLinearDimension:
            Rotate(v[1], v[2]);
            if (SecondStyle(e)) {
                SecondStyleDimension(v, false);
            } else if (HasMarker(e)) {
                v[3] += angle();
                v[4] += angle();
                NormaliseArcAngles(v[3], v[4]);
                // When only one axis is scaled the dimension stays in place, shift included.
                if (AllAxes()) {
                    Point(v[1], v[2]);
                    v[5] *= a_.f;
                }
            } else {
                Rotate(v[3], v[4]);
                if (AllAxes()) {
                    Point(v[1], v[2]);
                    Point(v[3], v[4]);
                    Point(v[5], v[6]);
                }
            }
            break;
        case TypeAngularDimension:
            Rotate(v[1], v[2]);
            if (SecondStyle(e)) {
                SecondStyleDimension(v, true);
            } else if (AllAxes()) {
                Point(v[1], v[2]);
                v[3] += a_.angle;
                v[4] += a_.angle;
                v[5] *= a_.f;
            }
            break;
        case TypeText:
            Rotate(v[1], v[2]);
            if (AllAxes()) Point(v[1], v[2]);
            break;
        default: break;
        }
    }

private:
    // A radius or line-length dimension: its point (V1, V2) is already rotated; the text
    // position (V5, V6) follows, V4 is a length and, for a line length, V3 its direction.
    void SecondStyleDimension(std::array<double, 7>& v, bool turnsDirection) const {
        Rotate(v[5], v[6]);
        if (!AllAxes()) return;
        Point(v[1], v[2]);
        Point(v[5], v[6]);
        v[4] *= a_.f;
        // This direction is in radians, whereas arc angles and the angles of first-style
        // dimensions are in degrees.
        if (turnsDirection) v[3] += Radians(a_.angle);
    }
    bool rotating() const { return a_.angle != 0 && d_.Transform.ScaleAxis == 0; }
    bool scales(int16_t axis) const { return d_.Transform.ScaleAxis == 0 || d_.Transform.ScaleAxis == axis; }
    const Drawing& d_;
    const Accumulated& a_;
};

// Tells beforehand whether the values could be stored: all six finite and within the limit, and no
// line without length.
bool Storable(const ElementBuffer& e) {
    for (size_t i = 1; i <= 6; ++i) {
        // NaN needs its own test, because comparing it with the limit is false and would let it
        // through.
        if (!std::isfinite(e.V[i]) || std::fabs(e.V[i]) > ValueLimit) return false;
    }
    const auto& v = e.V;
    auto none = [](double a, double b) { return RoundAt(a - b, ZeroLengthPlaces) == 0; };
    if (e.Type == TypeLine && none(v[1], v[4]) && none(v[2], v[5]) && none(v[3], v[6])) return false;
    // A thick line is judged by x and y alone; its V6 is a width and not a height.
    if (e.Type == TypeThickLine && none(v[1], v[4]) && none(v[2], v[5])) return false;
    return true;
}

}  // namespace

// Deleted elements have negative types. The sign of the group matters only for hatch lines, which
// are taken with a negative number and left alone with a positive one.
bool TakenByTransform(int16_t type, int16_t group) {
    if (type < 0) return false;
    if (type == TypeHatchLine && group > 0) return false;
    return group != 0;
}

// Goes through every repetition without changing elements or parameters, though d.CurrentElement
// is overwritten. Reading the original slots for each repetition is right because the totals
// always apply to the untransformed element.
bool TransformFits(Drawing& d, int16_t mode) {
    const TransformParameters& t = d.Transform;
    const int32_t first = mode == 0 ? FirstDrawingSlot : t.TransformFirst;
    const int32_t last = mode == 0 ? d.LastElementIndex : t.TransformLast;
    double shiftX = t.ShiftX, shiftY = t.ShiftY;
    if (mode == 0 && t.ScaleFactor != 1) {
        if (t.ScaleAxis == 0 || t.ScaleAxis == 1) shiftX += (1 - t.ScaleFactor) * d.RotationCentreX;
        if (t.ScaleAxis == 0 || t.ScaleAxis == 2) shiftY += (1 - t.ScaleFactor) * d.RotationCentreY;
    }
    const bool toLines = mode == 0 && (t.ScaleAxis == 1 || t.ScaleAxis == 2);
    Accumulated acc;
    // Zero or a negative number still means one pass.
    const int32_t repetitions = std::max<int32_t>(t.Repetitions, 1);
    for (int32_t k = 1; k <= repetitions; ++k) {
        acc.f += t.ScaleFactor - 1;
        acc.sx += shiftX;
        acc.sy += shiftY;
        acc.sz += t.ShiftZ;
        acc.angle += t.RotationAngle;
        const Transformer apply(d, acc);
        for (int32_t j = first; j <= last && d.Elements.Holds(j); ++j) {
            const ElementRecord& r = d.Elements[j];
            if (!TakenByTransform(r.Type(), r.Group)) continue;
            LoadElem(d, j);
            ElementBuffer e = d.CurrentElement;
            if (toLines && e.Type == TypeArc) {
                // Scaled along one axis an arc becomes chords; the corners of its box stand for them.
                const double cx = e.V[1], cy = e.V[2], z = e.V[3], radius = std::fabs(e.V[4]);
                e.Type = TypeLine;
                e.V = {0, cx - radius, cy - radius, z, cx + radius, cy + radius, z};
            }
            // Tested before and after, so that only damage done by the transform counts. A scale
            // factor of 0, for example, shrinks a good line to a point and the whole run is
            // refused.
            const bool storable = Storable(e);
            apply.Apply(e);
            // A line of no length from an old file is the store's to skip, as it always was.
            if (storable && !Storable(e)) return false;
        }
    }
    return true;
}

void RefuseBeyondLimit(Drawing& d) {
    d.Host->ErrorBeep();
    ShowBox(d, Msg(ToldrawText::NumberOutsideRange) + BeyondLimitText, Msg(ToldrawText::GeometryError),
            platform::MsgIcon::Exclamation);
}

bool TransformElements(Drawing& d, int16_t mode) {
    TransformParameters& t = d.Transform;
    if (!TransformFits(d, mode)) {
        RefuseBeyondLimit(d);
        return false;
    }
    // Cleared first, or an earlier abort would end this run after its first repetition.
    d.Command.AbortFlag = 0;
    d.Host->SetHourglass(true);
    if (mode == 0) {
        // Set before ArcsToLines, which takes its range from these two fields.
        t.TransformFirst = FirstDrawingSlot;
        t.TransformLast = d.LastElementIndex;
    }
    const double savedShiftX = t.ShiftX, savedShiftY = t.ShiftY;
    bool foldedScale = false;
    if (mode == 0) {
        if (t.ScaleAxis == 1 || t.ScaleAxis == 2) {
            ArcsToLines(d);
            if (d.TransformCancelled) {
                d.Host->SetHourglass(false);
                return false;
            }
        }
        if (t.ScaleFactor != 1) {
            foldedScale = true;
            // Folds the scale centre into the shift. With factor 2 and centre 10 each repetition
            // adds -10; at the third the factor is 4 and the shift -30, so the centre stays put: 4
            // * 10 - 30 = 10.
            if (t.ScaleAxis == 0 || t.ScaleAxis == 1) t.ShiftX += (1 - t.ScaleFactor) * d.RotationCentreX;
            if (t.ScaleAxis == 0 || t.ScaleAxis == 2) t.ShiftY += (1 - t.ScaleFactor) * d.RotationCentreY;
        }
    }
    const int16_t savedCopyMode = d.CopyMode;
    if (d.Command.CommandCode == CommandMoveOnly) d.CopyMode = 0;
    // Several repetitions always copy. After a plain move the next total would be applied to an
    // element already moved: a shift of 10 would give 10, then 30 instead of 20.
    const bool copy = d.CopyMode != 0 || t.Repetitions > 1;

    Accumulated acc;
    int16_t highestGroup = 0;
    const int32_t repetitions = std::max<int32_t>(t.Repetitions, 1);
    for (int32_t k = 1; k <= repetitions; ++k) {
        acc.f += t.ScaleFactor - 1;
        acc.sx += t.ShiftX;
        acc.sy += t.ShiftY;
        acc.sz += t.ShiftZ;
        acc.angle += t.RotationAngle;
        const Transformer apply(d, acc);
        const int32_t first = mode == 0 ? FirstDrawingSlot : t.TransformFirst;
        // Fixed for the length of the pass, so copies appended during it are not taken up before
        // the next one.
        const int32_t last = mode == 0 ? d.LastElementIndex : t.TransformLast;
        for (int32_t j = first; j <= last && d.Elements.Holds(j); ++j) {
            const ElementRecord& r = d.Elements[j];
            if (!TakenByTransform(r.Type(), r.Group)) continue;
            LoadElem(d, j);
            // The sign is dropped and a negative number stored later, which turns a chain into a
            // plain group.
            const int16_t group = static_cast<int16_t>(std::abs(d.CurrentElement.Group));
            highestGroup = std::max(highestGroup, group);
            int16_t newGroup = static_cast<int16_t>(-group);
            if (copy) {
                newGroup = 0;
                // The untransformed copy carries the group on, out of its chain.
                d.CurrentElement.Group = static_cast<int16_t>(-group);
                NextElementSlot(d);
                t.TransformLast += 1;
                SaveElem(d, d.LastElementIndex);
                d.Host->DrawElementInColour(d.CurrentElement, ShownGroupColour(d.CurrentElement));
            } else {
                // Erased while the buffer still holds the old position; after Apply the old
                // picture could no longer be matched.
                d.Host->EraseCurrentElement(d.CurrentElement);
                const int16_t type = d.CurrentElement.Type;
                if (type == TypeText || IsDimension(type)) d.Host->RepaintCanvas(0);
            }
            // Loaded again so that Apply starts from the values in slot j and not from the buffer
            // prepared for the copy.
            LoadElem(d, j);
            apply.Apply(d.CurrentElement);
            d.CurrentElement.Group = newGroup;
            // The new slot already holds an untransformed copy. Normally the moved element
            // replaces slot j and that copy carries the group on. With LeaveOriginal the moved
            // element overwrites the new slot instead, and slot j keeps the group and is taken
            // again by the next repetition.
            const int32_t target = copy && t.LeaveOriginal ? t.TransformLast : j;
            if (copy && t.LeaveOriginal) {
                // The source keeps its slot unchanged; its copy in the new slot is the one
                // left with the group for the next repetition.
                d.Elements[j].Group = static_cast<int16_t>(-group);
            }
            if (!SaveElem(d, target)) {
                // Refused (a value beyond the limit): the element stays as it was, on screen too.
                LoadElem(d, j);
                d.Host->DrawElementInColour(d.CurrentElement, ShownGroupColour(d.CurrentElement));
                continue;
            }
            if (copy) {
                d.Host->DrawCurrentElement(d.CurrentElement);
                CountCopy(d);
            } else {
                d.Host->DrawElementInColour(d.CurrentElement, ShownGroupColour(d.CurrentElement));
            }
        }
        if ((last + 1) % TransformYieldEvery == 0) d.Host->YieldEvents();
        // An abort takes effect between repetitions, so those already made stay complete.
        if (d.Command.AbortFlag == -1) break;
    }
    t.ScaleAxis = 0;
    if (foldedScale) {
        t.ShiftX = savedShiftX;
        t.ShiftY = savedShiftY;
    }
    d.CopyMode = savedCopyMode;
    // Still 0 when nothing was taken, and then no chain is ended or dropped.
    if (highestGroup > 0) {
        d.Host->EndChain();
        d.Host->DropChainFiles(highestGroup);
    }
    d.DrawingModified = -1;
    d.Host->SetNotXorPen();
    d.Host->SetHourglass(false);
    d.Host->UpdateGeometryMenus();
    return true;
}

void ArcsToLines(Drawing& d) {
    TransformParameters& t = d.Transform;
    // Cleared first, since TransformElements reads it right after the call and an old cancel would
    // stop it.
    d.TransformCancelled = 0;
    // The range is read once. Chords are appended behind it while the loop runs and are not
    // visited.
    const int32_t first = t.TransformFirst, last = t.TransformLast;
    bool asked = false;
    for (int32_t i = first; i <= last && d.Elements.Holds(i); ++i) {
        const ElementRecord& r = d.Elements[i];
        if (r.Type() != TypeArc || !TakenByTransform(r.Type(), r.Group)) continue;
        // The question comes at the first arc that would be converted, so a drawing without one is
        // not asked, and Cancel finds everything unchanged.
        if (!asked) {
            asked = true;
            d.Host->ErrorBeep();
            if (ShowBox(d, Msg(ToldrawText::ARCSConvertedLines), Msg(ToldrawText::ModifyGeometry),
                        platform::MsgIcon::Question, platform::MsgButtons::OkCancel) == platform::MsgAnswer::Cancel) {
                t.ScaleAxis = 0;
                d.TransformCancelled = -1;
                return;
            }
        }
        LoadElem(d, i);
        double step = 0;
        // Arcs below the chordal deviation become one chord; the rest are converted as well.
        ArcToLines(d, step, i);
        if (d.Command.AbortFlag == -1) return;
    }
}

// Expects the arc of slot index to be loaded in d.CurrentElement. The slot stays in the table as a
// deleted arc, and the chords go into new slots with the arc's group.
void ArcToLines(Drawing& d, double& stepAngle, int32_t index) {
    ElementBuffer& e = d.CurrentElement;
    d.Host->EraseCurrentElement(e);
    const int16_t group = e.Group;
    // Copied out, because the same buffer is refilled for every chord below.
    const double cx = e.V[1], cy = e.V[2], z = e.V[3], r = std::fabs(e.V[4]);
    const double start = Radians(e.V[5]), end = Radians(e.V[6]);
    e.Type = DeletedArc;
    e.Group = 0;
    // If the deletion cannot be stored, the arc stays and no chords are added that would double
    // it.
    if (!SaveElem(d, index)) return;
    UncountElement(d, TypeArc);
    d.Host->EnableMenu("mnuCUnDelete", true);
    e.Type = TypeLine;
    e.Group = group;
    e.Extra = 0.0;

    const double cd = d.Transform.ChordalDeviation;
    stepAngle = 0;
    double n = 1;
    // A radius below the deviation, or a deviation of zero or less, leaves n at 1 and gives a
    // single chord.
    if (r >= cd && cd > 0) {
        // For radius 10 and deviation 0.01 half a chord is sqrt(100 - 99.8001) = 0.447, and the
        // step is the angle of (9.99, 0.894), about 0.0893 radians. A quarter turn of 1.5708 then
        // gives round(17.6 + 1) = 19 chords.
        stepAngle = fnlib::KFANG(r - cd, 2 * std::sqrt(r * r - (r - cd) * (r - cd)));
        if (stepAngle > 0) n = std::round(std::fabs(end - start) / stepAngle + 1);
    }
    const int32_t count = static_cast<int32_t>(std::max(1.0, n));
    const double delta = (end - start) / count;
    double px = cx + r * std::cos(start), py = cy + r * std::sin(start);
    for (int32_t k = 1; k <= count; ++k) {
        // Worked out from the start each time, so rounding does not add up and the last chord ends
        // on the arc's own end.
        const double a = start + k * delta;
        const double qx = cx + r * std::cos(a), qy = cy + r * std::sin(a);
        e.Type = TypeLine;
        e.V = {0, px, py, z, qx, qy, z};
        NextElementSlot(d);
        // Only a chord that was stored is counted and extends the transform range.
        if (SaveElem(d, d.LastElementIndex)) {
            d.Counters.Lines += 1;
            d.Counters.WeightedTotal += 2;
            d.Transform.TransformLast = d.LastElementIndex;
        }
        // The next chord starts from the very same numbers, which leaves no gap between
        // neighbours.
        px = qx;
        py = qy;
        if (k % TransformYieldEvery == 0) {
            d.Host->YieldEvents();
            if (d.Command.AbortFlag == -1) return;
        }
    }
}

namespace {

// Also used for y, with the centre's y: 3 mirrored about 10 gives 17.
double MirrorX(double x, double cx) { return 2 * cx - x; }

// Mirrors the buffer about x = cx (byX) or y = cy.
void MirrorOnce(ElementBuffer& e, bool byX, double cx, double cy) {
    auto& v = e.V;
    auto point = [&](int ix, int iy) {
        if (byX) {
            v[ix] = MirrorX(v[ix], cx);
        } else {
            v[iy] = MirrorX(v[iy], cy);
        }
    };
    // In degrees: 30 becomes 150 about a vertical line and 330 about a horizontal one.
    auto angle = [&](double a) { return byX ? 180 - a : 360 - a; };
    switch (e.Type) {
    case TypePoint: point(1, 2); break;
    case TypeLine:
    case TypeThickLine:
    case TypeText:
    case TypeHatchLine:
        point(1, 2);
        point(4, 5);
        break;
    case TypeArc:
        point(1, 2);
        v[5] = angle(v[5]);
        v[6] = angle(v[6]);
        // Mirroring reverses the direction of travel, so the ends change places: 0 to 90 about a
        // vertical line gives 180 and 90, stored as 90 to 180.
        ExchangeValues(v[5], v[6]);
        break;
    case TypeAngularDimension:
        point(1, 2);
        if (SecondStyle(e)) {
            point(5, 6);
            // The same reflection as in angle, but this direction is held in radians.
            v[3] = byX ? Pi - v[3] : 2 * Pi - v[3];
        } else {
            v[3] = angle(v[3]);
            v[4] = angle(v[4]);
            v[5] = -v[5];
        }
        break;
    case TypeLinearDimension:
        point(1, 2);
        if (SecondStyle(e)) {
            point(5, 6);
        } else if (!HasMarker(e)) {
            // Skipped with the marker, when V3 and V4 are angles; MirrorElements turns those
            // itself before it calls this function.
            point(3, 4);
            point(5, 6);
        }
        break;
    default: break;
    }
}

}  // namespace

// Tries both reflections on a copy of each taken element and looks only at the final result. As in
// TransformFits, d.CurrentElement is overwritten.
bool MirrorFits(Drawing& d, int16_t aboutX, int16_t aboutY) {
    for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
        const ElementRecord& r = d.Elements[i];
        if (!TakenByTransform(r.Type(), r.Group)) continue;
        LoadElem(d, i);
        ElementBuffer e = d.CurrentElement;
        const bool storable = Storable(e);
        if (aboutX) MirrorOnce(e, true, d.RotationCentreX, d.RotationCentreY);
        if (aboutY) MirrorOnce(e, false, d.RotationCentreX, d.RotationCentreY);
        if (storable && !Storable(e)) return false;
    }
    return true;
}

bool MirrorElements(Drawing& d, int16_t aboutX, int16_t aboutY) {
    if (!MirrorFits(d, aboutX, aboutY)) {
        RefuseBeyondLimit(d);
        return false;
    }
    d.Host->SetHourglass(true);
    const double cx = d.RotationCentreX, cy = d.RotationCentreY;
    const bool copy = d.CopyMode != 0;
    int16_t highestGroup = 0;
    // When copying, dest runs ahead of d.LastElementIndex, which is raised only after the loop;
    // last keeps the new copies from being mirrored in turn.
    int32_t dest = d.LastElementIndex;
    const int32_t last = d.LastElementIndex;
    for (int32_t i = FirstDrawingSlot; i <= last; ++i) {
        const ElementRecord& r = d.Elements[i];
        if (!TakenByTransform(r.Type(), r.Group)) continue;
        LoadElem(d, i);
        ElementBuffer& e = d.CurrentElement;
        const int16_t group = static_cast<int16_t>(std::abs(e.Group));
        highestGroup = std::max(highestGroup, group);
        d.DrawingModified = -1;
        if (copy) {
            d.Host->DrawCurrentElement(e);
            // The source leaves the group, and its reflection takes the group over further down.
            e.Group = 0;
            SaveElem(d, i);
            // Counted before the reflection is stored, and taken back below if the save is
            // refused.
            CountCopy(d);
        } else {
            d.Host->EraseCurrentElement(e);
        }
        const bool marker = e.Type == TypeLinearDimension && !SecondStyle(e) && HasMarker(e);
        if (marker) {
            // Angles of an angle-measuring linear dimension: y first, then x.
            if (aboutY) e.V[3] = 360 - e.V[3], e.V[4] = 360 - e.V[4];
            if (aboutX) e.V[3] = 180 - e.V[3], e.V[4] = 180 - e.V[4];
            // One reflection reverses the order of the ends and a second restores it. Mirrored
            // both ways, 30 to 80 becomes 330 and 280, then -150 and -100, which is already in
            // order.
            if (!(aboutX && aboutY)) ExchangeValues(e.V[3], e.V[4]);
        }
        if (aboutX) MirrorOnce(e, true, cx, cy);
        if (aboutY) MirrorOnce(e, false, cx, cy);
        // Reflection can give negative angles: 200 to 300 about a vertical line becomes -120 to
        // -20.
        if (e.Type == TypeArc) NormaliseArcAngles(d);
        dest = copy ? dest + 1 : i;
        e.Group = static_cast<int16_t>(-group);
        if (SaveElem(d, dest)) {
            d.Host->HighlightElement(e);
        } else if (copy) {
            // The slot is given back, so the next reflection fills it and the table gets no gap.
            dest -= 1;
            UncountElement(d, e.Type);
        }
    }
    if (copy) d.LastElementIndex = dest;
    if (highestGroup > 0) d.Host->DropChainFiles(highestGroup);
    d.Host->SetNotXorPen();
    d.Host->SetHourglass(false);
    d.Host->UpdateGeometryMenus();
    return true;
}

}  // namespace draw
