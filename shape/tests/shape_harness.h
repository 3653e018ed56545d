#pragma once
// One Tolshape with its folders in a temporary folder, a recording window and a scripted
// user: a test writes a macro, runs it and looks at the elements, labels and output.
#include "platform/file_lookup.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"
#include "shape/interpreter.h"
#include "shape/shape_messages.h"
#include "shape/shape_startup.h"
#include "shape/shape_state.h"

#include <string>
#include <vector>

namespace shape::testing {

// A whole fixture or shipped file as bytes.
inline std::string ReadBytes(const std::string& path) {
    std::string bytes;
    platform::ReadFileBytes(path, bytes);
    return bytes;
}

struct RecordingHost : ShapeHost {
    std::vector<std::string> label1, label2;
    void SetLabel1(const std::string& t) override { label1.push_back(t); }
    void SetLabel2(const std::string& t) override { label2.push_back(t); }
    std::string Last() const { return label1.empty() ? "" : label1.back(); }
};

struct Harness {
    platform::testing::TempFolder folder;
    ShapeState state;
    RecordingHost host;
    platform::testing::ScriptedUiHost ui;
    Interpreter interpreter{state, host, ui};

    Harness() {
        state.Messages = BuiltInMessages();
        PrepareState(state, folder.Path(), folder.Path());
    }
    // Writes the macro as T.SHP (CR LF lines) and runs it as the Run button does.
    RunEnd Run(const std::string& macro, const std::string& name = "T.SHP") {
        std::string bytes;
        size_t start = 0;
        while (start <= macro.size()) {
            const size_t end = macro.find('\n', start);
            bytes += macro.substr(start, end - start) + "\r\n";
            if (end == std::string::npos) break;
            start = end + 1;
        }
        folder.Write(name, bytes);
        return interpreter.RunCommand("LOAD " + name);
    }
    // Runs typed commands through the "Command Input" box, one after the other.
    RunEnd Typed(const std::vector<std::string>& commands) {
        for (const auto& c : commands) ui.inputs.push_back(c);
        return interpreter.RunCommand("");
    }
    std::array<double, 2> P(int n) const { return state.Elements.Points[size_t(n)]; }
    std::array<double, 3> L(int n) const { return state.Elements.Lines[size_t(n)]; }
    std::array<double, 3> C(int n) const { return state.Elements.Circles[size_t(n)]; }
    std::string Shape() const { return folder.Read("SHAPE.TLM"); }
};

}  // namespace shape::testing
