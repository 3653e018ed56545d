#pragma once
// The pick bodies of the commands, by menu; each returns false for a code it does not own.
// Shared by the files of this folder only.
#include "draw/window/commands/command_session.h"

#include <initializer_list>

namespace draw {

bool PointCommandPick(CommandSession& s, int16_t step);
bool LineCommandPick(CommandSession& s, int16_t step);
bool CircleCommandPick(CommandSession& s, int16_t step);
bool ModifyCommandPick(CommandSession& s, int16_t step);
bool DimensionCommandPick(CommandSession& s, int16_t step);
bool AnalysisCommandPick(CommandSession& s, int16_t step);

// PickElement; true when it found an element of one of the types (loaded in CurrentElement).
bool PickElementOf(CommandSession& s, std::initializer_list<int16_t> types);
// The picked index when the pick found a real or candidate element, else 0.
int32_t PickedIndex(const CommandSession& s);
// Highlights slot index and makes it the first or second pick.
void MarkFirstPick(CommandSession& s, int32_t index);
void MarkSecondPick(CommandSession& s, int32_t index);
// The next prompt and pick step of a command that needs more input.
void AskNext(CommandSession& s, int prompt, int16_t step);
// The point pick of a two-point command; true when it was the first point (kept in
// LineStart, the second point's prompt shown).
bool TakeFirstPoint(CommandSession& s, int16_t step);
// The point pick of a command that works on the element found: its index, or 0 after the
// error beep when the pick found no element.
int32_t PickRealElement(CommandSession& s);
// Slot 1 becomes the first free candidate slot: the caller puts the table's last index back.
void ParkForCandidates(CommandSession& s);
void UnparkAfterCandidates(CommandSession& s);

}  // namespace draw
