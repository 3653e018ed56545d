#pragma once
// The frame every value dialog shares: the evaluation of a typed entry, the named values an
// entry may use, the remembered place of a dialog and the focus rule of its activation.
//
// Every typed number is an expression in the grammar of fnlib::KFRVAL (platform/fnlib.h):
// numbers with exponents, + - * / ^, parentheses, unary minus, PI, the functions listed there,
// and the letters A to K for the named values 1 to 11 that FillEntryValues takes from an
// element (A the x or centre x, B the y, C the z, D the radius, E and F the angles, G to J the
// arc's end points, K its length or taper value).
#include "draw/window/entry_range.h"
#include "draw/window/values/value_session.h"

#include <string>

namespace draw {

// What a dialog does after OK: hide, or stay open, with the field (1 based) whose expression
// is not valid selected, or (BadField 0) ready for the next values.
struct PromptOutcome {
    bool Close = true;
    int BadField = 0;
};

struct EntryResult {
    double Value = 0;
    bool Ok = true;
};

// The value of a typed entry. An invalid expression is reported once as geometry error 16
// ("Text box structure incorrect!") and gives Ok false; the picks and candidates of the
// command stay, so that the dialog can stay open for the correction. A value beyond ValueLimit
// is refused the same way as geometry error 9 ("Number outside Range").
EntryResult EvaluateEntry(ValueSession& v, const std::string& text, EntryKind kind = EntryKind::Coordinate);
// The refusal EvaluateEntry shows, for an entry whose value is valid but whose result is not
// (GeometryErrorOutsideRange: what it builds would reach beyond ValueLimit).
void RefuseEntry(ValueSession& v, int16_t code, EntryKind kind = EntryKind::Coordinate);

// Entries 1 to 11 and the second and third analysis lines from the CurrentElement.
void FillEntryValues(ValueSession& v);

// The text a prompt proposes: the entry format without trailing zeros and point.
std::string ProposedText(double value);

// Where a dialog goes when it loads. top and left are the stored texts (twips); the rest is
// in pixels, twipsPerPixel converting. No stored place centres the dialog; a place off the
// screen is brought back to its edge.
struct DialogPlace {
    int Left = 0, Top = 0;
};
DialogPlace PlaceDialog(const std::string& top, const std::string& left, double twipsPerPixel, int screenWidth,
                        int screenHeight, int dialogWidth, int dialogHeight);

enum class FocusTarget { OkButton, FirstField, Unchanged };

// The activation of a value dialog. state is InputState or DoubleInputState for the two
// prompts and ignored for the others. Sets ActiveValueDialog and forgets FieldToFill.
FocusTarget ActivateValueDialog(ValueSession& v, int16_t dialog, int16_t state = 0);

// frmText's X field; the Y field follows it.
inline constexpr int16_t TextPositionField = 4;
// A "?" or "`" typed into a field: the field is the one a later pick may fill. In frmText
// only the X and Y fields take it.
void MarkFieldToFill(ValueSession& v, FieldRef field);

// The table is full before a dialog adds count elements: the table-full message, true.
bool TableWouldOverflow(ValueSession& v, int32_t count);

}  // namespace draw
