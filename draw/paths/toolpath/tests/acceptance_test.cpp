// The question after the last chain and what each answer does to the toolpath file, the
// settings key, the nozzle memory and the chains.
#include "toolpath_fixture.h"

#include "draw/geometry/chains/chain_files.h"
#include "platform/file_lookup.h"

#include <filesystem>

namespace draw::testing {
namespace {

using platform::MsgAnswer;

// Each test queues the user's answers, then either runs a whole operation through Cut, which ends
// in the acceptance question, or writes a small line file by hand and calls AcceptToolpath alone.
// Answers are used up in the order the boxes appear: accept, then write access for a read-only
// file, then repeat when it is offered, then release of the chains. What was asked is read from
// ui.messages, what was said from host.statuses or the prompt text, and the result from the
// toolpath file, the settings key and the state in m.
class Acceptance : public ToolpathTest {
protected:
    // What one operation on the square writes into a toolpath of its own.
    std::string OneOperation() {
        // The nozzle memory, the path and the continue flag are put back afterwards. Otherwise the
        // operation under test would find its nozzle already written and begin with record 14
        // instead of record 10, and it would append instead of replacing.
        const std::string kept = m.State.CurrentToolpath;
        const ComposeState compose = m.Compose;
        const int continued = m.State.ContinueToolpath;
        m.State.CurrentToolpath = work.File("alone.pst");
        m.State.ContinueToolpath = 0;
        Answer({MsgAnswer::Yes, MsgAnswer::No});
        Cut({SharpOutsideSquare()});
        const std::string text = ReadAll(m.State.CurrentToolpath);
        m.State.CurrentToolpath = kept;
        m.Compose = compose;
        m.State.ContinueToolpath = continued;
        // Tests index ui.messages from 0, so the boxes of this helper run must not stay in the
        // list.
        ui.messages.clear();
        return text;
    }
    std::string ToolFileUsed() const { return ini.ReadIni("PostProcessor", "ToolFileUsed"); }
};

TEST_F(Acceptance, NewJobReplacesTheFileAndNamesItForThePostProcessor) {
    const std::string operation = OneOperation();
    // Old content shows replacing apart from appending: with the continue flag at 0, none of it
    // may remain.
    work.Write("Job.pst", "12\r\nold\r\n");
    Answer({MsgAnswer::Yes, MsgAnswer::No});
    Cut({SharpOutsideSquare()});
    EXPECT_EQ(Toolpath(), operation);
    EXPECT_EQ(ToolFileUsed(), m.State.CurrentToolpath);
    // The flag is set by the acceptance itself, so the next operation of the job appends.
    EXPECT_EQ(m.State.ContinueToolpath, 1);
    EXPECT_TRUE(m.Run.ToolpathAccepted);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].title, "Machining Start");
    EXPECT_EQ(ui.messages[0].text, "Accept Toolpath");
    EXPECT_EQ(host.statuses.back(), "Completed Output of [" + compose::Capitals(m.State.CurrentToolpath) + "]");
    // A kept toolpath stays drawn over the drawing.
    EXPECT_EQ(host.refreshes, 0);
}

TEST_F(Acceptance, ContinuedJobAppendsAfterTheLastOperation) {
    const std::string first = OneOperation();
    work.Write("Job.pst", first);
    m.State.ContinueToolpath = 1;
    // OneOperation put the nozzle memory back, so the test sets it to what a first operation with
    // nozzle 1 leaves behind.
    m.Compose.LastToolWritten = m.Compose.PreviousTool = 1;
    Answer({MsgAnswer::Yes, MsgAnswer::No});
    Cut({SharpOutsideSquare()});
    const std::string t = Toolpath();
    // Fatal on purpose: the checks below cut the text at first.size(), and substr throws when the
    // text is shorter than that.
    ASSERT_EQ(t.substr(0, first.size()), first);
    // The same nozzle goes on with record 14.
    EXPECT_EQ(t.substr(first.size(), 14), "15\r\n\r\n5\r\n2 0 0");
    // Both searches start after the first operation, because that one has a record 10 of its own.
    EXPECT_NE(t.find("\r\n14\r\n", first.size()), std::string::npos);
    EXPECT_EQ(t.find("\r\n10\r\n", first.size()), std::string::npos);
    EXPECT_EQ(ui.messages[0].title, "Machining Continued");
}

