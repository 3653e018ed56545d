/*
 * Provides the common ground for the offset tests: a drawing, a chain state and a machining side
 * wired to hosts that record calls instead of showing anything. MachiningTest connects them in its
 * constructor and points both the chains and the machining settings at one temporary folder, so a
 * file written by WriteChain is found by Read. The offset helpers skip the file and put a chain
 * straight into the buffer, setting the start, the end and the corner style before they call the
 * engine.
 */
#pragma once
// A machining side over a temporary work folder, with a drawing host that records the
// prompts and can press Esc at a chosen event round.
#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/drawing_host.h"
#include "draw/paths/machining.h"
#include "draw/paths/offset/chain_reader.h"
#include "draw/paths/offset/offset_engine.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace draw::testing {

class OffsetHost : public DrawingHost {
public:
    explicit OffsetHost(Drawing& d) : d_(d) {}
    void DrawCurrentElement(const ElementBuffer& e) override { drawn.push_back(e); }
    // Recorded in drawn as well, so the size of drawn counts elements with and without an explicit
    // colour.
    void DrawElementInColour(const ElementBuffer& e, int16_t colour) override {
        drawn.push_back(e);
        drawnColours.push_back(colour);
    }
    void HighlightElement(const ElementBuffer& e) override { highlighted.push_back(e); }
    void EraseCurrentElement(const ElementBuffer& e) override { erased.push_back(e); }
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void ShowStatusQuiet(const std::string& text) override { quietStatuses.push_back(text); }
    void ErrorBeep() override { ++beeps; }
    void SystemBeep() override { ++beeps; }
    void YieldEvents() override {
        // The count is raised before it is compared, so the default of 0 does not match and no
        // abort comes. With 3, only the third yield sets the flag.
        if (++yields == escAtYield) d_.Command.AbortFlag = -1;
    }

    int yields = 0, escAtYield = 0, beeps = 0;
    std::vector<std::string> statuses, quietStatuses;
    std::vector<ElementBuffer> drawn, highlighted, erased;
    std::vector<int16_t> drawnColours;

private:
    Drawing& d_;
};

class CountingMachiningHost : public MachiningHost {
public:
    void ClearPendingKey() override { ++keyClears; }
    void SetCopyPen() override { pens.push_back("copy"); }
    void SetNotXorPen() override { pens.push_back("notxor"); }
    void FocusCanvas() override { ++focus; }
    int keyClears = 0, focus = 0;
    std::vector<std::string> pens;
};

class MachiningTest : public ::testing::Test {
protected:
    MachiningTest() : host(d), m(d, chains) {
        d.Host = &host;
        d.Ui = &ui;
        d.GeometricEpsilon = 0.0002;
        chains.WorkFolder = work.Path();
        m.Settings.WorkFolder = work.Path();
        m.Host = &machiningHost;
        m.Settings.FeedPoints = 0;
    }

    // Writes a chain file from lines joined with CR LF.
    void WriteChain(const std::string& name, const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& l : lines) bytes += l + "\r\n";
        work.Write(name, bytes);
    }
    bool Read(const std::string& name) {
        // The reader takes the name from the machining state, so it must be set before the call.
        m.Read.CurrentChainFile = name;
        return ReadChainFile(m);
    }

    const ChainRecord& Rec(int i) const { return m.Buffer.Records[static_cast<size_t>(i)]; }

    // Offsets a closed chain in the buffer as a cutting run does.
    void OffsetClosedChain(const ChainBuffer& chain, double distance, double corner) {
        m.Read.Quiet = true;
        m.Parameter(18) = corner;
        const ChainRecord& first = chain.Records[1];
        // A closed chain ends where it starts, so both points come from the first record, which
        // sits at index 1.
        m.Read.ChainStartX = m.Read.ChainEndX = first.Value[1];
        m.Read.ChainStartY = m.Read.ChainEndY = first.Value[2];
        m.Buffer = chain;
        m.Offset.ChainOffsetDone = 0;
        // This local d hides the fixture's drawing of the same name for the rest of the method.
        double d = distance + OffsetBias;
        OffsetChain(m, d);
    }

    // Offsets an open chain, from its start to where its last record ends (an arc, kind 2,
    // holds its end first).
    void OffsetOpenChain(const ChainBuffer& chain, double distance, double corner) {
        m.Read.Quiet = true;
        m.Parameter(18) = corner;
        const ChainRecord& first = chain.Records[1];
        const ChainRecord& last = chain.Records.back();
        m.Read.ChainStartX = first.Value[1];
        m.Read.ChainStartY = first.Value[2];
        // Taking Value[4] and Value[5] from an arc would give a wrong end point for the chain.
        m.Read.ChainEndX = last.Kind == 2 ? last.Value[1] : last.Value[4];
        m.Read.ChainEndY = last.Kind == 2 ? last.Value[2] : last.Value[5];
        m.Buffer = chain;
        m.Offset.ChainOffsetDone = 0;
        double d = distance + OffsetBias;
        OffsetChain(m, d);
    }

    // Members are built in this order and destroyed in reverse. The drawing and the chains must
    // come before the host and the machining side that are constructed from them, and m comes last
    // so that it goes before the hosts it points to.
    Drawing d;
    ChainState chains;
    OffsetHost host;
    CountingMachiningHost machiningHost;
    platform::testing::ScriptedUiHost ui;
    platform::testing::TempFolder work;
    Machining m;
};

}  // namespace draw::testing
