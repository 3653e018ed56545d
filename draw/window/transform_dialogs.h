#pragma once
// What the Mirror, Transform and Offset Chain dialogs do with what the user chose: they set
// the transform parameters or the offset request and run the routine. The windows only read
// their controls into these records.
#include "draw/geometry/element_table.h"
#include "draw/window/entry_range.h"

#include <functional>
#include <optional>
#include <string>

namespace draw {

// frmMirror's options.
enum class MirrorChoice { XAndY, XOnly, YOnly, None };
// Mirrors every chained or grouped element about the rotation centre; nothing without a choice.
void RunMirror(Drawing& d, MirrorChoice choice);

// frmXform's fields as typed (Text3 has no label and is not used).
struct XformEntry {
    std::string ShiftX = "0", ShiftY = "0", Scale = "1", Angle = "0", Repetitions = "0";
    bool Move = false;  // the Move option, not Copy
};

enum class XformOutcome {
    Done,
    MoveWithRepetitions,  // refused; the dialog stays open
    BadEntry,             // a field does not evaluate; refused, the dialog stays open
    TableFull,            // the copies would not fit the element table; refused
    BeyondLimit,          // an element would pass the coordinate limit; refused, nothing changed
};

// How a dialog's typed entry becomes a value: nothing (already reported) when it does not
// evaluate. The window hands in the value dialogs' own evaluation, so that an entry may use
// the named values of the element analysed last; without one EvaluateField is used.
// The kind says which range a number out of range is refused against.
using EntryEvaluator = std::function<std::optional<double>(const std::string&, EntryKind)>;

// Reads the fields into the transform parameters and transforms every chained or grouped
// element; afterwards the chain files go (deleteChainFiles). A refusal is shown in a message
// box and changes nothing.
XformOutcome RunXform(Drawing& d, const XformEntry& entry, const std::function<void()>& deleteChainFiles,
                      const EntryEvaluator& evaluate = {});

// frmOffset's choices, and the offset request they make.
struct OffsetEntry {
    std::string Distance = "0", Repetitions = "0";
    bool Right = false, RollCorners = false, FilletChain = false;
};
inline constexpr double RollCornerStyle = 100011;
inline constexpr double SharpCornerStyle = 100010;
struct OffsetRequest {
    double OffsetDistance = 0;  // negative for the right side
    int16_t OffsetPasses = 0;
    double CornerStyle = SharpCornerStyle;
    bool FilletMode = false;
};
// Nothing when a field does not evaluate (reported) or the distance is 0.
std::optional<OffsetRequest> ReadOffsetEntry(Drawing& d, const OffsetEntry& entry, const EntryEvaluator& evaluate = {});

// A typed value as the value dialogs read it: nothing (reported as a badly formed entry) when
// it does not evaluate.
std::optional<double> EvaluateField(Drawing& d, const std::string& text, EntryKind kind = EntryKind::Coordinate);

}  // namespace draw
