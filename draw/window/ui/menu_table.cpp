#include "draw/window/ui/menu_table.h"

#include <map>
#include <string>

namespace draw {

const std::vector<MenuDef>& MainMenus() {
    static const std::vector<MenuDef> menus = {
        {"mnuFile", 146, {{"mnuFNew", 164}, {"mnuFOpen", 167}, {"mnuFImport", 509}, {"mnuFSave", 176},
                          {"mnuFExport", 144}, {"-", 0}, {"mnuFPrint", 778}, {"mnuFPrinters", 781}, {"-", 0},
                          {"mnuFChain", 130}, {"mnuFMacro", -3, "Ma&cro"}, {"-", 0}, {"mnuFExit", 416}}},
        {"mnuPoints", 171, {{"mnuPValues", 190}, {"mnuPSketch", 182}, {"mnuPEndPoint", 415}, {"mnuPMidPoint", 160},
                            {"mnuPCentre", 129}, {"mnuPLineLine", 157}, {"mnuPLineArc", 568}, {"mnuPArcArc", 202},
                            {"mnuPOnCentres", 166}, {"mnuPPolarPoint", 773}, {"mnuPOnPCD", 662}, {"mnuPOnLine", 661},
                            {"-", 0}, {"mnuPDelete", 680}, {"mnuPUnDelete", 679}}},
        {"mnuLines", 158, {{"mnuLValues", 1014}, {"mnuLPointPoint", 170}, {"mnuLPointAngle", 765},
                           {"mnuLPointArc", 678}, {"mnuLArcAngle", 234}, {"mnuLArcArc", 202}, {"mnuLRectangle", 807},
                           {"mnuLRectPoints", 272}, {"mnuLRectValues", 273}, {"mnuLPerpendicular", 690},
                           {"mnuLHorizontal", 155}, {"mnuLVertical", 191}, {"mnuLOffset", 654}, {"mnuLChamfer", 132},
                           {"mnuLsepSpline", 0}, {"mnuLSpline", 1157}, {"-", 0}, {"mnuLDelete", 538},
                           {"mnuLUnDelete", 539}}},
        {"mnuCircles", 133, {{"mnuCValues", 190}, {"mnuCCorner", 655}, {"mnuCCentrePoint", 128},
                             {"mnuCTwoPoints", 943}, {"mnuCThreePoints", 942}, {"mnuCPointArc", 169},
                             {"mnuCArcArc", 119}, {"mnuCLineLine", 157}, {"mnuCLineArc", 537}, {"mnuCLinePoint", 574},
                             {"mnuCOffset", 654}, {"-", 0}, {"mnuCDelete", 280}, {"mnuCUnDelete", 281}}},
        {"mnuDimension", 138, {{"mnuDPoints", 171}, {"mnuDElement", 141}, {"mnuDAngle", 118}, {"mnuDAnalyse", 217},
                               {"mnuDDistance", 139}, {"-", 0}, {"mnuDHatch", 153}, {"mnuDHatchToLines", 503},
                               {"mnuDCalculateArea", 126}, {"-", 0}, {"mnuDDimFont", 179}, {"mnuDAnnotate", 201},
                               {"mnuDTolmaraFonts", 159}}},
        {"mnuTransform", 193, {{"mnuMRotationCentre", 127}, {"mnuMMirrorChain", 161}, {"mnuMXformChain", 187},
                               {"mnuMMouse", 125}, {"mnuMMove", 1156}, {"mnuMNest", 163}, {"mnuMSetDatum", 883},
                               {"mnuMOffsetChain", 165}, {"mnuMReverseChain", 175}}},
        {"mnuModify", 162, {{"mnuMTrimOrExtend", 188}, {"mnuMFilletChain", 147}, {"mnuMBreakAtPoint", 124},
                            {"mnuMBreakAtMiddle", 265}, {"-", 0}, {"mnuMWindowChain", 347},
                            {"mnuMChainAllElements", 211}, {"mnuMChainArcsOnly", 240}, {"mnuMChainLinesOnly", 579},
                            {"mnuMChainPointsOnly", 770}, {"mnuMChainLinesArcs", 578}, {"mnuMChainByColour", 324},
                            {"mnuMChainNotColour", 645}, {"mnuMModifyWindowChain", 614}, {"mnuMUndoChain", 189},
                            {"mnuMWindowToFileChain", 497}, {"mnuMStop", 180}, {"-", 0}, {"mnuWLineStyle", 970},
                            {"mnuWChangeColour", 302}, {"mnuWChangeLayer", 303}, {"-", 0},
                            {"mnuMDeleteDuplicateVectors", 359}, {"mnuMDeleteSimilarDuplicate", 1111},
                            {"mnuDeleteExactDuplicate", 1112}, {"mnuMDeleteChain", 137}}},
        {"mnuWindow", 178, {{"mnuWRedraw", 173}, {"mnuWXY", 1018}, {"mnuWISO", 1017}, {"mnuWRotSep", 0},
                            {"mnuWRotate", 837}, {"-", 0}, {"mnuZoomZoom", 194}, {"mnuWZoomFit", 148},
                            {"mnuWZoomHalf", 152}, {"mnuWZoomDouble", 140}, {"mnuWZoomLast", 156},
                            {"mnuWZoomWindow", 192}, {"mnuWSize", 903}, {"mnuWAutoFit", 120},
                            {"mnuWScreenCentre", 177}, {"-", 0}, {"mnuWAxis", 121}, {"mnuWEndpoints", 142},
                            {"mnuWColor", 134}, {"mnuWGeomColour", 150}, {"mnuWScreenColour", 122},
                            {"mnuWGoupColour", 488}, {"mnuWChainColour", 131}, {"mnuWRapidColour", 172},
                            {"mnuWFeedColour", 145}, {"mnuWPlateColour", 168}, {"mnuWStopColour", 183},
                            {"mnuWSystem", -3, "&System"},
                            {"mnuWGridValue", 151}}},
        {"mnuUser", -1, {{"mnuUserCurrent", -2}}},
        {"mnuHelp", 154, {{"mnuHContents", 135}, {"mnuHGeometryTutorial", 149},
                          {"mnuHMachiningTutorial", -3, "&Machining Tutorial"}, {"mnuHSettings", 181},
                          {"mnuHAbout", 117}, {"mnuHelpUpdate", 1149}}},
    };
    return menus;
}

const char* SubmenuOf(const char* item) {
    static const std::map<std::string, const char*> parents = [] {
        std::map<std::string, const char*> m;
        const std::vector<std::pair<const char*, std::vector<const char*>>> heads = {
            {"mnuLRectangle", {"mnuLRectPoints", "mnuLRectValues"}},
            {"mnuMWindowChain",
             {"mnuMChainAllElements", "mnuMChainArcsOnly", "mnuMChainLinesOnly", "mnuMChainPointsOnly",
              "mnuMChainLinesArcs", "mnuMChainByColour", "mnuMChainNotColour"}},
            {"mnuMDeleteDuplicateVectors", {"mnuMDeleteSimilarDuplicate", "mnuDeleteExactDuplicate"}},
            {"mnuZoomZoom",
             {"mnuWZoomFit", "mnuWZoomHalf", "mnuWZoomDouble", "mnuWZoomLast", "mnuWZoomWindow", "mnuWSize",
              "mnuWAutoFit", "mnuWScreenCentre"}},
            {"mnuWColor",
             {"mnuWGeomColour", "mnuWScreenColour", "mnuWGoupColour", "mnuWChainColour", "mnuWRapidColour",
              "mnuWFeedColour", "mnuWPlateColour", "mnuWStopColour", "mnuWSystem"}},
        };
        for (const auto& [head, items] : heads)
            for (const char* i : items) m[i] = head;
        return m;
    }();
    auto it = parents.find(item);
    return it == parents.end() ? nullptr : it->second;
}

const std::vector<MenuItemDef>& PopUpMenu() {
    static const std::vector<MenuItemDef> items = {
        {"mnuPopUpCancel", 143}, {"mnuPopUpContinue", 136}, {"mnuPopUpRedraw", 173},
        {"mnuPopUpRotSep", 0},   {"mnuPopUpRotate", 837},
    };
    return items;
}

}  // namespace draw
