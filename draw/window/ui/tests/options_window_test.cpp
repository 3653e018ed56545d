// frmOptions driven as a user would: a ticked box takes effect and is stored; new folders are
// made on Yes, and a folder that cannot be made is reported while the old ones stay in use.
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/ui/options_window.h"
#include "draw/window/ui/tests/window_fixture.h"
#include "draw/window/ui/user_window_options.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QToolButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <map>

using namespace draw;

namespace {

// Drives the real settings dialog through its child widgets and then compares three places: the
// running options, the stored profile and the window itself. Settings starts a polling timer and
// then enters the modal dialog; from that nested event loop the timer hands the dialog to the
// test's callback once and answers message boxes on its other ticks. A callback has to finish by
// closing the dialog, because the call that opened it does not return before. Profile sections are
// named by a prefix plus the user name, so a test sets the name before opening the dialog.
class OptionsWindowTest : public draw::testing::WindowFixture {
protected:
    // Runs the dialog; act works its controls, and every question is answered Yes and noted.
    void Settings(const std::function<void(QDialog&)>& act, bool newUser = false) {
        // Set before act is called, so later ticks of the timer cannot run the test's steps a
        // second time.
        bool acted = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Looked for on every tick, also after act has run, so a question or report that
            // follows OK is answered too.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                questions.push_back(box->text().toStdString());
                // A box without a Yes button gives null here; such a plain report is accepted
                // instead, but its text has been noted either way.
                if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
                else box->accept();
                return;
            }
            auto* dialog = window->findChild<QDialog*>("frmOptions");
            // findChild also finds hidden dialogs, so visibility is checked before the controls
            // are worked.
            if (acted || !dialog || !dialog->isVisible()) return;
            acted = true;
            act(*dialog);
        });
        timer.start(10);
        // Blocks until the dialog is closed, which is why the timer can capture act and the local
        // flag by reference.
        RunSettingsDialog(SettingsInputsOf(*window), newUser);
        // Without this a dialog that never appeared would pass, since the expectations inside act
        // would simply not run.
        EXPECT_TRUE(acted);
    }
    static QStringList TabCaptions(QDialog& d) {
        QStringList out;
        auto* tabs = d.findChild<QTabWidget*>("tbsOptions");
        for (int i = 0; i < tabs->count(); ++i) out << tabs->tabText(i);
        return out;
    }
    // Grows over successive Settings calls in one test; clear it before counting the boxes of a
    // later call.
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
    // One tick is followed through three stages: the running option, the menu entry it reveals,
    // and the user's own section.
    EXPECT_TRUE(state.Settings.LineStyle);
    EXPECT_TRUE(window->Action("mnuWLineStyle")->isVisible());
    EXPECT_EQ(state.Ini.ReadIni("OptionsBob", "LineStyle"), "1");
    // A missing key reads as an empty string, so this shows that OK wrote no folder while the
    // Folder tab was absent.
    EXPECT_EQ(state.Ini.ReadIni("ToolPathBurnBob", "GeometryDirectory"), "") << "folders are not written";
}

TEST_F(OptionsWindowTest, CancelChangesNothingUnlessTheUserIsNew) {
    state.UserName = "Bob";
    Settings([](QDialog& d) {
        d.findChild<QCheckBox*>("chkOptions9")->setChecked(true);
        d.findChild<QPushButton*>("Command3D2")->click();
    });
    // Empty means that no key was written at all; a stored unticked box would read "0".
    EXPECT_EQ(state.Ini.ReadIni("OptionsBob", "LineStyle"), "");
    // Cancel again, but for a new user: the profile is now written, and its "0" also shows that
    // the tick cancelled before was not kept.
    Settings([](QDialog& d) { d.findChild<QPushButton*>("Command3D2")->click(); }, true);
    EXPECT_EQ(state.Ini.ReadIni("OptionsBob", "LineStyle"), "0") << "a new user's profile is written";
}