TEST_F(Acceptance, ReadOnlyToolpathRefusedLeavesFileAndKey) {
    // A key with a known value shows that a failed save leaves it alone, which an empty key could
    // not tell from one that was cleared.
    ini.WriteIni("PostProcessor", "ToolFileUsed", "before.pst");
    work.Write("Job.pst", "12\r\nold\r\n");
    std::filesystem::permissions(m.State.CurrentToolpath, std::filesystem::perms::owner_read);
    // Accept, then No to allowing write access.
    Answer({MsgAnswer::Yes, MsgAnswer::No});
    Cut({SharpOutsideSquare()});
    EXPECT_EQ(Toolpath(), "12\r\nold\r\n");
    EXPECT_EQ(ToolFileUsed(), "before.pst");
    EXPECT_EQ(m.State.ContinueToolpath, 0);
    EXPECT_FALSE(m.Run.ToolpathAccepted);
    EXPECT_EQ(m.Compose.LastToolWritten, 0);  // the next operation writes its record 10 again
    // The four boxes are the acceptance, the write access question and the two error boxes. The
    // release question does not follow a failed save, so the chains stay for another try.
    ASSERT_EQ(ui.messages.size(), 4u);
    EXPECT_EQ(ui.messages[2].title, "MachineError 0");
    EXPECT_EQ(ui.messages[3].text, "Error 75 File NOT saved");
    EXPECT_EQ(ui.messages[3].title, "Machining Error");
    EXPECT_EQ(ui.messages[3].icon, platform::MsgIcon::Information);
}

TEST_F(Acceptance, ReadOnlyToolpathAllowedIsWritten) {
    work.Write("Job.pst", "12\r\nold\r\n");
    std::filesystem::permissions(m.State.CurrentToolpath, std::filesystem::perms::owner_read);
    Answer({MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No});
    Cut({SharpOutsideSquare()});
    // The file now begins with record 15 of the new operation, so the old record 12 was replaced
    // and not appended to.
    EXPECT_EQ(Toolpath().substr(0, 4), "15\r\n");
    EXPECT_EQ(ToolFileUsed(), m.State.CurrentToolpath);
}

TEST_F(Acceptance, DeclinedToolpathIsNotTouchedAndTheNozzleMemoryComesBack) {
    work.Write("Job.pst", "12\r\nold\r\n");
    m.State.ContinueToolpath = 1;
    // The memory says nozzle 3 while the operation cuts with nozzle 1. Composing therefore changes
    // it, and only a restore on No can bring the 3 back.
    m.Compose.LastToolWritten = m.Compose.PreviousTool = 3;
    m.Compose.SavedX = 7;
    Answer({MsgAnswer::No});
    Cut({SharpOutsideSquare()});
    EXPECT_EQ(Toolpath(), "12\r\nold\r\n");
    EXPECT_EQ(m.Compose.LastToolWritten, 3);
    // Only SavedX was set to 7, so a 7 in LastX must have been copied back from it.
    EXPECT_EQ(m.Compose.LastX, 7);
    EXPECT_EQ(m.State.ContinueToolpath, 1);
    EXPECT_EQ(host.statuses.back(), "Toolpath NOT saved!");
    EXPECT_TRUE(ToolFileUsed().empty());
    // A No ends the dialogue: neither the repeat nor the release question follows.
    EXPECT_EQ(ui.messages.size(), 1u);
    // The refused moves are taken off the canvas: the drawing is redrawn without them.
    EXPECT_FALSE(machiningHost.moves.empty());
    EXPECT_EQ(host.refreshes, 1);
}

