// frmOptions driven as a user would: a ticked box takes effect and is stored; new folders are
// made on Yes, and a folder that cannot be made is reported while the old ones stay in use.
#include "draw/window/ui/options_window.h"
#include "draw/window/ui/tests/window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

using namespace draw;

namespace {

class OptionsWindowTest : public draw::testing::WindowFixture {
protected:
    // Runs the dialog; act works its controls, and every question is answered Yes and noted.
    void Settings(const std::function<void(QDialog&)>& act, bool newUser = false) {
        bool acted = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                questions.push_back(box->text().toStdString());
                if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
                else box->accept();
                return;
            }
            auto* dialog = window->findChild<QDialog*>("frmOptions");
            if (acted || !dialog || !dialog->isVisible()) return;
            acted = true;
            act(*dialog);
        });
        timer.start(10);
        RunSettingsDialog(*window, newUser);
        EXPECT_TRUE(acted);
    }
    static QStringList TabCaptions(QDialog& d) {
        QStringList out;
        auto* tabs = d.findChild<QTabWidget*>("tbsOptions");
        for (int i = 0; i < tabs->count(); ++i) out << tabs->tabText(i);
        return out;
    }
    std::vector<std::string> questions;
};

}  // namespace

TEST_F(OptionsWindowTest, ABurnOnlyInstallationShowsItsTabsAndAppliesABox) {
    state.UserName = "Bob";
    Settings([](QDialog& d) {
        EXPECT_EQ(TabCaptions(d), (QStringList{"General", "Burn"}));
        EXPECT_EQ(d.findChild<QLineEdit*>("txtPath6"), nullptr) << "no Folder tab without path changes";
        d.findChild<QCheckBox*>("chkOptions9")->setChecked(true);
        d.findChild<QPushButton*>("Command3D1")->click();
    });
    EXPECT_TRUE(state.Settings.LineStyle);
    EXPECT_TRUE(window->Action("mnuWLineStyle")->isVisible());
    EXPECT_EQ(state.Ini.ReadIni("OptionsBob", "LineStyle"), "1");
    EXPECT_EQ(state.Ini.ReadIni("ToolPathBurnBob", "GeometryDirectory"), "") << "folders are not written";
}

TEST_F(OptionsWindowTest, CancelChangesNothingUnlessTheUserIsNew) {
    state.UserName = "Bob";
    Settings([](QDialog& d) {
        d.findChild<QCheckBox*>("chkOptions9")->setChecked(true);
        d.findChild<QPushButton*>("Command3D2")->click();
    });
    EXPECT_EQ(state.Ini.ReadIni("OptionsBob", "LineStyle"), "");
    Settings([](QDialog& d) { d.findChild<QPushButton*>("Command3D2")->click(); }, true);
    EXPECT_EQ(state.Ini.ReadIni("OptionsBob", "LineStyle"), "0") << "a new user's profile is written";
}

TEST_F(OptionsWindowTest, NewFoldersAreMadeAndABadOneKeepsTheOld) {
    state.UserName = "Bob";
    state.Settings.AllowPathChanges = true;
    const std::string geometry = home.Path() + "Bob/Geo", toolpath = home.Path() + "Bob/Paths";
    Settings([&](QDialog& d) {
        EXPECT_EQ(TabCaptions(d), (QStringList{"General", "Folder", "Burn"}));
        d.findChild<QLineEdit*>("txtPath6")->setText(QString::fromStdString(geometry));
        d.findChild<QLineEdit*>("txtPath7")->setText(QString::fromStdString(toolpath));
        d.findChild<QPushButton*>("Command3D1")->click();
    });
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(state.GeometryFolder, geometry);
    EXPECT_TRUE(QDir(QString::fromStdString(toolpath)).exists());
    EXPECT_EQ(state.Ini.ReadIni("ToolPathBurnBob", "GeometryDirectory"), geometry);

    home.Write("plain file", "x");
    questions.clear();
    Settings([&](QDialog& d) {
        d.findChild<QLineEdit*>("txtPath6")->setText(QString::fromStdString(home.Path() + "plain file/Geo"));
        d.findChild<QPushButton*>("Command3D1")->click();
    });
    ASSERT_EQ(questions.size(), 2u) << "asked, then told the folder could not be made";
    EXPECT_NE(questions[1].find("could not be created"), std::string::npos);
    EXPECT_EQ(state.GeometryFolder, geometry);
    EXPECT_EQ(state.Ini.ReadIni("ToolPathBurnBob", "GeometryDirectory"), geometry);
}
