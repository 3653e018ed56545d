/*
 * Describes the main window's menu bar and its pop-up menu as fixed tables of object names and
 * caption codes; it creates no menu objects itself. One builder function per menu returns a flat
 * list of rows, and MainMenus gathers them once, in bar order. Nesting is kept apart from the
 * rows: SubmenuOf maps an item's name to the name of its submenu head. The two are tied only by
 * the spelling of the names, so a renamed or moved item has to be changed in both places.
 */
#include "draw/window/ui/menu_table.h"

#include <map>
#include <string>

namespace draw {

namespace {

// A separator line between items.
MenuItemDef Separator() { return {"-", SeparatorRow}; }
// A separator the menu rule shows and hides by its name.
MenuItemDef NamedSeparator(const char* name) { return {name, SeparatorRow}; }

// File: the drawing's files, printing, chains and macros; the recent files go in above Exit.
MenuDef FileMenu() {
    // Rows with two values leave the caption pointer null, and their text comes from the message
    // id. The macro row carries OwnCaption (-3) instead, so its text has to be given as the third
    // value. Plain separators all share the name "-", so a name lookup can't tell one from
    // another; a separator that must be found by name needs NamedSeparator.
    return {"mnuFile",
            ToldrawText::FileItem,
            {
                {"mnuFNew", ToldrawText::NewItem},
                {"mnuFOpen", ToldrawText::OpenItemEllipsis},
                {"mnuFImport", ToldrawText::ImportItemEllipsis},
                {"mnuFSave", ToldrawText::SaveAs},
                {"mnuFExport", ToldrawText::Export},
                Separator(),
                {"mnuFPrint", ToldrawText::Print},
                {"mnuFPrinters", ToldrawText::PrinterSetup},
                Separator(),
                {"mnuFChain", ToldrawText::ChainItem},
                {"mnuFMacro", OwnCaption, "Ma&cro"},
                Separator(),
                {"mnuFExit", ToldrawText::ExitItem},
            }};
}

// Points: the ways to place a point, and their deletion.
MenuDef PointsMenu() {
    // An item is identified by its object name, not its caption. Several ids here serve other
    // menus too: Values and LineLine also caption rows of the circles menu, and ArcArc one of the
    // lines menu, so a change to one of those texts shows in both places.
    return {"mnuPoints",
            ToldrawText::PointsItem,
            {
                {"mnuPValues", ToldrawText::Values},
                {"mnuPSketch", ToldrawText::Sketch},
                {"mnuPEndPoint", ToldrawText::EndPoint},
                {"mnuPMidPoint", ToldrawText::MidPoint},
                {"mnuPCentre", ToldrawText::CentreItem},
                {"mnuPLineLine", ToldrawText::LineLine},
                {"mnuPLineArc", ToldrawText::LineArc},
                {"mnuPArcArc", ToldrawText::ArcArc},
                {"mnuPOnCentres", ToldrawText::OnCentres},
                {"mnuPPolarPoint", ToldrawText::PolarPointItem},
                {"mnuPOnPCD", ToldrawText::OnPCD},
                {"mnuPOnLine", ToldrawText::OnLine},
                Separator(),
                {"mnuPDelete", ToldrawText::PDelete},
                {"mnuPUnDelete", ToldrawText::PUnDelete},
            }};
}

// Lines: the ways to draw a line, the rectangle with its submenu, the curve under its own separator.
MenuDef LinesMenu() {
    // The rectangle's two variants stand in the same flat list as everything else; only the
    // entries in SubmenuOf put them under mnuLRectangle. Without those entries they would count as
    // ordinary items of this menu.
    return {"mnuLines",
            ToldrawText::LinesItem,
            {
                {"mnuLValues", ToldrawText::LineValuesItemEllipsis},
                {"mnuLPointPoint", ToldrawText::PointPoint},
                {"mnuLPointAngle", ToldrawText::PointAngle},
                {"mnuLPointArc", ToldrawText::LinePointArcItem},
                {"mnuLArcAngle", ToldrawText::ArcAngle},
                {"mnuLArcArc", ToldrawText::ArcArc},
                {"mnuLRectangle", ToldrawText::Rectangle},
                {"mnuLRectPoints", ToldrawText::ByPoints},
                {"mnuLRectValues", ToldrawText::ByValues},
                {"mnuLPerpendicular", ToldrawText::Perpendicular},
                {"mnuLHorizontal", ToldrawText::Horizontal},
                {"mnuLVertical", ToldrawText::Vertical},
                {"mnuLOffset", ToldrawText::OffsetItem},
                {"mnuLChamfer", ToldrawText::ChamferItem},
                NamedSeparator("mnuLsepSpline"),
                {"mnuLSpline", ToldrawText::Curve},
                Separator(),
                {"mnuLDelete", ToldrawText::LDelete},
                {"mnuLUnDelete", ToldrawText::LUnDelete},
            }};
}

// Circles: the ways to draw a circle, and their deletion.
MenuDef CirclesMenu() {
    // Point-arc, arc-arc and line-arc use message ids of their own here, apart from the ids that
    // caption the similarly named rows for points and lines, so their texts can differ from menu
    // to menu.
    return {"mnuCircles",
            ToldrawText::Circles,
            {
                {"mnuCValues", ToldrawText::Values},
                {"mnuCCorner", ToldrawText::OnCorner},
                {"mnuCCentrePoint", ToldrawText::CentrePoint},
                {"mnuCTwoPoints", ToldrawText::TwoPoints},
                {"mnuCThreePoints", ToldrawText::ThreePoints},
                {"mnuCPointArc", ToldrawText::CirclePointArcItem},
                {"mnuCArcArc", ToldrawText::CircleArcArcItem},
                {"mnuCLineLine", ToldrawText::LineLine},
                {"mnuCLineArc", ToldrawText::CircleLineArcItem},
                {"mnuCLinePoint", ToldrawText::LinePoint},
                {"mnuCOffset", ToldrawText::OffsetItem},
                Separator(),
                {"mnuCDelete", ToldrawText::CDelete},
                {"mnuCUnDelete", ToldrawText::CUnDelete},
            }};
}

// Dimension: dimensions and analysis, hatching and area, fonts and annotation.
MenuDef DimensionMenu() {
    // PointsItem captions the first row here and is also the title of the points menu, so one
    // message has to suit both uses.
    return {"mnuDimension",
            ToldrawText::Dimension,
            {
                {"mnuDPoints", ToldrawText::PointsItem},
                {"mnuDElement", ToldrawText::Element},
                {"mnuDAngle", ToldrawText::AngleItem},
                {"mnuDAnalyse", ToldrawText::AnalyseItem},
                {"mnuDDistance", ToldrawText::DistanceItem},
                Separator(),
                {"mnuDHatch", ToldrawText::Hatch},
                {"mnuDHatchToLines", ToldrawText::HatchToLines},
                {"mnuDCalculateArea", ToldrawText::CalculateArea},
                Separator(),
                {"mnuDDimFont", ToldrawText::SelectFont},
                {"mnuDAnnotate", ToldrawText::AnnotateItemEllipsis},
                {"mnuDTolmaraFonts", ToldrawText::MachiningFontsItemEllipsis},
            }};
}

// Transform: the centre of rotation, mirror and transform, the moves by mouse, point and nest,
// the datum, offset and direction of a chain.
MenuDef TransformMenu() {
    // These names share the mnuM prefix with most rows of the modify menu, so the prefix doesn't
    // tell which menu an item belongs to. A new name has to be checked against both lists to stay
    // unique.
    return {"mnuTransform",
            ToldrawText::XformItem,
            {
                {"mnuMRotationCentre", ToldrawText::CentreOfRotation},
                {"mnuMMirrorChain", ToldrawText::MirrorItemEllipsis},
                {"mnuMXformChain", ToldrawText::TransformItemEllipsis},
                {"mnuMMouse", ToldrawText::ByMouse},
                {"mnuMMove", ToldrawText::ByPoint},
                {"mnuMNest", ToldrawText::NestItemEllipsis},
                {"mnuMSetDatum", ToldrawText::SetAsDatum},
                {"mnuMOffsetChain", ToldrawText::OffsetChainItem},
                {"mnuMReverseChain", ToldrawText::ReverseChain},
            }};
}

// Modify: trims and breaks, groups and chains, the looks of elements, duplicates.
MenuDef ModifyMenu() {
    // Two submenus lie in this list. The seven rows after mnuMWindowChain belong to it, and
    // mnuMModifyWindowChain is back at menu level because SubmenuOf has no entry for it. The two
    // rows after mnuMDeleteDuplicateVectors are nested likewise, while mnuMDeleteChain is not.
    return {"mnuModify",
            ToldrawText::ModifyItem,
            {
                {"mnuMTrimOrExtend", ToldrawText::TrimOrExtend},
                {"mnuMFilletChain", ToldrawText::FilletChainItem},
                {"mnuMBreakAtPoint", ToldrawText::BreakPoint},
                {"mnuMBreakAtMiddle", ToldrawText::BreakMiddle},
                Separator(),
                {"mnuMWindowChain", ToldrawText::CreateGroupFrom},
                {"mnuMChainAllElements", ToldrawText::AllElements},
                {"mnuMChainArcsOnly", ToldrawText::ArcsOnly},
                {"mnuMChainLinesOnly", ToldrawText::LinesOnly},
                {"mnuMChainPointsOnly", ToldrawText::PointsOnly},
                {"mnuMChainLinesArcs", ToldrawText::LinesAndArcs},
                {"mnuMChainByColour", ToldrawText::Colour},
                {"mnuMChainNotColour", ToldrawText::NotColour},
                {"mnuMModifyWindowChain", ToldrawText::ModifyGroup},
                {"mnuMUndoChain", ToldrawText::UndoChainGroup},
                {"mnuMWindowToFileChain", ToldrawText::GroupToChain},
                {"mnuMStop", ToldrawText::SetAsStartElement},
                Separator(),
                {"mnuWLineStyle", ToldrawText::ToggleLineStyle},
                {"mnuWChangeColour", ToldrawText::ChangeColour},
                {"mnuWChangeLayer", ToldrawText::ChangeLayer},
                Separator(),
                {"mnuMDeleteDuplicateVectors", ToldrawText::DeleteDuplicate},
                {"mnuMDeleteSimilarDuplicate", ToldrawText::UsingSmartMethod},
                {"mnuDeleteExactDuplicate", ToldrawText::UsingExactMethod},
                {"mnuMDeleteChain", ToldrawText::DeleteChainGroup},
            }};
}

// Screen: redraw, views, the zoom and colour submenus, axis, end points and grid.
MenuDef ScreenMenu() {
    // Eight rows follow mnuZoomZoom as its submenu and nine follow mnuWColor. The plain separator
    // after mnuWScreenCentre is named "-", for which SubmenuOf returns null, so it sits in the
    // menu itself; mnuWGridValue likewise comes after the colour submenu, not in it.
    return {"mnuWindow",
            ToldrawText::Screen,
            {
                {"mnuWRedraw", ToldrawText::Redraw},
                {"mnuWXY", ToldrawText::ViewXYItem},
                {"mnuWISO", ToldrawText::ViewISOItem},
                NamedSeparator("mnuWRotSep"),
                {"mnuWRotate", ToldrawText::RotateItem},
                Separator(),
                {"mnuZoomZoom", ToldrawText::Zoom},
                {"mnuWZoomFit", ToldrawText::Fit},
                {"mnuWZoomHalf", ToldrawText::Half},
                {"mnuWZoomDouble", ToldrawText::Double},
                {"mnuWZoomLast", ToldrawText::Last},
                {"mnuWZoomWindow", ToldrawText::Window},
                {"mnuWSize", ToldrawText::Size},
                {"mnuWAutoFit", ToldrawText::AutoFit},
                {"mnuWScreenCentre", ToldrawText::ScreenCentre},
                Separator(),
                {"mnuWAxis", ToldrawText::AxisVisible},
                {"mnuWEndpoints", ToldrawText::EndpointsVisible},
                {"mnuWColor", ToldrawText::ColourItem},
                {"mnuWGeomColour", ToldrawText::GeometryItemEllipsis},
                {"mnuWScreenColour", ToldrawText::Background},
                {"mnuWGoupColour", ToldrawText::GroupItemEllipsis},
                {"mnuWChainColour", ToldrawText::ChainItemEllipsis},
                {"mnuWRapidColour", ToldrawText::Rapids},
                {"mnuWFeedColour", ToldrawText::Feeds},
                {"mnuWPlateColour", ToldrawText::PlateItemEllipsis},
                {"mnuWStopColour", ToldrawText::StartItemEllipsis},
                {"mnuWSystem", OwnCaption, "&System"},
                {"mnuWGridValue", ToldrawText::GridSpacing},
            }};
}

// User: the one item is renamed for whoever logs in.
MenuDef UserMenu() {
    // Both captions are negative markers and the caption pointer stays null, so whoever reads this
    // table must supply the two texts and must not look the numbers up as message ids.
    return {"mnuUser",
            UserCaption,
            {
                {"mnuUserCurrent", LoginCaption},
            }};
}

// Help: contents, tutorials, settings, about and the web update.
MenuDef HelpMenu() {
    // The machining tutorial is the one row here with its text in the table; the others are
    // captioned by message id.
    return {"mnuHelp",
            ToldrawText::Help,
            {
                {"mnuHContents", ToldrawText::Contents},
                {"mnuHGeometryTutorial", ToldrawText::GeometryTutorial},
                {"mnuHMachiningTutorial", OwnCaption, "&Machining Tutorial"},
                {"mnuHSettings", ToldrawText::SettingsItem},
                {"mnuHAbout", ToldrawText::AboutItem},
                {"mnuHelpUpdate", ToldrawText::WebUpdate},
            }};
}

}  // namespace

// The menu bar from left to right.
const std::vector<MenuDef>& MainMenus() {
    // Built on the first call and kept for the rest of the program. The order of the calls in the
    // braces is the order of the menus on the bar.
    static const std::vector<MenuDef> menus = {
        FileMenu(),      PointsMenu(), LinesMenu(),  CirclesMenu(), DimensionMenu(),
        TransformMenu(), ModifyMenu(), ScreenMenu(), UserMenu(),    HelpMenu(),
    };
    // Callers share this one constant table, so a caption that changes at run time, such as the
    // login name, can't be stored in it.
    return menus;
}

// Looks the item up by the text of its name, so the pointer passed in needn't be the one from the
// table. It must not be null, since a std::string is built from it. The result points to a string
// literal and stays valid; compare it by content, not by address.
const char* SubmenuOf(const char* item) {
    // The lambda is called on the spot, so the map is filled once, on the first call, and is
    // constant afterwards.
    static const std::map<std::string, const char*> parents = [] {
        std::map<std::string, const char*> m;
        // Written head first because that is easier to keep in step with the menu lists. Nesting
        // is one level deep: no head appears among the items of another.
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
        // Turns the lists round, from head to items into item to head: the first one yields
        // mnuLRectPoints -> mnuLRectangle and mnuLRectValues -> mnuLRectangle. An item listed
        // under two heads would silently keep the later one.
        for (const auto& [head, items] : heads)
            for (const char* i : items) m[i] = head;
        return m;
    }();
    // A head is not a key itself, so mnuWZoomFit gives "mnuZoomZoom" but mnuZoomZoom gives null. A
    // misspelt or unknown name also gives null and can't be told from an item that sits directly
    // in its menu.
    auto it = parents.find(item);
    return it == parents.end() ? nullptr : it->second;
}

const std::vector<MenuItemDef>& PopUpMenu() {
    // Redraw and rotate reuse the captions of the screen menu but have object names of their own,
    // as does the separator above rotate, so the rows of the two menus can be addressed
    // separately.
    static const std::vector<MenuItemDef> items = {
        {"mnuPopUpCancel", ToldrawText::Escape},     {"mnuPopUpContinue", ToldrawText::ContinueItem},
        {"mnuPopUpRedraw", ToldrawText::Redraw},     NamedSeparator("mnuPopUpRotSep"),
        {"mnuPopUpRotate", ToldrawText::RotateItem},
    };
    return items;
}

}  // namespace draw
