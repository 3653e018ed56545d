#pragma once
// What the drawing files and the File menu ask of the main window. Until the job window
// exists, a job is chosen through the file dialog in the drawing folder.
#include "draw/geometry/files/file_commands.h"
#include "draw/geometry/files/file_state.h"

namespace draw {

class MainWindow;

class WindowFileHost : public FilesHost, public FileMenuWindow {
public:
    explicit WindowFileHost(MainWindow& w) : w_(w) {}

    // FilesHost
    void SetCaption(const std::string& caption) override;
    void DrawAxesGrid() override;

    // FileMenuWindow
    std::string ChooseJob(int fileListMode) override;
    std::optional<ChosenFile> ChooseFile(bool save, const platform::FileChoice& choice) override;
    void ClearCanvas() override;
    void ZoomFit() override;
    void CancelCommand() override;
    void EndChain() override;
    void KillChains() override;
    int16_t NewChain() override;
    bool ChainFilesExist() override;
    void DeleteChainFiles() override;

private:
    MainWindow& w_;
};

}  // namespace draw
