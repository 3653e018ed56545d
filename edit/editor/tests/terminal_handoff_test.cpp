/*
 * Checks how OpenTerminal hands the edited file to the terminal program, without starting a
 * process or showing a dialog. FakeTerminal supplies the three callbacks of the link and records
 * what was asked of them, while ScriptedUiHost collects messages and gives prepared answers. Each
 * case builds both afresh, so counts and messages start at zero, then compares the returned
 * outcome with what the fakes recorded.
 */
#include "edit/editor/terminal_handoff.h"
#include "edit/editor/toledit_messages.h"
#include "platform/testing/scripted_ui_host.h"

#include <gtest/gtest.h>

#include <vector>

namespace toledit {
namespace {

using platform::MsgAnswer;
using platform::testing::ScriptedUiHost;

// The lambdas in Link() capture this, so the fake must outlive the OpenTerminal call that uses the
// link.
struct FakeTerminal {
    bool running = false;
    std::string program = "/opt/tolmara/tolterm";
    bool startWorks = true;
    std::vector<std::pair<std::string, std::string>> started;
    int raises = 0;
    TerminalLink Link() {
        return {[this] {
                    ++raises;
                    return running;
                },
                [this] { return program; },
                [this](const std::string& p, const std::string& f) {
                    // The attempt is recorded before the result is given, so started also holds
                    // starts that fail through startWorks.
                    started.emplace_back(p, f);
                    return startWorks;
                }};
    }
};

TEST(TerminalHandoff, PassesTheRealPathOrRaisesTheRunningTerminal) {
    const suite::MessageTable m = MakeMessageTable();
    struct Case {
        const char* name;
        std::string caption;
        bool running;
        TerminalOutcome outcome;
        std::string file;  // the one argument the terminal was started with
    } cases[] = {
        {"saved", "/nc/My Part 1.NC", false, TerminalOutcome::Started, "/nc/My Part 1.NC"},
        {"read only", "/nc/P.NC (Read Only)", false, TerminalOutcome::Started, "/nc/P.NC"},
        {"running", "/nc/P.NC", true, TerminalOutcome::Raised, ""},
    };
    for (const Case& c : cases) {
        FakeTerminal term;
        term.running = c.running;
        ScriptedUiHost ui;
        EXPECT_EQ(OpenTerminal({c.caption, false, "/opt/home/"}, term.Link(), ui, m), c.outcome) << c.name;
        // An empty file in the table means that no start is expected: the running terminal is only
        // raised.
        if (c.file.empty()) {
            EXPECT_TRUE(term.started.empty()) << c.name << ": no second copy";
        } else {
            // ASSERT ends the test when nothing was started; the next line would otherwise index
            // an empty vector.
            ASSERT_EQ(term.started.size(), 1u) << c.name;
            EXPECT_EQ(term.started[0].second, c.file) << c.name;
        }
        EXPECT_TRUE(ui.messages.empty()) << c.name;
    }
}

TEST(TerminalHandoff, RefusesUntitledAndAsksAboutUnsavedChanges) {
    const suite::MessageTable m = MakeMessageTable();
    // Both captions belong to text without a file. The unsaved flag is set too, yet just one
    // message may appear.
    for (const std::string& caption : {m[101], m[102] + "3"}) {
        FakeTerminal term;
        ScriptedUiHost ui;
        EXPECT_EQ(OpenTerminal({caption, true, ""}, term.Link(), ui, m), TerminalOutcome::Refused) << caption;
        // No raise is counted, so the refusal has to come before a running terminal is looked for.
        EXPECT_EQ(term.raises, 0) << caption;
        EXPECT_TRUE(term.started.empty()) << caption;
        ASSERT_EQ(ui.messages.size(), 1u) << caption;
    }
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        FakeTerminal term;
        ScriptedUiHost ui;
        ui.answers = {answer};
        // The question names the file in its own letters; the terminal gets the path itself.
        const std::string path = "/nc/Blech \xC3\xA4\xC3\xB6\xC3\xBC.NC";  // "Blech äöü.NC"
        TerminalOutcome got = OpenTerminal({path, true, ""}, term.Link(), ui, m);
        ASSERT_EQ(ui.messages.size(), 1u);
        // The UTF-8 pair C3 A4 in path has to arrive in the message as the single Windows-1252
        // byte E4.
        EXPECT_NE(ui.messages[0].text.find("[/nc/Blech \xE4\xF6\xFC.NC]"), std::string::npos) << ui.messages[0].text;
        EXPECT_EQ(got, answer == MsgAnswer::Yes ? TerminalOutcome::Started : TerminalOutcome::Refused);
        ASSERT_EQ(term.started.size(), answer == MsgAnswer::Yes ? 1u : 0u);
        if (answer == MsgAnswer::Yes) EXPECT_EQ(term.started[0].second, path);
    }
}

TEST(TerminalHandoff, MissingTerminalNamesTheProgramFolder) {
    const suite::MessageTable m = MakeMessageTable();
    for (bool installed : {false, true}) {
        FakeTerminal term;
        // An empty program path and a start that returns false must end in the same outcome and
        // text.
        if (!installed) term.program.clear();
        term.startWorks = false;
        ScriptedUiHost ui;
        EXPECT_EQ(OpenTerminal({"/nc/P.NC", false, "/opt/home/"}, term.Link(), ui, m), TerminalOutcome::NotFound);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "[/opt/home/Tolterm.exe] not found");
    }
}

}  // namespace
}  // namespace toledit