TEST_F(OptionsWindowTest, NewFoldersAreMadeAndABadOneKeepsTheOld) {
    state.UserName = "Bob";
    // This adds the Folder tab, which comes between General and Burn.
    state.Settings.AllowPathChanges = true;
    // A folder is the file system's name: made, kept and shown again in its own letters.
    const std::string geometry = home.Path() + "Bob/Geo", toolpath = home.Path() + "Bob/Bahnen \xC3\xA4\xC3\xB6\xC3\xBC";
    Settings([&](QDialog& d) {
        EXPECT_EQ(TabCaptions(d), (QStringList{"General", "Folder", "Burn"}));
        d.findChild<QLineEdit*>("txtPath6")->setText(QString::fromStdString(geometry));
        d.findChild<QLineEdit*>("txtPath7")->setText(QString::fromStdString(toolpath));
        d.findChild<QPushButton*>("Command3D1")->click();
    });
    // Two folders were missing, yet one question covers both.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(state.GeometryFolder, geometry);
    EXPECT_TRUE(QDir(QString::fromStdString(toolpath)).exists());
    EXPECT_EQ(state.Ini.ReadIni("ToolPathBurnBob", "GeometryDirectory"), geometry);
    // Reopened to see that the stored name comes back into the field with its umlauts intact, then
    // cancelled.
    Settings([&](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("txtPath7")->text(), QString::fromStdString(toolpath));
        d.findChild<QPushButton*>("Command3D2")->click();
    });

    // A regular file cannot contain a folder, so using it as the parent makes creation fail.
    home.Write("plain file", "x");
    questions.clear();
    Settings([&](QDialog& d) {
        d.findChild<QLineEdit*>("txtPath6")->setText(QString::fromStdString(home.Path() + "plain file/Geo \xC3\xA4"));
        d.findChild<QPushButton*>("Command3D1")->click();
    });
    ASSERT_EQ(questions.size(), 2u) << "asked, then told the folder could not be made";
    EXPECT_NE(questions[1].find("plain file/Geo \xC3\xA4 could not be created"), std::string::npos) << questions[1];
    // Both the running folder and the stored one must survive the failure, or the next start would
    // use a folder that does not exist.
    EXPECT_EQ(state.GeometryFolder, geometry);
    EXPECT_EQ(state.Ini.ReadIni("ToolPathBurnBob", "GeometryDirectory"), geometry);
}

