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

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
inline std::string ReadData(const std::string& name) { return ReadWhole(std::string(TEST_DATA_DIR) + "/" + name); }

// Lines joined with CR LF, the last one included.
inline std::string CrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// The plain text of a post definition as the installation ships it.
inline std::string ShippedPostPlain(const std::string& name) {
    std::string plain;
    EXPECT_TRUE(edit_tools::UnscramblePost(ReadWhole(std::string(TOLMARA_DIST_DIR) + "/Posts/" + name), plain)) << name;
    return plain;
}

// A toolpath as Toldraw composes it: the drawing side's tests hold these files to what its
// composition writes.
inline std::string DrawnToolpath(const std::string& name) {
    std::string text = ReadWhole(std::string(TOLMARA_DIST_DIR) + "/../draw/paths/toolpath/tests/data/" + name);
    EXPECT_FALSE(text.empty()) << name;
    return text;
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
    // What a failed run wrote: it goes beside the program's name, never under it.
    std::string Partial() const { return folder.Read("out.partial.nc"); }
};

}  // namespace post::testing

namespace post::testing {

// A post written field by field; the defaults make a plain control whose blocks end in
// CR LF, with every function empty.
struct PostText {
    std::vector<std::string> description{"Test post"};
    std::vector<std::string> settings{"10", "10", "1000", "360", ".", "!A013!A010", "nc", "0", "N", "3000", "D", "1000",
                                      "N", "N", "N", "", "S", "G01", "", "G00", "G00", "G01", "G02", "G03", "", "M03",
                                      "M04", "", "G17", "G19", "G18", "", "G40", "G41", "G42", "", "M08", "M09",
                                      "0-3000:M41", "0-0:", "0-0:", "0-0:", "0-0:", "0-0:", "0-0:"};
    std::vector<std::string> strings;
    std::vector<std::string> variables{"5000NNNNNN(0)N", "5300YNYNIN(0)I", "5300YNYNIN(0)J", "5300YNYNIN(0)K",
                                       "5300YNYNNN(0)R", "5300YNYNNN(0)A", "5300YNYNNY(0)X", "5300YNYNNY(0)Y",
                                       "5300YNYNNY(0)Z", "2000NNNNNN(0)T", "3300YNYNNN(0)D", "5300YNYNNN(0)L",
                                       "7300YNYNNN(0)x", "7300YNYNNN(0)y", "3000NNNNNN(0)d", "5300YNYNNN(0)l",
                                       "5000NNNNNN(0)O", "5000NNNNNY(0)F", "5000NNNNNY(0)S", "5300YNYNNN(0)t",
                                       "5300YNYNNN(0)p", "5300YNYNNN(0)b", "5300YNYNNN(0)e", "5000NNNNNN(0)s",
                                       "2000NNNNNN(0)n"};
    std::vector<std::string> numbers = std::vector<std::string>(16, "5300YNYNNN(0)");
    std::vector<std::string> functions = std::vector<std::string>(14, "");
    std::vector<std::string> macros;
    std::vector<std::string> times;

    std::string Plain() const {
        std::vector<std::string> lines = description;
        lines.push_back("%");
        for (const auto& s : settings) lines.push_back("\\" + s);
        for (const auto& s : strings) lines.push_back(s);
        lines.push_back("%");
        for (const auto& s : variables) lines.push_back("\\" + s);
        lines.push_back("%");
        for (const auto& s : numbers) lines.push_back("\\" + s);
        lines.push_back("%");
        for (const auto& s : functions) lines.push_back("\\" + s);
        lines.push_back("%");
        for (const auto& s : macros) lines.push_back(s);
        lines.push_back("%");
        for (const auto& s : times) lines.push_back(s);
        lines.push_back("%");
        return CrLf(lines);
    }
};

// The end record that closes every small toolpath of the tests (tool 0, home 0 0 0).
inline const std::string EndRecord = "12\r\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 2.153\r\n";

// A toolpath of one comment record: the post's "Text Line" function is what gets written.
inline std::string CommentToolpath(const std::string& comment = "HELLO") { return "15\r\n" + comment + "\r\n" + EndRecord; }

}  // namespace post::testing
