#pragma once
// A drawing, a chain state over a temporary work folder, and a pump that plays the user's
// presses one per event round.
#include "draw/geometry/chains/chain_assembly.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/drawing_host.h"
#include "platform/event_pump.h"
#include "platform/file_lookup.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace draw::testing {

class ChainHost : public DrawingHost {
public:
    void DrawElementInColour(const ElementBuffer& e, int16_t colour) override {
        drawnColours.push_back(colour);
        (void)e;
    }
    void HighlightElement(const ElementBuffer& e) override { highlighted.push_back(e); }
    void EraseCurrentElement(const ElementBuffer& e) override { erased.push_back(e); }
    void EnableMenu(const std::string& name, bool enabled) override { menus[name] = enabled; }
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void ErrorBeep() override { ++errorBeeps; }

    int errorBeeps = 0;
    std::vector<ElementBuffer> highlighted, erased;
    std::vector<int16_t> drawnColours;
    std::map<std::string, bool> menus;
    std::vector<std::string> statuses;
};

// Each ProcessEvents plays the next press: a left press at a world point, or a right press.
// When the script is used up it presses the right button, so a wait can never hang a test.
class PressPump : public platform::EventPump {
public:
    PressPump(Drawing& d, ChainState& s) : d_(d), s_(s) {}
    void Left(double x, double y) { presses.push_back({1, x, y}); }
    void Right() { presses.push_back({2, 0, 0}); }
    void ProcessEvents() override {
        ++rounds;
        if (!s_.Cursor.ChainWaiting) return;
        if (presses.empty()) {
            s_.ButtonSignal = 2;
            ++unscripted;
            return;
        }
        const Press p = presses.front();
        presses.pop_front();
        d_.MouseX = p.x;
        d_.MouseY = p.y;
        s_.ButtonSignal = p.button;
    }
    struct Press {
        int16_t button;
        double x, y;
    };
    std::deque<Press> presses;
    int rounds = 0, unscripted = 0;

private:
    Drawing& d_;
    ChainState& s_;
};

class ChainTest : public ::testing::Test {
protected:
    ChainTest() : pump(d, s) {
        d.Host = &host;
        d.Ui = &ui;
        d.PickRadius = 0.5;
        s.WorkFolder = work.Path();
        s.Pump = &pump;
        s.Clock = &clock;
    }

    int32_t Put(int16_t type, std::array<double, 7> v, int16_t layer = 0, int16_t group = 0, int16_t colour = 7) {
        const int32_t slot = ++d.LastElementIndex;
        while (slot > d.Elements.ElementCapacity()) d.Elements.Grow();
        ElementRecord& r = d.Elements[slot];
        r.Code = PackCode(type, layer);
        r.V = v;
        r.Group = group;
        r.Colour = colour;
        return slot;
    }
    int32_t Line(double x1, double y1, double x2, double y2, int16_t layer = 0, int16_t group = 0, double z2 = 0) {
        return Put(TypeLine, {0, x1, y1, 0, x2, y2, z2}, layer, group);
    }
    int32_t Arc(double cx, double cy, double r, double a1, double a2, int16_t layer = 0, int16_t group = 0) {
        return Put(TypeArc, {0, cx, cy, 0, r, a1, a2}, layer, group);
    }
    int32_t Point(double x, double y, int16_t layer = 0, int16_t group = 0) {
        return Put(TypePoint, {0, x, y, 0, 0, 0, 0}, layer, group);
    }
    // A window group as the window selection leaves it: a number in use, counted.
    int16_t Group(const std::vector<int32_t>& members) {
        NewChain(d, s);
        const int16_t n = s.Cursor.CurrentChain;
        for (int32_t j : members) d.Elements[j].Group = static_cast<int16_t>(-n);
        ++s.GroupCount;
        return n;
    }

    // Picks element `slot` with its start (or end) as the near end, as the pick would.
    void PickEnd(int32_t slot, bool nearStart) {
        LoadElem(d, slot);
        double d1 = 0, d2 = 0;
        const ChainEnds e = ElementChainEnds(d.Elements[slot]);
        const bool keep = s.Cursor.BranchMode;
        s.Cursor.BranchMode = false;
        OrientElementToPoint(d, s, d1, d2, nearStart ? e.StartX : e.EndX, nearStart ? e.StartY : e.EndY);
        s.Cursor.BranchMode = keep;
        d.Pick.PickedIndex = slot;
    }

    // The chain command: the first pick, then the start/close command. The walk's result, or
    // false when no chain was opened.
    bool ChainFrom(int32_t slot, bool nearStart = true) {
        PickEnd(slot, nearStart);
        if (!StartChain(d, s)) return false;
        s.Cursor.ContinueChain = true;
        d.Pick.PickedIndex = -1;
        return AssembleChain(d, s);
    }

    std::string ChainFile(int n) const { return work.Read(ChainFileName(n)); }
    bool HasFile(const std::string& name) const { return platform::FileExists(work.File(name)); }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> out;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find("\r\n", start);
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return out;
    }

    Drawing d;
    ChainState s;
    ChainHost host;
    platform::testing::ScriptedUiHost ui;
    platform::testing::TempFolder work;
    platform::VirtualClock clock;
    PressPump pump;
};

}  // namespace draw::testing
