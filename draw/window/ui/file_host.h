#pragma once
// What the drawing files and the File menu ask of the main window: jobs are chosen in the job
// window, thumbnails drawn from the window's renderer.
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/files/chain_blocks.h"
#include "draw/geometry/files/file_commands.h"
#include "draw/geometry/files/file_state.h"

namespace draw {

class ToldrawWindow;

class WindowFileHost : public FilesHost, public FileMenuWindow {
public:
    explicit WindowFileHost(ToldrawWindow& w) : w_(w) {}

    // FilesHost
    void SetCaption(const std::string& caption) override;
    std::string Caption() override;
    void DrawAxesGrid() override;
    void CheckMenu(const std::string& name, bool checked) override;
    void ReadCanvasView(RecordView& view) override;
    void ShowAxes(bool on) override;
    void SetViewAngles(double angle1, double angle2) override;
    void ShowView(double offsetX, double offsetY, double scale) override;
    PictureWrite WriteThumbnailPicture(const std::string& path, std::string& error) override;

    // FileMenuWindow
    std::string ChooseJob(int fileListMode) override;
    void ListSavedFile(const std::string& job) override;
    bool EnsureWritable(const std::string& path) override;
    std::optional<ChosenFile> ChooseFile(bool save, const platform::FileChoice& choice) override;
    void ClearCanvas() override;
    void ResetMachiningState() override;
    void ZoomFit() override;
    void CancelCommand() override;
    void KillChains() override;
    void KeepChains(bool replacing) override;
    void RestoreChains() override;
    void ForgetKeptChains() override;
    int16_t NewChain() override;
    bool ChainFilesExist() override;
    void DeleteChainFiles() override;
    bool ExportChains(const std::string& path) override;
    void ResetView() override;
    void ShowRecentMenu(const FileMenuState& state) override;
    std::string ToolpathImportProblem(const std::string& path) override;
    void BackplotImport(const std::string& path) override;
    // The filter of the last import is offered first by the next one, also in the next run.
    int LastImportFilter() override;
    void StoreImportFilter(int filter) override;

private:
    ToldrawWindow& w_;
    KeptChains kept_;
};

// A chain export read back numbers its chains from the window's chain table, so the chain
// files it writes are the chains the machining side and the chain commands find.
class WindowChainNumbers : public ChainNumbers {
public:
    WindowChainNumbers(Drawing& d, ChainState& s) : d_(d), s_(s) {}
    int16_t NewChain() override;
    void SetChainStart(int16_t number, double x, double y, double z) override;

private:
    Drawing& d_;
    ChainState& s_;
};

}  // namespace draw
