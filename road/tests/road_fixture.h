#pragma once
// The road a part takes, in the shipped installation: Toldraw's main window on a new
// installation folder filled from the distribution, the cutting dialogs answered as a user
// answers them, and the toolpath posted by Tolpost with a shipped post. What comes out is
// read by the tests' own NC reader.
#include "draw/geometry/adding.h"
#include "draw/geometry/canvas/renderer.h"
#include "draw/window/toldraw_startup.h"
#include "draw/window/ui/main_window.h"
#include "draw/window/ui/tests/modal_script.h"
#include "platform/file_lookup.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"
#include "post/tests/post_fixture.h"
#include "road/nc_reader.h"
#include "suite/installation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace road::testing {

using draw::testing::Click;
using draw::testing::ModalScript;

// Where ends of a cut may lie from where the kerf puts them: the posts write three decimals.
constexpr double CutSlack = 0.002;

class RoadFixture : public ::testing::Test {
protected:
    RoadFixture() {
        qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(storeDir.Path()));
        qputenv("TOLMARA_HOME", QByteArray::fromStdString(home.Path()));
        qputenv("TOLMARA_DIST", TOLMARA_DIST_DIR);
        std::string error;
        EXPECT_TRUE(suite::EnsureInstallation(&error)) << error;
        store = std::make_unique<platform::AppStore>("Tolmara 2000");
        platform::testing::ScriptedUiHost ui;
        draw::StartupContext ctx{ui, *store, suite::InstallationFolder(), "", 1.2f, nullptr, nullptr};
        EXPECT_EQ(draw::RunStartup(state, ctx), draw::StartupOutcome::Ready);
        window = std::make_unique<draw::MainWindow>(state, *store, launcher);
        window->ApplyStartupState();
        window->resize(1000, 700);
        window->show();
        QApplication::processEvents();
    }
    ~RoadFixture() override {
        window.reset();
        qunsetenv("TOLMARA_STORE_DIR");
        qunsetenv("TOLMARA_HOME");
        qunsetenv("TOLMARA_DIST");
    }

    draw::Drawing& D() { return window->TheDrawing(); }
    QWidget* Canvas() { return window->DrawWindow(); }

    // Drawing as typed values would: elements on the chosen layer, then Zoom Fit.
    void Line(double x1, double y1, double x2, double y2, int16_t layer = 0) {
        D().CurrentLayer = layer;
        double z = 0;
        draw::AddLine(D(), x1, y1, z, x2, y2, 0);
    }
    // Corners in the order given, so the drawn direction is the caller's.
    void Polygon(const std::vector<Point>& corners, int16_t layer = 0) {
        for (size_t k = 0; k < corners.size(); ++k) {
            const Point a = corners[k], b = corners[(k + 1) % corners.size()];
            Line(a.x, a.y, b.x, b.y, layer);
        }
    }
    void Rectangle(double x, double y, double w, double h, int16_t layer = 0) {
        Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, layer);
    }
    void Arc(double cx, double cy, double r, double a1, double a2, int16_t layer = 0) {
        D().CurrentLayer = layer;
        draw::AddArc(D(), cx, cy, 0, r, a1, a2);
    }
    void PointAt(double x, double y) {
        D().CurrentLayer = 0;
        draw::AddPoint(D(), x, y, 0);
    }
    void Fit() {
        D().CurrentLayer = 0;
        window->Action("mnuWZoomFit")->trigger();
        QApplication::processEvents();
    }

    QPoint OnCanvas(double x, double y) {
        double px = 0, py = 0;
        draw::WorldToCanvas(window->TheRenderer(), x, y, 0, px, py);
        return QPoint(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)));
    }

    // A window round the whole canvas, then Group to Chain.
    void GroupEverythingToChains() {
        GroupWindowToChains(QPoint(-50, -50), QPoint(Canvas()->width() + 50, Canvas()->height() + 50));
    }
    // Ctrl+G with a window between two world points, then Group to Chain.
    void GroupToChains(double x0, double y0, double x1, double y1) { GroupWindowToChains(OnCanvas(x0, y0), OnCanvas(x1, y1)); }
    void GroupWindowToChains(QPoint from, QPoint to) {
        window->Action("mnuMChainAllElements")->trigger();
        QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(Canvas(), (from + to) / 2);
        QTest::mouseMove(Canvas(), to);
        QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, to);
        window->Action("mnuMWindowToFileChain")->trigger();
        QApplication::processEvents();
    }

    // Key C, a click on the element at (x, y), key C again: a chain walked from the end of
    // that element nearer the click.
    void ChainByHand(double x, double y) {
        QTest::keyClick(Canvas(), Qt::Key_C);
        QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, OnCanvas(x, y));
        QTest::keyClick(Canvas(), Qt::Key_C);
        QApplication::processEvents();
    }

    size_t ChainFiles() { return platform::ListFiles(draw::ChainWorkFolder(state), "*.CB$").size(); }

    // Machining, then Profile: the job name the first time, kerf and feed, Yes to accept.
    // Returns the texts of the message boxes in the order they came up.
    std::vector<std::string> Profile(const std::string& kerf, bool undoChains = true) {
        return Burn({kerf, "", true, undoChains});
    }
    struct BurnAnswers {
        std::string kerf = "2";
        std::string gap;          // empty: the Gap field as it is
        bool nameJob = true;      // the job is new: its name is asked for
        bool undoChains = true;
    };
    std::vector<std::string> Burn(const BurnAnswers& a) {
        std::vector<std::string> asked;
        std::vector<std::pair<std::string, std::function<void(QWidget*)>>> steps;
        if (a.nameJob) steps.push_back(NameTheJob());
        steps.push_back({"frmBurn", [a](QWidget* w) {
                             w->findChild<QLineEdit*>("txtData_0")->setText(QString::fromStdString(a.kerf));
                             w->findChild<QLineEdit*>("txtData_1")->setText("1200");
                             if (!a.gap.empty()) w->findChild<QLineEdit*>("txtData_11")->setText(QString::fromStdString(a.gap));
                             Click(w, "cmdGO");
                         }});
        steps.push_back({"QMessageBox", Answer(asked, true)});
        steps.push_back({"QMessageBox", Answer(asked, a.undoChains)});
        ModalScript script(std::move(steps));
        MachiningButton("tbButton_2");
        return asked;
    }

    static std::pair<std::string, std::function<void(QWidget*)>> NameTheJob() {
        return {"frmFiles", [](QWidget* w) {
                    w->findChild<QLineEdit*>("txtFilename")->setText("Plate");
                    Click(w, "cmdOk");
                }};
    }
    // Answers a message box, keeping its title and text.
    static std::function<void(QWidget*)> Answer(std::vector<std::string>& asked, bool yes) {
        return [&asked, yes](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            asked.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        };
    }

    // Machining, then Hole: the job name when it is new (else in the job begun before),
    // diameter and kerf, Yes to accept. Returns the texts of the message boxes.
    std::vector<std::string> Holes(const std::string& diameter, const std::string& kerf, bool nameJob = false) {
        std::vector<std::string> asked;
        std::vector<std::pair<std::string, std::function<void(QWidget*)>>> steps;
        if (nameJob) steps.push_back(NameTheJob());
        steps.push_back({"frmHole", [diameter, kerf](QWidget* w) {
                 w->findChild<QLineEdit*>("txtData_0")->setText("1");
                 w->findChild<QLineEdit*>("txtData_1")->setText(QString::fromStdString(kerf));
                 w->findChild<QLineEdit*>("txtData_2")->setText("800");
                 w->findChild<QLineEdit*>("txtData_3")->setText(QString::fromStdString(diameter));
                 // Refused (not a chain of points): closed, so that the test ends.
                 if (!w->findChild<QPushButton*>("cmdGO")->isEnabled()) w->close();
                 else Click(w, "cmdGO");
             }});
        steps.push_back({"QMessageBox", Answer(asked, true)});
        steps.push_back({"QMessageBox", Answer(asked, true)});
        ModalScript script(std::move(steps));
        MachiningButton("tbButton_4");
        return asked;
    }

    void MachiningButton(const char* name) {
        if (!window->findChild<QPushButton*>(name)->isVisible()) window->findChild<QPushButton*>("tbButton_10")->click();
        window->findChild<QPushButton*>(name)->click();
        QTest::qWait(200);
    }

    // What the status line shows now.
    std::string StatusText() { return window->Status().PromptText; }

    // The job's toolpath posted with a shipped post; the NC program as a machine reads it.
    NcProgram Post(const std::string& postName = "ISO Burn.CFG") { return PostFile(JobToolpath(), postName); }
    std::string JobToolpath() const { return state.ToolpathFolder + "/Plate.pst"; }
    NcProgram PostFile(const std::string& path, const std::string& postName = "ISO Burn.CFG") {
        std::string toolpath;
        EXPECT_TRUE(platform::ReadFileBytes(path, toolpath));
        post::testing::PostBench bench;
        bench.state.PostProcessorUsed = home.Path() + "Posts/" + postName;
        post::LoadPostFile(bench.state, bench.state.PostProcessorUsed, bench.host);
        const post::RunOutcome outcome = bench.Run(toolpath);
        EXPECT_EQ(outcome.status, post::RunStatus::Completed) << outcome.detail;
        program = bench.Output();
        return ReadNc(program);
    }

    // The closed loops of the posted program, which must hold nothing a machine would do
    // wrong and no cut that never closes.
    std::vector<std::vector<Move>> PostedLoops();
    std::vector<std::vector<Move>> PostedLoops(const NcProgram& nc);

    platform::testing::TempFolder home, storeDir;
    std::unique_ptr<platform::AppStore> store;
    platform::Launcher launcher;
    draw::ToldrawState state;
    std::unique_ptr<draw::MainWindow> window;
    std::string program;
};

