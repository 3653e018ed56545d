/*
 * Evaluates typed entries and holds the rules the value dialogs share for refusals, placement,
 * focus and table space. FillEntryValues writes an element's figures into the session's table and
 * EvaluateEntry reads that table, so an entry using the letters sees the element filled in last.
 * Refusals go through RefuseEntry, which records the code before telling the user.
 * ActivateValueDialog compares the session's remembered dialog and prompt state with the new ones
 * to choose the focus, then updates them.
 */
#include "draw/window/values/value_frame.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/intersections.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/status_line.h"
#include "platform/number_format.h"
#include "platform/pi.h"

#include <algorithm>
#include <cmath>

namespace draw {

namespace {
constexpr double FullTurn = 2 * platform::StatedPi;
}  // namespace

// One shared instance, made on first use and kept until the program ends. Sessions given no
// services point to it.
ValueServices& SilentValueServices() {
    static ValueServices services;
    return services;
}

EntryResult EvaluateEntry(ValueSession& v, const std::string& text, EntryKind kind) {
    Drawing& d = v.D;
    int16_t status = 0;
    // The evaluator gets a copy, so the caller's text stays as typed.
    std::string copy = text;
    const double value = fnlib::KFRVAL(copy, v.Entries, status);
    // No field of a drawing takes a number its files and readers cannot hold: such a value
    // would put elements nowhere, or a setting no later run could use.
    const bool inRange = std::isfinite(value) && std::fabs(value) <= ValueLimit;
    // A status of 0 or below counts as success and is kept as the error code; only a positive one
    // is a bad expression. Infinity and NaN fail the range test and are reported as outside the
    // range.
    if (status <= 0 && inRange) {
        d.GeometryErrorCode = status;
        return {value, true};
    }
    RefuseEntry(v, status > 0 ? GeometryErrorBadExpression : GeometryErrorOutsideRange, kind);
    return {value, false};
}

void RefuseEntry(ValueSession& v, int16_t code, EntryKind kind) {
    Drawing& d = v.D;
    d.GeometryErrorCode = code;
    d.Host->ErrorBeep();
    // Only the range message depends on the kind of entry; other codes have one fixed text.
    const std::string message = code == GeometryErrorOutsideRange ? OutsideRangeText(kind) : GeometryErrorText(code);
    if (d.VoiceOn && d.Speech != nullptr) {
        d.Speech->Speak(Msg(ToldrawText::GeometryError));
        d.Speech->Speak(message);
    }
    ShowBox(d, message, Msg(ToldrawText::GeometryError), platform::MsgIcon::Exclamation);
}

void FillEntryValues(ValueSession& v) {
    const ElementBuffer& e = v.D.CurrentElement;
    EntryValues& t = v.Entries;
    // Slot numbers match the element's own; slot 0 is left alone because it holds pi.
    for (int i = 1; i <= 4; ++i) t[static_cast<size_t>(i)] = e.V[static_cast<size_t>(i)];
    // The angles are reduced to one turn for show, while the end points and the length below use
    // the unreduced ones.
    t[5] = fnlib::KFMOD(e.V[5], 360);
    t[6] = fnlib::KFMOD(e.V[6], 360);
    const double a5 = fnlib::KFDEGTORAD(e.V[5]), a6 = fnlib::KFDEGTORAD(e.V[6]);
    // Start and end points as centre plus radius along each angle. Centre 10,20 with radius 5 and
    // angles 0 and 90 gives 15,20 and 10,25.
    t[7] = e.V[1] + std::cos(a5) * e.V[4];
    t[8] = e.V[2] + std::sin(a5) * e.V[4];
    t[9] = e.V[1] + std::cos(a6) * e.V[4];
    t[10] = e.V[2] + std::sin(a6) * e.V[4];
    const bool plain = ExtraNumber(e.Extra) == 0;
    // The arc length is the swept share of the full circumference: radius 5 over 90 degrees gives
    // about 7.85. An element with an extra number supplies its stored attribute instead.
    t[11] = plain ? FullTurn * e.V[4] * (e.V[6] - e.V[5]) / 360 : e.NumericAttribute;
    // Doubling comes after the end points are worked out and before the texts are built, so
    // entries and display agree on diameters.
    if (v.DiameterInput()) {
        t[2] *= 2;
        t[8] *= 2;
        t[10] *= 2;
    }
    const std::string& x = v.S.AxisLabelX;
    const std::string& y = v.S.AxisLabelY;
    auto f = [](double value) { return FormatEntry(value); };
    v.AnalyseText[1] = x + ":" + f(t[1]) + "  " + y + ":" + f(t[2]) + "  Z:" + f(t[3]) + "  " + Msg(ToldrawText::Rad) +
                       f(t[4]) + "  " + Msg(ToldrawText::Sa) + f(t[5]) + "  " + Msg(ToldrawText::Ea) + f(t[6]);
    std::string third = x + Msg(ToldrawText::SLabel) + f(t[7]) + "  " + y + "s:" + f(t[8]) + "  " + x + "e:" + f(t[9]) +
                        "  " + y + "e:" + f(t[10]) + "  " + (plain ? Msg(ToldrawText::L) : Msg(ToldrawText::TLabel)) +
                        f(t[11]);
    if (!v.ToolpathShown) third += "    ";
    v.AnalyseText[2] = third;
}

std::string ProposedText(double value) {
    std::string s = FormatEntry(value);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s.empty() ? "0" : s;
}

DialogPlace PlaceDialog(const std::string& top, const std::string& left, double twipsPerPixel, int screenWidth,
                        int screenHeight, int dialogWidth, int dialogHeight) {
    // Only when both texts are empty is the dialog centred; a single missing one counts as 0.
    if (top.empty() && left.empty()) return {(screenWidth - dialogWidth) / 2, (screenHeight - dialogHeight) / 2};
    auto pixels = [&](const std::string& text) {
        const double value = platform::IsNumeric(text) ? platform::Val(text) : 0;
        // Negative or non-numeric places become 0. At 15 twips per pixel a stored 3000 gives 200,
        // and 15 also stands in for a factor that is not positive.
        return static_cast<int>(std::max(value, 0.0) / (twipsPerPixel > 0 ? twipsPerPixel : 15));
    };
    DialogPlace p{pixels(left), pixels(top)};
    // A place too far down or right is pulled back: top 2000 for a dialog 300 high on a screen of
    // 1080 becomes 780.
    p.Top = std::min(p.Top, screenHeight - dialogHeight);
    p.Left = std::min(p.Left, screenWidth - dialogWidth);
    return p;
}

FocusTarget ActivateValueDialog(ValueSession& v, int16_t dialog, int16_t state) {
    const bool prompt = dialog == DialogSingle || dialog == DialogDouble;
    if (prompt) {
        int16_t& last = dialog == DialogSingle ? v.LastSingleState : v.LastDoubleState;
        // A changed prompt state makes the repeat test below fail, so a prompt now asking for
        // something else does not start on OK.
        if (last != state) v.ActiveValueDialog = DialogOutOfDate;
        last = state;
    }
    FocusTarget target = FocusTarget::Unchanged;
    const bool repeats = prompt || dialog == DialogPitchCircle || dialog == DialogPointsOnLine;
    if (repeats && v.ActiveValueDialog == dialog && !v.TextFocus) {
        // The same dialog coming up again starts on OK, so its values can be accepted at once.
        target = FocusTarget::OkButton;
    } else if (dialog == DialogPointsOnLine || v.FieldToFill.Dialog == DialogNone) {
        target = FocusTarget::FirstField;
    }
    // Cleared only after the focus test has read it: a marked field leaves the focus unchanged in
    // most dialogs.
    v.FieldToFill = {};
    if (dialog == DialogSingle) {
        // A waiting pick loop ends as on the right button, unless a move by mouse runs.
        if (v.S.DragActive == 0) v.S.Chains.ButtonSignal = 2;
    }
    // Set last, because the repeat test needs the dialog that was active before.
    v.ActiveValueDialog = dialog;
    return target;
}

void MarkFieldToFill(ValueSession& v, FieldRef field) {
    // The machining text's string, height and spacing are no places a pick could fill.
    if (field.Dialog == DialogText && field.Field < TextPositionField) return;
    v.FieldToFill = field;
}

bool TableWouldOverflow(ValueSession& v, int32_t count) {
    Drawing& d = v.D;
    // Summed in 64 bits, since a count near the int32_t maximum would overflow. Filling the table
    // exactly is allowed: with a limit of 100 and 98 used, 2 more fit and 3 do not.
    if (count <= 0 || static_cast<int64_t>(d.LastElementIndex) + count <= d.ElementLimit) return false;
    ShowBox(d, Msg(ToldrawText::MaximumGeometryItemsExceeded), Msg(ToldrawText::CreateError),
            platform::MsgIcon::Critical);
    return true;
}

}  // namespace draw
