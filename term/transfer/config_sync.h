#pragma once
// The engines' view of the live machine configuration: the settings object owns the values
// and the dialog's controls; this copies what a transfer reads, at the moments it reads them.
#include "term/settings/term_config.h"
#include "term/transfer/transfer_settings.h"

namespace tolterm {

void CopySettings(const term::TermConfig& config, TransferSettings& settings);

// What the engines change of the derived values goes back to the settings object.
void ReturnDerived(const TransferSettings& settings, term::TermConfig& config);

}  // namespace tolterm
