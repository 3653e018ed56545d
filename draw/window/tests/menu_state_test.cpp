/*
 * Feeds sets of drawing counters to UpdateGeometryMenus and checks which menu names come back
 * switched on or off. The pairs are gathered into a map, so a test can tell a menu that is
 * switched off from one that is not mentioned at all. HiddenMenuRule is checked separately, on a
 * plain list of captions.
 */
#include "draw/window/menu_state.h"

#include <gtest/gtest.h>

#include <map>

using namespace draw;

namespace {

std::map<std::string, bool> States(const MenuCounters& c) {
    std::map<std::string, bool> m;
    for (const auto& [name, on] : UpdateGeometryMenus(c, false)) m[name] = on;
    return m;
}

TEST(MenuState, OneLineEnablesTheLineMenusOnly) {
    auto m = States({1, 0, 1, 0, 0, 0});
    for (const char* on : {"mnuPEndPoint", "mnuPMidPoint", "mnuMBreakAtPoint", "mnuMBreakAtMiddle", "mnuDElement",
                           "mnuPOnLine", "mnuLOffset", "mnuLDelete", "mnuCLinePoint", "mnuLPerpendicular",
                           "mnuMChainLinesOnly", "mnuFSave"})
        EXPECT_TRUE(m.at(on)) << on;
    for (const char* off : {"mnuPLineLine", "mnuLChamfer", "mnuMTrimOrExtend", "mnuCCorner", "mnuPCentre",
                            "mnuCDelete", "mnuPLineArc", "mnuPArcArc"})
        EXPECT_FALSE(m.at(off)) << off;
}

TEST(MenuState, LineAndArcAndEmptyDrawing) {
    auto m = States({2, 0, 1, 1, 0, 0});
    for (const char* on : {"mnuPLineArc", "mnuCLineArc", "mnuMChainLinesArcs", "mnuMTrimOrExtend", "mnuCCorner"})
        EXPECT_TRUE(m.at(on)) << on;
    auto empty = States({});
    EXPECT_FALSE(empty.at("mnuPEndPoint"));
    EXPECT_FALSE(empty.at("mnuPMidPoint"));
    EXPECT_FALSE(empty.at("mnuFSave"));
    EXPECT_FALSE(empty.at("mnuDHatchToLines"));
    EXPECT_EQ(empty.count("mnuDDimFont"), 0u);  // never disabled here
    EXPECT_EQ(empty.count("mnuFPrint"), 0u);    // no printer: keeps its state
    // Counts below zero must act like an empty drawing: a rule that tested for "not zero" would
    // switch mnuPEndPoint on here.
    auto negative = States({-3, 0, -1, -2, 0, 0});
    EXPECT_FALSE(negative.at("mnuPEndPoint"));
}

TEST(MenuState, HideMenusRule) {
    // The two "-" entries get different answers, false at index 2 and true at index 4, so the rule
    // depends on an entry's place as well as its caption.
    EXPECT_EQ(HiddenMenuRule({"&New", "", "-", "E&xit", "-", ""}),
              (std::vector<bool>{true, false, false, true, true, false}));
}

}  // namespace
