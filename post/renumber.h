#pragma once
// Renumbering the N words (block numbers) of an existing NC file.
#include "post/post_state.h"

#include <string>

namespace post {

struct RenumberSettings {
    int start = 1;
    int increment = 1;
    int fieldWidth = 0;
    bool skipSlash = false;  // "Do Not Renumber Slash Lines"
};

// One line: the new text and whether it took a number (then `number` moves on).
std::string RenumberLine(const std::string& line, const RenumberSettings& settings, long long& number, bool& renumbered);

// Rewrites the file line by line and replaces it only when the whole new file is written;
// a cancel or an error leaves it as it was and removes the temporary file. True when the
// file was replaced.
bool RenumberNcFile(TolpostState& state, const std::string& source, const RenumberSettings& settings, RunHost& host);

}  // namespace post