TEST_F(OptionsWindowTest, OkGivesThePointersTheBarSideAndTheLayerLockAtOnce) {
    state.UserName = "Bob";
    QWidget* bar = window->findChild<QWidget*>("ButtonBar");
    QWidget* layerBox = window->findChild<QWidget*>("LayerBox");
    auto* optXY = window->findChild<QRadioButton*>("optXY");
    // Kept so that the test flips the side whichever way the default lies, and can flip it back
    // later.
    const bool barLeft = state.Settings.BarLeft;
    auto barOnLeft = [&] {
        // Pending layout events have to run first, otherwise the positions are those from before
        // the dialog. Both are mapped to the window so that widgets with different parents can be
        // compared.
        QApplication::processEvents();
        return bar->mapTo(window.get(), QPoint()).x() < window->DrawWindow()->mapTo(window.get(), QPoint()).x();
    };
    // Checks that layout and flag agree at the start, so the later flip proves something.
    ASSERT_EQ(barOnLeft(), barLeft);

    Settings([&](QDialog& d) {
        d.findChild<QCheckBox*>("chkOptions5")->setChecked(true);
        d.findChild<QRadioButton*>("optMouse0")->setChecked(true);
        d.findChild<QCheckBox*>("chkOptions0")->setChecked(!barLeft);
        d.findChild<QCheckBox*>("chkOptions8")->setChecked(true);
        d.findChild<QPushButton*>("Command3D1")->click();
    });
    // The graphic pointer with the default choice: the finger everywhere.
    EXPECT_EQ(window->DrawWindow()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(layerBox->cursor().shape(), Qt::PointingHandCursor);
    // The stored number is not the button's index: optMouse0 stores 99 here and optMouse1 stores 2
    // below.
    EXPECT_EQ(state.Ini.ReadIni("OptionsBob", "MouseCursor"), "99");
    EXPECT_EQ(state.Ini.ReadIni("OptionsBob", "PointerFinger"), "1");
    EXPECT_EQ(state.Settings.BarLeft, !barLeft);
    EXPECT_EQ(barOnLeft(), !barLeft);
    EXPECT_EQ(state.Ini.ReadIni("OptionsBob", "BarLeft"), !barLeft ? "1" : "0");
    EXPECT_TRUE(window->Layers().Layer().NameLocked[0]);
    EXPECT_TRUE(window->Layers().Layer().NameLocked[1]);
    EXPECT_TRUE(optXY->isEnabled());

    // The second round reverses the choices of the first, which shows that each effect is also
    // taken back without a restart.
    Settings([&](QDialog& d) {
        d.findChild<QCheckBox*>("chkOptions5")->setChecked(false);
        d.findChild<QRadioButton*>("optMouse1")->setChecked(true);
        d.findChild<QCheckBox*>("chkOptions0")->setChecked(barLeft);
        d.findChild<QCheckBox*>("chkOptions8")->setChecked(false);
        d.findChild<QPushButton*>("Command3D1")->click();
    });
    EXPECT_EQ(window->DrawWindow()->cursor().shape(), Qt::CrossCursor);
    // The attribute is set only while a widget has a cursor of its own, so it tells a removed
    // pointer from one that merely has another shape.
    EXPECT_FALSE(layerBox->testAttribute(Qt::WA_SetCursor)) << "the bars' own pointer again";
    EXPECT_EQ(state.Ini.ReadIni("OptionsBob", "MouseCursor"), "2");
    EXPECT_EQ(barOnLeft(), barLeft);
    EXPECT_FALSE(window->Layers().Layer().NameLocked[0]);
    EXPECT_FALSE(optXY->isEnabled());
}

TEST_F(OptionsWindowTest, CtrlTabSelectsTheNextTabAndWrapsRound) {
    state.Settings.AllowPathChanges = true;
    std::vector<int> seen;
    Settings([&](QDialog& d) {
        auto* tabs = d.findChild<QTabWidget*>("tbsOptions");
        ASSERT_EQ(tabs->count(), 3);
        // From a box on the first page, then from the OK button outside the tabs.
        QTest::keyClick(d.findChild<QCheckBox*>("chkOptions9"), Qt::Key_Tab, Qt::ControlModifier);
        seen.push_back(tabs->currentIndex());
        // The key goes to a widget that is not inside the tab widget, so the dialog as a whole has
        // to handle it.
        auto* ok = d.findChild<QPushButton*>("Command3D1");
        QTest::keyClick(ok, Qt::Key_Tab, Qt::ControlModifier);
        seen.push_back(tabs->currentIndex());
        QTest::keyClick(ok, Qt::Key_Tab, Qt::ControlModifier);
        seen.push_back(tabs->currentIndex());
        d.findChild<QPushButton*>("Command3D2")->click();
    });
    // Starting at page 0 of three, the presses lead to 1, then 2, then round to 0.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
}

TEST_F(OptionsWindowTest, ALanguageFileCaptionsTheDialog) {
    state.Settings.AllowPathChanges = true;
    state.LanguageLoaded = true;
    const std::pair<int, const char*> texts[] = {{271, "Knoppenbalk links"}, {460, "Voer"},  {771, "punten"},
                                                 {366, "Standaard"},        {660, "Goed"},  {485, "Tekening"},
                                                 {24, " Brand"}};
    // The message table outlives this test, so the built-in texts are copied before being replaced
    // and put back at the end.
    std::vector<std::pair<int, std::string>> builtIn;
    for (const auto& [n, text] : texts) {
        builtIn.emplace_back(n, Msg(n));
        Messages().Set(n, text);
    }
    QString folderLabel;
    Settings([&](QDialog& d) {
        EXPECT_EQ(d.findChild<QCheckBox*>("chkOptions0")->text(), "Knoppenbalk links");
        // Joined from two entries, 460 "Voer" and 771 "punten", with a space put between them.
        EXPECT_EQ(d.findChild<QCheckBox*>("chkOptions10")->text(), "Voer punten");
        EXPECT_EQ(d.findChild<QRadioButton*>("optMouse0")->text(), "Standaard");
        EXPECT_EQ(d.findChild<QPushButton*>("Command3D1")->toolTip(), "Goed");
        EXPECT_EQ(d.findChild<QCheckBox*>("chkOptions12")->text(), "Output DXF Header") << "no entry of its own";
        // The label is found through the form row that holds txtPath6.
        auto* form = qobject_cast<QFormLayout*>(d.findChild<QWidget*>("picOptions1")->layout());
        QLineEdit* path = d.findChild<QLineEdit*>("txtPath6");
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            // The edit sits in a nested layout in the field column; rows with no field or with a
            // plain widget there are passed over.
            if (field && field->layout() && field->layout()->indexOf(path) >= 0)
                folderLabel = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget())->text();
        }
        d.findChild<QPushButton*>("Command3D2")->click();
    });
    for (const auto& [n, text] : builtIn) Messages().Set(n, text);
    // Entry 24 brings its own leading space, so "Tekening" and " Brand" join without another.
    EXPECT_EQ(folderLabel, "Tekening Brand");
}

