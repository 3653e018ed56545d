// A whole profile operation: the plate outline and two holes as chain files, frmBurn's OK,
// the toolpath accepted.
#include "cutting_fixture.h"

#include "draw/paths/cutting/cutting_dialogs.h"
#include "draw/geometry/drawing_host.h"
#include "draw/paths/cutting/toolpath_job.h"
#include "platform/file_lookup.h"

#include <QFile>

#include <algorithm>

namespace draw::testing {
namespace {

using platform::MsgAnswer;

// The lines of a CR LF file.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return lines;
}

struct ProfileRun : CuttingFixture {
    ProfileRun() {
        WriteChain("00001.CB$", RectangleChain(0, 0, 100, 50, 0));
        WriteChain("00002.CB$", CircleChain(25, 25, 10));
        WriteChain("00003.CB$", CircleChain(75, 25, 10));
        m.State.CurrentToolpath = root.File("paths/Plate.pst");
        m.State.JobName = m.State.CurrentToolpath;
        BurnFormLoad(s);
        BurnFormActivate(s);
        s.Burn.txtData[BurnKerf] = "2";
        s.Burn.txtData[BurnFeedrate] = "1200";
        s.Burn.txtData[BurnNozzle] = "1";
    }
};

TEST_F(ProfileRun, AcceptedToolpathIsWrittenAndNamedForThePost) {
    ASSERT_TRUE(s.Burn.cmdGOEnabled);
    ui.answers.assign(8, MsgAnswer::Yes);
    EXPECT_EQ(BurnOk(s), OkOutcome::Ran);
    EXPECT_TRUE(m.Run.ToolpathAccepted);
    std::string toolpath;
    ASSERT_TRUE(platform::ReadFileBytes(m.State.CurrentToolpath, toolpath));
    EXPECT_FALSE(toolpath.empty());
    EXPECT_EQ(ini.ReadIni("PostProcessor", "ToolFileUsed"), m.State.CurrentToolpath);
    EXPECT_EQ(m.State.ContinueToolpath, 1);
    // One operation per chain, in the order of their files, except that the holes inside the
    // outline come before it: once the outline is cut the part is free.
    const std::vector<std::string> lines = Lines(toolpath);
    std::vector<std::string> order;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i] == "12") order.push_back("end");
        if ((lines[i] == "2" || lines[i] == "3") && lines[i + 1].find(" 25.0 25.0 ") != std::string::npos) order.push_back("hole 1");
        if ((lines[i] == "2" || lines[i] == "3") && lines[i + 1].find(" 75.0 25.0 ") != std::string::npos) order.push_back("hole 2");
    }
    order.erase(std::unique(order.begin(), order.end()), order.end());
    EXPECT_EQ(order, (std::vector<std::string>{"hole 1", "end", "hole 2", "end"}));
    // An accepted run stores the fields for the next time.
    EXPECT_EQ(store->Read("ToolPathBurn", "Burn1"), "1200");
    EXPECT_EQ(store->Read("ToolPathBurn", "AutoDirection"), "0");
}

// The data lines of the records with this code.
std::vector<std::string> Records(const std::string& toolpath, const std::string& code) {
    const std::vector<std::string> lines = Lines(toolpath);
    std::vector<std::string> data;
    for (size_t i = 0; i + 1 < lines.size(); i += 2)
        if (lines[i] == code) data.push_back(lines[i + 1]);
    return data;
}

TEST_F(ProfileRun, ARepeatWithANewAllowanceComesBackAsAContinuation) {
    s.MachiningForm = MachiningFormKind::Burn;
    SetOperationCaption(s);
    EXPECT_EQ(s.Burn.Caption, "Start [" + m.State.JobName + "]");
    s.Burn.txtData[BurnEdgeAllowance] = "0.5";
    ui.answers.assign(8, MsgAnswer::Yes);
    EXPECT_EQ(BurnOk(s), OkOutcome::Repeat);
    EXPECT_EQ(s.Burn.Caption, "Continue [" + m.State.JobName + "]");
}

TEST_F(ProfileRun, CompensationOffCutsOnTheLineAndStillKnowsClosedChains) {
    BurnCompClick(s, CompOff);
    ui.answers.assign(8, MsgAnswer::Yes);
    BurnOk(s);
    std::string toolpath;
    ASSERT_TRUE(platform::ReadFileBytes(m.State.CurrentToolpath, toolpath));
    const std::vector<std::string> kerfs = Records(toolpath, "5");
    ASSERT_EQ(kerfs.size(), 3u) << toolpath;
    for (const std::string& k : kerfs) EXPECT_EQ(k.substr(0, 4), "2 0 ") << "closed chain flag in " << k;
    bool corner = false;
    for (const std::string& move : Records(toolpath, "1")) corner |= move.find(" 100.0 50.0 ") != std::string::npos;
    EXPECT_TRUE(corner) << toolpath;
    EXPECT_DOUBLE_EQ(m.Driver.LeadInRadius, 0);
}

