#pragma once
// Group to Chain: turns every window group into chains, one chain file each. In automatic
// mode (BranchMode off) every closed chain is also oriented by its layer (even layers run so
// that a positive offset widens them, odd layers so that it narrows them) and may be offset
// by the nesting kerf; with BranchMode on the user picks where each chain of a group starts.
#include "draw/geometry/chains/chain_state.h"

#include <string>

namespace draw {

struct GroupToChainSettings {
    int16_t WindowChainByLayer = 0;  // not 0: layer by layer from 9 down to 0
    bool OrderByElement = false;     // table order when some element has the Stop colour
    double GravityField = 8;         // pixels between a group label and its element
    bool NoEscMenu = false;          // a right press cancels instead of showing the pop-up menu
    double NestingKerf = 0;          // 0: no nesting
    bool NestDatumFixed = false;
};

// What Group to Chain needs from the window and the machining side. The defaults draw
// nothing and cannot offset (a nesting run then stops with a chain error).
class GroupToChainHost {
public:
    virtual ~GroupToChainHost() = default;
    // The number of a group at a world point (drawn once to show it, again to take it away).
    virtual void DrawGroupLabel(const std::string& /*text*/, double /*x*/, double /*y*/, bool /*erase*/) {}
    virtual void SetLabelHeight(double /*height*/) {}
    virtual void RestoreLabelHeight() {}
    virtual void ShowPopupMenu() {}
    virtual void CancelCommand() {}
    // Offsets the chain in the buffer in place by distance (positive to the left of travel),
    // in nesting mode; false when it could not.
    virtual bool OffsetChainForNesting(ChainBuffer& /*buffer*/, double /*distance*/) { return false; }
};

struct GroupToChainResult {
    int ChainsMade = 0;
    Extents RunExtents{-9999999, -9999999, 9999999, 9999999};
    bool NestDatumSet = false;
    double NestDatumX = 0, NestDatumY = 0;
};

// The Click of mnuMWindowToFileChain.
GroupToChainResult GroupToChain(Drawing& d, ChainState& s, const GroupToChainSettings& settings,
                                GroupToChainHost& host);

}  // namespace draw
