#pragma once
// The end of a move by mouse: the moved records of the buffer are written back into the
// element table (as copies in copy mode, else over the grouped elements they came from).
#include "draw/geometry/chains/chain_state.h"
#include "draw/window/commands/command_session.h"

#include <vector>

namespace draw {

// The move-event part of the pointer tracking while a move by mouse runs.
void TrackMove(CommandSession& s, int16_t button);
void WriteBackMove(CommandSession& s, const ChainBuffer& buffer, const std::vector<int16_t>& layers);

}  // namespace draw
