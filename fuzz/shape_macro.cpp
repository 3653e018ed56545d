// Fuzz target: any bytes as a shape macro, as a geometry file loaded into Tolshape and as a
// text file of points. Every outcome must be a reported error or a finished run: no crash, no
// undefined behaviour, no run without end (a macro that jumps or loops for ever is stopped
// the way Esc stops it).
#include "fuzz_scratch.h"
#include "platform/ui_host.h"
#include "shape/interpreter.h"
#include "shape/shape_messages.h"

#include <cstdint>
#include <string>

namespace {

class SilentUi : public platform::UiHost {
public:
    int asked = 0;
    platform::MsgAnswer MessageBox(const std::string&, const std::string&, platform::MsgButtons,
                                   platform::MsgIcon) override {
        return (++asked % 2) ? platform::MsgAnswer::Yes : platform::MsgAnswer::No;
    }
    // A few answers of each kind, then "Exit" for ever.
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
        static const char* answers[] = {"12", "-3", "(2*5)", "", "abc"};
        if (asked >= 8) return std::nullopt;
        return answers[asked++ % 5];
    }
    std::optional<std::string> ChooseOpenFile(const platform::FileChoice&) override { return std::nullopt; }
    std::optional<std::string> ChooseSaveFile(const platform::FileChoice&) override { return std::nullopt; }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
    void SetStatus(const std::string&) override {}
};

// Presses Esc after a while, as a user does with a macro that does not end. A loop yields
// every 17 lines it replays, so a few yields already run a loop body many times over; more
// only repeat the same statements and make every input that loops cost many times the rest.
class PatientHost : public shape::ShapeHost {
public:
    explicit PatientHost(shape::ShapeState& s) : s_(s) {}
    void YieldEvents() override {
        if (++yields > 20) s_.LastKey = 27;
        if (yields > 40) s_.StopRequested = true;
    }

private:
    shape::ShapeState& s_;
    int yields = 0;
};

void RunAs(const std::string& name, const uint8_t* data, size_t size, bool prompts) {
    shape::ShapeState state;
    state.Messages = shape::BuiltInMessages();
    state.ProgramFolder = fuzz_scratch::ScratchFolder();
    // The shape files are not read back by anything here: a "folder" that is a file makes
    // each run's end fail at once instead of writing and renaming two files. (A folder that
    // is not there would fail too, but only after its parent had been listed in search of it.)
    state.ShapeFolder = fuzz_scratch::ScratchFolder() + "F.DOC/";
    state.TechnologyMode = "burn";
    if (prompts) {
        shape::ScanPrompts(state, std::string(reinterpret_cast<const char*>(data), size));
        for (size_t k = 0; k < state.Answers.size(); ++k) state.Answers[k] = std::to_string(k * 7 % 13);
        state.UseFormAnswers = true;
    }
    SilentUi ui;
    PatientHost host(state);
    shape::Interpreter interpreter(state, host, ui);
    // By the name alone, which means the program folder. A whole path would be taken in
    // capitals, as every LOAD takes its name, and the case-blind look-up of each of its
    // folders would read the whole of the system's temporary folder at every input.
    (void)interpreter.RunCommand("LOAD " + name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* name : {"F.SHP", "F.GEO", "F.DOC"}) fuzz_scratch::ScratchFile(name, data, size);
    RunAs("F.SHP", data, size, false);
    RunAs("F.SHP", data, size, true);
    RunAs("F.GEO", data, size, false);
    RunAs("F.DOC", data, size, false);
    return 0;
}
