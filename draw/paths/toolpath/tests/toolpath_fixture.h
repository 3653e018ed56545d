#pragma once
// A machining side over a temporary work folder, with hosts that record what is drawn and
// shown, chain buffers built by hand as the cutting driver leaves them (offset, gap cut),
// and the cutting parameters of a profile or hole operation as the dialogs leave them.
#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/machining.h"
#include "draw/paths/toolpath/compose_support.h"
#include "draw/paths/toolpath/composition.h"
#include "draw/paths/toolpath/toolpath_format.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"
#include "suite/suite_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace draw::testing {

class RecordingDrawingHost : public DrawingHost {
public:
    void DrawCurrentElement(const ElementBuffer& e) override { drawn.push_back(e); }
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void ShowStatusQuiet(const std::string& text) override { quietStatuses.push_back(text); }
    void RefreshView() override { ++refreshes; }
    std::vector<std::string> statuses, quietStatuses;
    std::vector<ElementBuffer> drawn;
    int refreshes = 0;  // whole-drawing redraws
};

struct DrawnMove {
    double x1, y1, x2, y2;
    int16_t colour;
    bool dotted;
};

class RecordingMachiningHost : public MachiningHost {
public:
    void DrawMove(double x1, double y1, double x2, double y2, int16_t colour, bool dotted) override {
        moves.push_back({x1, y1, x2, y2, colour, dotted});
    }
    void DrawArc(double, double, double, double, double, int16_t colour) override { arcs.push_back(colour); }
    void FocusCanvas() override { ++focus; }
    std::vector<DrawnMove> moves;
    std::vector<int16_t> arcs;
    int focus = 0;
};

// The chain as the driver hands it over.
struct TestChain {
    std::vector<ChainRecord> records;  // from the start record on
    double drawnStartX = 0, drawnStartY = 0;  // the start before the offset
    int open = 0;
};

class ChainBuilder {
public:
    ChainBuilder& Start(double x, double y, int16_t colour = 7, double z = 0) {
        ChainRecord r;
        r.Kind = TypeChainStart;
        r.Colour = colour;
        r.Value[1] = r.Value[4] = x;
        r.Value[2] = r.Value[5] = y;
        r.Value[3] = r.Value[6] = z;
        c_.records.push_back(r);
        c_.drawnStartX = x;
        c_.drawnStartY = y;
        return End(x, y, z);
    }
    ChainBuilder& DrawnStart(double x, double y) {
        c_.drawnStartX = x;
        c_.drawnStartY = y;
        return *this;
    }
    ChainBuilder& Line(double x, double y, int16_t colour = 7, double z = 0) { return Straight(TypeLine, x, y, colour, z); }
    ChainBuilder& Point(double x, double y, int16_t colour = 7) { return Straight(TypePoint, x, y, colour, 0); }
    // Signed radius, angles in the order of travel.
    ChainBuilder& Arc(double ex, double ey, double cx, double cy, double r, double a1, double a2, int16_t colour = 7) {
        ChainRecord rec;
        rec.Kind = TypeArc;
        rec.Colour = colour;
        rec.Value = {0, ex, ey, cx, cy, 0, r, a1, a2};
        c_.records.push_back(rec);
        return End(ex, ey, 0);
    }
    ChainBuilder& Open() {
        c_.open = 1;
        return *this;
    }
    TestChain Build() const { return c_; }

private:
    ChainBuilder& Straight(int16_t kind, double x, double y, int16_t colour, double z) {
        ChainRecord r;
        r.Kind = kind;
        r.Colour = colour;
        r.Value = {0, x0_, y0_, z0_, x, y, z, 0, 0};
        c_.records.push_back(r);
        return End(x, y, z);
    }
    ChainBuilder& End(double x, double y, double z) {
        x0_ = x;
        y0_ = y;
        z0_ = z;
        return *this;
    }
    TestChain c_;
    double x0_ = 0, y0_ = 0, z0_ = 0;
};

// A clockwise square 0..10 drawn from (0,5) upwards, offset 1.5 outwards with sharp corners.
inline TestChain SharpOutsideSquare() {
    return ChainBuilder()
        .Start(-1.5, 5)
        .DrawnStart(0, 5)
        .Line(-1.5, 11.5)
        .Line(11.5, 11.5)
        .Line(11.5, -1.5)
        .Line(-1.5, -1.5)
        .Line(-1.5, 5)
        .Build();
}

