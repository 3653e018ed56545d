/*
 * Turns the text typed in the mirror, transform and offset dialogs into numbers and hands them to
 * the drawing routines. Typed fields go through Evaluated, which uses the caller's evaluator or
 * else EvaluateField, and the first field that fails ends the entry. RunXform finishes its own
 * checks before it touches d.Transform, d.DrawingExtents and d.CopyMode, and puts those three back
 * when TransformElements refuses. ReadOffsetEntry leaves running the offset to its caller and just
 * returns the request.
 */
#include "draw/window/transform_dialogs.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/geometry/transform.h"
#include "platform/fnlib.h"
#include "platform/pi.h"

#include <cctype>
#include <cmath>

namespace draw {

namespace {

// The extents start empty, so that the transformed elements alone set them.
constexpr double ExtentsReset = 9999999;

// Looks at the last character alone, in upper case: "2x" gives 1 and "2" gives 0. The X and Y
// letters come from the message table and are compared with a single character, so a longer
// message text would never match.
int16_t ScaleAxisOf(const std::string& text) {
    if (text.empty()) return 0;
    const std::string last(1, static_cast<char>(std::toupper(static_cast<unsigned char>(text.back()))));
    if (last == Msg(ToldrawText::X)) return 1;
    if (last == Msg(ToldrawText::Y)) return 2;
    if (last == "Z") return 3;
    return 0;
}

// The slots a transform would add: one copy of each grouped element per repetition.
double CopiesNeeded(const Drawing& d, double repetitions, bool copy) {
    // A move takes no new slots.
    if (!copy) return 0;
    double taken = 0;
    for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
        const ElementRecord& r = d.Elements[i];
        if (TakenByTransform(r.Type(), r.Group)) taken += 1;
    }
    // Counted in double, so a huge repetition count cannot overflow an integer before the caller
    // compares it with the table limit: 3 elements repeated 1000 times need 3000 slots.
    return taken * repetitions;
}

}  // namespace

std::optional<double> EvaluateField(Drawing& d, const std::string& text, EntryKind kind) {
    // Apart from the first entry, which holds pi, the table is zero, so the named values of an
    // analysed element are not available on this path.
    fnlib::ValueTable table{};
    table[0] = platform::StatedPi;
    int16_t status = 0;
    const double value = fnlib::KFRVAL(text, table, status);
    // The finite test has to come before the range test: a NaN compares false with the limit and
    // would be returned as a good value.
    if (status > 0 || !std::isfinite(value)) {
        ShowBox(d, Msg(ToldrawText::TextBoxStructureIncorrect), Msg(ToldrawText::GeometryError),
                platform::MsgIcon::Exclamation);
        return std::nullopt;
    }
    // The limit is on the size, not the sign, and a value exactly at the limit is accepted.
    if (std::fabs(value) > ValueLimit) {
        if (kind == EntryKind::Coordinate) {
            RefuseBeyondLimit(d);
        } else {
            d.Host->ErrorBeep();
            ShowBox(d, OutsideRangeText(kind), Msg(ToldrawText::GeometryError), platform::MsgIcon::Exclamation);
        }
        return std::nullopt;
    }
    return value;
}

namespace {
std::optional<double> Evaluated(Drawing& d, const EntryEvaluator& evaluate, const std::string& text,
                                EntryKind kind = EntryKind::Coordinate) {
    // An empty std::function tests false here; calling it would throw.
    return evaluate ? evaluate(text, kind) : EvaluateField(d, text, kind);
}
}  // namespace

// Each flag is -1 for on and 0 for off, so XOnly passes -1 and 0, and None makes no call at all.
void RunMirror(Drawing& d, MirrorChoice choice) {
    const int16_t aboutX = choice == MirrorChoice::XAndY || choice == MirrorChoice::XOnly ? -1 : 0;
    const int16_t aboutY = choice == MirrorChoice::XAndY || choice == MirrorChoice::YOnly ? -1 : 0;
    if (aboutX != 0 || aboutY != 0) MirrorElements(d, aboutX, aboutY);
}

