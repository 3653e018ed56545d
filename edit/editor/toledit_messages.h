#pragma once
// Toledit's message table: entries 1 to 193, which the language file replaces from its ids
// 3501 to 3693.
#include "suite/message_table.h"

#include <string>

namespace toledit {

inline constexpr int ToleditLastMessage = 193;

// A fresh table holding the built-in texts.
suite::MessageTable MakeMessageTable();
// Replaces entries from the language file resourceDir + editionName + ".RC" when it exists.
void ApplyToleditLanguage(const std::string& resourceDir, const std::string& editionName, suite::MessageTable& table);

}  // namespace toledit