class ToolpathTest : public ::testing::Test {
protected:
    ToolpathTest() : m(d, chains), ini(work.File("Tolmara 2000.INI")) {
        d.Host = &host;
        d.Ui = &ui;
        chains.WorkFolder = work.Path();
        chains.ResetTable();
        m.Settings.WorkFolder = work.Path();
        m.Settings.ToolpathFolder = work.Path() + "paths";
        m.Host = &machiningHost;
        m.Ini = &ini;
        m.State.CurrentToolpath = work.File("Job.pst");
        m.State.BurnToolInUse = 1;
        StartComposeSession(m);
        ProfileCutting();
    }

    // frmBurn's OK and the driver's radii: kerf 2, feed 1500, Left, entry and exit radius 3,
    // lead line 5, roll corners.
    void ProfileCutting() {
        auto& p = m.State.CuttingParameters;
        p = {0, 123, 1, 1000, 2, 1500, 5, 0, 0, 0, 3, 3, 3, 0, 0, OperationProfile, CompensationLeft, UserOptionOff,
             RollCorner};
        RunSettings& r = m.Run;
        r.ProfileRun = r.KerfFromProfileDialog = r.ProfileDialogRun = 1;
        r.LeadLineLength = 5;
        r.LeadAnglesEnabled = 1;
        r.ExitRadiusTyped = 3;
        r.OperationFlagText = "5";
        r.KerfText = "2";
        m.Driver.LeadInRadius = m.Driver.LeadOutRadius = 3;
    }

    // frmHole's OK: nozzle 2, kerf 1.5, feed 800, hole diameter 6, clockwise, user option on.
    void HoleCutting() {
        auto& p = m.State.CuttingParameters;
        p = {0, 123, 2, 1000, 6, 800, 1.5, 0, 0, 0, 0, 0, 0, 2, 6, OperationHole, CompensationRight, UserOptionOn,
             SharpCorner};
        RunSettings& r = m.Run;
        r.ProfileRun = r.KerfFromProfileDialog = r.ProfileDialogRun = 0;
        r.HoleDialogRun = 1;
        r.LeadLineLength = 0;
        r.ExitRadiusTyped = 0;
        r.OperationFlagText = "2";
        m.Driver.LeadInRadius = m.Driver.LeadOutRadius = 0;
    }

    // One operation over the chains, as the driver runs it: the line file opened, each chain
    // in the buffer and composed; the last call asks the questions.
    void Cut(const std::vector<TestChain>& list) {
        ASSERT_TRUE(OpenLineFile(m));
        m.Read.CurrentChainFile = "00001.CB$";
        m.Read.PendingChainFiles.clear();
        for (size_t k = 1; k < list.size(); ++k) m.Read.PendingChainFiles.push_back(ChainFileName(int(k + 1)));
        for (const TestChain& c : list) {
            if (m.Read.CurrentChainFile.empty()) break;  // the composition ended the run
            Load(c);
            ComposeToolpath(m, m.State.CurrentToolpath);
        }
    }
    void Load(const TestChain& c) {
        m.Buffer.Clear();
        for (const ChainRecord& r : c.records) m.Buffer.Records.push_back(r);
        m.Read.ChainStartX = c.drawnStartX;
        m.Read.ChainStartY = c.drawnStartY;
        m.Driver.ChainIsOpen = c.open;
    }
    static std::string ChainFileName(int n) {
        char name[16];
        std::snprintf(name, sizeof name, "%05d.CB$", n);
        return name;
    }

    void Answer(std::initializer_list<platform::MsgAnswer> answers) {
        for (auto a : answers) ui.answers.push_back(a);
    }

    std::string Toolpath() const { return ReadAll(m.State.CurrentToolpath); }
    static std::string ReadAll(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    static std::string Golden(const std::string& name) { return ReadAll(std::string(TEST_DATA_DIR) + "/" + name); }
    // Records given as "code|data" lines, written as the file holds them.
    static std::string Records(std::initializer_list<const char*> lines) {
        std::string out;
        for (const char* l : lines) {
            const std::string s = l;
            const size_t bar = s.find('|');
            out += ToolpathRecordText(s.substr(0, bar), s.substr(bar + 1));
        }
        return out;
    }
    std::vector<std::string> Titles() const {
        std::vector<std::string> t;
        for (const auto& msg : ui.messages) t.push_back(msg.title);
        return t;
    }

    Drawing d;
    ChainState chains;
    RecordingDrawingHost host;
    RecordingMachiningHost machiningHost;
    platform::testing::ScriptedUiHost ui;
    platform::testing::TempFolder work;
    Machining m;
    suite::SuiteIni ini;
};

}  // namespace draw::testing
