#pragma once
// The state of the cutting side that lives beside Machining for the program run: the two
// dialogs' contents, which one is in use, and the job's naming state.
#include "draw/paths/cutting/cutting_forms.h"
#include "draw/paths/cutting/job_host.h"
#include "draw/paths/machining.h"

#include <functional>
#include <string>

namespace draw {

enum class MachiningFormKind { None, Burn, Hole, Layout };

struct CuttingSession {
    CuttingSession(Machining& machining, JobHost& jobHost) : m(machining), jobs(jobHost) {}

    Machining& m;
    JobHost& jobs;
    BurnForm Burn;
    HoleForm Hole;

    MachiningFormKind MachiningForm = MachiningFormKind::None;
    std::string LayoutCaption;        // the caption of the layout window when it is in use
    std::string OperationTitle;       // "Continue" or "Start"
    std::string ToolpathPrefix;       // ToolpathFolder + separator after a name was chosen
    std::string DefaultToolpathFolder;
    int ContinueQuestion = 0;
    bool ToolpathStartDone = false;
    std::string ProgramNumber = "123";  // txtProgNo of the job window, as typed last
    // Hides the dialog in use once its OK has taken the fields, before the run draws.
    std::function<void()> HideDialog;
};

// The caption of the form in use (nothing when none is).
std::string* MachiningFormCaption(CuttingSession& s);

}  // namespace draw
