#pragma once
// Small helpers the geometry routines share: rounding for comparisons (rounding.h), the
// drawing's message box (element_table.h) and write access to an existing file.
#include "draw/geometry/element_table.h"
#include "draw/geometry/rounding.h"
#include "platform/ui_host.h"

#include <string>

namespace draw {

// Before a file is created or replaced: when it exists and is marked read-only, asks whether to
// allow write access. Yes clears the mark; No (or no one to ask) sets the abort flag. Returns
// whether the file may be written.
bool AllowWriteAccess(Drawing& d, const std::string& path);

inline constexpr double Pi = 3.14159265358979323846;

}  // namespace draw
