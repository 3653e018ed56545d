#pragma once
// The bottom panel's mode buttons and the machining buttons, headless: which row shows, the
// tags the rows keep, and the order of the calls into the machining side that Profile and
// Hole Cutting make. The window moves the widgets; it asks these routines what to show.
#include "draw/paths/machining_services.h"

#include <string>

namespace draw {

// The tags of tbShow and tbFunction ("On" / "Off" from the message table), and whether the
// toolpath session has been started this run.
struct BottomPanels {
    BottomPanels();
    std::string ShowTag;       // tbShow.Tag
    std::string FunctionTag;   // tbFunction.Tag
    bool MachiningPrepared = false;
};

// What the window shows after a click.
struct PanelLook {
    bool ShowRowVisible = false;      // tbShow
    bool FunctionRowVisible = false;  // tbFunction
    bool BottomInFront = false;       // tb brought to the front (else sent to the back)
    bool SlideIn = false;             // the row that just appeared slides in
};

bool IsOn(const std::string& tag);

// tbButton (0): the function row on or off.
PanelLook ToggleFunctionRow(BottomPanels& p, bool slide);
// tbButton (10): the machining row on or off; the function row goes.
PanelLook ToggleMachiningRow(BottomPanels& p, bool slide);
// A click of a function button first puts the function row away.
PanelLook HideFunctionRow(BottomPanels& p);
// The tool tip of tbButton (10): where the next click leads.
std::string MachiningModeTip(const BottomPanels& p);

// Rows slide in only with the button bar on the left and the desktop's smooth scrolling on.
bool RowsSlide(bool barLeft, bool desktopSmoothScroll);
// Twips a sliding row moves per step.
int SlideStepTwips(double drawDelay);
// The desktop's smooth scrolling: off unless the key SmoothScroll of section Options says
// otherwise (non-zero on).
bool DesktopSmoothScroll(const std::string& settingValue);

// What Profile and Hole Cutting need of the window besides the machining side.
class MachiningButtonHost {
public:
    virtual ~MachiningButtonHost() = default;
    // MachiningForm becomes frmBurn (profile) or frmHole.
    virtual void SelectMachiningForm(bool profile) = 0;
    // The job window's title for the job choice.
    virtual void SetJobWindowTitle(const std::string& title) = 0;
    virtual bool ChainFilesExist() = 0;
    virtual int GroupCount() = 0;
    virtual void ClearGroupCount() = 0;
    // Group to Chain with the branch toggle off for the call.
    virtual void GroupToChain() = 0;
    virtual void FocusCanvas() = 0;
};

// tbButton (2) and (4): the job check, the toolpath session once per run, Group to Chain
// when there is a window group but no chain yet (profile only), then the cutting dialog.
// False when the job choice was cancelled and no dialog opened.
bool RunMachiningButton(MachiningServices& services, MachiningButtonHost& host, BottomPanels& panels, bool profile);

}  // namespace draw
