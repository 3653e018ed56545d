#pragma once
// The chain and group side of CommandHost over the chain assembly and the chain files. The
// window's host derives from it and adds the drawing aids and dialogs.
#include "draw/geometry/chains/chain_state.h"
#include "draw/window/commands/command_session.h"

namespace draw {

class ChainBackedHost : public CommandHost {
public:
    ChainBackedHost(Drawing& drawing, ChainState& chains) : d_(drawing), chains_(chains) {}

    void EndChain() override;
    bool ChainInProgress() override;
    void ContinueChain() override;
    void ChainPickAt(int32_t pickedIndex) override;
    bool ChainsExist() override;
    int16_t NewChain() override;
    void FreeChain(int16_t number) override;
    void SetGroupStart(int16_t number, double x, double y) override;
    void GroupAdded() override;
    int16_t GroupCount() override;
    // Undo and Delete Chain/Group release the chain or group, Reverse turns the chain's file
    // round; Offset and Fillet ask for their values first (the session's value dialog).
    void ChainCommand(int32_t code, int16_t group) override;
    void SetStartElement(int32_t index) override;
    void KillChains() override;
    int16_t RestoreReleasedChain(int16_t number) override;

protected:
    Drawing& d_;
    ChainState& chains_;
};

}  // namespace draw