XformOutcome RunXform(Drawing& d, const XformEntry& entry, const std::function<void()>& deleteChainFiles,
                      const EntryEvaluator& evaluate) {
    // The scale may end in the letter of the one axis it applies to ("2X").
    const int16_t axis = ScaleAxisOf(entry.Scale);
    // The axis letter must go before the evaluation: "2X" becomes axis 1 and the text "2".
    const std::string scaleText = axis != 0 ? entry.Scale.substr(0, entry.Scale.size() - 1) : entry.Scale;
    // Evaluated one at a time with a return after each, so the user gets one message for the first
    // bad field. The shifts are judged as coordinates, the other three as plain numbers.
    const auto shiftX = Evaluated(d, evaluate, entry.ShiftX);
    if (!shiftX) return XformOutcome::BadEntry;
    const auto shiftY = Evaluated(d, evaluate, entry.ShiftY);
    if (!shiftY) return XformOutcome::BadEntry;
    const auto scale = Evaluated(d, evaluate, scaleText, EntryKind::Number);
    if (!scale) return XformOutcome::BadEntry;
    const auto angle = Evaluated(d, evaluate, entry.Angle, EntryKind::Number);
    if (!angle) return XformOutcome::BadEntry;
    const auto repeats = Evaluated(d, evaluate, entry.Repetitions, EntryKind::Number);
    if (!repeats) return XformOutcome::BadEntry;

    // At least one pass is made: the default "0" and any negative entry become 1, while "2.5"
    // rounds to 3.
    const double repetitions = std::max(1.0, std::round(*repeats));
    if (entry.Move && repetitions >= 2) {
        ShowBox(d, Msg(ToldrawText::MoveSelectedMultipleRepetitions), Msg(ToldrawText::Error437),
                platform::MsgIcon::Information);
        return XformOutcome::MoveWithRepetitions;
    }
    const bool copy = !entry.Move || repetitions > 1;
    // Checked before anything moves: a table that fills halfway would leave some copies made
    // and the rest missing.
    if (static_cast<double>(d.LastElementIndex) + CopiesNeeded(d, repetitions, copy) > d.ElementLimit) {
        ShowBox(d, Msg(ToldrawText::MaximumNumberElementsExceeded), Msg(ToldrawText::Error437),
                platform::MsgIcon::Information);
        return XformOutcome::TableFull;
    }

    TransformParameters& t = d.Transform;
    // Copies, taken before the first assignment below; t is a reference into the drawing, so it
    // could not serve for the way back.
    const TransformParameters before = t;
    const Extents extents = d.DrawingExtents;
    const int16_t copyMode = d.CopyMode;
    t.ShiftX = *shiftX;
    t.ShiftY = *shiftY;
    t.ShiftZ = 0;
    // The sign is dropped and zero becomes 1, so a typed scale can neither flip the elements nor
    // collapse them to a point.
    t.ScaleFactor = std::fabs(*scale);
    if (t.ScaleFactor == 0) t.ScaleFactor = 1;
    t.ScaleAxis = axis;
    t.RotationAngle = *angle;
    t.Repetitions = static_cast<int32_t>(repetitions);
    d.DrawingExtents = {-ExtentsReset, -ExtentsReset, ExtentsReset, ExtentsReset};

    // The Copy and Move options are the program's copy/move mode.
    d.CopyMode = entry.Move ? 0 : -1;
    const int16_t savedCopyMode = d.CopyMode;
    if (t.Repetitions > 1) d.CopyMode = -1;
    d.Host->YieldEvents();
    if (!TransformElements(d, 0)) {
        // The extents and copy mode go back together with the parameters, otherwise the drawing
        // would keep the emptied extents after a refusal.
        t = before;
        d.DrawingExtents = extents;
        d.CopyMode = copyMode;
        return XformOutcome::BeyondLimit;
    }
    d.CopyMode = savedCopyMode;
    // Reached only after a successful transform, so a refusal leaves the chain files in place.
    if (deleteChainFiles) deleteChainFiles();
    return XformOutcome::Done;
}

std::optional<OffsetRequest> ReadOffsetEntry(Drawing& d, const OffsetEntry& entry, const EntryEvaluator& evaluate) {
    const auto distance = Evaluated(d, evaluate, entry.Distance);
    if (!distance) return std::nullopt;
    const auto passes = Evaluated(d, evaluate, entry.Repetitions, EntryKind::Number);
    if (!passes) return std::nullopt;
    OffsetRequest r;
    // The side comes from the Right option alone and a typed sign is ignored: "-5" gives -5 with
    // Right and 5 without.
    r.OffsetDistance = entry.Right ? -std::fabs(*distance) : std::fabs(*distance);
    r.CornerStyle = entry.RollCorners ? RollCornerStyle : SharpCornerStyle;
    r.FilletMode = entry.FilletChain;
    // Held to 32767 before the cast, since a larger number does not fit int16_t: "40000" gives
    // 32767 and "-2.6" gives 3.
    r.OffsetPasses = static_cast<int16_t>(std::min(std::round(std::fabs(*passes)), 32767.0));
    // Also catches the negative zero that Right makes of a zero distance. Unlike a bad field, this
    // ends without a message.
    if (r.OffsetDistance == 0) return std::nullopt;
    return r;
}

}  // namespace draw
