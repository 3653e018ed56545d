#pragma once
// frmDir: choose a folder on a local drive, or through the desktop's folder dialog on the
// network. The caller reads the chosen folder; nullopt is the cancelled choice (AbortFlag).
#include <QDialog>
#include <QPersistentModelIndex>

#include <optional>
#include <string>

class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QTimer;
class QTreeView;

namespace draw {

class FolderPicker : public QDialog {
    Q_OBJECT
public:
    FolderPicker(const std::string& start, bool languageLoaded, QWidget* parent = nullptr);
    std::string Folder() const { return folder_; }
    bool Aborted() const { return aborted_; }

    // Shows the picker modally under the caller's caption (the folder it chooses, such as
    // "Toolpath Burn"); the chosen folder with a trailing "/", or nullopt.
    static std::optional<std::string> Choose(const std::string& start, bool languageLoaded, const QString& caption,
                                             QWidget* parent = nullptr);

private:
    void SetFolder(const QString& path);
    void ShowStart(const QString& path);

    QComboBox* drive_;
    QTreeView* dir_;
    QFileSystemModel* model_;
    QGroupBox* frame_;
    // The start folder's row, brought back into view as the list fills above it, until the
    // user moves in the list.
    QPersistentModelIndex start_;
    bool keepStartInView_ = false;
    QTimer* scrollToStart_;
    QString rememberedDrive_;
    std::string folder_;
    bool aborted_ = true;
};

}  // namespace draw
