/*
 * Gives tests a value session whose prompts are answered from a queue. A command asks its host for
 * a dialog, and the host passes the request to Answer, which records it, opens the matching form,
 * puts in the queued texts and runs the OK routine. What that routine asks of the rest of the
 * program ends up in RecordingServices. Texts must be queued before the step that opens the
 * prompt.
 */
#pragma once
// The commands' recording drawing with a value session over it: a prompt a command opens is
// answered by the texts the test queues, through the same open and OK routines the windows
// call.
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/commands/tests/command_fixture.h"
#include "draw/window/values/prompts.h"
#include "draw/window/values/value_dialogs.h"

#include <deque>
#include <map>

namespace draw::testing {

// Calls are noted instead of carried out. Lists keep each call in order, while the grid and the
// settings keep just the latest value.
class RecordingServices : public ValueServices {
public:
    void RedrawWithGrid(bool axesOn) override { redraws.push_back(axesOn); }
    void SetGridSpacing(double s) override { grid = s; }
    void StoreSetting(const std::string& section, const std::string& key, const std::string& value) override {
        // Section and key are joined, so the hatch spacing is found under "Options/HatchSpacing".
        stored[section + "/" + key] = value;
    }
    void WriteSuiteSetting(const std::string& section, const std::string& key, const std::string& value) override {
        suite[section + "/" + key] = value;
    }
    void MakeScreenFont(double h) override { fontHeights.push_back(h); }
    bool OffsetChain(int16_t chain, double distance, int passes, bool fillet) override {
        offsets.push_back({chain, distance, passes, fillet});
        // The call is recorded even when the test has set the answer to false.
        return offsetThere;
    }
    bool FillChains(double spacing, double angle) override {
        fills.push_back({spacing, angle});
        return true;
    }
    void TakeCutPathValue(double value) override { cutPathValues.push_back(value); }
    // Notes the time without sleeping, so tests run at full speed.
    void WaitSeconds(double seconds) override { waits.push_back(seconds); }
    bool LoadMachiningText(const MachiningTextRequest& r) override {
        texts.push_back(r);
        return true;
    }

    struct Offset {
        int16_t chain;
        double distance;
        int passes;
        bool fillet;
    };
    std::vector<bool> redraws;
    // Stays at -1 until a spacing is set.
    double grid = -1;
    std::map<std::string, std::string> stored, suite;
    std::vector<double> fontHeights, cutPathValues, waits;
    std::vector<Offset> offsets;
    std::vector<std::pair<double, double>> fills;
    std::vector<MachiningTextRequest> texts;
    bool offsetThere = true;
};

class ValueTest : public CommandTest {
protected:
    ValueTest() {
        // A test may replace this handler to look at the state while a prompt is open, and then
        // call Answer itself.
        host.dialog = [this](const ValueRequest& r) { return Answer(r); };
    }

    // Each prompt takes the next queued texts; an empty queue leaves the prompt unanswered.
    bool Answer(const ValueRequest& r) {
        // Recorded before the queue is looked at, so unanswered prompts are counted as well.
        opened.push_back(r);
        if (answers.empty()) return true;
        // Must be a copy, because the next line removes the pair from the queue.
        const auto texts = answers.front();
        answers.pop_front();
        if (r.Kind == ValueRequest::Dialog::Single) {
            OpenSinglePrompt(v, r, single);
            // Opening fills in the defaults, so the queued text has to be set afterwards.
            single.Texts[0] = texts.first;
            outcome = SingleOk(v, single);
        } else if (r.Kind == ValueRequest::Dialog::Double) {
            OpenDoublePrompt(v, r, twin);
            twin.Texts = {texts.first, texts.second};
            outcome = DoubleOk(v, twin);
        } else if (r.Kind == ValueRequest::Dialog::PitchCircle) {
            // The form is used as the test filled it; the queued pair merely triggers the OK.
            outcome = PitchCircleOk(v, pcd);
        } else {
            OpenPointsOnLine(v, pol);
            pol.Count = texts.first;
            outcome = PointsOnLineOk(v, pol);
        }
        return true;
    }
    // Prompts with one field ignore the second text.
    void Queue(const std::string& a, const std::string& b = "0") { answers.push_back({a, b}); }
    // The real elements of the drawing, from the first drawing slot on.
    std::vector<const ElementRecord*> Added() const {
        std::vector<const ElementRecord*> out;
        // Empty slots and records with a negative type are skipped. The pointers lead into the
        // drawing itself, so fetch them again after a step that changes it.
        for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i)
            if (d.Elements.Holds(i) && d.Elements[i].Type() >= 0) out.push_back(&d.Elements[i]);
        return out;
    }
    size_t BoxesShown() const { return ui.messages.size(); }

    RecordingServices services;
    // Declared after the services, so that they exist when the session takes their address.
    ValueSession v{s, &services};
    std::deque<std::pair<std::string, std::string>> answers;
    std::vector<ValueRequest> opened;
    // The forms outlive a prompt, which lets a test correct a text and press OK again.
    PromptForm single, twin;
    PitchCircleForm pcd;
    PointsOnLineForm pol;
    PromptOutcome outcome;
};

}  // namespace draw::testing
