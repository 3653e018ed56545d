#pragma once
// A small installation in a temporary folder: a post written in its stored form from plain
// text, a toolpath, and a run driven through the scripted UI host.
#include "edit/tools/post_config_codec.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"
#include "post/post_loader.h"
#include "post/post_processor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace post::testing {

inline std::string ReadData(const std::string& name) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lines joined with CR LF, the last one included.
inline std::string CrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

class RecordingHost : public RunHost {
public:
    explicit RecordingHost(platform::UiHost& ui) : RunHost(ui) {}
    void ShowLine(const std::string& line) override { shown.push_back(line); }
    std::vector<std::string> shown;
};

struct PostBench {
    platform::testing::TempFolder folder;
    platform::testing::ScriptedUiHost ui;
    RecordingHost host{ui};
    TolpostState state;

    PostBench() {
        state.ProgramFolder = folder.Path();
        state.TempFolder = folder.Path();
        state.Ini = suite::SuiteIni(folder.File("Tolmara 2000.INI"));
    }

    // Writes plain post text in its stored form and loads it.
    void LoadPlainPost(const std::string& plain, const std::string& name = "TEST.CFG") {
        std::string stored;
        ASSERT_TRUE(edit_tools::ScramblePost(plain, stored));
        folder.Write(name, stored);
        state.PostProcessorUsed = folder.File(name);
        LoadPostFile(state, state.PostProcessorUsed, host);
    }

    // Runs over toolpath text; the save dialog answers with out.nc in the folder. Answers
    // queued on ui before the call are used by the run's questions.
    RunOutcome Run(const std::string& toolpath, const std::string& name = "part.pst") {
        folder.Write(name, toolpath);
        state.ToolFileUsed = folder.File(name);
        ui.inputs.push_front(folder.File("out.nc"));
        return RunPost(state, state.ToolFileUsed, host);
    }

    std::string Output() const { return folder.Read("out.nc"); }
};

}  // namespace post::testing
