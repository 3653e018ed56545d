#pragma once
// Toldraw's message table: entries 0 to 1167. Entry 0 is the notice line that File>New
// shows in the caption.
#include "draw/geometry/toldraw_text.h"
#include "suite/message_table.h"

#include <cstddef>

namespace draw {

inline constexpr int ToldrawLastMessage = 1167;

const suite::BuiltInText* ToldrawBuiltInTexts(size_t& count);

// Fills table with the built-in texts (LoadMessageTable).
void LoadMessageTable(suite::MessageTable& table);

// The table every Toldraw routine reads; filled at start-up.
suite::MessageTable& Messages();

// Shorthand for Messages()[n].
const std::string& Msg(int n);
const std::string& Msg(ToldrawText id);

}  // namespace draw
