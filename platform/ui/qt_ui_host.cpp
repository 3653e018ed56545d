/*
 * Answers requests for messages, text, files and folders with modal Qt dialogs over parent_, and
 * turns the results into the forms the callers take. Titles, prompts and filters are decoded from
 * Windows-1252, while paths go through the local 8-bit encoding, so the two kinds of string must
 * not be mixed. Opening and saving share ChooseFileAndFilter, which prepares the filters and the
 * start path and then runs Qt's open dialog or ChooseSaveName. A file, folder or input dialog that
 * is cancelled gives an empty optional.
 */
#include "platform/ui/qt_ui_host.h"

#include "platform/text8.h"
#include "platform/ui/window_title.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <memory>

namespace platform {

QString QtFilterFromPipes(const std::string& filter) {
    QStringList parts = FromWindows1252(filter).split('|');
    QStringList out;
    // Parts go in pairs of description and patterns, so a last one without a partner is dropped
    // and an empty filter gives an empty string. "NC|*.nc;*.m" becomes "NC (*.nc *.m)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << parts[i] + " (" + patterns + ")";
    }
    return out.join(";;");
}

MsgAnswer QtUiHost::MessageBox(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) {
    QMessageBox box(parent_);
    box.setText(FromWindows1252(text));
    box.setWindowTitle(FromWindows1252(title));
    switch (icon) {
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::None: break;
    }
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case MsgButtons::Ok: set = QMessageBox::Ok; break;
    case MsgButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MsgButtons::RetryCancel: set = QMessageBox::Retry | QMessageBox::Cancel; break;
    case MsgButtons::AbortRetryIgnore: set = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore; break;
    }
    box.setStandardButtons(set);
    // Measures the title set above and widens the box for it, so it has to come after
    // setWindowTitle and before exec shows the box.
    KeepTitleWhole(box);
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Abort: return MsgAnswer::Abort;
    case QMessageBox::Ignore: return MsgAnswer::Ignore;
    // A pressed Cancel button lands here too and passes both tests below to the last return.
    default:
        // Closed with Esc or the close box.
        if (buttons == MsgButtons::YesNo) return MsgAnswer::No;
        if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
        return MsgAnswer::Cancel;
    }
}

std::optional<std::string> QtUiHost::InputBox(const std::string& prompt, const std::string& title,
                                              const std::string& initial) {
    bool ok = false;
    QString v = QInputDialog::getText(parent_, FromWindows1252(title), FromWindows1252(prompt), QLineEdit::Normal,
                                      FromWindows1252(initial), &ok);
    // The flag tells a cancelled box from one confirmed with nothing typed, which returns an empty
    // string.
    if (!ok) return std::nullopt;
    return ToWindows1252(v);
}

QFileDialog::Options FileDialogOptions(const FileChoice& c) {
    QFileDialog::Options options;
    if (!c.confirmOverwrite) options |= QFileDialog::DontConfirmOverwrite;
    return options;
}

