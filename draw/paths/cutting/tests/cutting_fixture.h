/*
 * Gives the cutting tests a complete Machining and CuttingSession without a window, plus builders
 * for the text of chain files. The fixture's constructor points the store, the settings and the
 * chain state into one temporary folder; tests then write chains there and call the code on s or
 * m. ScriptedJobHost answers job questions from a queue and records what it was asked to do. The
 * builders return text records that are joined with + into one chain.
 */
#pragma once
// A fresh machining side per test: a drawing, the work, geometry and toolpath folders in a
// temporary folder, a scripted UI, a scripted job window and a store of its own.
#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/element_table.h"
#include "draw/paths/cutting/cutting_session.h"
#include "draw/paths/cutting/job_host.h"
#include "draw/paths/machining.h"
#include "platform/app_store.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"
#include "suite/suite_settings.h"

#include <QDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace draw::testing {

// Requests, saves, thumbnails and arranger calls are kept in call order, so a test can check both
// their number and their contents.
class ScriptedJobHost : public JobHost {
public:
    std::optional<JobAnswer> AskJobName(const JobRequest& request) override {
        requests.push_back(request);
        // An empty queue answers like a cancelled job window, and so does a queued nullopt; a test
        // that expects a name must queue one first.
        if (names.empty()) return std::nullopt;
        std::optional<JobAnswer> a = names.front();
        names.pop_front();
        return a;
    }
    std::string DrawingPath() const override { return drawingPath; }
    void SetDrawingPath(const std::string& path) override { drawingPath = path; }
    bool SaveDrawingSilently(const std::string& path, bool withToolpath) override {
        // Reports success but writes no file, so tests look at saves rather than at the disk.
        saves.push_back({path, withToolpath});
        return true;
    }
    void WritePlaceholderThumbnail(const std::string& path) override { thumbnails.push_back(path); }
    int ShowArranger(const std::string& toolpath) override {
        arranged.push_back(toolpath);
        return arrangerTool;
    }

    std::deque<std::optional<JobAnswer>> names;
    std::vector<JobRequest> requests;
    std::string drawingPath;
    std::vector<std::pair<std::string, bool>> saves;
    std::vector<std::string> thumbnails;
    std::vector<std::string> arranged;
    int arrangerTool = 0;
};

inline JobAnswer Job(const std::string& name) { return JobAnswer{name, "123"}; }

struct CuttingFixture : ::testing::Test {
    CuttingFixture() {
        // The variable is set before the store is created. That is why store is a pointer filled
        // here: a plain member would be built before this body runs.
        qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(root.File("store")));
        store = std::make_unique<platform::AppStore>("Tolmara 2000");
        for (const char* f : {"work", "geo", "geo/tmb", "paths"}) QDir().mkpath(QString::fromStdString(root.File(f)));
        ini = suite::SuiteIni(root.File("Tolmara 2000.INI"));
        d.Ui = &ui;
        // The work folder carries a trailing slash because names are appended to it directly, and
        // both holders must name the same folder.
        chains.WorkFolder = root.File("work/");
        m.Settings.WorkFolder = root.File("work/");
        m.Settings.GeometryFolder = root.File("geo");
        m.Settings.ToolpathFolder = root.File("paths");
        m.Store = store.get();
        m.Ini = &ini;
    }
    // Removes the variable so that it does not leak into later tests in the same process.
    ~CuttingFixture() override { qunsetenv("TOLMARA_STORE_DIR"); }

    // A user element in slot 11, so the drawing is not empty.
    void AddElement() {
        d.LastElementIndex = FirstDrawingSlot;
        d.Elements[FirstDrawingSlot].Code = PackCode(TypeLine, 0);
    }
    void WriteChain(const std::string& name, const std::string& records) { root.Write("work/" + name, records); }

    // Members are built in this order and destroyed in reverse: m needs d and chains, s needs m
    // and jobs, and the folder outlasts the rest.
    platform::testing::TempFolder root;
    platform::testing::ScriptedUiHost ui;
    std::unique_ptr<platform::AppStore> store;
    suite::SuiteIni ini;
    Drawing d;
    ChainState chains;
    Machining m{d, chains};
    ScriptedJobHost jobs;
    CuttingSession s{m, jobs};
};

// Chain file records ("9" start, "1" line, "0" point, "2" arc), colour 0.
inline std::string Num(double v) { return std::to_string(v); }
// Start(10, 5, 1) gives "9,10.000000,5.000000,0,0,1" and a line end; to_string writes six
// decimals.
inline std::string Start(double x, double y, int layer = 0) {
    return "9," + Num(x) + "," + Num(y) + ",0,0," + std::to_string(layer) + "\r\n";
}
inline std::string LineTo(double x, double y, int layer = 0) {
    return "1," + Num(x) + "," + Num(y) + ",0,0," + std::to_string(layer) + "\r\n";
}
inline std::string PointAt(double x, double y) { return "0," + Num(x) + "," + Num(y) + ",0,0,0\r\n"; }
// The end point comes first, then the centre, the radius and the start and end angles in degrees.
inline std::string ArcTo(double ex, double ey, double cx, double cy, double r, double a1, double a2, int layer = 0) {
    return "2," + Num(ex) + "," + Num(ey) + "," + Num(cx) + "," + Num(cy) + ",0," + Num(r) + "," + Num(a1) + "," +
           Num(a2) + ",0," + std::to_string(layer) + "\r\n";
}
// Counter-clockwise rectangle from its lower left corner.
inline std::string RectangleChain(double x, double y, double w, double h, int layer = 0) {
    // The last line returns to the start, so the chain is closed.
    return Start(x, y, layer) + LineTo(x + w, y, layer) + LineTo(x + w, y + h, layer) + LineTo(x, y + h, layer) +
           LineTo(x, y, layer);
}
// A counter-clockwise circle in two halves, starting at its right.
inline std::string CircleChain(double cx, double cy, double r, int layer = 1) {
    // For centre (0, 0) and radius 5 the halves run from (5, 0) to (-5, 0) and back, over 0 to 180
    // and 180 to 360 degrees.
    return Start(cx + r, cy, layer) + ArcTo(cx - r, cy, cx, cy, r, 0, 180, layer) +
           ArcTo(cx + r, cy, cx, cy, r, 180, 360, layer);
}

}  // namespace draw::testing
