#pragma once
// Xform > Nest: asks the nesting allowance (unless one is stored), turns the chains back into
// window groups and chains them again with every closed chain offset by the allowance; the
// gathered parts then go to the move by mouse.
#include "draw/geometry/element_table.h"

#include <optional>
#include <string>

namespace platform {
class AppStore;
}

namespace draw {

class NestHost {
public:
    virtual ~NestHost() = default;
    // The single-value prompt for the allowance: the text typed, nothing after Cancel.
    virtual std::optional<std::string> AskAllowance(const std::string& caption, const std::string& label,
                                                    const std::string& text) = 0;
    virtual bool ChainFilesExist() = 0;
    virtual void DeleteChainFiles() = 0;
    // Group to Chain in its automatic mode (no branch choices), closed chains offset by kerf.
    virtual void GroupToChain(double kerf) = 0;
    virtual void MoveByMouse() = 0;
};

// nestKerf is the program's NestKerf; 0 again when the prompt was cancelled. datumFixed: the
// palette chains the parts again after a change of its allowance or datum; nothing is asked
// and the allowance is the one in nestKerf.
void Nest(Drawing& d, double& nestKerf, platform::AppStore& store, NestHost& host, bool datumFixed = false);

}  // namespace draw
