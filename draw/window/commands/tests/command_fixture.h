/*
 * Supplies the drawing, the command session and the recording hosts that the command tests share.
 * A test arms a command, then Click turns a world position into a pixel through the host's view
 * and sends a move and a press to the session, which changes the drawing and calls the hosts. The
 * hosts keep what they were given in public fields, so a test checks those fields and the drawing
 * itself. A new drawing's last element index is 10, so the first element a test adds is number 11.
 */
#pragma once
// A drawing with recording hosts, a view in which one pixel is one unit with the origin at
// pixel (500, 500), and presses given in world coordinates.
#include "draw/geometry/adding.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/element_table.h"
#include "draw/window/commands/command_session.h"
#include "draw/window/commands/pick_dispatcher.h"
#include "draw/window/commands/pointer_tracking.h"
#include "platform/testing/scripted_ui_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace draw::testing {

class RecordingDrawingHost : public DrawingHost {
public:
    void HighlightElement(const ElementBuffer& e) override { highlights.push_back(e); }
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    // Quiet texts join the ordinary ones in a single list, which keeps the order in which they
    // came.
    void ShowStatusQuiet(const std::string& text) override { statuses.push_back(text); }
    void ErrorBeep() override { ++beeps; }
    void UpdateGeometryMenus() override { ++menuUpdates; }
    void DrawElementInColour(const ElementBuffer& e, int16_t colour) override {
        colouredDraws.push_back({e, colour});
    }
    // Only the position is kept; the third coordinate and the colour are dropped.
    void MarkPoint(double x, double y, double, int16_t) override { marks.push_back({x, y}); }

    std::vector<ElementBuffer> highlights;
    std::vector<std::string> statuses;
    std::vector<std::pair<ElementBuffer, int16_t>> colouredDraws;
    std::vector<std::pair<double, double>> marks;
    int beeps = 0;
    int menuUpdates = 0;
};

class FakeCommandHost : public CommandHost {
public:
    PointerView ViewOf(int16_t) override { return view; }
    void ShowPopUpMenu() override { ++popUps; }
    void FocusDrawWindow() override { ++focuses; }
    void DrawCrosshair(int16_t, PixelPoint at) override { crosshairs.push_back(at); }
    void DrawRubberWindow(int16_t, PixelPoint, PixelPoint to) override { rubberWindows.push_back(to); }
    void ZoomToWindow(double xMax, double xMin, double yMax, double yMin) override {
        zooms.push_back({xMax, xMin, yMax, yMin});
    }
    bool OpenValueDialog(const ValueRequest& r) override {
        // The request is recorded before the dialog function runs, so a test sees it whatever the
        // answer. With no function set the answer is false, as if nothing had been entered.
        requests.push_back(r);
        return dialog ? dialog(r) : false;
    }
    bool ChainsExist() override { return chainsExist; }
    // The number does not advance by itself: each call gives 7 until a test changes nextChain.
    int16_t NewChain() override { return nextChain; }
    void FreeChain(int16_t n) override { freed.push_back(n); }
    void GroupAdded() override { ++groupsAdded; }
    void SetGroupStart(int16_t, double x, double y) override { groupStart = {x, y}; }
    void ChainCommand(int32_t code, int16_t group) override { chainCommands.push_back({code, group}); }
    void KillChains() override { ++chainsKilled; }
    int16_t RestoreReleasedChain(int16_t n) override { return n; }

    PointerView view{1, 500, 500, 1, 1000, 1000};
    std::function<bool(const ValueRequest&)> dialog;
    std::vector<ValueRequest> requests;
    std::vector<PixelPoint> crosshairs, rubberWindows;
    std::vector<std::array<double, 4>> zooms;
    std::vector<int16_t> freed;
    std::vector<std::pair<int32_t, int16_t>> chainCommands;
    std::pair<double, double> groupStart{};
    bool chainsExist = false;
    int16_t nextChain = 7;
    int popUps = 0, focuses = 0, groupsAdded = 0, chainsKilled = 0;
};

class CommandTest : public ::testing::Test {
protected:
    // Members are built in the order of their declaration, so d and host exist before s, which is
    // declared last and is handed both.
    CommandTest() : s(d, &host) {
        d.Host = &drawHost;
        d.Ui = &ui;
        d.PickRadius = 1;
    }

    // A press (and the move before it) at a world position, left button.
    void Click(double x, double y, int16_t button = LeftButton) {
        // The pixel is worked out from host.view, so a test that wants another scale changes that
        // view before it presses.
        const PixelPoint p = WorldToPixel(host.view, x, y);
        MouseMove(s, 0, 0, 0, p.X, p.Y);
        MouseDown(s, 0, button, 0, p.X, p.Y);
    }
    void Release(double x, double y, int16_t button = LeftButton) {
        const PixelPoint p = WorldToPixel(host.view, x, y);
        // This move carries the button as held down, whereas the move in Click carries none.
        MouseMove(s, 0, button, 0, p.X, p.Y);
        MouseUp(s, 0, button, 0, p.X, p.Y);
    }

    int32_t Line(double x1, double y1, double x2, double y2) {
        double z = 0;
        AddLine(d, x1, y1, z, x2, y2, 0);
        return d.LastElementIndex;
    }
    int32_t Arc(double cx, double cy, double r, double a1 = 0, double a2 = 360) {
        AddArc(d, cx, cy, 0, r, a1, a2);
        return d.LastElementIndex;
    }
    int32_t Point(double x, double y) {
        AddPoint(d, x, y, 0);
        return d.LastElementIndex;
    }
    int16_t TypeAt(int32_t i) const { return d.Elements[i].Type(); }
    // V is counted from 1. A line keeps its start in V[1] to V[3] and its end in V[4] to V[6]; an
    // arc keeps its centre in V[1] and V[2], its radius in V[4] and its angles, in degrees, in
    // V[5] and V[6].
    const ElementRecord& At(int32_t i) const { return d.Elements[i]; }
    int32_t Code() const { return d.Command.CommandCode; }
    int16_t Step() const { return d.Command.PickStep; }
    const std::string& Prompt() const { return d.Command.PromptText; }

    Drawing d;
    RecordingDrawingHost drawHost;
    FakeCommandHost host;
    platform::testing::ScriptedUiHost ui;
    CommandSession s;
};

}  // namespace draw::testing