namespace {
bool HasWildcard(const QString& path) {
    // Only the last part of the path counts, so a folder with such a character in its name is
    // accepted.
    const QString name = QFileInfo(path).fileName();
    return name.contains('*') || name.contains('?');
}

// A proposed name without the wildcards a filter's pattern brought into it ("ro.M*" is "ro.M").
QString WithoutWildcards(QString path) {
    // Leaves other names exactly as they are, including one that ends in a dot, which the trimming
    // below would change.
    if (!HasWildcard(path)) return path;
    // Without a slash this is -1, so mid(0) takes the whole path as the name and left(0) puts
    // nothing before it.
    const qsizetype slash = path.lastIndexOf('/');
    QString name = path.mid(slash + 1);
    // Dots left at the end go as well: "*.*" becomes "." and then nothing, which leaves just the
    // folder.
    name.remove('*').remove('?');
    while (name.endsWith('.')) name.chop(1);
    return path.left(slash + 1) + name;
}

// The save dialog. No name with "*" or "?" is proposed or returned: the widget dialog puts the
// extension of the chosen filter's pattern in place of the name's own, which for "*.M*" made
// "ro.nc" into "ro.M*", and such a name was written as it stood.
QString ChooseSaveName(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                       QString* selected, QFileDialog::Options options) {
    QString proposed = WithoutWildcards(start);
    // Each refused name leads to a new dialog; the loop ends when the user cancels or picks a name
    // without wildcards.
    for (;;) {
        QFileDialog dialog(parent, title, proposed, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOptions(options);
        // The filter chosen in one round is stored in *selected after exec, so a repeated dialog
        // opens under the same one.
        if (!selected->isEmpty()) dialog.selectNameFilter(*selected);
        // A start path that is only a folder must not be entered as the file name.
        if (!QFileInfo(proposed).fileName().isEmpty() && !QFileInfo(proposed).isDir()) dialog.selectFile(proposed);
        // Where the dialog has no such child, the check after exec still catches a wildcard name.
        if (auto* name = dialog.findChild<QLineEdit*>("fileNameEdit")) {
            // Holds the last good name. Both lambdas share it and run during exec, when this block
            // has already ended, so a reference to a local would dangle.
            auto kept = std::make_shared<QString>(name->text());
            // Qt sends textEdited for the user's typing but not for setText, so the extension the
            // dialog puts in does not overwrite the kept name.
            QObject::connect(name, &QLineEdit::textEdited, name, [kept](const QString& text) { *kept = text; });
            // Runs after the dialog has put the filter's extension in: a wildcard one is undone.
            QObject::connect(&dialog, &QFileDialog::filterSelected, name, [name, kept] {
                // Under "*.M*" the name "ro.nc" has become "ro.M*" and is set back to "ro.nc"; an
                // extension without wildcards is taken over as the new kept name.
                if (HasWildcard(name->text())) name->setText(*kept);
                else *kept = name->text();
            });
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        *selected = dialog.selectedNameFilter();
        const QString chosen = dialog.selectedFiles().first();
        if (!HasWildcard(chosen)) return chosen;
        QMessageBox::warning(parent, title, QString("A file name cannot hold \"*\" or \"?\":\n%1").arg(chosen));
        proposed = WithoutWildcards(chosen);
    }
}
}  // namespace

std::optional<ChosenFileAndFilter> QtUiHost::ChooseFileAndFilter(bool save, const FileChoice& c) {
    const QString filter = QtFilterFromPipes(c.filter);
    // Split from Qt's form, so that the entries can be compared with the filter text the dialog
    // hands back.
    const QStringList filters = filter.split(";;");
    QString selected;
    // filterIndex counts from one. Outside the list, selected stays empty and no filter is asked
    // for.
    if (c.filterIndex >= 1 && c.filterIndex <= filters.size()) selected = filters[c.filterIndex - 1];
    // The start folder and the proposed name are two things: a folder given without its
    // final separator must not run into the name.
    QString start = FromLocalPath(c.folder);
    // QDir puts in the separator where it is needed: "/nc" and "ro.nc" give "/nc/ro.nc". An
    // absolute default name is returned as it is and overrides the folder.
    if (!c.defaultName.empty()) start = start.isEmpty() ? FromLocalPath(c.defaultName) : QDir(start).filePath(FromLocalPath(c.defaultName));
    const QFileDialog::Options options = FileDialogOptions(c);
    const QString f = save ? ChooseSaveName(parent_, FromWindows1252(c.title), start, filter, &selected, options)
                           : QFileDialog::getOpenFileName(parent_, FromWindows1252(c.title), start, filter, &selected, options);
    if (f.isEmpty()) return std::nullopt;
    // A filter text not found in the list gives -1, which is reported as the first filter.
    const int index = static_cast<int>(filters.indexOf(selected));
    return ChosenFileAndFilter{ToLocalPath(f), index < 0 ? 1 : index + 1};
}

std::optional<std::string> QtUiHost::ChooseOpenFile(const FileChoice& c) {
    auto chosen = ChooseFileAndFilter(false, c);
    if (!chosen) return std::nullopt;
    return chosen->path;
}

std::optional<std::string> QtUiHost::ChooseSaveFile(const FileChoice& c) {
    auto chosen = ChooseFileAndFilter(true, c);
    if (!chosen) return std::nullopt;
    return chosen->path;
}

std::optional<std::string> QtUiHost::ChooseFolder(const std::string& title, const std::string& start) {
    QString f = QFileDialog::getExistingDirectory(parent_, FromWindows1252(title), FromLocalPath(start));
    if (f.isEmpty()) return std::nullopt;
    // The folder is returned with a closing slash, so a file name can be appended to it directly.
    return ToLocalPath(f) + "/";
}

void QtUiHost::Beep(int soundType) {
    // Zero and negative types stay silent; all positive ones give the same beep.
    if (soundType > 0) QApplication::beep();
}

}  // namespace platform
