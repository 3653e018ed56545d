/*
 * Moves, turns or mirrors a buffer of chain records with the mouse and shows them as highlighted
 * ghosts. Each redraw takes the old ghosts away by highlighting them again, changes the records in
 * place, and draws them anew. Because the changes add up in the buffer, every shift is measured
 * from where the first record now stands. The sign of a record's colour tells whether its ghost is
 * on screen.
 */
#include "draw/window/commands/drag_preview.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/picking.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/value_text.h"
#include "platform/fnlib.h"

#include <cmath>

namespace draw {

namespace {

// Shares RotationRequest with 1 and -1, which turn; other values shift.
constexpr int16_t MirrorRequest = 13;
// A record drawn with colour 0 is kept as this, so that its sign can carry the ghost mark.
constexpr int16_t GhostColourForZero = ColourBackground;

// The element a record's ghost is drawn as.
void GhostElement(Drawing& d, const ChainRecord& r) {
    ElementBuffer& e = d.CurrentElement;
    if (r.Kind == TypeText) {
        // A text is drawn from its own element, at the record's place.
        const int32_t slot = static_cast<int32_t>(r.Value[8]);
        if (slot > 0 && slot <= d.LastElementIndex) LoadElem(d, slot);
    } else {
        e = ElementBuffer{};
    }
    e.Type = r.Kind;
    e.Colour = static_cast<int16_t>(std::abs(r.Colour));
    // An arc record holds an extra point in values 1 and 2, so its element starts at value 3: V[5]
    // and V[6] receive the angles from values 7 and 8.
    const size_t from = r.Kind == TypeArc ? 3 : 1;
    for (size_t i = 1; i <= 6; ++i) e.V[i] = r.Value[from + i - 1];
}

void Turn(double& x, double& y, double cx, double cy, double degrees) {
    // Radius and angle are both taken before x is overwritten. Turning (2, 0) by 90 degrees about
    // the origin gives (0, 2).
    const double r = fnlib::KFRAD(x - cx, y - cy);
    const double a = fnlib::KFANG(x - cx, y - cy) + fnlib::KFDEGTORAD(degrees);
    x = cx + r * std::cos(a);
    y = cy + r * std::sin(a);
}

void Change(ChainRecord& r, int16_t request, double step, double cx, double cy, double mirrorX, double dx,
            double dy) {
    auto& v = r.Value;
    // These kinds keep their place, though DragPreview still draws them.
    if (r.Kind == TypeLinearDimension || r.Kind == TypeAngularDimension || r.Kind == TypeThickArc) return;
    const bool arc = r.Kind == TypeArc;
    if (request == 1 || request == -1) {
        const double degrees = step * request;
        Turn(v[1], v[2], cx, cy, degrees);
        if (arc) {
            Turn(v[3], v[4], cx, cy, degrees);
            v[7] += degrees;
            v[8] += degrees;
        } else {
            Turn(v[4], v[5], cx, cy, degrees);
        }
    } else if (request == MirrorRequest) {
        v[1] = 2 * mirrorX - v[1];
        if (arc) {
            v[3] = 2 * mirrorX - v[3];
            // Mirroring reverses the direction of an arc, so its ends change places: 200 to 300
            // becomes -120 to -20, and then 240 to 340.
            const double start = 180 - v[8], end = 180 - v[7];
            v[7] = start, v[8] = end;
            if (v[7] < 0 && v[8] < 0) v[7] += 360, v[8] += 360;
        } else {
            v[4] = 2 * mirrorX - v[4];
        }
    } else {
        v[1] += dx, v[2] += dy;
        if (arc) {
            v[3] += dx, v[4] += dy;
        } else {
            v[4] += dx, v[5] += dy;
        }
    }
}

bool SnappablePoint(int16_t type) {
    return type == TypePoint || type == TypeLine || type == TypeArc || type == TypeThickLine;
}

}  // namespace

void ShowMovePrompt(CommandSession& s, DragPreviewState& st) {
    Drawing& d = s.D;
    d.Command.PromptText = Msg(ToldrawText::MouseXform) +
                           Msg(d.CopyMode != 0 ? ToldrawText::CopyTag : ToldrawText::MoveTag) +
                           Msg(ToldrawText::RotationAngleLabelSpaced) + ProposedValue(st.RotationStep);
    s.ShowStatus();
    // Remembered so that DragPreview can notice a toggle made elsewhere and renew the prompt.
    st.CopyModeShown = d.CopyMode;
}

bool DragPreview(CommandSession& s, DragPreviewState& st, ChainBuffer& buffer, double& x, double& y) {
    Drawing& d = s.D;
    if (d.CopyMode != st.CopyModeShown) ShowMovePrompt(s, st);
    // Moving from 3.2 to 3.8 stays within one unit and is ignored; reaching 4.1 redraws.
    const bool newUnit = std::floor(x) != std::floor(st.LastDragX) || std::floor(y) != std::floor(st.LastDragY);
    if (s.DragState != 2 && s.RotationRequest == 0 && !newUnit) return false;
    if (buffer.Count() < 1) return false;
    st.LastDragX = x, st.LastDragY = y;
    if (s.Chains.ButtonSignal == -1) {
        PickPoint(d);
        const int32_t found = d.Pick.PickedIndex;
        const double g = s.GridSpacing;
        if (found > 0 && g == 0 && SnappablePoint(d.Elements[found].Type())) {
            x = d.Pick.NearX, y = d.Pick.NearY;
            st.LastDragX = x, st.LastDragY = y;
        } else if (found <= 0 && g > 0) {
            // Rounds to the nearest grid position: with g = 5, a mouse at 12.6 gives 15.
            x = std::floor((d.MouseX + g / 2) / g) * g;
            y = std::floor((d.MouseY + g / 2) / g) * g;
        }
        s.Chains.ButtonSignal = 0;
    }
    st.DragTargetX = x, st.DragTargetY = y;
    const auto& datum = buffer.Records[1].Value;
    // Copied, because the loop below changes record 1 itself while later records still need the
    // old datum.
    const double cx = datum[1], cy = datum[2];
    const double dx = x - cx, dy = y - cy;
    s.DragMoved = s.RotationRequest;

    if (st.SkipFirstErase) {
        st.SkipFirstErase = false;
    } else {
        for (int32_t k = 1; k <= buffer.Count(); ++k) {
            const ChainRecord& r = buffer.Records[static_cast<size_t>(k)];
            if (r.Colour <= 0) continue;
            // A stale ghost is not drawn away: the erase stops at the first marked record.
            if (st.GhostStale) {
                st.GhostStale = false;
                break;
            }
            GhostElement(d, r);
            d.Host->HighlightElement(d.CurrentElement);
        }
    }
    for (int32_t k = 1; k <= buffer.Count(); ++k) {
        ChainRecord& r = buffer.Records[static_cast<size_t>(k)];
        if (r.Kind < 0) continue;
        // The colour is made negative for the change and positive again once the ghost is built,
        // so 5 becomes -5 and then 5. Zero cannot carry a sign and is replaced.
        r.Colour = static_cast<int16_t>(-std::abs(r.Colour));
        Change(r, s.RotationRequest, st.RotationStep, cx, cy, x, dx, dy);
        GhostElement(d, r);
        r.Colour = r.Colour == 0 ? GhostColourForZero : static_cast<int16_t>(-r.Colour);
        d.Host->HighlightElement(d.CurrentElement);
    }
    // One request gives one turn or mirror; DragMoved keeps its value.
    s.RotationRequest = 0;
    return true;
}

void ToggleCopyMove(CommandSession& s, DragPreviewState* st) {
    Drawing& d = s.D;
    bool& second = s.ToggleShowsSecondImage[CopyToggleTag];
    second = !second;
    d.CopyMode = d.CopyMode != 0 ? 0 : -1;
    if (s.DragActive != 0) {
        if (st != nullptr) ShowMovePrompt(s, *st);
        return;
    }
    if (d.Command.CommandCode != CmdMoveByPoint) return;
    std::string& prompt = d.Command.PromptText;
    // The blank goes with the old tag, since the new one is joined on directly. Without a blank
    // the prompt becomes the tag alone.
    const size_t blank = prompt.find(' ');
    const std::string rest = blank == std::string::npos ? std::string() : prompt.substr(blank + 1);
    prompt = Msg(d.CopyMode != 0 ? ToldrawText::CopyTag : ToldrawText::MoveTag) + rest;
    s.ShowStatus();
}

}  // namespace draw
