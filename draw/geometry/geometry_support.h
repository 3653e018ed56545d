#pragma once
// Small helpers the geometry routines share: rounding for comparisons (rounding.h), the
// drawing's message box (element_table.h) and write access to an existing file.
#include "draw/geometry/element_table.h"
#include "draw/geometry/rounding.h"
#include "platform/pi.h"
#include "platform/ui_host.h"

#include <string>

namespace draw {

// Before a file is created or replaced: when it exists and is marked read-only, asks whether to
// allow write access. Yes clears the mark; No (or no one to ask) sets the abort flag. Returns
// whether the file may be written.
bool AllowWriteAccess(Drawing& d, const std::string& path);

// The geometry routines work their angles with the suite's one pi.
using platform::Pi;

}  // namespace draw