TEST_F(ProfileRun, RejectedToolpathLeavesFileAndSettingsAlone) {
    store->Write("ToolPathBurn", "Burn1", "900");
    ui.answers.assign(8, MsgAnswer::No);
    BurnOk(s);
    EXPECT_FALSE(m.Run.ToolpathAccepted);
    EXPECT_FALSE(platform::FileExists(m.State.CurrentToolpath));
    EXPECT_EQ(ini.ReadIni("PostProcessor", "ToolFileUsed"), "");
    EXPECT_EQ(store->Read("ToolPathBurn", "Burn1"), "900");
}

// Esc pressed before the first chain is read reaches the run when it first lets events run,
// as the line file is made: the run ends with nothing written and no error, as at any other Esc.
TEST_F(ProfileRun, EscBeforeTheFirstChainEndsTheRunWithoutAnError) {
    struct EscInTheEvents : DrawingHost {
        Drawing* d = nullptr;
        void YieldEvents() override { d->Command.AbortFlag = -1; }
    } esc;
    esc.d = &d;
    d.Host = &esc;
    ui.answers.assign(8, MsgAnswer::Yes);
    BurnOk(s);
    d.Host = &SilentDrawingHost();
    for (const auto& shown : ui.messages) EXPECT_EQ(shown.text.find("Cannot create"), std::string::npos) << shown.text;
    EXPECT_EQ(m.Driver.MachiningErrorCount, 0);
    EXPECT_FALSE(m.Run.ToolpathAccepted);
    EXPECT_FALSE(platform::FileExists(m.State.CurrentToolpath));
}

// A line file left read-only whose write access the user refuses is still a run that cannot
// start, and says so.
TEST_F(ProfileRun, ARefusedLineFileIsStillReported) {
    const std::string lineFile = root.File("work/Tolmara 2000.ln$");
    root.Write("work/Tolmara 2000.ln$", "");
    QFile::setPermissions(QString::fromStdString(lineFile), QFile::ReadOwner);
    ui.answers.assign(1, MsgAnswer::No);
    BurnOk(s);
    QFile::setPermissions(QString::fromStdString(lineFile), QFile::ReadOwner | QFile::WriteOwner);
    bool said = false;
    for (const auto& shown : ui.messages) said |= shown.text.find("Cannot create") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_FALSE(platform::FileExists(m.State.CurrentToolpath));
}

// A plate with a slot 1.6 wide, which cannot take a kerf of 2.
struct NarrowSlotRun : CuttingFixture {
    NarrowSlotRun() {
        WriteChain("00001.CB$", RectangleChain(0, 0, 100, 50, 0));
        // Counter-clockwise: Left compensation narrows it.
        WriteChain("00002.CB$", RectangleChain(20, 20, 40, 1.6, 1));
        m.State.CurrentToolpath = root.File("paths/Plate.pst");
        m.State.JobName = m.State.CurrentToolpath;
        BurnFormLoad(s);
        BurnFormActivate(s);
        s.Burn.txtData[BurnKerf] = "2";
    }
};

// The slot is named before the toolpath is accepted, and the plate around it is still cut.
TEST_F(NarrowSlotRun, AChainWithNoPathLeftIsNamedInTheAcceptanceQuestion) {
    ui.answers.assign(8, MsgAnswer::Yes);
    BurnOk(s);
    ASSERT_FALSE(ui.messages.empty());
    const std::string& question = ui.messages.front().text;
    EXPECT_NE(question.find("Chain 00002 left out: no path is left at half the kerf"), std::string::npos) << question;
    EXPECT_NE(question.find("Accept Toolpath"), std::string::npos) << question;
    EXPECT_EQ(question.find("00001"), std::string::npos) << question;
    std::string toolpath;
    ASSERT_TRUE(platform::ReadFileBytes(m.State.CurrentToolpath, toolpath));
    EXPECT_EQ(Records(toolpath, "12").size(), 1u) << toolpath;
}

// A refused toolpath is what the status line says first after the run, whatever notes the
// run had; an accepted one leaves the notes alone.
TEST_F(NarrowSlotRun, RefusedToolpathLeadsTheStatusLineBeforeTheNotes) {
    const std::string note = "Chain 00002 left out: no path is left at half the kerf";
    ui.answers.assign(8, MsgAnswer::No);
    BurnOk(s);
    EXPECT_FALSE(platform::FileExists(m.State.CurrentToolpath));
    EXPECT_EQ(d.Command.PromptText, "Toolpath NOT saved!  " + note);
    // The next run is accepted: nothing of the refusal is left.
    ui.answers.assign(8, MsgAnswer::Yes);
    BurnOk(s);
    EXPECT_TRUE(platform::FileExists(m.State.CurrentToolpath));
    EXPECT_EQ(d.Command.PromptText, note);
}

}  // namespace
}  // namespace draw::testing
