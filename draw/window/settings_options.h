#pragma once
// The settings dialog's fields: which key of which section each control shows and writes,
// and how its text becomes the control's value. Headless; frmOptions fills its controls from
// ReadOptions and hands the values back to WriteOptions.
#include "draw/window/toldraw_state.h"

#include <map>
#include <string>
#include <vector>

namespace draw {

enum class FieldKind {
    Box,          // "1"/"0"; a missing or unreadable value shows ticked
    StateBox,     // "1"/"0"; shown from the running option the start-up or login read
    Positive,     // ticked when the number is above 0; missing reads as 0
    InvertedBox,  // ticked when the key is false; written "0" when ticked
    RearToolpost, // ticked unless the number is above 0; written "1" when not ticked
    Text,         // the text as typed
};

struct OptionField {
    const char* Control;   // object name of the control
    const char* Section;   // fixed section word
    bool PerUser;          // the user's name follows the word
    const char* Key;
    FieldKind Kind;
};

// Every key the dialog shows, in the order of its pages.
const std::vector<OptionField>& OptionFields();

// Control name to value: "1"/"0" for boxes, the text for text fields.
using OptionValues = std::map<std::string, std::string>;

// newUser: the user has just been made; what the running options hold is another user's.
OptionValues ReadOptions(const ToldrawState& state, bool newUser = false);

// The drawing window's pointer the dialog shows chosen, by the same rule for a new user.
int StartingPointer(const ToldrawState& state, bool newUser);

// Writes every field in values to its key and updates the running options the dialog owns.
// False when a key could not be written; the file then keeps its old value for that key.
bool WriteOptions(ToldrawState& state, const OptionValues& values);

}  // namespace draw
