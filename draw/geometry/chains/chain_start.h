#pragma once
// Reverse Chain and Set as start element on a chain already written: the chain file is read,
// turned or rotated, and written back whole, and the chain table keeps the new start point.
#include "draw/geometry/chains/chain_state.h"

namespace draw {

// The record of the buffer (2..Count) that runs along the element, 0 when none does.
int32_t ChainRecordOfElement(const ChainBuffer& buffer, const ElementRecord& element, double tolerance);
// Makes record k the first of a closed chain; the start record moves to its start point.
// False (nothing changed) for an open chain or a k outside the chain.
bool RotateChainToRecord(ChainBuffer& buffer, int32_t k);

// Both report on the prompt line and beep when they cannot act (no chain there, a chain in
// progress, an open chain that cannot start at that element). True when the file changed.
bool ReverseChainOf(Drawing& d, ChainState& s, int16_t number);
bool SetChainStartElement(Drawing& d, ChainState& s, int32_t index);

}  // namespace draw
