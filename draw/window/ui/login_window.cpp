#include "draw/window/ui/login_window.h"

#include "draw/window/ui/toldraw_window.h"
#include "draw/window/ui/user_window_options.h"
#include "draw/window/user_login.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace draw {

using platform::FromWindows1252;

namespace {


const char* RefusalText(UserNameFault fault) {
    switch (fault) {
    case UserNameFault::Empty: return "A user name cannot be empty.";
    case UserNameFault::Bracket: return "A user name cannot contain \"]\".";
    case UserNameFault::LineBreak: return "A user name cannot contain a line break.";
    default: return "";
    }
}

// What a login changes on the window beyond the options every user has.
void ApplyLoginOptions(ToldrawWindow& window, const LoginSettings& got) {
    ApplyUserOptions(window, true);
    window.TheMachining().Settings.DiameterInput = got.DiameterInput > 0;
    window.Session().DiameterMode = got.DiameterInput > 0 ? -1 : 0;
    ApplyLoginLayers(window);
    if (got.BarLeft != window.State().Settings.BarLeft) window.SwitchBarSide();
}

}  // namespace

LoginWindow::LoginWindow(const std::vector<std::string>& users, QWidget* parent) : QDialog(parent), Users(users) {
    setObjectName("frmLogin");
    setWindowTitle("Login");
    setModal(true);
    auto* column = new QVBoxLayout(this);
    lstUsers_ = new QListWidget(this);
    lstUsers_->setObjectName("lstUsers");
    column->addWidget(lstUsers_);
    auto* label = new QLabel("&User Name:", this);
    txtUser_ = new QLineEdit(this);
    txtUser_->setObjectName("txtUser");
    label->setBuddy(txtUser_);
    column->addWidget(label);
    column->addWidget(txtUser_);
    auto* row = new QHBoxLayout;
    cmdOK_ = new QPushButton("OK", this);
    cmdOK_->setObjectName("cmdOK");
    cmdDelete_ = new QPushButton("Delete", this);
    cmdDelete_->setObjectName("cmdDelete");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    row->addWidget(cmdOK_);
    row->addWidget(cmdDelete_);
    row->addWidget(cancel);
    column->addLayout(row);
    cmdOK_->setEnabled(false);
    cmdDelete_->setEnabled(false);
    Fill();

    connect(lstUsers_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (suppressListEvents_ || !item) return;
        suppressListEvents_ = true;
        txtUser_->setText(item->text());
        suppressListEvents_ = false;
        cmdOK_->setEnabled(true);
        cmdDelete_->setEnabled(true);
    });
    connect(lstUsers_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (!item) return;
        txtUser_->setText(item->text());
        accept();
    });
    connect(txtUser_, &QLineEdit::textChanged, this, [this] {
        if (!suppressListEvents_) cmdOK_->setEnabled(true);
    });
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdDelete_, &QPushButton::clicked, this, [this] {
        deleteRow_ = lstUsers_->currentRow();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void LoginWindow::Fill() {
    suppressListEvents_ = true;
    lstUsers_->clear();
    for (const std::string& u : Users) lstUsers_->addItem(FromWindows1252(u));
    if (lstUsers_->count() > 0) lstUsers_->setCurrentRow(0);
    suppressListEvents_ = false;
}

bool LoginWindow::Run(const std::string& userName, std::string& typed, int& deleteRow) {
    if (!userName.empty()) setWindowTitle(FromWindows1252("User - " + userName));
    Fill();
    txtUser_->clear();
    deleteRow_ = -1;
    cmdOK_->setEnabled(false);
    cmdDelete_->setEnabled(false);
    const bool ok = exec() == QDialog::Accepted;
    typed = platform::ToWindows1252(txtUser_->text());
    deleteRow = deleteRow_;
    return ok;
}

bool LoginAs(ToldrawWindow& window, LoginWindow& login, const std::string& name,
             const std::function<void()>& newUserSettings) {
    ToldrawState& s = window.State();
    const LoginOutcome out = LoginUser(s.Ini, login.Users, name);
    if (out.Fault != UserNameFault::None) {
        window.Ui().MessageBox(RefusalText(out.Fault), "Login", platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
        return false;
    }
    if (out.WriteFailed) suite::CheckIniWrite(0, s.Ini, window.Ui());
    s.UserName = out.UserName;
    s.Settings.CurrentUser = out.UserName;
    if (out.NewUser && newUserSettings) newUserSettings();
    window.Action("mnuUserCurrent")->setText(FromWindows1252(s.UserName));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const LoginSettings got = ReadLoginSettings(s, s.NtFamily);
    ApplyLoginOptions(window, got);
    QApplication::restoreOverrideCursor();
    return true;
}

void RunLogin(ToldrawWindow& window, const std::function<void()>& newUserSettings) {
    auto* login = window.findChild<LoginWindow*>("frmLogin");
    if (!login) login = new LoginWindow(ReadUserList(window.State().Ini), &window);
    std::string typed;
    int deleteRow = -1;
    if (!login->Run(window.State().UserName, typed, deleteRow)) return;
    if (deleteRow >= 0) {
        const DeleteOutcome out = DeleteUser(window.State().Ini, login->Users, deleteRow);
        if (!out.Deleted) return;
        if (out.NextUser.empty()) {
            // The last user is gone: nobody is logged in, and the shared sections apply.
            window.State().UserName.clear();
            window.State().Settings.CurrentUser.clear();
            window.Action("mnuUserCurrent")->setText("Login");
            ApplyLoginOptions(window, ReadLoginSettings(window.State(), window.State().NtFamily));
            return;
        }
        typed = out.NextUser;
    }
    LoginAs(window, *login, typed, newUserSettings);
}

}  // namespace draw
