#pragma once
// Tolterm's numbered texts, entries 1 to 200; the language file's ids 2501 to 2700 replace them.
#include "suite/message_table.h"

#include <cstddef>

namespace tolterm {

inline constexpr int ToltermLastMessage = 200;

const suite::BuiltInText* ToltermBuiltInTexts(size_t& count);

// A table holding entries 0..200 filled with the built-in texts.
suite::MessageTable MakeMessageTable();

// Applies "<edition>.RC" from the program folder (Tolterm looks nowhere else).
void ApplyToltermLanguage(const std::string& programFolder, const std::string& editionName,
                          suite::MessageTable& table);

}  // namespace tolterm
