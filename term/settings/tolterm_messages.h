#pragma once
// Tolterm's message table: entries 1 to 200 (language-file ids 2501 to 2700). Start-up fills
// it with the built-in English texts, then applies the language file (suite::ToltermLanguage)
// and completes entries 35 to 38 with the port numbers.
#include "suite/message_table.h"
#include "term/settings/tolterm_text.h"

#include <cstddef>
#include <string>

namespace term {

inline constexpr int ToltermLastMessage = 200;

const suite::BuiltInText* ToltermBuiltInTexts(size_t& count);
void LoadMessageTable(suite::MessageTable& table);

// The table every Tolterm routine reads.
suite::MessageTable& Messages();
const std::string& Msg(int n);
const std::string& Msg(ToltermText id);

}  // namespace term
