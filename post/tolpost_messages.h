#pragma once
// Tolpost's message table: entries 1 to 112. Entries 1 to 38 begin with the number of the
// post error they report; the run finds them by that number.
#include "post/tolpost_text.h"
#include "suite/message_table.h"

namespace post {

inline constexpr int TolpostLastMessage = 112;

// A fresh table holding the built-in texts.
suite::MessageTable MakeMessageTable();

}  // namespace post
