/*
 * Tests inherit DrawingTest, fill the drawing through Put and its short forms, call the code under
 * test and then read the table through At and the fakes through their public lists. The fakes do
 * no drawing and show no dialogs: they note each call and return preset answers. Put follows the
 * same path as a real element, from slot to buffer to save to count, so counters and table agree
 * before the test starts.
 */
#pragma once
// A Drawing wired to recording fakes, and small builders for test drawings.
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/element_table.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/voice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace draw::testing {

// Elements are recorded as copies, so later changes to the current element do not alter what was
// noted. The lists only grow, and a test that wants the calls of one step clears them first.
class RecordingHost : public DrawingHost {
public:
    void DrawCurrentElement(const ElementBuffer& e) override { drawn.push_back(e); }
    void DrawElementInColour(const ElementBuffer& e, int16_t colour) override {
        drawn.push_back(e);
        drawnColours.push_back(colour);
    }
    void HighlightElement(const ElementBuffer& e) override { highlighted.push_back(e); }
    void EraseCurrentElement(const ElementBuffer& e) override { erased.push_back(e); }
    // The z value is not recorded. Each mark holds x, y and the colour as its third number.
    void MarkPoint(double x, double y, double, int16_t colour) override { marks.push_back({x, y, double(colour)}); }
    bool AutoFitTicked() override { return autoFit; }
    void ZoomFit() override { ++zoomFits; }
    void UpdateGeometryMenus() override { ++menuRefreshes; }
    // Only the last state of each menu is kept. A name that is absent was never set, but reading
    // it with [] gives false too, so a test that must tell the two apart uses count.
    void EnableMenu(const std::string& name, bool enabled) override { menus[name] = enabled; }
    void SetView(double, double, double, double) override { ++setViews; }
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void ShowStatusQuiet(const std::string& text) override { quietStatuses.push_back(text); }
    void ErrorBeep() override { ++errorBeeps; }
    void SystemBeep() override { ++systemBeeps; }
    void YieldEvents() override { ++yields; }
    void DropChainFiles(int16_t highest) override { droppedChains.push_back(highest); }
    // Returns curveAnswer, which is empty unless a test sets it, so by default the question gets
    // no answer.
    std::optional<double> AskCurveSteps(const std::string& panel) override {
        askedPanels.push_back(panel);
        return curveAnswer;
    }

    bool autoFit = false;
    int zoomFits = 0, menuRefreshes = 0, setViews = 0, errorBeeps = 0, systemBeeps = 0, yields = 0;
    std::vector<ElementBuffer> drawn, highlighted, erased;
    std::vector<int16_t> drawnColours;
    std::vector<std::array<double, 3>> marks;
    std::map<std::string, bool> menus;
    std::vector<std::string> statuses, quietStatuses, askedPanels;
    std::vector<int16_t> droppedChains;
    std::optional<double> curveAnswer;
};

// Text boxes 10 pixels per character wide and 20 high, whatever the height.
class FixedTextMetrics : public TextMetrics {
public:
    // Fixed sizes keep expected values easy to work out: a text of 4 characters is 40 wide, which
    // is 4 units at a view scale of 10.
    void MeasureText(const std::string& text, double, double& width, double& height) override {
        width = 10.0 * static_cast<double>(text.size());
        height = 20;
    }
};

class RecordingVoice : public platform::Voice {
public:
    void Speak(const std::string& text) override { spoken.push_back(text); }
    std::vector<std::string> spoken;
};

class DrawingTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so the drawing can be given their addresses even
    // though they are declared below it.
    DrawingTest() {
        d.Host = &host;
        d.Ui = &ui;
        d.Metrics = &metrics;
        d.Speech = &voice;
    }

    // Stores an element straight into the next slot (no drawing, counted); returns its slot.
    int32_t Put(int16_t type, std::array<double, 6> v, int16_t group = 0, int16_t layer = 0, int16_t colour = 0) {
        // Must come first, since it advances LastElementIndex, the slot that SaveElem writes and
        // that is returned. In a new drawing the first element gets slot 11.
        NextElementSlot(d);
        ElementBuffer& e = d.CurrentElement;
        e.Type = type;
        e.Layer = layer;
        e.Colour = colour;
        e.Group = group;
        e.Extra = 0.0;
        // V counts from 1, so v[0] is stored in V[1] and V[0] is not set.
        for (int i = 0; i < 6; ++i) e.V[i + 1] = v[i];
        EXPECT_TRUE(SaveElem(d, d.LastElementIndex));
        CountElement(d);
        // CountElement leaves thick lines out, so they are added here by hand as one line with a
        // weight of 2. Otherwise deleting one would take the counters below what was stored.
        if (type == TypeThickLine) {
            d.Counters.Lines += 1;
            d.Counters.WeightedTotal += 2;
        }
        return d.LastElementIndex;
    }
    int32_t Line(double x1, double y1, double x2, double y2, int16_t group = 0) {
        return Put(TypeLine, {x1, y1, 0, x2, y2, 0}, group);
    }
    int32_t Arc(double cx, double cy, double r, double start, double end, int16_t group = 0) {
        return Put(TypeArc, {cx, cy, 0, r, start, end}, group);
    }
    int32_t Point(double x, double y, int16_t group = 0) { return Put(TypePoint, {x, y, 0, 0, 0, 0}, group); }

    const ElementRecord& At(int32_t slot) const { return d.Elements[slot]; }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : ui.messages) out.push_back(m.text);
        return out;
    }

    Drawing d;
    RecordingHost host;
    platform::testing::ScriptedUiHost ui;
    FixedTextMetrics metrics;
    RecordingVoice voice;
};

}  // namespace draw::testing