// The closed loops of the program's cuts; a cut that never closes is a fault of its own.
inline std::vector<std::vector<Move>> Loops(const NcProgram& nc, std::vector<std::string>& faults) {
    std::vector<std::vector<Move>> loops;
    for (const Cut& c : nc.cuts) {
        if (c.moves.empty()) continue;  // a pierce only
        std::vector<Move> loop = ClosedLoop(c);
        if (loop.empty()) faults.push_back("open cut from line " + std::to_string(c.moves.front().line));
        else loops.push_back(loop);
    }
    return loops;
}

inline std::vector<std::vector<Move>> RoadFixture::PostedLoops() { return PostedLoops(Post()); }

inline std::vector<std::vector<Move>> RoadFixture::PostedLoops(const NcProgram& nc) {
    std::vector<std::string> faults = nc.faults;
    const auto loops = Loops(nc, faults);
    std::string text;
    for (const std::string& f : faults) text += f + "\n";
    EXPECT_TRUE(faults.empty()) << text << program;
    return loops;
}

inline bool Near(double a, double b, double slack = CutSlack) { return std::fabs(a - b) <= slack; }

// The shop's order: once the outside of a part is cut the part is free, so no loop may be cut
// after a loop whose box holds it. Empty when the order is right, else the first that is not.
inline std::string InsideCutAfterItsOutside(const std::vector<std::vector<Move>>& loops) {
    std::vector<Box> boxes;
    for (const auto& loop : loops) boxes.push_back(Extent(loop));
    for (size_t j = 1; j < boxes.size(); ++j) {
        const Box& b = boxes[j];
        for (size_t i = 0; i < j; ++i) {
            const Box& a = boxes[i];
            if (b.xMin > a.xMin && b.xMax < a.xMax && b.yMin > a.yMin && b.yMax < a.yMax)
                return "the loop from line " + std::to_string(loops[j].front().line) + " inside the loop from line " +
                       std::to_string(loops[i].front().line) + " is cut after it";
        }
    }
    return "";
}

inline bool BoxIs(const Box& b, double x0, double y0, double x1, double y1) {
    return Near(b.xMin, x0) && Near(b.yMin, y0) && Near(b.xMax, x1) && Near(b.yMax, y1);
}

// Whether every traced point of the loop lies on the circle.
inline bool OnCircle(const std::vector<Move>& loop, Point c, double r) {
    for (const Point& p : Trace(loop))
        if (!Near(std::hypot(p.x - c.x, p.y - c.y), r)) return false;
    return true;
}

}  // namespace road::testing
