#pragma once
// By Mouse's gathering: every chain file and every window group of the drawing into one
// buffer of records that the drag moves. Everything that can refuse (a chain file that does
// not read, more records than the buffer may hold, dimensions the drag cannot move) is checked
// before anything changes: only a gathering that goes ahead deletes the chain files and turns
// the chains into window groups.
#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/element_table.h"

#include <string>
#include <vector>

namespace draw {

inline constexpr const char* MoveTooManyElementsText = "Too many elements in the chains and groups to move them together";
// The buffer grows in steps of this many records, and no more once it holds this many.
inline constexpr int32_t MoveBufferStep = 100;
inline constexpr int32_t MoveBufferGrowthLimit = 7999;

struct MoveGather {
    ChainBuffer Buffer;
    // The records as they were gathered: a drag that ends where it began writes nothing back.
    ChainBuffer Gathered;
    std::vector<int16_t> Layers = std::vector<int16_t>(1, 0);  // [1..], the layer of each record
};

enum class GatherOutcome {
    Gathered,       // the buffer holds the records; the chain files are gone
    Nothing,        // no chain and no group
    ReadFailed,     // a chain file did not read; reported, nothing changed
    TooMany,        // reported, nothing changed
    DimensionsKept, // the user kept the dimensions: nothing changed
};

// maximumElements: the buffer's first size (the MaximumElements setting).
GatherOutcome GatherForMove(Drawing& d, ChainState& s, int32_t maximumElements, MoveGather& out);

}  // namespace draw
