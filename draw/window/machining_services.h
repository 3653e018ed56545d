#pragma once
// What the drawing side asks of the machining side (cutting paths and toolpath files): the
// operations it calls, the windows it shows and the state both share. The machining library
// implements MachiningServices; until a program wires one in, every menu and button that
// needs it stays disabled.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace draw {

struct MachiningState {
    std::string CurrentToolpath;   // full path of the current toolpath file
    std::string JobName;           // empty: no job
    int ContinueToolpath = 0;      // 1: the next operation appends to CurrentToolpath
    std::array<double, 19> CuttingParameters{};  // 1..18; 4 kerf, 18 corner style
    bool ToolpathShown = false;
    std::array<double, 6> ToolpathExtents{-9999999, -9999999, -9999999, 9999999, 9999999, 9999999};
    int BackplotKey = 0;
    bool BackplotRunning = false;
    bool BackplotStopped = false;
    bool BackplotToEnd = false;
    bool PacedMoves = false;
    float ToolStepPixels = 1;
    bool BackplotStepWait = false;
    bool RouteFileOpen = false;
    std::vector<int> ArrangeList;
    int CurrentOperation = 0;
    int ChainOpen = 0;
    bool NestingMode = false;
    std::string LayoutInputCaption;
    double BackPlotDelay = 0.1;
    int BurnToolInUse = 1;
};

// Corner styles of CuttingParameters entry 18.
inline constexpr double RollCorner = 100011;
inline constexpr double SharpCorner = 100010;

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
