#pragma once
// Lines > Curve: a smooth curve through the points and chain starts of every chain file of
// the work folder.
#include "draw/geometry/element_table.h"

#include <optional>
#include <string>

namespace draw {

// workFolder with a trailing separator. Nothing happens with fewer than 3 records. Without
// CurveStep the host asks for the steps; false when the user cancelled that (nothing drawn).
bool CurveThroughChains(Drawing& d, const std::string& workFolder);

// The steps between two points as the settings file gives them (key CurveStep of section
// ToolPathDraft, read as it stands for every curve); an empty key leaves the user to be asked.
std::optional<double> CurveStepSetting(const std::string& keyText);

}  // namespace draw
