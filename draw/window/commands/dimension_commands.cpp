// The Dimension menu's pick commands: Points, Element and Angle dimensions, and Hatch to
// Lines. A dimension is stored only when the canvas could place its text.
#include "draw/geometry/adding.h"
#include "draw/geometry/dimensions.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/intersections.h"
#include "draw/geometry/picking.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/commands/command_bodies.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/commands/pick_dispatcher.h"
#include "draw/window/commands/pointer_tracking.h"

#include "platform/fnlib.h"

namespace draw {

namespace {

constexpr const char* NoCanvasText = "Dimensions: there is no drawing canvas to place them on";

// Indices into DimensionBuild.
constexpr size_t A = 0, B = 1, C = 2, D = 3;

// CurrentElement becomes the dimension to draw and store: the drawing reads its type (a
// radius leader from a length leader) from there.
void BuildDimension(Drawing& d, int16_t type, int16_t colour, const std::array<double, 7>& v) {
    ElementBuffer& e = d.CurrentElement;
    e = ElementBuffer{};
    e.Type = type;
    e.Layer = d.CurrentLayer;
    e.Colour = colour;
    e.Group = 0;
    e.V = v;
}

// Draws the dimension in CurrentElement with that code; when its text was placed, stores it
// with the values store (the drawing's moved position when store is null; a leader's third
// value as the drawing leaves it) and ends the command. False after the error beep.
bool PlaceDimension(CommandSession& s, int16_t code, const std::array<double, 7>* store, int firstPrompt,
                    bool leader = false) {
    Drawing& d = s.D;
    double third = 0;
    s.DimensionAccepted = s.Host->DrawDimension(d.CurrentElement.V, code, third) ? 1 : 0;
    if (s.DimensionAccepted == 0) {
        s.ErrorBeep();
        return false;
    }
    if (store != nullptr) d.CurrentElement.V = *store;
    if (leader) d.CurrentElement.V[3] = third;
    d.CurrentElement.Extra = 0.0;
    NextElementSlot(d);
    if (SaveElem(d, d.LastElementIndex)) d.Counters.Annotations += 1;
    d.Host->UpdateGeometryMenus();
    s.DimensionAccepted = 0;
    EndCommand(s, firstPrompt);
    return true;
}

WorldPoint SnappedMouse(const CommandSession& s) {
    return {GridSnap(s.D.MouseX, s.GridSpacing), GridSnap(s.D.MouseY, s.GridSpacing), 0};
}

void Points(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    auto& b = s.DimensionBuild;
    if (step == 1 || step == 2) {
        PointPick(s);
        b[step == 1 ? A : B] = d.Pick.NearX;
        b[step == 1 ? C : D] = d.Pick.NearY;
        if (step == 1) AskNext(s, 731, 2);
        else AskNext(s, 704, 3);
        return;
    }
    const WorldPoint at = SnappedMouse(s);
    BuildDimension(d, TypeLinearDimension, d.CurrentColour, {0, b[A], b[C], b[B], b[D], at.X, at.Y});
    PlaceDimension(s, d.CurrentColour, nullptr, 712);
}

void Element(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    if (step == 1) {
        if (!PickElementOf(s, {TypeLine, TypeArc})) {
            s.ErrorBeep();
            return;
        }
        MarkFirstPick(s, d.Pick.PickedIndex);
        AskNext(s, 703, 2);
        return;
    }
    const WorldPoint at = SnappedMouse(s);
    LoadElem(d, d.FirstPick);
    d.Host->HighlightElement(d.CurrentElement);
    d.FirstPick = 0;
    const auto v = d.CurrentElement.V;
    const bool arc = d.CurrentElement.Type == TypeArc;
    double a = v[1], c = v[2], bValue = 0, dValue = v[4];
    if (!arc) {
        dValue = fnlib::KFRAD(v[4] - v[1], v[5] - v[2]);
        bValue = fnlib::KFANG(v[4] - v[1], v[5] - v[2]);
    } else if (d.ArcToggle != 0) {
        dValue = -dValue;
    }
    const int16_t colour = static_cast<int16_t>(d.CurrentColour + SecondDimensionStyle);
    const std::array<double, 7> values{0, a, c, bValue, dValue, at.X, at.Y};
    BuildDimension(d, arc ? TypeLinearDimension : TypeAngularDimension, colour, values);
    if (!PlaceDimension(s, colour, &values, 709, true)) {
        // The picked element is released: the next pick starts again with an element.
        AskNext(s, 709, 1);
    }
}

void Angle(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    auto& b = s.DimensionBuild;
    if (step == 1) {
        // A miss on the first line is ignored without a beep, as for a point at two lines.
        if (!PickElementOf(s, {TypeLine})) return;
        const int32_t index = d.Pick.PickedIndex;
        MarkFirstPick(s, index);
        SaveFirstPick(d);
        LineNormalForm(d, s.CircleLine1[0], s.CircleLine1[1], s.CircleLine1[2]);
        AskNext(s, 732, 2);
        return;
    }
    if (step == 2) {
        if (!PickElementOf(s, {TypeLine})) {
            s.ErrorBeep();
            return;
        }
        SaveSecondPick(d);
        MarkSecondPick(s, d.Pick.PickedIndex);
        double p, q, r, x = 0, y = 0, c1, c2;
        LineNormalForm(d, p, q, r);
        IntersectLines(d, s.CircleLine1[0], s.CircleLine1[1], s.CircleLine1[2], p, q, r, x, y, c1, c2);
        if (d.GeometryErrorCode != 0) {
            ReportGeometryError(d);
            return;
        }
        b[A] = x;
        b[C] = y;
        AskNext(s, 704, 3);
        return;
    }
    const PickSaveRecord& first = d.Saved.FirstPickSave;
    const PickSaveRecord& second = d.Saved.SecondPickSave;
    double start = fnlib::KFRADTODEG(fnlib::KFANG(first.FootX - b[A], first.FootY - b[C]));
    double end = fnlib::KFRADTODEG(fnlib::KFANG(second.FootX - b[A], second.FootY - b[C]));
    double radius = fnlib::KFRAD(d.MouseX - b[A], d.MouseY - b[C]);
    NormaliseArcAngles(start, end);
    b[B] = start;
    b[D] = end;
    // The sign of the radius chooses the side of the angle: the smaller one unless the arc
    // toggle asks for the larger.
    const double sweep = end - start;
    if ((sweep > 180 && d.ArcToggle == 0) || (sweep < 180 && d.ArcToggle != 0)) radius = -radius;
    UnmarkPicks(d);
    const std::array<double, 7> values{0, b[A], b[C], start, end, radius, AngularDimensionMarker};
    BuildDimension(d, TypeAngularDimension, d.CurrentColour, values);
    PlaceDimension(s, d.CurrentColour, &values, 713);
}

void HatchLinesToLines(CommandSession& s) {
    Drawing& d = s.D;
    if (!PickElementOf(s, {TypeHatchLine})) {
        s.ErrorBeep();
        return;
    }
    d.TargetGroup = d.Elements[d.Pick.PickedIndex].Group;
    // The group is shown highlighted while it changes; restyling it takes the highlight away.
    for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
        if (d.Elements[i].Type() < 0 || d.Elements[i].Group != d.TargetGroup) continue;
        LoadElem(d, i);
        d.Host->HighlightElement(d.CurrentElement);
    }
    HatchToLines(d);
    d.Host->UpdateGeometryMenus();
    if (d.Counters.HatchLines > 0) {
        EndCommand(s, 872);
        return;
    }
    // Nothing is left to pick.
    d.Command.PromptText.clear();
    s.ShowStatus();
    d.Command.PickStep = 0;
}

}  // namespace

bool CommandHost::DrawDimension(std::array<double, 7>& /*v*/, int16_t /*code*/, double& leaderThird) {
    leaderThird = 0;
    SetPromptPanel(NoCanvasText);
    return false;
}

bool DimensionCommandPick(CommandSession& s, int16_t step) {
    switch (s.D.Command.CommandCode) {
    case CmdDimPoints: Points(s, step); return true;
    case CmdDimElement: Element(s, step); return true;
    case CmdDimAngle: Angle(s, step); return true;
    case CmdHatchToLines: HatchLinesToLines(s); return true;
    default: return false;
    }
}

}  // namespace draw
