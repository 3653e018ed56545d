/*
 * Adapts calls from the drawing window to free functions that work on one Machining and one
 * CuttingSession. Those functions leave their outcome in shared state, such as the job name, the
 * chain-read cancel flag and the abort flag, and the methods here turn that state into return
 * values. The dialog calls record the form in use in the session before showing it, and
 * ShowMachiningForm reads that record later to reopen the same one.
 */
#include "draw/paths/cutting/machining_side.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/cutting/cutting_dialogs.h"
#include "draw/paths/cutting/toolpath_job.h"
#include "draw/paths/fill/fill.h"
#include "draw/paths/offset/chain_reader.h"
#include "draw/paths/offset/offset_command.h"
#include "draw/paths/offset/offset_engine.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"

namespace draw {

// References to m, jobs and windows are kept here and in session_, so these objects must outlive
// this one.
MachiningSide::MachiningSide(Machining& m, JobHost& jobs, CuttingWindows& windows)
    : m_(m), windows_(windows), session_(m, jobs) {}

bool MachiningSide::Available(MachiningFeature feature) const {
    if (feature == MachiningFeature::Backplot) return replay_ != nullptr;
    // The arranger needs two things: a replay provider that has been set, and that provider's own
    // yes, which is no by default.
    if (feature == MachiningFeature::Arranger) return replay_ && replay_->HasArranger();
    if (feature == MachiningFeature::AutoLayout || feature == MachiningFeature::PlateDatabase)
        return windows_.HasLayoutWindows();
    return feature == MachiningFeature::ProfileCutting || feature == MachiningFeature::HoleCutting;
}

// With no provider set, the call returns at once and path stays as it was.
void MachiningSide::Backplot(std::string& path, bool pathImport) {
    if (replay_) replay_->Backplot(path, pathImport);
}
void MachiningSide::ShowArranger() {
    if (replay_) replay_->ShowArranger();
}
void MachiningSide::ShowAutoLayout() { windows_.ShowAutoLayout(m_); }
void MachiningSide::ShowPlateDatabase() { windows_.ShowPlateDatabase(m_); }

void MachiningSide::StartToolpathSession() { draw::StartToolpathSession(session_); }

bool MachiningSide::ChooseToolpathFile() {
    draw::ChooseToolpathFile(session_);
    return !m_.State.JobName.empty();
}

std::string MachiningSide::AskToolpathName(bool browse) {
    draw::AskToolpathName(session_, browse ? -1 : 0);
    return m_.State.JobName;
}

void MachiningSide::SetOperationCaption() { draw::SetOperationCaption(session_); }

void MachiningSide::EnsureWritable(const std::string& path) { draw::EnsureWritable(m_, path); }

bool MachiningSide::ReadChainFile(const std::string& chainFileName) {
    // The reader is handed m_ alone, so the file name travels through Read.CurrentChainFile and
    // has to be set before the call.
    m_.Read.CurrentChainFile = chainFileName;
    m_.Buffer.Clear();
    draw::ReadChainFile(m_);
    return m_.Read.ChainReadCancelled == 0;
}

void MachiningSide::SaveChainReversed() { draw::SaveChainReversed(m_); }

void MachiningSide::OffsetChain(double distance) { draw::OffsetChain(m_, distance); }

void MachiningSide::OffsetChainCommand() { draw::OffsetChainCommand(m_); }

bool MachiningSide::FillChains() {
    draw::FillChains(m_);
    return m_.D.Command.AbortFlag == 0;
}

void MachiningSide::OrientElementToPoint(double& d1, double& d2, double x, double y) {
    draw::OrientElementToPoint(m_, d1, d2, x, y);
}

void MachiningSide::ReportTooManyElements() { draw::ReportTooManyElements(m_); }

void MachiningSide::ShowXformStatus() { draw::ShowXformStatus(m_); }

void MachiningSide::KillPaths() {
    const std::string folder = m_.Settings.WorkFolder;
    // Folder and name are joined as they stand, so WorkFolder must end in a separator: "work/" and
    // "$PATH1.pst" give "work/$PATH1.pst".
    for (const std::string& name : platform::ListFiles(folder, "$PATH*.pst")) platform::RemoveFile(folder + name);
}

void MachiningSide::SetMachiningForm(MachiningFormKind form) { session_.MachiningForm = form; }

void MachiningSide::ShowProfileCutting() {
    session_.MachiningForm = MachiningFormKind::Burn;
    windows_.ShowProfileCutting(session_);
}

void MachiningSide::ShowHoleCutting() {
    session_.MachiningForm = MachiningFormKind::Hole;
    windows_.ShowHoleCutting(session_);
}

void MachiningSide::ShowMachiningForm() {
    // With None or Layout in use neither test holds and nothing is shown.
    if (session_.MachiningForm == MachiningFormKind::Burn) windows_.ShowProfileCutting(session_);
    if (session_.MachiningForm == MachiningFormKind::Hole) windows_.ShowHoleCutting(session_);
}

void MachiningSide::TakePickedPoint(double x, double y) { StorePickedHomePoint(session_, x, y); }

MachiningState& MachiningSide::State() { return m_.State; }

}  // namespace draw
