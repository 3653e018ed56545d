#pragma once
// How the machining side shows its two cutting dialogs: frmBurn and frmHole, each modal. The
// Qt windows implement it (draw/paths/ui); tests script it.
namespace draw {

struct CuttingSession;

class CuttingWindows {
public:
    virtual ~CuttingWindows() = default;
    // Shows the dialog modally over the session's forms; returns when it is hidden.
    virtual void ShowProfileCutting(CuttingSession& session) = 0;
    virtual void ShowHoleCutting(CuttingSession& session) = 0;
};

}  // namespace draw
