#pragma once
// Joining elements of the drawing into chains: StartChain opens a chain at the picked
// element, AssembleChain walks from its free end over every element that touches it, and
// EndChain closes it. The walk waits for the user's choice at a branch through the event
// pump; the pick dispatcher records the buttons in ChainState::ButtonSignal meanwhile.
#include "draw/geometry/chains/chain_ends.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/chains/chain_state.h"

namespace draw {

// Opens a chain at Pick.PickedIndex (Near the chain's start, Far its free end, the arc
// registers as the pick left them). False when no chain was opened.
bool StartChain(Drawing& d, ChainState& s);
// Walks from Cursor.ChainEnd; true when the chain closed (or was ended as closed).
bool AssembleChain(Drawing& d, ChainState& s);
// Arms the chain command of d.Command.CommandCode for a pick.
void PromptChainPick(Drawing& d, ChainState& s);

// Sets the pick registers from CurrentElement with the end nearer (x, y) first unless
// BranchMode is on; d1, d2 are the distances of the start and end from the point.
void OrientElementToPoint(Drawing& d, const ChainState& s, double& d1, double& d2, double x, double y);
// The offered candidate the pick at the mouse finds, 0 when none; its number 1..9.
int PickChainCandidate(Drawing& d, const ChainState& s);

}  // namespace draw
