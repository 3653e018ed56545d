#pragma once
// Toledit's message table: entries 1 to 193, which the language file replaces from its ids
// 3501 to 3693.
#include "suite/message_table.h"

#include <string>

namespace toledit {

inline constexpr int ToleditLastMessage = 193;

// Texts of questions the message table has no entry for; the language file cannot replace
// them.
namespace ToleditText {
inline constexpr const char* ChangedOnDiskBeforeSave =
    "] was changed on disk since it was opened or saved here, by another copy of the editor or "
    "another program.\r\n\r\nYes: write this text over it.\r\nNo: reload the file from the disk "
    "(the changes made here are lost).\r\nCancel: do neither.";
inline constexpr const char* ChangedOnDiskReload =
    "] was changed on disk since it was opened or saved here.\r\n\r\nReload it from the disk? "
    "(The changes made here are lost.)";
inline constexpr const char* ReplaceAllLargeNeedsCase =
    "Replace All on a program of more than 64 KB compares letters exactly: tick Match Case to use it, "
    "or use Verify.";
inline constexpr const char* ReplaceAllFontNeedsCase =
    "Replace All outside the Terminal font compares letters exactly: tick Match Case to use it, or "
    "use Verify.";
inline constexpr const char* MirrorNote =
    "Mirrors %1: where one axis of the arc plane is mirrored, G02 and G03 are swapped, and each mirrored "
    "axis takes its arc centre offset along (I with X, J with Y, K with Z, listed or not), so that the arcs "
    "keep their centres and still turn the right way. Comments are left as they are.";
inline constexpr const char* MirrorScaleNote =
    " The factor also scales: an arc keeps its shape only where both axes of its plane are scaled alike, "
    "and R words are not scaled.";
inline constexpr const char* PrintToPdf = "Print to File (PDF)";
inline constexpr const char* FactorRefused =
    "\"%1\" is no factor: the factor must be a number other than 0. It is 1 again.";
}  // namespace ToleditText

// A fresh table holding the built-in texts.
suite::MessageTable MakeMessageTable();
// Replaces entries from the language file resourceDir + editionName + ".RC" when it exists.
void ApplyToleditLanguage(const std::string& resourceDir, const std::string& editionName, suite::MessageTable& table);

}  // namespace toledit
