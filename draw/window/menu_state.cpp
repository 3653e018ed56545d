/*
 * Turns element counts into a list of menu names with their enabled state, and works out which
 * items of a menu are visible. UpdateGeometryMenus applies its rules to the counts and ends with
 * the list from EnableFileMenus; a name left out keeps its state. HiddenMenuRule is independent of
 * both and looks only at captions.
 */
#include "draw/window/menu_state.h"

namespace draw {

MenuStates EnableFileMenus(bool enabled, bool printerAvailable) {
    MenuStates out;
    for (const char* name : {"mnuFSave", "mnuFNew", "mnuFExport", "mnuMRotationCentre", "mnuWChangeColour",
                             "mnuMChainAllElements", "mnuWChangeLayer", "mnuDAnalyse"})
        out.emplace_back(name, enabled);
    // Without a printer the print items keep their state (disabled from the start).
    if (printerAvailable) {
        out.emplace_back("mnuFPrint", enabled);
        out.emplace_back("mnuFPrinters", enabled);
    }
    return out;
}

MenuStates UpdateGeometryMenus(const MenuCounters& in, bool printerAvailable) {
    MenuCounters c = in;
    // Negative counts are raised to 0 because rules below add them up. With Lines -1 and Arcs 2,
    // an unclamped L + A would be 1 and mnuMTrimOrExtend would go off although there are two arcs.
    if (c.Total < 0) c.Total = 0;
    if (c.Lines < 0) c.Lines = 0;
    if (c.Arcs < 0) c.Arcs = 0;
    const long T = c.Total, P = c.Points, L = c.Lines, A = c.Arcs, H = c.Hatch;
    MenuStates out;
    auto set = [&](std::initializer_list<const char*> names, bool on) {
        for (const char* n : names) out.emplace_back(n, on);
    };
    set({"mnuPOnPCD", "mnuPPolarPoint", "mnuLPointAngle", "mnuCCentrePoint", "mnuMChainByColour",
         "mnuMModifyWindowChain", "mnuMSetDatum", "mnuMWindowChain"}, T > 0);
    set({"mnuPDelete", "mnuMChainPointsOnly"}, P >= 1);
    set({"mnuCTwoPoints"}, T >= 2);
    set({"mnuCThreePoints"}, T >= 3);
    set({"mnuMDeleteDuplicateVectors", "mnuDPoints", "mnuDDistance"}, T >= 2);
    // Only ever switched on here: below two the name is left out, not listed as false.
    if (T >= 2) set({"mnuDDimFont"}, true);
    set({"mnuPOnLine", "mnuLOffset", "mnuLDelete", "mnuCLinePoint", "mnuLPerpendicular", "mnuMChainLinesOnly"}, L > 0);
    set({"mnuPLineLine", "mnuLChamfer", "mnuCLineLine", "mnuDAngle"}, L >= 2);
    set({"mnuPCentre", "mnuPOnCentres", "mnuLPointArc", "mnuLArcAngle", "mnuCPointArc", "mnuCOffset", "mnuCDelete",
         "mnuMChainArcsOnly"}, A > 0);
    set({"mnuPArcArc", "mnuLArcArc", "mnuCArcArc"}, A >= 2);
    set({"mnuPLineArc", "mnuCLineArc", "mnuMChainLinesArcs"}, L >= 1 && A >= 1);
    set({"mnuMTrimOrExtend", "mnuCCorner"}, L + A >= 2);
    set({"mnuPEndPoint", "mnuPMidPoint", "mnuDElement", "mnuMBreakAtPoint", "mnuMBreakAtMiddle"}, L + A >= 1);
    // Listed only to switch it off; a non-zero count leaves its state alone.
    if (H == 0) set({"mnuDHatchToLines"}, false);
    for (auto& e : EnableFileMenus(T + L + A > 0, printerAvailable)) out.push_back(e);
    return out;
}

std::vector<bool> HiddenMenuRule(const std::vector<std::string>& captions) {
    std::vector<bool> visible(captions.size(), true);
    for (size_t i = 0; i < captions.size(); ++i) {
        // Going left to right, the entry before is already settled, so hiding passes along a run
        // of separators: "Open", "", "-", "-", "Exit" gives shown, hidden, hidden, hidden, shown.
        // A separator in first place stays visible.
        if (captions[i].empty()) visible[i] = false;
        else if (captions[i] == "-" && i > 0 && !visible[i - 1]) visible[i] = false;
    }
    return visible;
}

}  // namespace draw
