#pragma once
// frmLogin: pick a listed user, type a new one, or delete one; the chosen user's folders and
// options take effect at once. The window stays loaded after its first use.
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace draw {

class ToldrawWindow;

class LoginWindow : public QDialog {
    Q_OBJECT
public:
    LoginWindow(const std::vector<std::string>& users, QWidget* parent);
    std::vector<std::string> Users;
    // Empty when cancelled; the typed name on OK; on Delete, the selected row with deleting set.
    bool Run(const std::string& userName, std::string& typed, int& deleteRow);

private:
    void Fill();
    QListWidget* lstUsers_ = nullptr;
    QLineEdit* txtUser_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    bool suppressListEvents_ = false;
    int deleteRow_ = -1;
};

// Click of mnuUserCurrent. newUserSettings opens the settings dialog for a new user.
void RunLogin(ToldrawWindow& window, const std::function<void()>& newUserSettings);
// Makes name the current user as frmLogin's OK does (the window's part included); false
// with a message when the name is refused.
bool LoginAs(ToldrawWindow& window, LoginWindow& login, const std::string& name,
             const std::function<void()>& newUserSettings);

}  // namespace draw