// The previous user's running options are theirs: a new user's dialog shows what the shared
// sections and the program's defaults give, where an existing user's shows what runs.
TEST_F(OptionsWindowTest, ANewUserStartsFromTheDefaultsNotThePreviousUser) {
    // The shared section says 1 while the running option below says false, so chkOptions1 reveals
    // which source the dialog read.
    state.Ini.WriteIni("Options", "DXFPolyline", "1");
    auto& o = state.Settings;
    o.BarLeft = o.LineStyle = o.AutoLayerSelection = o.OrderByElement = true;
    o.DXFPolyline = false;
    o.FeedPoints = 0;
    o.MouseCursor = 0;
    // Every listed control has opposite values in the two cases, so none can pass with the wrong
    // source.
    struct Case {
        bool newUser;
        std::map<std::string, bool> ticked;
    } cases[] = {
        {false, {{"chkOptions0", true}, {"chkOptions9", true}, {"chkOptions8", true}, {"chkOptions11", true},
                 {"chkOptions1", false}, {"chkOptions10", false}, {"optMouse1", false}}},
        {true, {{"chkOptions0", false}, {"chkOptions9", false}, {"chkOptions8", false}, {"chkOptions11", false},
                {"chkOptions1", true}, {"chkOptions10", true}, {"optMouse1", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newUser);
        state.UserName = c.newUser ? "Bob" : "Ann";
        Settings([&](QDialog& d) {
            for (const auto& [control, ticked] : c.ticked) {
                // The common base class serves the check boxes and the radio button alike.
                auto* box = d.findChild<QAbstractButton*>(QString::fromStdString(control));
                ASSERT_NE(box, nullptr) << control;
                EXPECT_EQ(box->isChecked(), ticked) << control;
            }
            // Cancel leaves the running options as they were set above, so the second case starts
            // from the same state as the first.
            d.findChild<QPushButton*>("Command3D2")->click();
        }, c.newUser);
    }
}

// The "..." beside a folder kept relative to the installation opens the picker on that folder.
TEST_F(OptionsWindowTest, AFolderPickerStartsAtTheRelativeFolderInTheInstallation) {
    state.UserName = "Bob";
    state.Settings.AllowPathChanges = true;
    QDir().mkpath(QString::fromStdString(state.ProgramFolder + "Burn Toolpath"));
    // Stored without a leading path; the picker has to join it to the program folder.
    state.Ini.WriteIni("ToolPathBurnBob", "ToolPathDirectory", "Burn Toolpath");
    std::string shown, caption;
    // A timer of its own is needed, because Settings answers message boxes only and would leave
    // the picker open.
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* dir = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The active modal window may also be the settings dialog itself, so the object name
        // decides.
        if (dir == nullptr || dir->objectName() != "frmDir") return;
        shown = dir->findChild<QGroupBox*>("fraDir")->title().toStdString();
        caption = dir->windowTitle().toStdString();
        dir->findChild<QPushButton*>("Command3D2")->click();
    });
    picker.start(10);
    Settings([](QDialog& d) {
        // The click returns only after the picker has been closed by the timer; then the settings
        // dialog is cancelled.
        d.findChild<QToolButton*>("cmdSelect7")->click();
        d.findChild<QPushButton*>("Command3D2")->click();
    });
    EXPECT_EQ(shown, QDir::cleanPath(QString::fromStdString(state.ProgramFolder + "Burn Toolpath")).toStdString());
    // The picker says which folder it chooses: the field's frame and panel.
    EXPECT_EQ(caption, "Toolpath Burn");
}
