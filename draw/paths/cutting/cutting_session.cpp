/*
 * Picks the caption string inside the session that belongs to the form in use, as a pointer
 * callers can write through.
 */
#include "draw/paths/cutting/cutting_session.h"

namespace draw {

std::string* MachiningFormCaption(CuttingSession& s) {
    switch (s.MachiningForm) {
    case MachiningFormKind::Burn: return &s.Burn.Caption;
    case MachiningFormKind::Hole: return &s.Hole.Caption;
    case MachiningFormKind::Layout: return &s.LayoutCaption;
    case MachiningFormKind::None: break;
    }
    return nullptr;
}

}  // namespace draw
