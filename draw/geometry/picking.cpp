/*
 * Finds what lies under the mouse and describes it in Drawing::Pick. PickElement screens the
 * stored records, loads each survivor into CurrentElement, tests it as an arc, a line or a text
 * box, and keeps the hit nearest the mouse. PickPoint looks for point elements first, then the
 * origin, then the ends of lines and arcs. Both work through CurrentElement, and the line test
 * also through the Intersect registers, so earlier contents of these are lost. The remaining
 * routines save a finished pick for a command or release its marked elements.
 */
#include "draw/geometry/picking.h"

#include "draw/geometry/dimensions.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/intersections.h"
#include "platform/fnlib.h"

#include <cmath>

namespace draw {

namespace {

bool Rotated(const Drawing& d) { return d.ViewAngle1 != 0 || d.ViewAngle2 != 0; }

double Degrees(double radians) { return radians * 180 / Pi; }
double Radians(double degrees) { return degrees * Pi / 180; }

bool Among(int32_t code, std::initializer_list<int32_t> codes) {
    for (int32_t c : codes) {
        if (c == code) return true;
    }
    return false;
}

// A range test, so it relies on the four chain commands holding the adjoining codes 5410 to 5413.
bool IsChainCommand(int32_t code) { return code >= CommandUndoChain && code <= CommandReverseChain; }

// The screening of steps 3.1 to 3.5 on the stored record, before anything is loaded.
bool Screened(const Drawing& d, int32_t slot, const ElementRecord& r) {
    const int16_t type = r.Type();
    // Points are left to PickPoint.
    if (type <= TypePoint) return false;
    if (r.Colour == ColourPlate) return false;
    const int32_t code = d.Command.CommandCode;
    // A corner needs two different elements, so one already picked cannot be picked again.
    if (code == CommandCorner && (slot == d.FirstPick || slot == d.SecondPick)) return false;
    int16_t group = r.Group;
    // A hatch line with a positive group counts as ungrouped from here on: chain commands pass
    // over it, and the chain list does not exclude it for its group.
    if (type == TypeHatchLine && group > 0) group = 0;
    if (IsChainCommand(code) && group == 0) return false;
    const int16_t layer = r.Layer();
    // A layer number at or above LayerCount has no entry in Layers, so it is not looked up and the
    // element stays pickable.
    if (layer < LayerCount && !d.Layers[layer].Visible) return false;
    if (d.ChainListMode && !d.GroupToChainRunning && group != 0) return false;
    // These commands take a whole group or a hatch by any member, so the limits by element type
    // below do not apply to them.
    if (!Among(code, {CommandUndoChain, CommandDeleteChain, CommandGroupColourPick, CommandGroupPick5512,
                      CommandGroupLayerPick, CommandHatchToLinesPick})) {
        if (d.ChainPicking && type > TypeThickArc) return false;
        if ((type == TypeLinearDimension || type == TypeAngularDimension || type == TypeHatchLine) &&
            code != CommandDeleteByPick)
            return false;
        if (type == TypeText && code == CommandChainPicking) return false;
    }
    return true;
}

// PickElement applies the same rule to the stored record as arcLike. The two must agree, or an
// element would be sent to a test that its pass or its early rejection was not meant for.
bool TestedAsArc(const ElementBuffer& e) {
    return e.Type == TypeArc || (e.Type == TypeAngularDimension && e.Colour < SecondDimensionStyle);
}

// The buffer as the pick tests see it: dimensions as their line or arc, thick and hatch lines
// with V6 = V3.
void PrepareForTest(Drawing& d) {
    // Must run after every LoadElem whose values are tested or copied to the registers, since
    // loading brings back the stored form. Thick and hatch lines have one height, which the copy
    // into V6 gives to both ends.
    ElementBuffer& e = d.CurrentElement;
    if (e.Type == TypeLinearDimension || e.Type == TypeAngularDimension) DimensionAsLine(d);
    if (e.Type == TypeThickLine || e.Type == TypeHatchLine) e.V[6] = e.V[3];
}

// regs may be partly filled on a miss, so it counts only when hit is set.
struct Candidate {
    PickRegisters regs;
    bool hit = false;
};

// Arc test on the prepared buffer; second pass raises the mouse angle by 360.
Candidate ArcTest(Drawing& d, int32_t slot, double radius, bool secondPass) {
    Candidate c;
    const ElementBuffer& e = d.CurrentElement;
    const double r = std::fabs(e.V[4]);
    const double dist = fnlib::KFRAD(d.MouseX - e.V[1], d.MouseY - e.V[2]);
    // The mouse must lie in the ring around the arc's radius: with r = 10 and radius 1, at a
    // distance of 9 to 11 from the centre.
    if (!(r - radius <= dist && dist <= r + radius)) return c;
    // The pick radius as an angle seen from the centre, so a click just past an arc's end still
    // counts. A pick radius of 1 on an arc of radius 1 gives 45 degrees; a zero radius accepts any
    // direction.
    const double tolerance = r != 0 ? Degrees(std::atan(d.PickRadius / r)) : 180;
    double mouse = Degrees(fnlib::KFANG(d.MouseX - e.V[1], d.MouseY - e.V[2]));
    // An arc from 350 to 370 degrees misses a mouse angle of 5 in the first pass; as 365 it fits
    // in the second.
    if (secondPass && RoundAt(e.V[6], AnglePlaces) > 360) mouse += 360;
    if (!(e.V[5] - tolerance <= mouse && mouse <= e.V[6] + tolerance)) return c;
    // In a rotated view the buffer holds projected values. Reloading makes the registers describe
    // the real arc, while mouse keeps the angle found in the view.
    LoadElem(d, slot);
    PrepareForTest(d);
    const auto& v = d.CurrentElement.V;
    PickRegisters& p = c.regs;
    const double ar = std::fabs(v[4]);
    p.ArcRadius = ar;
    p.ArcStart = v[5];
    p.ArcEnd = v[6];
    p.NearX = v[1] + ar * std::cos(Radians(v[5]));
    p.NearY = v[2] + ar * std::sin(Radians(v[5]));
    p.FarX = v[1] + ar * std::cos(Radians(v[6]));
    p.FarY = v[2] + ar * std::sin(Radians(v[6]));
    p.NearZ = p.FarZ = v[3];
    p.HitX = v[1] + ar * std::cos(Radians(mouse));
    p.HitY = v[2] + ar * std::sin(Radians(mouse));
    // Near must be the end closer to the mouse by angle. On an arc from 0 to 90 with the mouse at
    // 80 the ends change places, ArcStart becomes 90, and the negative ArcRadius records the
    // exchange.
    if (mouse - v[5] > v[6] - mouse) {
        ExchangeValues(p.NearX, p.FarX);
        ExchangeValues(p.NearY, p.FarY);
        ExchangeValues(p.ArcStart, p.ArcEnd);
        p.ArcRadius = -p.ArcRadius;
    }
    c.hit = true;
    return c;
}

// Text is hit anywhere inside its measured box. Any other element is cut with the pick circle
// around the mouse, and one of the two crossings must fall between its ends.
Candidate LineTest(Drawing& d, int32_t slot, double radius) {
    Candidate c;
    ElementBuffer& e = d.CurrentElement;
    PickRegisters& p = c.regs;
    if (e.Type == TypeText) {
        MeasureTextBox(d);
        if (e.V[1] <= d.MouseX && d.MouseX <= e.V[4] && e.V[2] <= d.MouseY && d.MouseY <= e.V[5]) {
            p.NearX = e.V[1];
            p.NearY = e.V[2];
            p.FarX = e.V[4];
            p.FarY = e.V[5];
            // Hit is the mouse position itself, so a text hit has distance 0 and no element can be
            // nearer.
            p.HitX = d.MouseX;
            p.HitY = d.MouseY;
            c.hit = true;
        }
        return c;
    }
    IntersectRegisters& g = d.Intersect;
    LineNormalForm(d, g.LineP, g.LineQ, g.LineR);
    g.CircleX = d.MouseX;
    g.CircleY = d.MouseY;
    g.CircleR = radius;
    g.Side = 1;
    double x1 = 0, y1 = 0;
    IntersectLineCircle(d, x1, y1);
    // A line out of reach is an ordinary miss here, so the code is cleared before it can pass for
    // a failed construction.
    if (d.GeometryErrorCode != 0) {
        d.GeometryErrorCode = 0;
        return c;
    }
    const double ax = RoundAt(e.V[1], ComparePlaces), ay = RoundAt(e.V[2], ComparePlaces);
    const double bx = RoundAt(e.V[4], ComparePlaces), by = RoundAt(e.V[5], ComparePlaces);
    const double mx = (ax + bx) / 2, my = (ay + by) / 2;
    p.CrossX = x1;
    p.CrossY = y1;
    double x2 = x1, y2 = y1;
    g.Side = -1;
    IntersectLineCircle(d, x2, y2);
    double x = x1, y = y1;
    if (d.GeometryErrorCode == 0) {
        // The crossing nearer the middle of the line is used, which lets a click slightly beyond
        // an end succeed. For the line (0, 0)-(10, 0), mouse (-0.5, 0) and radius 1 the crossings
        // are x = -1.5 and x = 0.5, and 0.5 lies on the line.
        if (!(fnlib::KFRAD(x1 - mx, y1 - my) < fnlib::KFRAD(x2 - mx, y2 - my))) {
            x = x2;
            y = y2;
        }
    }
    d.GeometryErrorCode = 0;
    // Both sides of the comparison are rounded alike; on a level or upright line the box has no
    // width in one direction, and the slightest calculation error would otherwise miss it.
    const double rx = RoundAt(x, ComparePlaces), ry = RoundAt(y, ComparePlaces);
    if (rx < std::min(ax, bx) || rx > std::max(ax, bx) || ry < std::min(ay, by) || ry > std::max(ay, by)) return c;

    LoadElem(d, slot);
    PrepareForTest(d);
    const auto& v = d.CurrentElement.V;
    const double dA = fnlib::KFRAD(d.MouseX - ax, d.MouseY - ay);
    const double dB = fnlib::KFRAD(d.MouseX - bx, d.MouseY - by);
    const bool startNear = dA <= dB;
    p.NearX = startNear ? v[1] : v[4];
    p.NearY = startNear ? v[2] : v[5];
    p.NearZ = startNear ? v[3] : v[6];
    p.FarX = startNear ? v[4] : v[1];
    p.FarY = startNear ? v[5] : v[2];
    p.FarZ = startNear ? v[6] : v[3];
    const double roundedLength = fnlib::KFRAD(bx - ax, by - ay);
    const double length = fnlib::KFRAD(p.FarX - p.NearX, p.FarY - p.NearY);
    const double nearDist = startNear ? dA : dB;
    // Carries the mouse's distance from the near end over to the real line in proportion. If a
    // line of length 10 appears 5 long and the mouse is 2 from the near end, Hit lies 4 along it.
    // A line without length puts Hit on its near end.
    const double t = roundedLength > 0 ? nearDist / roundedLength * length : 0;
    const double ux = length > 0 ? (p.FarX - p.NearX) / length : 0;
    const double uy = length > 0 ? (p.FarY - p.NearY) / length : 0;
    p.HitX = p.NearX + t * ux;
    p.HitY = p.NearY + t * uy;
    c.hit = true;
    return c;
}

// A cheap bound for a line that the pick circle cannot reach (unrotated views only): the
// chosen intersection lies on the circle and within the ends' rounded box.
bool LineOutOfReach(const Drawing& d, const ElementRecord& r, double radius) {
    // With ends at x = 0 and x = 10 and radius 1, a mouse at x = 10.5 goes on to the full test and
    // one at 11.5 is dropped unloaded.
    const double slack = radius + 1e-5;
    const double x0 = std::min(r.V[1], r.V[4]), x1 = std::max(r.V[1], r.V[4]);
    const double y0 = std::min(r.V[2], r.V[5]), y1 = std::max(r.V[2], r.V[5]);
    return d.MouseX < x0 - slack || d.MouseX > x1 + slack || d.MouseY < y0 - slack || d.MouseY > y1 + slack;
}

}  // namespace

void Unproject(const Drawing& d, double& x, double& y, double& z) {
    // A point with z = 0 is already on the plane, so it is its own answer.
    if (z == 0) return;
    fnlib::KFDOROTATE(x, y, z, d.ViewAngle1, d.ViewAngle2);
    const double c = std::cos(d.ViewAngle2);
    // Undoes the foreshortening by the tilt. When the plane is seen edge-on the cosine rounds to 0
    // and y is left undivided.
    if (RoundAt(c, ComparePlaces) != 0) y = y / c;
    const double dist = fnlib::KFRAD(x, y);
    const double angle = fnlib::KFANG(x, y) - d.ViewAngle1;
    x = dist * std::cos(angle);
    y = dist * std::sin(angle);
    z = 0;
}

// Puts the upper corner of the box into V4 and V5 of CurrentElement, overwriting what was there.
// The measured size is divided by the view scale: a width of 50 at scale 2 reaches 25 beyond V1. A
// text height of 0 falls back to the drawing's TextHeight.
void MeasureTextBox(Drawing& d) {
    ElementBuffer& e = d.CurrentElement;
    double w = 0, h = 0;
    d.Metrics->MeasureText(e.Text, e.V[3] != 0 ? e.V[3] : d.TextHeight, w, h);
    const double scale = d.ViewScale != 0 ? d.ViewScale : 1;
    e.V[4] = e.V[1] + w / scale;
    e.V[5] = e.V[2] + h / scale;
}

// On a hit CurrentElement holds the picked element as stored and Pick its registers. On a miss
// PickedIndex stays -1 and CurrentElement is whatever was tested last.
void PickElement(Drawing& d) {
    PickRegisters& pick = d.Pick;
    pick.PickedIndex = pick.PickedElement = -1;
    double best = NoPickDistance;
    int32_t bestIndex = 0;
    PickRegisters bestRegs = pick;

    std::vector<int32_t> listed;
    int32_t first = FirstDrawingSlot, last = d.LastElementIndex;
    if (d.CandidateMode) {
        first = 1;
        last = d.CandidateCount + 1;
    } else if (d.ChainListMode) {
        // An empty candidate list does not mean an empty search: the scan below then covers the
        // whole drawing.
        listed = d.ChainCandidates;
    }
    const bool rotated = Rotated(d);
    const double radius = rotated ? d.PickRadius * 1.4 : d.PickRadius;

    // The second pass is for arcs reaching 360 degrees or more, whose part beyond a full turn is
    // matched only by a mouse angle raised by 360.
    for (int pass = 1; pass <= 2; ++pass) {
        auto visit = [&](int32_t slot) {
            if (!d.Elements.Holds(slot)) return;
            const ElementRecord& r = d.Elements[slot];
            if (!Screened(d, slot, r)) return;
            const int16_t type = r.Type();
            const bool arcLike = type == TypeArc || (type == TypeAngularDimension && r.Colour < SecondDimensionStyle);
            if (pass == 2 && !(arcLike && r.V[6] >= 360)) return;
            if (!rotated && !arcLike && type != TypeText && LineOutOfReach(d, r, radius)) {
                // Dimensions move their lines away from the stored values.
                if (type != TypeLinearDimension && type != TypeAngularDimension) return;
            }
            LoadElem(d, slot);
            ElementBuffer& e = d.CurrentElement;
            // The mouse is a point of the plane z = 0, so the loaded copy is brought there before
            // the tests. This has to precede PrepareForTest, which derives lines and arcs from
            // these values.
            if (rotated) {
                Unproject(d, e.V[1], e.V[2], e.V[3]);
                if (e.Type == TypeLine && e.V[6] != 0) Unproject(d, e.V[4], e.V[5], e.V[6]);
            }
            PrepareForTest(d);
            Candidate c;
            if (TestedAsArc(e)) {
                c = ArcTest(d, slot, radius, pass == 2);
            } else if (pass == 1) {
                c = LineTest(d, slot, radius);
            }
            if (!c.hit) return;
            const double dist = RoundAt(fnlib::KFRAD(d.MouseX - c.regs.HitX, d.MouseY - c.regs.HitY), AnglePlaces);
            // With equal rounded distances the later slot wins, so of two coinciding elements the
            // one further on in the table is picked.
            if (dist <= best) {
                best = dist;
                bestIndex = slot;
                bestRegs = c.regs;
            }
        };
        if (!listed.empty()) {
            for (int32_t slot : listed) visit(slot);
        } else {
            for (int32_t slot = first; slot <= last; ++slot) visit(slot);
        }
    }

    if (bestIndex > 0) {
        bestRegs.PickedIndex = bestRegs.PickedElement = bestIndex;
        pick = bestRegs;
        LoadElem(d, bestIndex);
        const ElementBuffer& e = d.CurrentElement;
        const int32_t code = d.Command.CommandCode;
        // Mid snap moves only Near, to the middle of the element; Far and Hit stay. An arc from 0
        // to 90 degrees gives its point at 45. The commands listed here keep the real near end.
        if (d.MidSnap && !Among(code, {CommandLineOffset, CommandTrim, CommandChainPicking, CommandAnalyse,
                                       CommandStartElement, CommandEndPoint})) {
            if (e.Type == TypeLine) {
                pick.NearX = (e.V[1] + e.V[4]) / 2;
                pick.NearY = (e.V[2] + e.V[5]) / 2;
                pick.NearZ = (e.V[3] + e.V[6]) / 2;
            } else if (e.Type == TypeThickLine) {
                pick.NearX = (e.V[1] + e.V[4]) / 2;
                pick.NearY = (e.V[2] + e.V[5]) / 2;
                pick.NearZ = e.V[3];
            } else if (e.Type == TypeArc) {
                const double a = Radians((e.V[5] + e.V[6]) / 2);
                pick.NearX = e.V[1] + std::fabs(e.V[4]) * std::cos(a);
                pick.NearY = e.V[2] + std::fabs(e.V[4]) * std::sin(a);
                pick.NearZ = e.V[3];
            }
        }
    } else {
        // A click on nothing still supplies a position, the mouse point at height 0; callers tell
        // it from a hit by PickedIndex.
        pick.NearX = d.MouseX;
        pick.NearY = d.MouseY;
        pick.NearZ = 0;
    }
    pick.FootX = pick.HitX;
    pick.FootY = pick.HitY;
}

// A point element in reach wins even when a line's end is closer, because the search stops there.
// Only that stage loads CurrentElement; the origin and the ends fill the registers alone.
void PickPoint(Drawing& d) {
    PickRegisters& pick = d.Pick;
    pick.PickedIndex = pick.PickedElement = -1;
    double best = NoPickDistance;
    const bool rotated = Rotated(d);
    const double radius = rotated ? d.PickRadius * 1.4 : d.PickRadius;
    // The reach is a square, not a circle: with radius 1 a point 0.9 away in both x and y still
    // counts.
    auto inSquare = [&](double x, double y) {
        return std::fabs(x - d.MouseX) <= radius && std::fabs(y - d.MouseY) <= radius;
    };
    int32_t found = 0;
    for (int32_t slot = 1; slot <= d.LastElementIndex && d.Elements.Holds(slot); ++slot) {
        const ElementRecord& r = d.Elements[slot];
        if (r.Type() != TypePoint) continue;
        double x = r.V[1], y = r.V[2], z = r.V[3];
        if (rotated) Unproject(d, x, y, z);
        if (!inSquare(x, y)) continue;
        const double dist = fnlib::KFRAD(x - d.MouseX, y - d.MouseY);
        // Here the earlier slot wins a tie, the reverse of PickElement.
        if (dist < best) {
            best = dist;
            found = slot;
        }
    }
    if (found > 0) {
        LoadElem(d, found);
        const auto& v = d.CurrentElement.V;
        pick.PickedIndex = pick.PickedElement = found;
        pick.NearX = pick.FarX = pick.HitX = v[1];
        pick.NearY = pick.FarY = pick.HitY = v[2];
        pick.NearZ = pick.FarZ = v[3];
        return;
    }
    const int32_t code = d.Command.CommandCode;
    // These commands work on elements, so neither the origin nor a line's end will do, and
    // PickedIndex stays -1.
    if (IsChainCommand(code) || code == CommandAnalyse || code == CommandChainPicking) return;
    if (std::fabs(d.MouseX) < radius && std::fabs(d.MouseY) < radius) {
        pick.NearX = pick.FarX = pick.HitX = 0;
        pick.NearY = pick.FarY = pick.HitY = 0;
        pick.NearZ = pick.FarZ = d.CurrentZ;
        // The origin is no element: PickedIndex is one past the last slot while PickedElement
        // stays -1. best is set too, so an end replaces the origin only when it is strictly closer
        // to the mouse.
        pick.PickedIndex = d.LastElementIndex + 1;
        best = fnlib::KFRAD(d.MouseX, d.MouseY);
    }
    // Ends of lines and arcs are not offered while mid snap is on.
    if (d.MidSnap) return;
    for (int32_t slot = 1; slot <= d.LastElementIndex && d.Elements.Holds(slot); ++slot) {
        const ElementRecord& r = d.Elements[slot];
        const int16_t type = r.Type();
        if (type != TypeLine && type != TypeArc && type != TypeThickLine) continue;
        double ends[2][3];
        if (type == TypeArc) {
            const double rr = std::fabs(r.V[4]);
            for (int k = 0; k < 2; ++k) {
                const double a = Radians(r.V[5 + k]);
                ends[k][0] = r.V[1] + rr * std::cos(a);
                ends[k][1] = r.V[2] + rr * std::sin(a);
                ends[k][2] = r.V[3];
            }
        } else {
            ends[0][0] = r.V[1], ends[0][1] = r.V[2], ends[0][2] = r.V[3];
            // A thick line has one height for both ends, so V3 serves here as well.
            ends[1][0] = r.V[4], ends[1][1] = r.V[5], ends[1][2] = type == TypeThickLine ? r.V[3] : r.V[6];
        }
        for (auto& end : ends) {
            if (!inSquare(end[0], end[1])) continue;
            const double dist = fnlib::KFRAD(end[0] - d.MouseX, end[1] - d.MouseY);
            if (dist < best) {
                best = dist;
                pick.PickedIndex = pick.PickedElement = slot;
                pick.NearX = pick.FarX = pick.HitX = end[0];
                pick.NearY = pick.FarY = pick.HitY = end[1];
                pick.NearZ = pick.FarZ = end[2];
            }
        }
    }
}

namespace {

// Indices, Hit and the arc registers are not saved, so a command that needs them later must keep
// them itself.
void CopyPick(const PickRegisters& p, PickSaveRecord& s) {
    s.NearX = p.NearX, s.NearY = p.NearY, s.NearZ = p.NearZ;
    s.FarX = p.FarX, s.FarY = p.FarY, s.FarZ = p.FarZ;
    s.FootX = p.FootX, s.FootY = p.FootY;
    s.CrossX = p.CrossX, s.CrossY = p.CrossY;
}

}  // namespace

void SaveFirstPick(Drawing& d) { CopyPick(d.Pick, d.Saved.FirstPickSave); }
void SaveSecondPick(Drawing& d) { CopyPick(d.Pick, d.Saved.SecondPickSave); }

// Overwrites CurrentElement when a pick is set. Each pick is zeroed once handled, so a second call
// does nothing.
void UnmarkPicks(Drawing& d) {
    for (int32_t* pick : {&d.FirstPick, &d.SecondPick}) {
        if (*pick > 0) {
            LoadElem(d, *pick);
            d.Host->HighlightElement(d.CurrentElement);
            *pick = 0;
        }
    }
}

}  // namespace draw
