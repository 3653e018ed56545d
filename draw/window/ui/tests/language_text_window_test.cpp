// A language file is Windows-1252, like every text of the suite: its accented letters show as
// themselves in the windows that take their captions from the message table.
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/jobs/job_window_dialog.h"
#include "draw/window/ui/tests/modal_script.h"
#include "draw/window/ui/tests/window_fixture.h"
#include "draw/window/ui/transform_windows.h"
#include "suite/message_table.h"

#include <QGroupBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace draw::testing {
namespace {

class LanguageTextWindowTest : public WindowFixture {
protected:
    // Bytes as a language file holds them: 0xE9 is "é", 0x9A (where Latin-1 has a control
    // character) is "š".
    LanguageTextWindowTest() {
        for (int n : {287, 612, 793, 1043}) builtIn_.emplace_back(n, Msg(n));
        home.Write("Tolmara 2000.LNG",
                   "287 \"Zru\x9Ait\"\r\n"
                   "612 \"Sym\xE9trie\"\r\n"
                   "793 \"Num\xE9ro de programme\"\r\n"
                   "1043 \"D\xE9""calage\"\r\n");
        EXPECT_TRUE(suite::ApplyLanguageFile(home.Path() + "Tolmara 2000.LNG", suite::ToldrawLanguage, Messages()));
    }
    ~LanguageTextWindowTest() override {
        for (const auto& [n, text] : builtIn_) Messages().Set(n, text);
    }

    const QString cancel = QStringLiteral(u"Zru\u0161it");

private:
    std::vector<std::pair<int, std::string>> builtIn_;
};

TEST_F(LanguageTextWindowTest, TheTransformWindowsShowTheAccentedTexts) {
    struct Shown {
        QString title, cancel;
    } mirror, xform;
    auto read = [](Shown& into) {
        return [&into](QWidget* w) {
            into = {w->windowTitle(), w->findChild<QPushButton*>("cmdCancel")->text()};
            Click(w, "cmdCancel");
        };
    };
    ModalScript script({{"frmMirror", read(mirror)}, {"frmXform", read(xform)}});
    ShowMirrorDialog(*window);
    ShowXformDialog(*window);
    EXPECT_EQ(mirror.title, QStringLiteral(u"Sym\u00e9trie"));
    EXPECT_EQ(mirror.cancel, cancel);
    EXPECT_EQ(xform.title, QStringLiteral(u"D\u00e9calage"));
    EXPECT_EQ(xform.cancel, cancel);
}

TEST_F(LanguageTextWindowTest, TheJobWindowShowsTheAccentedTexts) {
    QString programFrame, closeTip;
    ModalScript script({{"frmFiles", [&](QWidget* w) {
                             programFrame = w->findChild<QGroupBox*>("fraProg")->title();
                             closeTip = w->findChild<QPushButton*>("cmdClose")->toolTip();
                             Click(w, "cmdClose");
                         }}});
    window->JobWindow().Choose(FileListSave, true);
    EXPECT_EQ(programFrame, QStringLiteral(u"Num\u00e9ro de programme"));
    EXPECT_EQ(closeTip, cancel);
}

}  // namespace
}  // namespace draw::testing
