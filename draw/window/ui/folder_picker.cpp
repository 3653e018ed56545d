#include "draw/window/ui/folder_picker.h"

#include "draw/geometry/toldraw_messages.h"
#include "draw/window/ui/twips.h"
#include "platform/text8.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace draw {

FolderPicker::FolderPicker(const std::string& start, bool languageLoaded, QWidget* parent)
    : QDialog(parent, Qt::Tool) {
    setObjectName("frmDir");
    setWindowTitle(languageLoaded ? platform::FromWindows1252(Msg(ToldrawText::Directory)) : "Directory");
    resize(TwipsToPixels(5010, this), TwipsToPixels(3870, this));
    auto* layout = new QVBoxLayout(this);
    frame_ = new QGroupBox(windowTitle(), this);
    frame_->setObjectName("fraDir");
    auto* inner = new QVBoxLayout(frame_);
    drive_ = new QComboBox(frame_);
    drive_->setObjectName("Drive1");
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady()) drive_->addItem(v.rootPath());
    if (drive_->findText(QDir::homePath()) < 0) drive_->addItem(QDir::homePath());
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setRootPath("/");
    dir_ = new QTreeView(frame_);
    dir_->setObjectName("Dir1");
    dir_->setModel(model_);
    for (int c = 1; c < model_->columnCount(); ++c) dir_->hideColumn(c);
    dir_->header()->hide();
    inner->addWidget(drive_);
    inner->addWidget(dir_, 1);
    layout->addWidget(frame_, 1);

    auto* buttons = new QHBoxLayout;
    auto* network = new QPushButton("...", this);
    network->setObjectName("cmdNetwork");
    network->setToolTip("Browse for Network");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("Command3D1");
    ok->setToolTip(languageLoaded ? platform::FromWindows1252(Msg(ToldrawText::Ok)) : "Ok");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("Command3D2");
    cancel->setToolTip(languageLoaded ? platform::FromWindows1252(Msg(ToldrawText::Cancel)) : "Cancel");
    buttons->addWidget(network);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(drive_, &QComboBox::currentTextChanged, this, [this](const QString& root) {
        if (QDir(root).exists()) {
            rememberedDrive_ = root;
            SetFolder(root);
        } else if (!rememberedDrive_.isEmpty()) {
            drive_->setCurrentText(rememberedDrive_);
        }
    });
    connect(dir_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        keepStartInView_ = false;
        SetFolder(model_->filePath(i));
    });
    // The model reads the folders from the disc after the list is shown, one folder at a time:
    // every row that arrives above the start folder pushes it further down.
    scrollToStart_ = new QTimer(this);
    scrollToStart_->setSingleShot(true);
    scrollToStart_->setInterval(0);
    connect(scrollToStart_, &QTimer::timeout, this, [this] {
        if (keepStartInView_ && start_.isValid()) dir_->scrollTo(start_);
    });
    auto rowsMoved = [this] {
        if (keepStartInView_) scrollToStart_->start();
    };
    connect(model_, &QFileSystemModel::directoryLoaded, this, rowsMoved);
    connect(model_, &QAbstractItemModel::rowsInserted, this, rowsMoved);
    connect(model_, &QAbstractItemModel::layoutChanged, this, rowsMoved);
    connect(dir_->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { keepStartInView_ = false; });
    connect(ok, &QPushButton::clicked, this, [this] { aborted_ = false; accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { aborted_ = true; reject(); });
    connect(network, &QPushButton::clicked, this, [this] {
        hide();
        // The desktop's dialog starts where the list is, not in the program's working folder.
        QString chosen = QFileDialog::getExistingDirectory(this, "Select a network computer or share.",
                                                           QString::fromLocal8Bit(folder_.c_str()));
        if (chosen.isEmpty()) {
            aborted_ = true;
            reject();
            return;
        }
        SetFolder(chosen);
        aborted_ = false;
        accept();
    });
    QString startPath = QString::fromLocal8Bit(start.c_str());
    ShowStart(QDir(startPath).exists() ? startPath : QDir::homePath());
}

void FolderPicker::ShowStart(const QString& path) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // The drive list shows the start folder's own drive, without going to that drive's root.
    const QString root = QStorageInfo(clean).rootPath();
    if (!root.isEmpty()) {
        if (drive_->findText(root) < 0) drive_->addItem(root);
        const QSignalBlocker quiet(drive_);
        drive_->setCurrentText(root);
        rememberedDrive_ = root;
    }
    SetFolder(clean);
    // The list opens unfolded down to the start folder, which is selected and in view.
    const QModelIndex at = model_->index(clean);
    for (QModelIndex up = at.parent(); up.isValid(); up = up.parent()) dir_->expand(up);
    dir_->setCurrentIndex(at);
    start_ = at;
    keepStartInView_ = true;
    dir_->scrollTo(at);
}

void FolderPicker::SetFolder(const QString& path) {
    folder_ = QDir::cleanPath(path).toLocal8Bit().toStdString();
    frame_->setTitle(QString::fromLocal8Bit(folder_.c_str()));
}

std::optional<std::string> FolderPicker::Choose(const std::string& start, bool languageLoaded, const QString& caption,
                                                QWidget* parent) {
    FolderPicker picker(start, languageLoaded, parent);
    if (!caption.isEmpty()) picker.setWindowTitle(caption);
    picker.exec();
    if (picker.Aborted()) return std::nullopt;
    std::string f = picker.Folder();
    if (f.empty() || f.back() != '/') f += '/';
    return f;
}

}  // namespace draw
