#pragma once
// Small helpers the geometry routines share: rounding for comparisons and the message box.
#include "draw/geometry/element_table.h"
#include "platform/ui_host.h"

#include <string>

namespace draw {

// KFROUND, with a shortcut for magnitudes where the rounding cannot change the double (the
// table stores every value rounded to 14 places; appending must stay cheap).
double RoundAt(double value, int places);
// Whether value rounds to 0 at that many places.
bool RoundsToZero(double value, int places);
// Whether two values agree when their difference is rounded to that many places.
inline bool SameAt(double a, double b, int places) { return RoundsToZero(a - b, places); }

platform::MsgAnswer ShowBox(Drawing& d, const std::string& text, const std::string& title, platform::MsgIcon icon,
                            platform::MsgButtons buttons = platform::MsgButtons::Ok);

// Before a file is created or replaced: when it exists and is marked read-only, asks whether to
// allow write access. Yes clears the mark; No (or no one to ask) sets the abort flag. Returns
// whether the file may be written.
bool AllowWriteAccess(Drawing& d, const std::string& path);

inline constexpr double Pi = 3.14159265358979323846;

}  // namespace draw
