/*
 * Runs the prompt that asks for two values. Opening it records the request's state in
 * DoubleInputState and fills the form; OK evaluates the texts and passes the numbers to the
 * routine that state selects, and cancelling or leaving the first field looks at the same state.
 * The geometry routines build on what earlier picks left in the drawing, such as the near point,
 * FirstPick and SecondPick. Several end in Rearm, which sets the command back to its first pick.
 * The annotation prompt differs: its first field is plain text, and the position is picked after
 * OK.
 */
#include "draw/geometry/adding.h"
#include "draw/geometry/deleting.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/intersections.h"
#include "draw/geometry/picking.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/commands/command_bodies.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/status_line.h"
#include "draw/window/values/prompts.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/pi.h"

#include <cmath>

namespace draw {

namespace {

constexpr double Pi = platform::Pi;
constexpr int AngleAgreementPlaces = 1;

std::string Label(ToldrawText message) { return " " + Msg(message); }

// Only tells the user; picks and command step stay as they are, so each caller decides whether to
// unmark or rearm.
void Refuse(ValueSession& v, int message, platform::MsgIcon icon = platform::MsgIcon::Exclamation) {
    v.S.ErrorBeep();
    ShowBox(v.D, Msg(message), Msg(ToldrawText::GeometryError), icon);
}

// ShowStatus is given no text, so PromptText has to be set before it is called.
void Rearm(ValueSession& v, int prompt) {
    v.D.Command.PromptText = Msg(prompt);
    v.S.ShowStatus();
    v.D.Command.PickStep = 1;
}

WorldPoint Picked(const Drawing& d) { return {d.Pick.NearX, d.Pick.NearY, d.Pick.NearZ}; }

// Takes a as distance and b as angle in degrees from the picked point: 10 and 90 from (2, 3) give
// (2, 13). The new point lies at CurrentZ, not at the pick's Z. The command is rearmed after a
// refusal too.
void PolarPoint(ValueSession& v, double a, double b) {
    Drawing& d = v.D;
    if (a > 0) {
        const WorldPoint p = Picked(d);
        AddPoint(d, p.X + a * std::cos(fnlib::KFDEGTORAD(b)), p.Y + a * std::sin(fnlib::KFDEGTORAD(b)), d.CurrentZ);
    } else {
        Refuse(v, 1072);
    }
    Rearm(v, 728);
}

// The line starts at the picked point's X and Y and ends a away at b degrees; both ends lie at
// CurrentZ.
void PointAngleLine(ValueSession& v, double a, double b) {
    Drawing& d = v.D;
    if (a > 0) {
        const WorldPoint p = Picked(d);
        double z = d.CurrentZ;
        AddLine(d, p.X, p.Y, z, p.X + a * std::cos(fnlib::KFDEGTORAD(b)), p.Y + a * std::sin(fnlib::KFDEGTORAD(b)),
                d.CurrentZ);
    } else {
        Refuse(v, 1071);
    }
    Rearm(v, 728);
}

// Offers the two lines of length a and direction b that touch the picked arc, one on each side,
// and leaves the choice to the next pick. V[1] and V[2] are the centre and V[4] the radius. For
// centre (0, 0), radius 5 and b = 0 they start at (0, 5) and (0, -5) and run towards positive X.
void ArcAngleLines(ValueSession& v, double a, double b) {
    CommandSession& s = v.S;
    Drawing& d = v.D;
    s.LineAngle = b;
    if (a <= 0) {
        Refuse(v, 1071);
        return;
    }
    if (d.FirstPick > 0) LoadElem(d, d.FirstPick);
    // A copy, because the loop below overwrites CurrentElement with the candidate lines.
    const auto arc = d.CurrentElement.V;
    const double z = d.Pick.NearZ;
    const double br = fnlib::KFDEGTORAD(b);
    ParkForCandidates(s);
    d.CandidateCount = 0;
    // Endpoint marks are off while the candidates are highlighted; the user's setting is put back
    // after the loop.
    const int16_t marks = d.EndpointMarks;
    d.EndpointMarks = 0;
    for (double turn : {90.0, 270.0}) {
        const double t = fnlib::KFDEGTORAD(b + turn);
        const double tx = arc[1] + arc[4] * std::cos(t), ty = arc[2] + arc[4] * std::sin(t);
        NextElementSlot(d);
        ElementBuffer& e = d.CurrentElement;
        e = ElementBuffer{};
        e.Type = TypeLine;
        e.Layer = InternalLayer;
        e.Colour = d.CurrentColour;
        e.V = {0, tx, ty, z, tx + a * std::cos(br), ty + a * std::sin(br), z};
        // Only a line that was saved is counted and highlighted, so CandidateCount matches what
        // can be picked.
        if (SaveElem(d, d.LastElementIndex)) {
            ++d.CandidateCount;
            d.Host->HighlightElement(e);
        }
    }
    d.EndpointMarks = marks;
    UnparkAfterCandidates(s);
    d.CandidateMode = 1;
    d.SecondPick = 0;
    d.Command.PromptText = Msg(ToldrawText::PickLineRequired);
    s.ShowStatus();
    // Not rearmed to step 1: the command goes on with the pick of the line to keep.
    d.Command.PickStep = 3;
}

// Whether two directions (radians) agree to a tenth, also across the full turn.
bool Agree(double a, double b, bool radiansToo) {
    // With radiansToo the difference in radians, rounded to one place, may pass as well, which is
    // a wider gate: 0.04 rad rounds to 0 though it is about 2.3 degrees. The tests for 360 catch
    // directions on either side of zero, such as 0.01 and 359.99 degrees.
    if (radiansToo && fnlib::KFROUND(a - b, AngleAgreementPlaces) == 0) return true;
    const double deg = fnlib::KFROUND(fnlib::KFRADTODEG(a - b), AngleAgreementPlaces);
    return deg == 0 || deg == 360 || deg == -360;
}

double LineLength(const ElementRecord& r) { return fnlib::KFRAD(r.V[4] - r.V[1], r.V[5] - r.V[2]); }

// Cuts the line at index back from the corner c to the chamfer point; the new point.
WorldPoint CutBack(Drawing& d, int32_t index, double cx, double cy, double footX, double footY, double length,
                   bool radiansToo) {
    LoadElem(d, index);
    auto& e = d.CurrentElement.V;
    // The foot tells which end to keep. If the first end lies beyond the foot as seen from the
    // corner, the second end moves, otherwise the first. With corner (0, 0), foot (3, 0) and
    // length 2, a line from (10, 0) to (0, 0) gets its second end at (2, 0); the same line stored
    // the other way round gets its first end there.
    const double a = fnlib::KFANG(footX - cx, footY - cy);
    const double b = fnlib::KFANG(e[1] - footX, e[2] - footY);
    WorldPoint p;
    if (Agree(a, b, radiansToo)) {
        e[4] = cx + length * std::cos(b), e[5] = cy + length * std::sin(b);
        p = {e[4], e[5], e[6]};
    } else {
        const double b2 = fnlib::KFANG(e[4] - footX, e[5] - footY);
        e[1] = cx + length * std::cos(b2), e[2] = cy + length * std::sin(b2);
        p = {e[1], e[2], e[3]};
    }
    SaveElem(d, index);
    return p;
}

// Value a is cut from the first picked line and b from the second, both measured from the corner
// where the lines meet, and a new line joins the cuts. For lines along the axes from (0, 0), 2 and
// 3 join (2, 0) to (0, 3).
void Chamfer(ValueSession& v, double a, double b) {
    CommandSession& s = v.S;
    Drawing& d = v.D;
    if (a == 0 || b == 0 || d.FirstPick <= 0 || d.SecondPick <= 0) {
        s.ErrorBeep();
        return;
    }
    const int32_t first = d.FirstPick, second = d.SecondPick;
    double p1, q1, r1, p2, q2, r2;
    LoadElem(d, first);
    LineNormalForm(d, p1, q1, r1);
    LoadElem(d, second);
    LineNormalForm(d, p2, q2, r2);
    double cx = 0, cy = 0, rc1 = 0, rc2 = 0;
    IntersectLines(d, p1, q1, r1, p2, q2, r2, cx, cy, rc1, rc2);
    // Lines that give no corner stop here, before either has been changed.
    if (d.GeometryErrorCode != 0) {
        ReportGeometryError(d);
        UnmarkPicks(d);
        return;
    }
    // Both lengths are tested before either line is cut, so a refusal leaves the pair whole. A cut
    // equal to the full length is refused too, as nothing of the line would remain.
    for (const auto& [length, index, message] : {std::tuple{a, first, 299}, std::tuple{b, second, 300}}) {
        if (length >= LineLength(d.Elements[index])) {
            Refuse(v, message, platform::MsgIcon::Information);
            UnmarkPicks(d);
            Rearm(v, 713);
            return;
        }
    }
    // The lines must be erased while they still have their old ends; they are drawn again once
    // cut.
    for (int32_t index : {first, second}) {
        LoadElem(d, index);
        d.Host->HighlightElement(d.CurrentElement);
        d.Host->EraseCurrentElement(d.CurrentElement);
    }
    // Must come before CutBack, which saves the shortened lines over the old ones.
    SaveOops(d);
    s.LineStart = CutBack(d, first, cx, cy, s.ChamferFoot1X, s.ChamferFoot1Y, a, true);
    s.LineEnd = CutBack(d, second, cx, cy, s.ChamferFoot2X, s.ChamferFoot2Y, b, false);
    for (int32_t index : {first, second}) {
        LoadElem(d, index);
        d.Host->DrawCurrentElement(d.CurrentElement);
    }
    d.Host->SetNotXorPen();
    d.FirstPick = d.SecondPick = 0;
    double z = s.LineStart.Z;
    AddLine(d, s.LineStart.X, s.LineStart.Y, z, s.LineEnd.X, s.LineEnd.Y, s.LineEnd.Z);
    // Read straight after AddLine, while LastElementIndex still refers to the chamfer line.
    d.Oops.OopsAdded = d.LastElementIndex;
    d.DrawingModified = -1;
    Rearm(v, 713);
}

void DimensionText(ValueSession& v, double a, double b) {
    Drawing& d = v.D;
    d.TextHeight = a;
    // Places are whole, so 1.6 becomes 2. The font is made before the redraw so that the redraw
    // shows the new height.
    d.DimPlaces = static_cast<int16_t>(std::lround(b));
    v.Services->MakeScreenFont(d.TextHeight);
    v.Services->RedrawWithGrid(false);
    v.Services->StoreSetting("Options", "DimHeight", platform::NumberForm(d.TextHeight));
    v.Services->StoreSetting("Options", "DimPlaces", std::to_string(d.DimPlaces));
}

void Hatching(ValueSession& v, double a, double b) {
    Drawing& d = v.D;
    // Remembered before the test for zero, so the next opening proposes them. A spacing of 0 ends
    // here with the stored settings untouched.
    v.HatchSpacing = a;
    v.HatchAngle = b;
    if (a == 0) return;
    v.Services->StoreSetting("Options", "HatchSpacing", platform::NumberForm(a));
    v.Services->StoreSetting("Options", "HatchAngle", platform::NumberForm(b));
    if (!v.Services->FillChains(a, b)) {
        d.Command.PromptText = ValueUnavailableText(Msg(ToldrawText::Continue));
        v.S.ShowStatus();
        return;
    }
    if (d.Counters.HatchLines > 0) d.Host->EnableMenu("mnuDHatchToLines", true);
}

void OffsetChainRun(ValueSession& v, double a, double b) {
    CommandSession& s = v.S;
    Drawing& d = v.D;
    const bool fillet = d.Command.CommandCode == CmdFilletChain;
    const int prompt = fillet ? 697 : 698;
    const int passes = static_cast<int>(std::lround(b));
    s.LastOffset = std::fabs(a);
    if (a == 0 || passes < 1) {
        s.ErrorBeep();
        Rearm(v, prompt);
        return;
    }
    // Cleared first, so that an abort left from earlier work is not still set when this run
    // starts.
    d.Command.AbortFlag = 0;
    if (!v.Services->OffsetChain(s.PickedChain, a, passes, fillet)) {
        d.Command.PromptText =
            ValueUnavailableText(fillet ? Msg(ToldrawText::FilletChainItem) : Msg(ToldrawText::OffsetChain));
        s.ShowStatus();
        return;
    }
    d.DrawingModified = -1;
    Rearm(v, prompt);
}

}  // namespace

void OpenDoublePrompt(ValueSession& v, const ValueRequest& request, PromptForm& form) {
    CommandSession& s = v.S;
    Drawing& d = v.D;
    s.DoubleInputState = request.State;
    // The form may come back from an annotation that disabled the second field, so it is enabled
    // anew at each opening. Texts that a state does not set below stay as the form brought them.
    form.SecondEnabled = true;
    auto set = [&](int caption, int first, int second) {
        form.Caption = Msg(caption);
        form.Labels = {Label(ToldrawText{first}), Label(ToldrawText{second})};
    };
    switch (request.State) {
    case 1: set(774, 798, 226); break;
    case 2: set(575, 566, 226); break;
    case 3: set(570, 566, 226); break;
    case 4: set(301, 473, 866); break;
    case OffsetChainValues:
        form.Caption = request.Caption;
        form.Labels = {Label(ToldrawText::Distance), Label(ToldrawText::Repetitions)};
        if (!request.Proposed.empty()) form.Texts[0] = request.Proposed;
        // OffsetChainRun refuses fewer than one repetition, so an empty or zero field is proposed
        // as 1.
        if (form.Texts[1].empty() || form.Texts[1] == "0") form.Texts[1] = "1";
        break;
    case 7:
        set(331, 915, 226);
        // Titled as the menu item that opened it: the user looks for "Hatch", not "Continue".
        form.Caption = fnlib::KFREMOVE(Msg(ToldrawText::Hatch), '&');
        form.Texts = {ProposedText(v.HatchSpacing), ProposedText(v.HatchAngle)};
        break;
    case 12:
        set(229, 956, 955);
        // The proposal is the current element's own text; any other element has none, so
        // the field must not keep what another prompt typed (a hatch spacing, say).
        form.Texts[0] = d.CurrentElement.Type == TypeText ? d.CurrentElement.Text : std::string();
        form.Texts[1] = ProposedText(d.AnnotationHeight != 0 ? d.AnnotationHeight : d.TextHeight);
        form.SecondEnabled = v.AnnotateHeights;
        break;
    default:
        form.Caption = request.Caption;
        for (size_t i = 0; i < 2 && i < request.Labels.size(); ++i) form.Labels[i] = request.Labels[i];
        break;
    }
}

// In a failed outcome the number names the field whose text could not be evaluated, 1 or 2. Both
// fields are evaluated before a routine runs, so a bad second value changes nothing. A refusal
// inside a routine, such as a zero length, still returns the default outcome.
PromptOutcome DoubleOk(ValueSession& v, const PromptForm& form) {
    CommandSession& s = v.S;
    Drawing& d = v.D;
    if (s.DoubleInputState == 12) {
        // The annotation's text is plain text; only its height is a number.
        double height = 0;
        // With heights off the second field is not read and 0 is stored, which makes the next
        // opening propose TextHeight.
        if (v.AnnotateHeights) {
            const EntryResult h = EvaluateEntry(v, form.Texts[1]);
            if (!h.Ok) return {false, 2};
            height = h.Value;
        }
        d.AnnotationHeight = height;
        s.AnnotationText = form.Texts[0];
        d.Command.PromptText = Msg(ToldrawText::SelectTextPosition);
        s.ShowStatus();
        d.Command.CommandCode = CmdAnnotate;
        d.Command.PickStep = 2;
        return {};
    }
    const EntryResult a = EvaluateEntry(v, form.Texts[0]);
    if (!a.Ok) return {false, 1};
    const EntryResult b = EvaluateEntry(v, form.Texts[1]);
    if (!b.Ok) return {false, 2};
    switch (s.DoubleInputState) {
    case 1: PolarPoint(v, a.Value, b.Value); break;
    case 2: PointAngleLine(v, a.Value, b.Value); break;
    case 3: ArcAngleLines(v, a.Value, b.Value); break;
    case 4: Chamfer(v, a.Value, b.Value); break;
    case OffsetChainValues: OffsetChainRun(v, a.Value, b.Value); break;
    case 6: DimensionText(v, a.Value, b.Value); break;
    case 7: Hatching(v, a.Value, b.Value); break;
    // The opener learns the result from DialogAnswer: 1 for OK here, 2 from DoubleCancel.
    case 9: v.DialogAnswer = 1; break;
    default: break;
    }
    return {};
}

void DoubleCancel(ValueSession& v) {
    CommandSession& s = v.S;
    UnmarkPicks(v.D);
    v.DialogAnswer = 2;
    s.Host->FocusDrawWindow();
    // Only the annotation prompt cancels its command as well; the other states just lose their
    // marked picks.
    if (s.DoubleInputState == 12) CancelCommand(s);
}

void DoubleFirstFieldLeft(ValueSession& v, PromptForm& form) {
    // In the chamfer prompt the second length follows the first, so typing 5 gives equal sides
    // unless the second is then changed. Leaving the first field again overwrites that change.
    if (v.S.DoubleInputState == 4) form.Texts[1] = form.Texts[0];
}

}  // namespace draw
