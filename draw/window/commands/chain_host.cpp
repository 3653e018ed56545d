/*
 * Carries out the command host's chain and group requests on the Drawing and ChainState it was
 * given by reference, both of which must outlive it. Most calls set a pick or cursor field and
 * then run a chain routine that reads it, so the assignments must come first. The table slots and
 * the chain and group counts are shared state that has to change together.
 */
#include "draw/window/commands/chain_host.h"

#include "draw/geometry/chains/chain_assembly.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/chains/chain_start.h"
#include "draw/geometry/drawing_host.h"
#include "draw/window/commands/command_codes.h"
#include "platform/file_lookup.h"

#include <cstdlib>

namespace draw {

namespace {

constexpr const char* GroupToChainMenu = "mnuMWindowToFileChain";

}  // namespace

// The draw:: prefix is needed because the member of the same name hides the free function.
void ChainBackedHost::EndChain() {
    // While a walk waits for a choice the chain is no longer "in progress" but its file is
    // still open: Esc then closes it here.
    if (chains_.Cursor.ChainInProgress || chains_.File.Open) draw::EndChain(d_, chains_);
}

bool ChainBackedHost::ChainInProgress() { return chains_.Cursor.ChainInProgress; }

void ChainBackedHost::ContinueChain() {
    chains_.Cursor.ContinueChain = true;
    d_.Pick.PickedIndex = -1;
    AssembleChain(d_, chains_);
}

void ChainBackedHost::ChainPickAt(int32_t pickedIndex) {
    d_.Pick.PickedIndex = pickedIndex;
    if (chains_.Cursor.ChainInProgress) {
        AssembleChain(d_, chains_);
        return;
    }
    chains_.Cursor.ChainSign = 1;
    StartChain(d_, chains_);
}

bool ChainBackedHost::ChainsExist() { return chains_.AnyNumberInUse(); }

int16_t ChainBackedHost::NewChain() {
    draw::NewChain(d_, chains_);
    return chains_.Cursor.CurrentChain;
}

// The check keeps ChainCount from falling for a number that is not in use. X doubles as the free
// marker, and the chain's file is not touched.
void ChainBackedHost::FreeChain(int16_t number) {
    if (!chains_.NumberInUse(number)) return;
    chains_.ChainTable[static_cast<size_t>(number)].X = FreeChainMarker;
    --chains_.ChainCount;
    chains_.Cursor.CurrentChain = 0;
}

void ChainBackedHost::SetGroupStart(int16_t number, double x, double y) {
    if (number < 1 || number >= static_cast<int>(chains_.ChainTable.size())) return;
    chains_.ChainTable[static_cast<size_t>(number)].X = x;
    chains_.ChainTable[static_cast<size_t>(number)].Y = y;
}

void ChainBackedHost::GroupAdded() {
    ++chains_.GroupCount;
    d_.Host->EnableMenu(GroupToChainMenu, true);
}

int16_t ChainBackedHost::GroupCount() { return chains_.GroupCount; }

void ChainBackedHost::ChainCommand(int32_t code, int16_t group) {
    // Reverse is handled apart; Undo and Delete share one release, which takes its number from
    // ReleaseNumber. Other codes do nothing.
    if (code == CmdReverseChain) {
        ReverseChainOf(d_, chains_, group);
        return;
    }
    if (code != CmdUndoChain && code != CmdDeleteChain) return;
    chains_.ReleaseNumber = group;
    ReleaseChain(d_, chains_);
}

void ChainBackedHost::SetStartElement(int32_t index) { SetChainStartElement(d_, chains_, index); }

void ChainBackedHost::KillChains() {
    draw::KillChains(d_, chains_);
    CheckChainsLeft(d_, chains_);
}

// The sign tells the kind: positive for a chain with a file, negative for a window group, and 0
// means no number was available. If 5 is taken and 7 is given instead, the result is 7, or -7 when
// the copy cannot be restored.
int16_t ChainBackedHost::RestoreReleasedChain(int16_t number) {
    int16_t n = static_cast<int16_t>(std::abs(number));
    // The released number may be taken again meanwhile: the members then get a new one.
    if (chains_.NumberInUse(n)) {
        draw::NewChain(d_, chains_);
        n = chains_.Cursor.CurrentChain;
        if (n == 0) return 0;
    } else if (n < static_cast<int>(chains_.ChainTable.size())) {
        // Overwriting X takes the free marker away, and the count makes up for the one FreeChain
        // took off.
        chains_.ChainTable[static_cast<size_t>(n)].X = 0;
        ++chains_.ChainCount;
    } else {
        return 0;
    }
    if (number < 0) {
        GroupAdded();
        return static_cast<int16_t>(-n);
    }
    const std::string copy = ChainPathOnDisk(OopsChainPath(chains_));
    std::string bytes;
    if (platform::ReadFileBytes(copy, bytes) && platform::WriteFileAtomically(ChainFilePath(chains_, n), bytes)) {
        // The copy goes only after the chain file has been written, so a failed write does not
        // lose it.
        platform::RemoveFile(copy);
        EnableChainMenus(d_, chains_);
        return n;
    }
    // Without its copy the chain comes back as a window group.
    GroupAdded();
    return static_cast<int16_t>(-n);
}

}  // namespace draw