TEST_F(Acceptance, OffsetFaultsAskTheirOwnQuestion) {
    struct Case {
        int fault;
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {0, "Accept Toolpath", "Machining Start"},
        {1, "Line Arc intersection Not found! Accept Toolpath", "Machining Error"},
        {2, "Arc intersection Not found! Accept Toolpath", "Machining Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ui.messages.clear();
        m.Offset.OffsetIntersectionFault = c.fault;
        Answer({MsgAnswer::No});
        host.refreshes = 0;
        AcceptToolpath(m, m.State.CurrentToolpath);
        EXPECT_EQ(host.refreshes, 1);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.text);
        EXPECT_EQ(ui.messages[0].title, c.title);
        EXPECT_EQ(ui.messages[0].icon, platform::MsgIcon::Question);
        // The fault is cleared even when the toolpath is declined, so it cannot colour the
        // question of the next operation.
        EXPECT_EQ(m.Offset.OffsetIntersectionFault, 0);
    }
}

// The second box tells the cases apart: it is the repeat question when all three conditions hold,
// and otherwise the release question. The same second Yes then releases the chains and must leave
// RepeatOperation false. The hole case has compensation on, so only its operation can rule the
// question out.
TEST_F(Acceptance, RepeatIsOfferedOnlyForACompensatedProfileWithAnEdgeAllowance) {
    struct Case {
        const char* name;
        double allowance, operation, compensation;
        bool asked;
    };
    const Case cases[] = {
        {"profile with allowance", 0.5, OperationProfile, CompensationLeft, true},
        {"no allowance", 0, OperationProfile, CompensationLeft, false},
        {"holes", 0.5, OperationHole, CompensationRight, false},
        {"compensation off", 0.5, OperationProfile, CompensationOff, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        // An earlier case leaves the flag at 1; without the reset, the check for 1 below would
        // prove nothing.
        m.State.ContinueToolpath = 0;
        m.Run.RepeatOperation = false;
        m.Parameter(14) = c.allowance;
        m.Parameter(15) = c.operation;
        m.Parameter(16) = c.compensation;
        work.Write("Tolmara 2000.ln$", "15\r\n\r\n12\r\nx\r\n");
        Answer({MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::No});
        AcceptToolpath(m, m.State.CurrentToolpath);
        ASSERT_GE(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[1].text == "Repeat with a new Edge Allowance", c.asked);
        EXPECT_EQ(m.Run.RepeatOperation, c.asked);
        EXPECT_EQ(m.State.ContinueToolpath, 1);
        // A case that is not asked to repeat leaves an answer over, which would otherwise answer
        // the first box of the next case.
        ui.answers.clear();
    }
}

TEST_F(Acceptance, UndoChainsReleasesEveryChainOfTheWorkFolder) {
    // The numbers have a gap, and 5 lies above the chain count of 3, so a release that merely
    // counted from 1 to ChainCount would leave the file of chain 5 behind.
    for (int n : {1, 2, 5}) {
        work.Write(ChainFileName(n), "9,0.0,0.0,0.0,7,0\r\n");
        chains.ChainTable[static_cast<size_t>(n)].X = 0;
    }
    chains.ChainCount = 3;
    for (int16_t group : {1, 2, -4}) {
        NextElementSlot(d);
        d.CurrentElement = ElementBuffer{};
        d.CurrentElement.Type = TypeLine;
        d.CurrentElement.Group = group;
        d.CurrentElement.V[4] = 10;
        ASSERT_TRUE(SaveElem(d, d.LastElementIndex));
    }
    work.Write("Tolmara 2000.ln$", "15\r\n\r\n12\r\nx\r\n");
    Answer({MsgAnswer::Yes, MsgAnswer::Yes});
    AcceptToolpath(m, m.State.CurrentToolpath);
    EXPECT_TRUE(platform::ListFiles(work.Path(), "*.CB$").empty());
    EXPECT_FALSE(chains.AnyNumberInUse());
    EXPECT_EQ(chains.ChainCount, 0);
    // The three lines saved above sit in slots 11 to 13, in the order of their groups 1, 2 and -4.
    EXPECT_EQ(d.Elements[11].Group, 0);
    EXPECT_EQ(d.Elements[12].Group, 0);
    EXPECT_EQ(d.Elements[13].Group, -4);  // a window group is not a chain
    // Just the two lines that lost their chain group are drawn again.
    EXPECT_EQ(host.drawn.size(), 2u);
}

TEST_F(Acceptance, CopyShowsItsProgressEveryTenRecords) {
    std::string lines;
    // A record is a code line and a data line, so 30 records make 60 lines of text. The number
    // shown counts records: the last message says 30, not 60.
    for (int k = 0; k < 30; ++k) lines += "99\r\nLastFeed\r\n";
    work.Write("Tolmara 2000.ln$", lines);
    Answer({MsgAnswer::Yes, MsgAnswer::No});
    AcceptToolpath(m, m.State.CurrentToolpath);
    const std::string progress = "Processing File [" + compose::Capitals(m.State.CurrentToolpath) + "] Line";
    EXPECT_EQ(host.quietStatuses,
              (std::vector<std::string>{progress + " 10", progress + " 20", progress + " 30"}));
    EXPECT_EQ(Toolpath(), lines);
}

TEST_F(Acceptance, TheCopysProgressDoesNotOutliveTheCopy) {
    std::string lines;
    for (int k = 0; k < 30; ++k) lines += "99\r\nLastFeed\r\n";
    const std::string written = m.State.CurrentToolpath;
    struct Case {
        const char* name;
        std::string toolpath;
        bool repeat;
        std::string said;
    };
    const Case cases[] = {
        {"repeat with a new allowance", written, true,
         "Completed Output of [" + compose::Capitals(written) + "]"},
        {"the toolpath cannot be written", work.File("gone/Job.pst"), false, "Toolpath NOT saved!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        work.Write("Tolmara 2000.ln$", lines);
        m.Parameter(14) = c.repeat ? 0.5 : 0;
        m.Parameter(15) = OperationProfile;
        m.Parameter(16) = CompensationLeft;
        ui.answers.clear();
        Answer({MsgAnswer::Yes, MsgAnswer::Yes});
        AcceptToolpath(m, c.toolpath);
        EXPECT_EQ(d.Command.PromptText, c.said);
    }
}

// The status line is in the suite's own letters; the file system names the toolpath in UTF-8.
TEST_F(Acceptance, AToolpathInTheUsersOwnLettersIsNamedInThem) {
    const std::string path = work.File("Blech \xC3\xA4\xC3\xB6\xC3\xBC.pst");
    work.Write("Tolmara 2000.ln$", "15\r\n\r\n12\r\nx\r\n");
    Answer({MsgAnswer::Yes, MsgAnswer::No});
    AcceptToolpath(m, path);
    EXPECT_TRUE(platform::FileExists(path));
    const std::string shown = d.Command.PromptText;
    // Each umlaut is two bytes in the path and one in the status line. Capitals reach only the
    // plain letters: ä arrives as E4, its small form, while "Blech" becomes "BLECH".
    EXPECT_NE(shown.find("BLECH \xE4\xF6\xFC.PST]"), std::string::npos) << shown;
}

TEST_F(Acceptance, GarbageLineFileIsNotCopied) {
    work.Write("Job.pst", "12\r\nold\r\n");
    // The first record is sound, and the fault comes where the second code should stand. The
    // toolpath must still keep its old content, so a good beginning is not copied either.
    work.Write("Tolmara 2000.ln$", "15\r\ncomment\r\nnot a code\r\n");
    Answer({MsgAnswer::Yes});
    AcceptToolpath(m, m.State.CurrentToolpath);
    EXPECT_EQ(Toolpath(), "12\r\nold\r\n");
    EXPECT_TRUE(ToolFileUsed().empty());
    EXPECT_EQ(ui.messages.back().text, "Error 62 File NOT saved");
}

}  // namespace
}  // namespace draw::testing
