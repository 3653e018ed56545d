// What the title bars and the About heading tell the user: every window a command brings up
// is wide enough for the window manager to show its whole title, and says what it is for.
#include "draw/geometry/adding.h"
#include "draw/window/ui/tests/modal_script.h"
#include "draw/window/ui/tests/window_fixture.h"
#include "platform/ui/window_title.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>
#include <QTest>

using namespace draw;

namespace {

class WindowTitlesTest : public draw::testing::WindowFixture {};

struct Seen {
    QString title, text;
    int width = 0, titleWidth = 0;
};

// Runs the command and notes the first window it brings up, which is then closed.
Seen FirstWindowOf(const std::function<void()>& command, const std::string& name) {
    Seen seen;
    draw::testing::ModalScript script({{name, [&seen](QWidget* w) {
                                            seen.title = w->windowTitle();
                                            seen.width = w->width();
                                            seen.titleWidth = platform::TitleFitWidth(w->windowTitle(), *w);
                                            if (auto* box = qobject_cast<QMessageBox*>(w)) seen.text = box->text();
                                            w->close();
                                        }}});
    command();
    // Some windows open without blocking the command; wait until the script met it.
    QTest::qWaitFor([&seen] { return !seen.title.isEmpty(); }, 10000);
    return seen;
}

TEST_F(WindowTitlesTest, EveryTitleIsWholeAndSaysWhatTheWindowIs) {
    // A drawing to print and hatch: the menus stay disabled over an empty one.
    double z = 0;
    AddLine(window->TheDrawing(), 0, 0, z, 50, 0, 0);
    window->UpdateGeometryMenus();
    // Hatching waits for a chain; only its dialog's title is looked at here.
    window->Action("mnuDHatch")->setEnabled(true);
    auto menu = [this](const char* name) {
        return [this, name] {
            ASSERT_TRUE(window->Action(name)->isEnabled()) << name;
            window->Action(name)->trigger();
        };
    };
    struct Case {
        const char* what;
        std::function<void()> command;
        std::string window;
        QString title;
    } cases[] = {
        {"about", menu("mnuHAbout"), "QMessageBox", "About"},
        {"print", menu("mnuFPrint"), "frmPrinters", "Select Printer and Orientation"},
        {"hatch", menu("mnuDHatch"), "frmDouble", "Hatch"},
        {"geometry error",
         [this] {
             window->Ui().MessageBox("Zero Radius not allowed", "Geometry Error", platform::MsgButtons::Ok,
                                     platform::MsgIcon::Exclamation);
         },
         "QMessageBox", "Geometry Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Seen seen = FirstWindowOf(c.command, c.window);
        EXPECT_EQ(seen.title, c.title);
        EXPECT_GE(seen.width, seen.titleWidth) << "the title bar cuts the title";
        if (c.window == "QMessageBox" && c.title == "About") {
            EXPECT_TRUE(seen.text.startsWith("Tolmara 2000 v2.153 for ")) << seen.text.toStdString();
            EXPECT_FALSE(seen.text.contains("Windows")) << seen.text.toStdString();
        }
    }
}

}  // namespace
