/*
 * Shows the settings dialog and carries its answers into the running program and the ini file. The
 * control name ties the parts together: OptionFields lists it, Places gives its page and caption,
 * the widget has it as object name, and the value map uses it as key. The constructor builds the
 * widgets from ReadOptions; Apply finds them again by name, settles pointer and folders, and calls
 * WriteOptions. The caller's applyOptions follows, then switchBarSide if the bar's side changed.
 */
#include "draw/window/ui/options_window.h"

#include "draw/geometry/toldraw_messages.h"
#include "draw/window/settings_options.h"
#include "draw/window/toldraw_startup.h"
#include "draw/window/ui/folder_picker.h"
#include "draw/window/ui/ok_cancel_row.h"
#include "draw/window/ui/user_window_options.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "suite/suite_settings.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace draw {

using platform::FromWindows1252;

namespace {


struct Tab {
    const char* key;
    const char* caption;
    const char* tip;
    const char* edition;   // the executable whose presence shows the tab; null: always
};

// The index here is the page number used in Places and in the arrays of OptionsDialog, so the
// order is fixed. Entry 1, the folders, follows AllowPathChanges and not its edition.
const Tab Tabs[] = {
    {"Group1", "General", "Settings that apply overall", nullptr},
    {"Group2", "Folder", "Directory path structures", nullptr},
    {"Group3", "Milling", "Settings that apply to Milling only", "Tolcarve.exe"},
    {"Group4", "Turning", "Settings that apply to Turning only", "Tollathe.exe"},
    {"Group5", "Wire", "Settings that apply to Wire only", "Tolspark.exe"},
    {"Group6", "Burn", "Settings that apply to Burn only", nullptr},  // this program
};

// The page and default caption of each control, and the message-table entries that caption
// it when a language file is loaded: first, then second joined with join (a folder row joins
// its frame's caption and its panel's label).
struct Place {
    // Index into Tabs. A folder row appears on page 1 whatever stands here; its page names the
    // edition it belongs to.
    int page;
    const char* caption;
    // 0 means no table entry: the built-in caption is used even with a language file.
    int message = 0;
    int second = 0;
    const char* join = "";
};
// Each control in OptionFields needs an entry here, because at() throws for a name it does not
// find. The map is built on the first call.
const std::map<std::string, Place>& Places() {
    static const std::map<std::string, Place> places = {
        {"chkOptions0", {0, "Button bar on left of screen", 271}},
        {"chkOptions1", {0, "DXF Intelligent Import", 413}},
        {"chkOptions12", {0, "Output DXF Header"}},
        {"chkOptions9", {0, "Allow Toggle of Line Style", 213}},
        {"chkOptions5", {0, "Use Graphic Pointer", 1007}},
        {"txtPath0", {2, "Geometry Milling", 485, 56}},
        {"txtPath2", {2, "Toolpath Milling", 984, 56}},
        {"txtPath1", {3, "Geometry Turning", 485, 92}},
        {"txtPath3", {3, "Toolpath Turning", 984, 92}},
        {"txtPath5", {4, "Geometry Wire", 485, 102}},
        {"txtPath4", {4, "Toolpath Wire", 984, 102}},
        {"txtPath6", {5, "Geometry Burn", 485, 24}},
        {"txtPath7", {5, "Toolpath Burn", 984, 24}},
        {"chkOptions6", {2, "Display Tools in backplot", 394}},
        {"txtMillDelay", {2, "Draw delay", 28}},
        {"chkOptions3", {3, "Geometry as Diameter", 481}},
        {"chkOptions4", {3, "Geometry as Rear Toolpost", 482}},
        {"chkOptions2", {3, "Display Tools in backplot", 394}},
        {"txtTurnDelay", {3, "Draw delay", 28}},
        {"txtPitchMultiplier", {3, "Pitch multiplier", 68}},
        {"chkOptions7", {4, "Allow XY and UV Layer selection", 214}},
        {"txtWireDelay", {4, "Draw delay", 28}},
        {"chkOptions8", {5, "Allow Inside and Outside Layer selection", 212}},
        {"chkOptions11", {5, "Use First Element Only in Group to Chain"}},
        {"chkOptions10", {5, "Feed Points", 460, 771, " "}},
        {"txtBurnDelay", {5, "Draw delay", 28}},
        {"optMouse0", {0, "Default", 366}},
        {"optMouse1", {0, "Cross Hair", 353}},
        {"fraMouse", {0, "Mouse Cursor", 618}},
    };
    return places;
}

// The caption a control shows: the language file's texts when one is loaded, else the form's.
QString Caption(const std::string& control, bool languageLoaded) {
    const Place& p = Places().at(control);
    if (!languageLoaded || p.message == 0) return p.caption;
    std::string text = Msg(p.message);
    // For chkOptions10 this gives message 460, a space and message 771. Folder rows have an empty
    // join, so any gap must come from the messages themselves.
    if (p.second != 0) text += p.join + Msg(p.second);
    return FromWindows1252(platform::Trim(text));
}

// rfind with start 0 can match at the beginning alone, which makes it a prefix test.
bool IsPath(const std::string& control) { return control.rfind("txtPath", 0) == 0; }

// A folder is a path, in the file system's letters; the rest is text of the settings.
QString FieldText(const std::string& control, const std::string& bytes) {
    return IsPath(control) ? platform::FromLocalPath(bytes) : FromWindows1252(bytes);
}
// The inverse of FieldText; both must choose the encoding by the same test, or a path would be
// stored in the wrong letters.
std::string FieldBytes(const std::string& control, const QString& text) {
    return IsPath(control) ? platform::ToLocalPath(text) : platform::ToWindows1252(text);
}

// The folder a path field holds as the program uses it.
std::string FolderOf(const std::string& field, const ToldrawState& s) { return AbsoluteFolder(field, s.ProgramFolder); }

// Each folder exists afterwards, or the user is told which could not be made.
bool MakeFolders(platform::UiHost& ui, const std::vector<std::string>& folders) {
    for (const std::string& f : folders) {
        suite::MakeFolder(f);
        // The folder itself is checked, not what MakeFolder reports. The first failure ends the
        // loop, and folders made before it remain.
        if (!platform::FolderExists(f)) {
            ui.MessageBox("The folder " + platform::PathInText(f) + " could not be created; the folders in use are kept.",
                          Msg(ToldrawText::RequiredDirectoryMissing), platform::MsgButtons::Ok,
                          platform::MsgIcon::Critical);
            return false;
        }
    }
    return true;
}

class OptionsDialog : public QDialog {
public:
    // in is kept by reference and must outlive the dialog.
    OptionsDialog(const SettingsInputs& in, bool newUser) : QDialog(&in.parent), in_(in), s_(in.state) {
        setObjectName("frmOptions");
        setWindowTitle(FromWindows1252(Msg(ToldrawText::Settings)));
        setModal(true);
        auto* column = new QVBoxLayout(this);
        tabs_ = new QTabWidget(this);
        tabs_->setObjectName("tbsOptions");
        column->addWidget(tabs_);
        QWidget* pages[6];
        QFormLayout* forms[6];
        for (int i = 0; i < 6; ++i) {
            pages[i] = new QWidget(tabs_);
            pages[i]->setObjectName(QString("picOptions%1").arg(i));
            forms[i] = new QFormLayout(pages[i]);
        }
        bool shown[6];
        // Pages 0 and 5 have no edition and are thus shown in any case; the folder page needs
        // AllowPathChanges.
        for (int i = 0; i < 6; ++i)
            shown[i] = i == 1 ? s_.Settings.AllowPathChanges
                              : (Tabs[i].edition == nullptr || platform::FileExists(s_.ProgramFolder + Tabs[i].edition));
        const OptionValues values = ReadOptions(s_, newUser);
        for (const OptionField& f : OptionFields()) {
            const Place& p = Places().at(f.Control);
            const QString caption = Caption(f.Control, s_.LanguageLoaded);
            const std::string& v = values.at(f.Control);
            // A folder row shows on the Folder tab, for the installed editions only.
            const int page = IsPath(f.Control) ? 1 : p.page;
            // txtPath0 has page 2, so its row needs both the folder page and the Milling page. A
            // control skipped here has no widget, and Apply therefore takes no value for it.
            if (!shown[page] || !shown[p.page]) continue;
            // The name decides the widget: chk names give a check box, the rest a text field.
            if (f.Control[0] == 'c') {
                auto* box = new QCheckBox(caption, pages[page]);
                box->setObjectName(f.Control);
                box->setChecked(v == "1");
                forms[page]->addRow(box);
                continue;
            }
            auto* edit = new QLineEdit(FieldText(f.Control, v), pages[page]);
            edit->setObjectName(f.Control);
            if (!IsPath(f.Control)) {
                forms[page]->addRow(caption, edit);
                continue;
            }
            auto* row = new QHBoxLayout;
            row->addWidget(edit, 1);
            auto* select = new QToolButton(pages[page]);
            select->setText("...");
            // Cuts the seven letters of txtPath: txtPath6 gives cmdSelect6.
            select->setObjectName("cmdSelect" + edit->objectName().mid(7));
            connect(select, &QToolButton::clicked, this, [this, edit, caption] {
                // A folder kept relative to the installation starts the picker there, not in the
                // working folder.
                const std::string start = AbsoluteFolder(platform::ToLocalPath(edit->text()), s_.ProgramFolder);
                if (auto chosen = FolderPicker::Choose(start, s_.LanguageLoaded, caption, this)) {
                    std::string folder = *chosen;
                    // Drops a closing slash, so /work/ becomes /work, but leaves the root / as it
                    // is.
                    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
                    edit->setText(platform::FromLocalPath(folder));
                }
            });
            row->addWidget(select);
            forms[page]->addRow(caption, row);
        }
        // The mouse pointer of the drawing window.
        const bool language = s_.LanguageLoaded;
        mouseDefault_ = new QRadioButton(Caption("optMouse0", language), pages[0]);
        mouseDefault_->setObjectName("optMouse0");
        mouseCross_ = new QRadioButton(Caption("optMouse1", language), pages[0]);
        mouseCross_->setObjectName("optMouse1");
        (StartingPointer(s_, newUser) == CrossPointer ? mouseCross_ : mouseDefault_)->setChecked(true);
        forms[0]->addRow(Caption("fraMouse", language), mouseDefault_);
        forms[0]->addRow("", mouseCross_);

        for (int i = 0; i < 6; ++i) {
            if (!shown[i]) {
                // A page without a tab is still a child of tabs_ and would be drawn over it if it
                // were not hidden.
                pages[i]->hide();
                continue;
            }
            const int at = tabs_->addTab(pages[i], Tabs[i].caption);
            tabs_->setTabToolTip(at, Tabs[i].tip);
        }
        column->addLayout(OkCancelRow(*this));
        if (language) {
            findChild<QPushButton*>("Command3D1")->setToolTip(FromWindows1252(Msg(ToldrawText::Ok)));
            findChild<QPushButton*>("Command3D2")->setToolTip(FromWindows1252(Msg(ToldrawText::Cancel)));
        }
        // The form sees every key before its controls do.
        installEventFilter(this);
        // findChildren sees what exists now, so this has to come after the last control is made.
        for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
    }

