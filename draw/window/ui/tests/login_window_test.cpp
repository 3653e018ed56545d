// frmLogin driven as a user would: type a new name, pick a listed one, delete one; the user's
// folders and the menu caption follow.
#include "draw/window/ui/login_window.h"
#include "draw/window/ui/tests/window_fixture.h"
#include "draw/window/user_login.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace draw;

namespace {

// Drives the login window through RunLogin and checks what each login leaves in the ini data, the
// start-up state and the main window. The fixture lists one user, Anna, with a geometry folder of
// her own. Each test hands Login a callback that works the controls, then compares state after
// RunLogin has returned. Several tests log in twice, so the second login starts from what the
// first one stored.
class LoginWindowTest : public draw::testing::WindowFixture {
protected:
    LoginWindowTest() {
        state.Ini.WriteIni("Login", "User0", "Anna");
        // A user's section is the shared name with the user's name appended, so this one is read
        // for Anna alone. The folder is relative and comes back under home, as home.Path() + "Anna
        // Geo".
        state.Ini.WriteIni("ToolPathBurnAnna", "GeometryDirectory", "Anna Geo");
    }
    // Runs the login with the window's controls worked by act once it shows.
    void Login(const std::function<void(LoginWindow&)>& act) {
        bool acted = false;
        QTimer timer;
        // RunLogin returns only after the login is over, so the controls have to be worked from a
        // timer that fires in its event loop. The window is looked up afresh on each tick because
        // the first ticks may come before it shows.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* login = window->findChild<LoginWindow*>("frmLogin");
            if (acted || !login || !login->isVisible()) return;
            // Set before act runs: a click in act can open a nested event loop in which this timer
            // goes on firing, and act would be entered again.
            acted = true;
            act(*login);
        });
        timer.start(10);
        // The callback only counts, so a test can tell whether the login asked for the settings.
        RunLogin(*window, [this] { ++settingsShown; });
        EXPECT_TRUE(acted);
    }
    static void Type(LoginWindow& w, const QString& name) {
        w.findChild<QLineEdit*>("txtUser")->setText(name);
        w.findChild<QPushButton*>("cmdOK")->click();
    }
    int settingsShown = 0;
};

}  // namespace

TEST_F(LoginWindowTest, NewUserThenListedUserSwitchFolders) {
    // The blanks around the name are dropped before it is stored.
    Login([](LoginWindow& w) { Type(w, "  Dana "); });
    EXPECT_EQ(state.UserName, "Dana");
    EXPECT_EQ(settingsShown, 1) << "a new user sets up their folders";
    EXPECT_EQ(window->Action("mnuUserCurrent")->text(), "Dana");
    EXPECT_EQ(state.GeometryFolder, home.Path() + "Burn Geometry");

    Login([](LoginWindow& w) {
        auto* list = w.findChild<QListWidget*>("lstUsers");
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->text(), "Dana");
        Type(w, "ANNA");
    });
    // The typed spelling becomes the user name, yet the match ignores case: "ANNA" gets the folder
    // stored for Anna, and the settings count stays at 1 because nobody new was added.
    EXPECT_EQ(state.UserName, "ANNA");
    EXPECT_EQ(settingsShown, 1);
    EXPECT_EQ(state.GeometryFolder, home.Path() + "Anna Geo");
    EXPECT_EQ(state.Ini.ReadIni("Login", "CurrentUser"), "ANNA");
}

TEST_F(LoginWindowTest, CancelAndRefusedNamesChangeNothing) {
    state.UserName = "Anna";
    Login([](LoginWindow& w) { w.findChild<QPushButton*>("cmdCancel")->click(); });
    EXPECT_EQ(state.UserName, "Anna");
    QTimer closer;
    // A message box over the login would block its click handler, so this second timer closes any
    // modal window other than frmLogin. It must be running before Login is called.
    QObject::connect(&closer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() != "frmLogin") modal->close();
    });
    closer.start(10);
    Login([](LoginWindow& w) { Type(w, "Eve]"); });
    EXPECT_EQ(state.UserName, "Anna");
    EXPECT_EQ(ReadUserList(state.Ini), std::vector<std::string>{"Anna"});
}

