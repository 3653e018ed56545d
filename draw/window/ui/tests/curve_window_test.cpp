// Lines > Curve in the main window: the steps between two points come from the settings file,
// or, when it has none, from the single-value prompt the command opens each time.
#include "draw/window/ui/tests/modal_script.h"
#include "draw/window/ui/tests/window_fixture.h"
#include "draw/window/ui/value_dialog.h"
#include "platform/text8.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>

namespace draw::testing {
namespace {

class CurveWindowTest : public WindowFixture {
protected:
    CurveWindowTest() {
        // Four points with x rising throughout: one run, three pairs of points.
        std::ofstream(ChainWorkFolder(state) + "00001.CB$", std::ios::binary)
            << "9,0.0,0.0,0.0,9928,0\r\n0,10.0,5.0,0.0,7,0\r\n0,20.0,0.0,0.0,7,0\r\n0,30.0,5.0,0.0,7,0\r\n";
        // Written by hand, the chain file holds no chain number that would enable the menu.
        window->Action("mnuLSpline")->setEnabled(true);
    }
    int32_t LinesAdded() const { return window->TheDrawing().LastElementIndex - CandidateSlotLast; }
    void RunCurve() { window->Action("mnuLSpline")->trigger(); }
};

struct Typed {
    const char* text;
    int32_t lines;  // three pairs of points, each walked in that many steps
};

TEST_F(CurveWindowTest, WithoutTheSettingThePromptAsksForTheSteps) {
    for (const Typed& t : {Typed{"4", 3 * 4}, Typed{"0", 3 * 10}, Typed{"2*3", 3 * 6}}) {
        SCOPED_TRACE(t.text);
        window->TheDrawing().Reset();
        std::string caption, label, proposed;
        ModalScript script({{"frmSingle", [&](QWidget* w) {
                                 auto* dialog = static_cast<ValueDialog*>(w);
                                 caption = platform::ToWindows1252(dialog->windowTitle());
                                 label = platform::ToWindows1252(dialog->LabelOf(1)->text());
                                 proposed = dialog->Text(1);
                                 dialog->Field(1)->setText(t.text);
                                 dialog->OkButton()->click();
                             }}});
        RunCurve();
        EXPECT_EQ(script.seen, std::vector<std::string>{"frmSingle"});
        EXPECT_EQ(caption, "Curve");
        EXPECT_EQ(label, " Steps between points");
        EXPECT_EQ(proposed, "10");
        EXPECT_EQ(LinesAdded(), t.lines);
    }
}

// Return in the field takes the value as OK does; Cancel backs out and leaves the drawing as it was.
TEST_F(CurveWindowTest, ReturnTakesTheStepsAndCancelDrawsNothing) {
    {
        ModalScript typed({{"frmSingle", [](QWidget* w) {
                                auto* dialog = static_cast<ValueDialog*>(w);
                                dialog->Field(1)->setText("3");
                                QTest::keyClick(dialog->Field(1), Qt::Key_Return);
                            }}});
        RunCurve();
        EXPECT_EQ(typed.seen, std::vector<std::string>{"frmSingle"});
        EXPECT_EQ(LinesAdded(), 3 * 3);
    }

    window->TheDrawing().Reset();
    const std::string prompt = window->Status().PromptText;
    ModalScript cancelled({{"frmSingle", [](QWidget* w) {
                                w->findChild<QPushButton*>("Command3D2")->click();
                            }}});
    RunCurve();
    EXPECT_EQ(cancelled.seen, std::vector<std::string>{"frmSingle"});
    EXPECT_EQ(LinesAdded(), 0);
    EXPECT_EQ(window->Status().PromptText, prompt);
}

TEST_F(CurveWindowTest, TheSettingGivesTheStepsWithoutAsking) {
    ASSERT_NE(state.Ini.WriteIni("ToolPathDraft", "CurveStep", "2"), 0);
    {
        ModalScript script({});
        RunCurve();
        EXPECT_TRUE(script.seen.empty());
        EXPECT_EQ(LinesAdded(), 3 * 2);
    }
    // The key is read for every curve: removed, the next curve asks again.
    ASSERT_NE(state.Ini.WriteIni("ToolPathDraft", "CurveStep", ""), 0);
    window->TheDrawing().Reset();
    ModalScript asked({{"frmSingle", [](QWidget* w) {
                            auto* dialog = static_cast<ValueDialog*>(w);
                            dialog->Field(1)->setText("5");
                            dialog->OkButton()->click();
                        }}});
    RunCurve();
    EXPECT_EQ(asked.seen, std::vector<std::string>{"frmSingle"});
    EXPECT_EQ(LinesAdded(), 3 * 5);
}

}  // namespace
}  // namespace draw::testing