    // Ctrl+Tab moves to the next tab shown, after the last one to the first, wherever the
    // focus is.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
                // With four tabs, index 3 goes to (3 + 1) % 4 = 0. The count is not zero, since
                // General and Burn are shown in any case. Returning true keeps the focused control
                // from handling the key too.
                tabs_->setCurrentIndex((tabs_->currentIndex() + 1) % tabs_->count());
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }

    void Apply() {
        OptionValues values;
        for (const OptionField& f : OptionFields()) {
            if (auto* box = findChild<QCheckBox*>(f.Control)) values[f.Control] = box->isChecked() ? "1" : "0";
            if (auto* edit = findChild<QLineEdit*>(f.Control)) values[f.Control] = FieldBytes(f.Control, edit->text());
        }
        const bool finger = values["chkOptions5"] == "1";
        // The cross hair wins over the graphic pointer; the check box counts while Default is
        // chosen.
        const int pointer =
            mouseCross_->isChecked() ? CrossPointer : (finger ? CustomPointer : DefaultPointer);
        s_.Settings.MouseCursor = pointer;
        s_.Ini.WriteIni("Options" + s_.UserName, "MouseCursor", std::to_string(pointer));

        // Folders change only where the user may change them, and only once they exist.
        bool foldersWritten = false;
        if (s_.Settings.AllowPathChanges) {
            const std::string geometry = FolderOf(values["txtPath6"], s_);
            const std::string toolpath = FolderOf(values["txtPath7"], s_);
            bool keep = true;
            // Just the two Burn folders are tested and made. The && stops at a No, so MakeFolders
            // runs after a Yes; a No or a failure leaves keep false and the present folders in
            // use.
            if (!platform::FolderExists(geometry) || !platform::FolderExists(toolpath)) {
                keep = in_.ui.MessageBox(Msg(ToldrawText::CreateFolderStructureContinue),
                                         Msg(ToldrawText::RequiredDirectoryMissing), platform::MsgButtons::YesNo,
                                         platform::MsgIcon::Critical) == platform::MsgAnswer::Yes &&
                       MakeFolders(in_.ui, {geometry, toolpath});
            }
            if (keep) {
                s_.GeometryFolder = geometry;
                s_.ToolpathFolder = toolpath;
                s_.ImportFolder = platform::WithTrailingSeparator(geometry);
                s_.RecentBaseFolder = s_.ImportFolder;
                foldersWritten = true;
            }
        }
        // Without this, WriteOptions would be handed folders that were refused. erase returns the
        // next element, which keeps the loop valid while entries go.
        if (!foldersWritten)
            for (auto it = values.begin(); it != values.end();) it = IsPath(it->first) ? values.erase(it) : std::next(it);
        // Saved before WriteOptions, which gets s_ and may change the side.
        const bool barLeft = s_.Settings.BarLeft;
        if (!WriteOptions(s_, values)) suite::CheckIniWrite(0, s_.Ini, in_.ui);
        in_.applyOptions(foldersWritten);
        // The side switch inverts BarLeft itself and rearranges the window.
        if (s_.Settings.BarLeft != barLeft) {
            // Put back to the old side first: going from true to false, BarLeft is true again here
            // and the switch turns it to false.
            s_.Settings.BarLeft = barLeft;
            in_.switchBarSide();
        }
    }

private:
    const SettingsInputs& in_;
    ToldrawState& s_;
    QTabWidget* tabs_ = nullptr;
    QRadioButton* mouseDefault_ = nullptr;
    QRadioButton* mouseCross_ = nullptr;
};

}  // namespace

void RunSettingsDialog(const SettingsInputs& in, bool newUser) {
    OptionsDialog dialog(in, newUser);
    // exec() hides the dialog but its widgets keep their contents, so Apply can still read them.
    // After a new user's cancel it takes what stands in the controls at that moment.
    const bool ok = dialog.exec() == QDialog::Accepted;
    // A new user's profile is written even when they cancel.
    if (ok || newUser) dialog.Apply();
}

}  // namespace draw