TEST_F(LoginWindowTest, DeleteLogsInTheLastListedUser) {
    state.Ini.WriteIni("Login", "User1", "Bob");
    Login([](LoginWindow& w) {
        auto* list = w.findChild<QListWidget*>("lstUsers");
        // Item views take mouse events on their viewport, and visualItemRect gives viewport
        // coordinates, so the click lands on the first name, Anna.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        auto* remove = w.findChild<QPushButton*>("cmdDelete");
        ASSERT_TRUE(remove->isEnabled()) << "picking a name enables Delete";
        remove->click();
    });
    EXPECT_EQ(state.UserName, "Bob");
    EXPECT_EQ(ReadUserList(state.Ini), std::vector<std::string>{"Bob"});
    EXPECT_EQ(state.Ini.ReadIni("ToolPathBurnAnna", "GeometryDirectory"), "");
    EXPECT_EQ(state.Ini.ReadIni("ToolPathBurn", "DrawDelay"), "10") << "the shared section stays";
}

TEST_F(LoginWindowTest, TheUsersPointersBarSideLayersAndFoldersTakeEffect) {
    // Anna's side is stored as the opposite of the present one, so the check fails if the login
    // leaves the bar alone, whichever side it started on.
    const bool barLeft = state.Settings.BarLeft;
    state.Ini.WriteIni("ToolPathBurnAnna", "ToolPathDirectory", "Anna Paths");
    state.Ini.WriteIni("ToolPathBurnAnna", "AutoLayerSelection", "1");
    state.Ini.WriteIni("OptionsAnna", "PointerFinger", "1");
    state.Ini.WriteIni("OptionsAnna", "MouseCursor", "99");
    state.Ini.WriteIni("OptionsAnna", "BarLeft", barLeft ? "0" : "1");
    state.Ini.WriteIni("OptionsAnna", "DXFPolyline", "1");
    Login([](LoginWindow& w) { Type(w, "Anna"); });
    EXPECT_EQ(window->DrawWindow()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(window->findChild<QWidget*>("tbButton_0")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(state.Settings.BarLeft, !barLeft) << "the bar moved to Anna's side";
    const LayerDialogState& layers = window->Layers().Layer();
    EXPECT_EQ(layers.Names[0], "Outsides");
    EXPECT_EQ(layers.Names[1], "Insides");
    EXPECT_TRUE(layers.NameLocked[0] && layers.NameLocked[1]);
    EXPECT_TRUE(window->findChild<QWidget*>("optUV")->isEnabled());
    // Every copy of the folders and options is Anna's.
    EXPECT_EQ(window->Files().GeometryFolder, home.Path() + "Anna Geo");
    EXPECT_EQ(window->TheMachining().Settings.ToolpathFolder, home.Path() + "Anna Paths");
    EXPECT_EQ(window->FileState().ImportFolder, home.Path() + "Anna Geo/");
    EXPECT_TRUE(window->Files().DXFPolyline);

    // Deleting Anna leaves nobody: the shared sections' options, the normal pointers.
    Login([](LoginWindow& w) {
        auto* list = w.findChild<QListWidget*>("lstUsers");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        w.findChild<QPushButton*>("cmdDelete")->click();
    });
    EXPECT_EQ(state.UserName, "");
    // Qt sets this attribute when a widget gets a cursor of its own and clears it on unsetCursor,
    // so the button must have dropped the hand, not merely swapped it for an arrow.
    EXPECT_FALSE(window->findChild<QWidget*>("tbButton_0")->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(window->TheMachining().Settings.ToolpathFolder, home.Path() + "Burn Toolpath");
    EXPECT_FALSE(window->Layers().Layer().NameLocked[0]);
}
