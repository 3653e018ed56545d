// The start-up's last steps on the main window: chains of an earlier run forgotten, the
// screen font made, the pointers of the settings given.
#include "draw/geometry/chains/chain_files.h"
#include "draw/window/ui/tests/window_fixture.h"
#include "platform/atomic_file.h"
#include "draw/window/ui/user_window_options.h"

#include <QAction>
#include <QFileInfo>

using namespace draw;

namespace {

class StartupStepsTest : public draw::testing::WindowFixture {};

}  // namespace

TEST_F(StartupStepsTest, LeftOverChainsAreForgottenAndTheScreenFontIsMade) {
    NewChain(window->TheDrawing(), window->Chains());
    ASSERT_EQ(window->Chains().Cursor.CurrentChain, 1);
    ASSERT_TRUE(window->Action("mnuMUndoChain")->isEnabled());
    const std::string chain = ChainWorkFolder(state) + "00001.CB$";
    platform::WriteFileAtomically(chain, "9,0.0,0.0,0.0,7,0\r\n");
    window->TheDrawing().TextHeight = 12;
    state.Settings.PointerFinger = true;
    state.Settings.MouseCursor = CrossPointer;

    ApplyStartupSteps(*window);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(chain)));
    EXPECT_FALSE(window->Chains().AnyNumberInUse());
    EXPECT_FALSE(window->Action("mnuMUndoChain")->isEnabled());
    EXPECT_FALSE(window->Action("mnuMWindowToFileChain")->isEnabled());
    const FontRecord& font = window->TheRenderer().ScreenFont;
    EXPECT_EQ(font.Height, 12);
    EXPECT_EQ(font.Face, state.Settings.FontName);
    EXPECT_EQ(font.Escapement, 0);
    // The start-up gives the finger to the function buttons as well.
    EXPECT_EQ(window->findChild<QWidget*>("tbFunctionButton_0")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(window->findChild<QWidget*>("MouseBox")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(window->DrawWindow()->cursor().shape(), Qt::CrossCursor);
}
