#pragma once
// The machining side as the drawing window sees it: forwards each operation to the chain
// reader, the offset engine, the fill, the job and the cutting dialogs. The replay and the
// arranger are forwarded to the window that provides them (UseReplay); the grid layout and
// the plate database are not part of this build: those calls do nothing and Available() says
// so, so the window keeps their buttons disabled.
#include "draw/paths/cutting/cutting_session.h"
#include "draw/paths/cutting/cutting_windows.h"
#include "draw/paths/cutting/job_host.h"
#include "draw/paths/machining_services.h"

namespace draw {

enum class MachiningFeature { Backplot, Arranger, AutoLayout, PlateDatabase, ProfileCutting, HoleCutting };

// The backplot and the arranger, as a window provides them.
class ReplayServices {
public:
    virtual ~ReplayServices() = default;
    virtual void Backplot(std::string& path, bool pathImport) = 0;
    virtual bool HasArranger() const { return false; }
    virtual void ShowArranger() {}
};

class MachiningSide : public MachiningServices {
public:
    MachiningSide(Machining& m, JobHost& jobs, CuttingWindows& windows);

    bool Available(MachiningFeature feature) const;
    void UseReplay(ReplayServices* replay) { replay_ = replay; }

    void Backplot(std::string& path, bool pathImport) override;
    void StartToolpathSession() override;
    bool ChooseToolpathFile() override;
    std::string AskToolpathName(bool browse) override;
    void SetOperationCaption() override;
    void EnsureWritable(const std::string& path) override;
    bool ReadChainFile(const std::string& chainFileName) override;
    void SaveChainReversed() override;
    void OffsetChain(double distance) override;
    void OffsetChainCommand() override;
    bool FillChains() override;
    void OrientElementToPoint(double& d1, double& d2, double x, double y) override;
    void ReportTooManyElements() override;
    void ShowXformStatus() override;
    void KillPaths() override;

    // Each makes its dialog the one in use, then shows it modally.
    void ShowProfileCutting() override;
    void ShowHoleCutting() override;
    void ShowArranger() override;
    void ShowAutoLayout() override;
    void ShowPlateDatabase() override;

    MachiningState& State() override;

    // The dialog in use (frmBurn or frmHole), for the profile and hole buttons before they
    // choose the job and set the caption.
    void SetMachiningForm(MachiningFormKind form);
    // Shows the dialog in use again (after Select Point, a repeat or a tool change).
    void ShowMachiningForm();
    // The point picked after a dialog's Select Point.
    void TakePickedPoint(double x, double y);

    CuttingSession& Session() { return session_; }

private:
    Machining& m_;
    CuttingWindows& windows_;
    CuttingSession session_;
    ReplayServices* replay_ = nullptr;
};

}  // namespace draw
