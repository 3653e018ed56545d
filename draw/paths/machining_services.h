#pragma once
// What the drawing side asks of the machining side (cutting paths and toolpath files): the
// operations it calls, the windows it shows and the state both share. The machining library
// implements MachiningServices; until a program wires one in, every menu and button that
// needs it stays disabled. The state both sides share is MachiningState.
#include "draw/paths/machining.h"

#include <string>

namespace draw {

class MachiningServices {
public:
    virtual ~MachiningServices() = default;

    // Replays the toolpath file (".pst" appended when the name has no "."); interactive,
    // as a redraw overlay, or importing its moves as elements (pathImport).
    virtual void Backplot(std::string& path, bool pathImport) = 0;
    virtual void StartToolpathSession() = 0;
    // Asks for the job and toolpath; true when a name was chosen.
    virtual bool ChooseToolpathFile() = 0;
    virtual std::string AskToolpathName(bool browse) = 0;
    virtual void SetOperationCaption() = 0;
    // Before a file is created or replaced: offers to clear a read-only mark.
    virtual void EnsureWritable(const std::string& path) = 0;
    virtual bool ReadChainFile(const std::string& chainFileName) = 0;
    virtual void SaveChainReversed() = 0;
    virtual void OffsetChain(double distance) = 0;
    virtual void OffsetChainCommand() = 0;
    virtual bool FillChains() = 0;
    virtual void OrientElementToPoint(double& d1, double& d2, double x, double y) = 0;
    virtual void ReportTooManyElements() = 0;
    virtual void ShowXformStatus() = 0;
    // Deletes every "$PATH*.pst" of the work folder.
    virtual void KillPaths() = 0;

    // The machining windows, each modal.
    virtual void ShowProfileCutting() = 0;   // frmBurn
    virtual void ShowHoleCutting() = 0;      // frmHole
    virtual void ShowArranger() = 0;         // frmScroll
    virtual void ShowAutoLayout() = 0;       // frmLayout
    virtual void ShowPlateDatabase() = 0;    // frmPlateDatabase

    virtual MachiningState& State() = 0;
};

}  // namespace draw
