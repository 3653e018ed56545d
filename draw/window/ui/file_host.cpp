#include "draw/window/ui/file_host.h"

#include "draw/geometry/chains/chain_assembly.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/jobs/job_window_dialog.h"
#include "draw/window/jobs/thumbnail_picture.h"
#include "draw/paths/toolpath/toolpath_import.h"
#include "draw/window/setting_rules.h"
#include "draw/window/status_line.h"
#include "draw/window/ui/toldraw_window.h"
#include "platform/file_lookup.h"
#include "platform/text8.h"

#include <QAction>

#include <algorithm>

namespace draw {

void WindowFileHost::SetCaption(const std::string& caption) { w_.setWindowTitle(platform::FromWindows1252(caption)); }
std::string WindowFileHost::Caption() { return platform::ToWindows1252(w_.windowTitle()); }
void WindowFileHost::DrawAxesGrid() { draw::DrawAxesGrid(w_.TheRenderer()); }
void WindowFileHost::CheckMenu(const std::string& name, bool checked) {
    if (QAction* a = w_.Action(name)) a->setChecked(checked);
}
void WindowFileHost::ReadCanvasView(RecordView& view) {
    const Renderer& r = w_.TheRenderer();
    const CanvasView& canvas = r.View.Canvases[DrawingCanvas];
    view.OffsetX = canvas.ViewOffsetX;
    view.OffsetY = canvas.ViewOffsetY;
    view.Scale = canvas.ViewScale;
    view.AxesVisible = r.Settings.AxesVisible != 0;
}
void WindowFileHost::ShowAxes(bool on) {
    w_.TheRenderer().Settings.AxesVisible = on ? -1 : 0;
    CheckMenu("mnuWAxis", on);
}
void WindowFileHost::SetViewAngles(double angle1, double angle2) {
    // The file's angles are the ones the canvas published when it was saved.
    ViewState& view = w_.TheRenderer().View;
    view.ViewAngle1 = angle1;
    view.ViewAngle2 = angle2;
}
void WindowFileHost::ShowView(double offsetX, double offsetY, double scale) {
    Renderer& r = w_.TheRenderer();
    CanvasView& canvas = r.View.Canvases[DrawingCanvas];
    canvas.ViewOffsetX = offsetX;
    canvas.ViewOffsetY = offsetY;
    canvas.ViewScale = static_cast<float>(std::clamp(scale, double{MinimumScale}, double{MaximumScale}));
    canvas.PickRadius = static_cast<float>(r.Settings.GravityField / canvas.ViewScale);
    r.D.PickRadius = canvas.PickRadius;
}

std::string WindowFileHost::ChooseJob(int fileListMode) {
    w_.State().CurrentFileName = w_.FileState().CurrentFileName;
    return w_.JobWindow().Choose(fileListMode);
}

bool WindowFileHost::EnsureWritable(const std::string& path) { return AllowWriteAccess(w_.TheDrawing(), path); }

void WindowFileHost::ListSavedFile(const std::string& job) { w_.JobWindow().ListSavedFile(job); }

PictureWrite WindowFileHost::WriteThumbnailPicture(const std::string& path, std::string& error) {
    return draw::WriteThumbnailPicture(w_.TheRenderer(), w_.Files().ThumbnailBase, path, error);
}

std::optional<ChosenFile> WindowFileHost::ChooseFile(bool save, const platform::FileChoice& choice) {
    auto chosen = w_.Ui().ChooseFileAndFilter(save, choice);
    if (!chosen) return std::nullopt;
    return ChosenFile{chosen->path, chosen->filterIndex};
}

void WindowFileHost::ClearCanvas() {
    w_.DrawWindow()->Canvas().Clear(w_.TheRenderer().Colours.Background());
    w_.DrawWindow()->update();
}
void WindowFileHost::ResetMachiningState() {
    // A new drawing starts a new toolpath rather than continuing the last one.
    Machining& m = w_.TheMachining();
    m.State.ContinueToolpath = 0;
    m.Run.ToolpathAccepted = false;
}
void WindowFileHost::ZoomFit() { w_.View().ZoomFit(); }
void WindowFileHost::CancelCommand() { draw::CancelCommand(w_.Session()); }
void WindowFileHost::KillChains() { draw::KillChains(w_.TheDrawing(), w_.Chains()); }
void WindowFileHost::KeepChains(bool replacing) { draw::KeepChains(w_.TheDrawing(), w_.Chains(), kept_, replacing); }
void WindowFileHost::RestoreChains() { RestoreKeptChains(w_.TheDrawing(), w_.Chains(), kept_); }
void WindowFileHost::ForgetKeptChains() { draw::ForgetKeptChains(kept_); }
int16_t WindowFileHost::NewChain() {
    draw::NewChain(w_.TheDrawing(), w_.Chains());
    return w_.Chains().Cursor.CurrentChain;
}
int16_t WindowChainNumbers::NewChain() {
    draw::NewChain(d_, s_);
    return s_.Cursor.CurrentChain;
}
void WindowChainNumbers::SetChainStart(int16_t number, double x, double y, double z) {
    if (number > 0 && static_cast<size_t>(number) < s_.ChainTable.size())
        s_.ChainTable[static_cast<size_t>(number)] = ChainTableEntry{x, y, z};
}
bool WindowFileHost::ChainFilesExist() {
    return !platform::ListFiles(w_.Chains().WorkFolder, "*.CB$").empty();
}
void WindowFileHost::DeleteChainFiles() { draw::DeleteChainFiles(w_.TheDrawing(), w_.Chains()); }
bool WindowFileHost::ExportChains(const std::string& path) {
    return draw::ExportChains(w_.TheDrawing(), w_.Chains(), path);
}
void WindowFileHost::ResetView() {
    // File New: the default scale with the origin in the middle of the canvas.
    Renderer& r = w_.TheRenderer();
    auto& view = r.View.Canvases[DrawingCanvas];
    view.ViewScale = static_cast<float>(r.View.DefaultScale);
    view.ViewOffsetX = static_cast<float>(w_.DrawWindow()->width() / 2.0);
    view.ViewOffsetY = static_cast<float>(w_.DrawWindow()->height() / 2.0);
}
namespace {
constexpr const char* FilterSection = "FilterToolPathBurn";
}  // namespace

int WindowFileHost::LastImportFilter() {
    return static_cast<int>(ReadIntegerText(w_.Store().Read(FilterSection, "LastImport")).value_or(0));
}

void WindowFileHost::StoreImportFilter(int filter) { w_.Store().Write(FilterSection, "LastImport", std::to_string(filter)); }

std::string WindowFileHost::ToolpathImportProblem(const std::string& path) { return draw::ToolpathImportProblem(path); }

void WindowFileHost::BackplotImport(const std::string& path) {
    ToldrawState& st = w_.State();
    ToolpathImportOptions options;
    options.MakeRapidsLine = st.Settings.MakeRapidsLine > 0;
    options.HomeMoveOff = ReadFlag(st.Ini.ReadIni("ToolPathBurn", "HomeMoveOff")).value_or(false);
    // The imported file becomes the job's toolpath.
    w_.TheMachining().State.CurrentToolpath = path;
    std::string error;
    if (!ImportToolpath(w_.TheDrawing(), path, options, error)) w_.SetPrompt(error);
}

void WindowFileHost::ShowRecentMenu(const FileMenuState& state) { w_.ShowRecentFiles(state); }

}  // namespace draw
