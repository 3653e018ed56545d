#pragma once
// How the machining side shows its two cutting dialogs: frmBurn and frmHole, each modal. The
// Qt windows implement it (draw/paths/ui); tests script it.
namespace draw {

struct CuttingSession;
struct Machining;

class CuttingWindows {
public:
    virtual ~CuttingWindows() = default;
    // Shows the dialog modally over the session's forms; returns when it is hidden.
    virtual void ShowProfileCutting(CuttingSession& session) = 0;
    virtual void ShowHoleCutting(CuttingSession& session) = 0;
    // The Auto Layout and plate database windows, where this build has them.
    virtual bool HasLayoutWindows() const { return false; }
    virtual void ShowAutoLayout(Machining&) {}
    virtual void ShowPlateDatabase(Machining&) {}
};

}  // namespace draw
