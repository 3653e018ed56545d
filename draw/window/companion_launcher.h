#pragma once
// CompanionHost over the suite's process and socket layer: suite programs are raised through
// their instance sockets, every program starts from an argument vector, and documents open
// in the desktop's viewer.
#include "draw/window/companions.h"
#include "platform/launcher.h"

#include <functional>

namespace draw {

class LauncherCompanions : public CompanionHost {
public:
    explicit LauncherCompanions(platform::Launcher& launcher) : launcher_(launcher) {}

    bool RaiseProgram(const std::string& programTitle) override;
    bool IsRunning(int64_t taskId) override;
    std::string ProgramPath(const std::string& name) override;
    int64_t Start(const std::string& program, const std::vector<std::string>& arguments) override;
    bool OpenDocument(const std::string& path) override;
    void Close(int64_t taskId, const std::string& programTitle) override;
    void Forget(int64_t taskId) override;
    void FocusCanvas() override { if (focusCanvas) focusCanvas(); }

    std::function<void()> focusCanvas;

private:
    platform::Launcher& launcher_;
};

}  // namespace draw
