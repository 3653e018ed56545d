#pragma once
// A machining side for the window's tests: records the calls in order and answers the job
// choice from a script; SetOperationCaption leaves the caption the real one would.
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/machining_services.h"

#include <deque>
#include <string>
#include <vector>

namespace draw::testing {

class ScriptedMachining : public MachiningServices {
public:
    void Backplot(std::string& path, bool) override { calls.push_back("Backplot " + path); }
    void StartToolpathSession() override { calls.push_back("StartToolpathSession"); }
    // Each answer is a job name ("" cancels); the toolpath it makes is new.
    bool ChooseToolpathFile() override {
        calls.push_back("ChooseToolpathFile");
        std::string job = jobs.empty() ? "" : jobs.front();
        if (!jobs.empty()) jobs.pop_front();
        state.JobName = job.empty() ? "" : "/toolpaths/" + job + ".pst";
        state.CurrentToolpath = state.JobName;
        state.ContinueToolpath = 0;
        return !job.empty();
    }
    // The job list's answer, a bare name as the job window gives it ("" cancels).
    std::string AskToolpathName(bool) override { calls.push_back("AskToolpathName"); return askedName; }
    void SetOperationCaption() override {
        caption = (state.ContinueToolpath ? Msg(ToldrawText::Continue) : Msg(ToldrawText::Start)) + " [" +
                  state.JobName + "]";
        calls.push_back("SetOperationCaption");
    }
    void EnsureWritable(const std::string&) override {}
    bool ReadChainFile(const std::string&) override { return false; }
    void SaveChainReversed() override {}
    void OffsetChain(double) override {}
    void OffsetChainCommand() override {}
    bool FillChains() override { return false; }
    void OrientElementToPoint(double&, double&, double, double) override {}
    void ReportTooManyElements() override {}
    void ShowXformStatus() override {}
    void KillPaths() override {}
    // A cutting dialog that writes an operation: the next one continues the toolpath.
    void ShowProfileCutting() override { calls.push_back("frmBurn " + caption); state.ContinueToolpath = 1; }
    void ShowHoleCutting() override { calls.push_back("frmHole " + caption); state.ContinueToolpath = 1; }
    void ShowArranger() override { calls.push_back("frmScroll"); }
    void ShowAutoLayout() override { calls.push_back("frmLayout"); }
    void ShowPlateDatabase() override { calls.push_back("frmPlateDatabase"); }
    MachiningState& State() override { return state; }

    MachiningState state;
    std::deque<std::string> jobs;
    std::string askedName;
    std::string caption;
    std::vector<std::string> calls;
};

}  // namespace draw::testing
