#pragma once
// The engines' view of the live machine configuration: the settings object owns the values
// and the dialog's controls; this copies what a transfer reads, at the moments it reads them.
#include "term/settings/term_config.h"
#include "term/transfer/transfer_settings.h"

#include <string>
#include <vector>

namespace tolterm {

void CopySettings(const term::TermConfig& config, TransferSettings& settings);

// What the engines change of the derived values goes back to the settings object.
void ReturnDerived(const TransferSettings& settings, term::TermConfig& config);

// The detector's Close: each option it names is chosen in the settings dialog as the
// operator would choose it, then the dialog's settings are applied (LoadCombo).
void ApplyDetectedOptions(const std::vector<std::string>& options, term::TermConfig& config);

}  // namespace tolterm
