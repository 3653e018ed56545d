/*
 * Binds a session to its drawing, with fallbacks for host and chain state; status text and beeps
 * go through D.Host, not Host.
 */
#include "draw/window/commands/command_session.h"

#include "draw/geometry/drawing_host.h"

namespace draw {

// Members initialise in declaration order: ownChains_ must stay declared before Chains, which may
// refer to the object it owns.
CommandSession::CommandSession(Drawing& drawing, CommandHost* host, ChainState* chains)
    : D(drawing),
      Host(host != nullptr ? host : &SilentCommandHost()),
      ownChains_(chains != nullptr ? nullptr : std::make_unique<ChainState>()),
      Chains(chains != nullptr ? *chains : *ownChains_) {}

void CommandSession::ShowStatus() { D.Host->ShowStatus(D.Command.PromptText); }
void CommandSession::ShowStatusQuiet() { D.Host->ShowStatusQuiet(D.Command.PromptText); }
void CommandSession::ErrorBeep() { D.Host->ErrorBeep(); }

PointerView CommandHost::ViewOf(int16_t /*canvas*/) { return PointerView{}; }

CommandHost& SilentCommandHost() {
    static CommandHost host;
    return host;
}

}  // namespace draw
