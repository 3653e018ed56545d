/*
 * Decides which of two rows at the bottom of the window shows, and runs the steps behind the two
 * cutting buttons. Both toggles change the tags in BottomPanels and return a fresh PanelLook, so
 * whatever a branch does not set is off. The machining tag survives while the function row covers
 * it. RunMachiningButton takes the same BottomPanels but uses only MachiningPrepared.
 */
#include "draw/window/machining_buttons.h"

#include "draw/geometry/toldraw_messages.h"
#include "platform/number_format.h"

namespace draw {

BottomPanels::BottomPanels() : ShowTag(Msg(ToldrawText::Off)), FunctionTag(Msg(ToldrawText::Off)) {}

bool IsOn(const std::string& tag) { return tag == Msg(ToldrawText::On); }

PanelLook ToggleFunctionRow(BottomPanels& p, bool slide) {
    PanelLook look;
    if (IsOn(p.FunctionTag)) {
        p.FunctionTag = Msg(ToldrawText::Off);
        // ShowTag was left alone when the function row opened, so it still tells whether the
        // machining row was up. With ShowTag On, the first click shows the function row alone and
        // the second brings the machining row back, in front and without sliding.
        look.ShowRowVisible = IsOn(p.ShowTag);
        look.BottomInFront = look.ShowRowVisible;
    } else {
        p.FunctionTag = Msg(ToldrawText::On);
        look.FunctionRowVisible = true;
        look.BottomInFront = true;
        look.SlideIn = slide;
    }
    return look;
}

PanelLook ToggleMachiningRow(BottomPanels& p, bool slide) {
    p.FunctionTag = Msg(ToldrawText::Off);
    PanelLook look;
    if (!IsOn(p.ShowTag)) {
        p.ShowTag = Msg(ToldrawText::On);
        look.ShowRowVisible = true;
        look.BottomInFront = true;
        look.SlideIn = slide;
    } else {
        p.ShowTag = Msg(ToldrawText::Off);
    }
    return look;
}

PanelLook HideFunctionRow(BottomPanels& p) {
    p.FunctionTag = Msg(ToldrawText::Off);
    PanelLook look;
    look.ShowRowVisible = IsOn(p.ShowTag);
    look.BottomInFront = look.ShowRowVisible;
    return look;
}

std::string MachiningModeTip(const BottomPanels& p) {
    return IsOn(p.ShowTag) ? Msg(ToldrawText::GotoDrawingMode) : Msg(ToldrawText::GotoMachiningMode);
}

bool RowsSlide(bool barLeft, bool desktopSmoothScroll) { return barLeft && desktopSmoothScroll; }

int SlideStepTwips(double drawDelay) { return drawDelay < 20000 ? 45 : 15; }

bool DesktopSmoothScroll(const std::string& settingValue) { return platform::Val(settingValue) != 0; }

bool RunMachiningButton(MachiningServices& services, MachiningButtonHost& host, BottomPanels& panels, bool profile) {
    host.SelectMachiningForm(profile);
    MachiningState& st = services.State();
    // An operation of this toolpath has been written: the next one continues it.
    if (!st.CurrentToolpath.empty() && st.ContinueToolpath != 0) {
        services.SetOperationCaption();
    } else {
        host.SetJobWindowTitle(Msg(ToldrawText::ToolpathFilename));
        services.ChooseToolpathFile();
        // JobName decides here, not the result of the call above. Leaving comes before the session
        // start, so MachiningPrepared keeps its value.
        if (st.JobName.empty()) {
            host.FocusCanvas();
            return false;
        }
        services.SetOperationCaption();
    }
    if (!panels.MachiningPrepared) {
        services.StartToolpathSession();
        // Set only after the start returns; later clicks with the same panels skip the start.
        panels.MachiningPrepared = true;
    }
    if (profile) {
        if (!host.ChainFilesExist() && host.GroupCount() > 0) {
            host.GroupToChain();
            host.ClearGroupCount();
        }
        services.ShowProfileCutting();
    } else {
        services.ShowHoleCutting();
    }
    host.FocusCanvas();
    return true;
}

}  // namespace draw
