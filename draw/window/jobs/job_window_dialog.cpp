/*
 * Runs the modal job chooser as a Qt dialog that hands a job name back to its caller. Choose
 * stores the mode and title and then runs the dialog; the first show loads the list and position,
 * and each show prepares the name, row and picture again. The rows in lstFiles_ mirror jobs_,
 * while the name that counts in the end is the text of txtFilename_. Folder, sort, rename and
 * delete actions call the shared job routines first and then bring rows, name field and thumbnail
 * into line. A non-empty renaming_ marks a running in-place edit, and it holds back OK, the list
 * keys and double clicks.
 */
#include "draw/window/jobs/job_window_dialog.h"

#include "draw/geometry/files/thumbnails.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/jobs/thumbnail_picture.h"
#include "platform/file_lookup.h"
#include "platform/text8.h"
#include "platform/ui_host.h"
#include "platform/voice.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace draw {

using platform::FromWindows1252;
using platform::ToWindows1252;

namespace {

constexpr const char* StoreSection = "frmFiles";
// The window's default size in twips, and the twips of a pixel at the screen's dpi.
constexpr int DefaultWidthTwips = 5850, DefaultHeightTwips = 5355;

// Rounds 1440 / dpi to the nearest whole number: 96 dpi gives 15, 144 dpi gives 10. The result is
// at least 1, because callers divide by it.
int Twips(const QWidget* w) { return std::max(1, static_cast<int>(1440.0 / std::max(1.0, static_cast<double>(w->logicalDpiX())) + 0.5)); }

// Job names and folders are the file system's names, which it keeps in the local 8-bit encoding;
// the messages and typed entries are the suite's Windows-1252 text.
QString ShownName(const std::string& fileName) { return QString::fromLocal8Bit(fileName); }
// Reverses ShownName. Row texts have to go through here before they are compared with job names or
// used in paths, since ToWindows1252 could give different bytes for the same letters.
std::string FileNameOf(const QString& shown) { return shown.toLocal8Bit().toStdString(); }

// The cast to unsigned char is needed because tolower is undefined for negative char values, which
// bytes above 127 can be.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A stored Top or Left: below 0 or not a number is 0.
int StoredTwips(const std::string& text) {
    bool ok = false;
    // A failed conversion leaves ok false, so "120" gives 120 while "-30", "abc" and an empty text
    // give 0.
    const int v = FromWindows1252(text).trimmed().toInt(&ok);
    return ok && v > 0 ? v : 0;
}

// The item has no owner until it is added to the tree. Its flags are set before that, so
// itemChanged is not raised for them.
QTreeWidgetItem* NewItem(const JobListItem& job) {
    auto* item = new QTreeWidgetItem({ShownName(job.Name), FromWindows1252(job.Date), FromWindows1252(job.Time)});
    item->setFlags(item->flags() | Qt::ItemIsEditable);  // for Rename; no edit trigger starts it
    return item;
}

// Case is ignored but blanks are not trimmed. Other values, including an empty one for a missing
// entry, count as off.
bool OptionOn(const std::string& value) {
    const std::string v = Lower(value);
    return v == "true" || v == "-1" || v == "1" || v == "yes";
}

}  // namespace

// Builds the widgets and connections only; the jobs are not read until the first show. The context
// is a set of references, so the objects behind it must outlive the dialog. The widgets and menu
// belong to their Qt parents, which delete them.
JobWindowDialog::JobWindowDialog(JobWindowContext context, QWidget* parent) : QDialog(parent), c_(context) {
    setObjectName("frmFiles");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    fraDirectory_ = new QGroupBox("Current Directory", this);
    fraDirectory_->setObjectName("fraDirectory");
    lblDirectory_ = new QLabel(fraDirectory_);
    lblDirectory_->setObjectName("lblDirectory");
    lblDirectory_->setFrameShape(QFrame::Panel);
    lblDirectory_->setFrameShadow(QFrame::Sunken);
    cmdChange_ = new QPushButton("Change", fraDirectory_);
    cmdChange_->setObjectName("cmdChange");
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the name
    // field would then press one of them besides raising returnPressed. The same call on the other
    // buttons has this reason.
    cmdChange_->setAutoDefault(false);
    auto* dirRow = new QHBoxLayout(fraDirectory_);
    dirRow->addWidget(lblDirectory_, 1);
    dirRow->addWidget(cmdChange_);

    listPanel_ = new QWidget(this);
    lstFiles_ = new QTreeWidget(listPanel_);
    lstFiles_->setObjectName("lstFiles");
    lstFiles_->setColumnCount(3);
    lstFiles_->setHeaderLabels({"Files", "Date", "Time"});
    lstFiles_->setRootIsDecorated(false);
    // The rows must stay in the order of jobs_, so the tree does not sort them itself;
    // ColumnClicked sorts jobs_ and refills the tree.
    lstFiles_->setSortingEnabled(false);
    // Must follow setSortingEnabled(false), which also turns header clicks off, and ColumnClicked
    // depends on those clicks.
    lstFiles_->header()->setSectionsClickable(true);
    lstFiles_->header()->setStretchLastSection(false);
    lstFiles_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstFiles_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lstFiles_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    lstFiles_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstFiles_->setContextMenuPolicy(Qt::CustomContextMenu);
    lstFiles_->installEventFilter(this);

    picBMP_ = new QPushButton(listPanel_);
    picBMP_->setObjectName("picBMP");
    picBMP_->setCheckable(true);
    // Without focus, a click on the picture leaves the keyboard with the list or the name field.
    picBMP_->setFocusPolicy(Qt::NoFocus);
    picBMP_->setAutoDefault(false);
    picBMP_->setFixedSize(ThumbnailPixelsWide + 8, ThumbnailPixelsHigh + 8);
    picBMP_->setIconSize(QSize(ThumbnailPixelsWide, ThumbnailPixelsHigh));

    // This label stays hidden; it only stores the picture that PlaceholderPicture returns.
    imgPlaceholder_ = new QLabel(listPanel_);
    imgPlaceholder_->setObjectName("imgPlaceholder");
    imgPlaceholder_->hide();
    {
        // An empty drawing's picture: the thumbnail's black background with a frame.
        QImage placeholder(ThumbnailPixelsWide, ThumbnailPixelsHigh, QImage::Format_RGB32);
        placeholder.fill(Qt::black);
        for (int x = 0; x < placeholder.width(); ++x) {
            placeholder.setPixel(x, 0, qRgb(128, 128, 128));
            placeholder.setPixel(x, placeholder.height() - 1, qRgb(128, 128, 128));
        }
        for (int y = 0; y < placeholder.height(); ++y) {
            placeholder.setPixel(0, y, qRgb(128, 128, 128));
            placeholder.setPixel(placeholder.width() - 1, y, qRgb(128, 128, 128));
        }
        imgPlaceholder_->setPixmap(QPixmap::fromImage(placeholder));
    }

    fraProg_ = new QGroupBox(FromWindows1252(Msg(ToldrawText::ProgramNo)), listPanel_);
    fraProg_->setObjectName("fraProg");
    txtProgNo_ = new QLineEdit("123", fraProg_);
    txtProgNo_->setObjectName("txtProgNo");
    (new QVBoxLayout(fraProg_))->addWidget(txtProgNo_);
    fraProg_->hide();

    txtFilename_ = new QLineEdit(listPanel_);
    txtFilename_->setObjectName("txtFilename");
    cmdOk_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "", listPanel_);
    cmdOk_->setObjectName("cmdOk");
    cmdOk_->setToolTip(FromWindows1252(Msg(ToldrawText::Ok)));
    cmdOk_->setAutoDefault(false);
    cmdClose_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "", listPanel_);
    cmdClose_->setObjectName("cmdClose");
    cmdClose_->setToolTip(FromWindows1252(Msg(ToldrawText::Cancel)));
    cmdClose_->setAutoDefault(false);

    auto* side = new QVBoxLayout;
    side->addWidget(picBMP_);
    side->addWidget(fraProg_);
    side->addStretch(1);
    side->addWidget(txtFilename_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOk_);
    buttons->addWidget(cmdClose_);
    side->addLayout(buttons);
    auto* panelRow = new QHBoxLayout(listPanel_);
    panelRow->setContentsMargins(0, 0, 0, 0);
    panelRow->addWidget(lstFiles_, 1);
    panelRow->addLayout(side);

    auto* main = new QVBoxLayout(this);
    main->addWidget(fraDirectory_);
    main->addWidget(listPanel_, 1);

    popup_ = new QMenu("Popup", this);
    popup_->setObjectName("Popup");
    QAction* rename = popup_->addAction(FromWindows1252(Msg(ToldrawText::Rename)));
    rename->setObjectName("Rename");
    QAction* remove = popup_->addAction(FromWindows1252(Msg(ToldrawText::Delete)));
    remove->setObjectName("Delete");
    popup_->addAction(FromWindows1252(Msg(ToldrawText::Cancel)))->setObjectName("Cancel");

    // At 96 dpi this is 5850 / 15 = 390 by 5355 / 15 = 357 pixels. RestorePosition uses this size
    // to keep the window on the screen.
    setFixedSize(DefaultWidthTwips / Twips(this), DefaultHeightTwips / Twips(this));

    connect(cmdOk_, &QPushButton::clicked, this, &JobWindowDialog::Ok);
    connect(cmdClose_, &QPushButton::clicked, this, &JobWindowDialog::Cancel);
    connect(cmdChange_, &QPushButton::clicked, this, &JobWindowDialog::ChangeFolder);
    connect(txtFilename_, &QLineEdit::returnPressed, this, &JobWindowDialog::Ok);
    connect(lstFiles_, &QTreeWidget::itemClicked, this, &JobWindowDialog::ItemClicked);
    // The row's own text is taken as the result, whatever stood in the name field, and the dialog
    // closes at once. Nothing happens while a label is being edited.
    connect(lstFiles_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (!item || !renaming_.empty()) return;
        txtFilename_->setText(item->text(0));
        selectedJobIndex_ = lstFiles_->indexOfTopLevelItem(item);
        accept();
    });
    // itemChanged is raised by changes made in code as well as by the user's edit; RenameEdited
    // tells them apart by renaming_.
    connect(lstFiles_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { RenameEdited(item); });
    // On Enter the delegate commits the text before it closes the editor, so RenameEdited has
    // already run with renaming_ still set. After Escape or an unchanged label there is no
    // itemChanged, and this handler alone enables the buttons and ends the rename.
    connect(lstFiles_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        cmdOk_->setEnabled(true);
        cmdClose_->setEnabled(true);
        renaming_.clear();
    });
    connect(lstFiles_->header(), &QHeaderView::sectionClicked, this, &JobWindowDialog::ColumnClicked);
    // The position arrives in the coordinates of the viewport, not of the tree with its header, so
    // the viewport does the mapping.
    connect(lstFiles_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(lstFiles_->viewport()->mapToGlobal(at)); });
    connect(rename, &QAction::triggered, this, &JobWindowDialog::StartRename);
    connect(remove, &QAction::triggered, this, &JobWindowDialog::Delete);
}

JobWindowDialog::~JobWindowDialog() = default;

// Mode and title have to be set before exec, because showEvent runs inside it and Activate reads
// both. A mode other than FileListSave is treated as open.
std::string JobWindowDialog::Choose(int fileListMode, bool showProgramNumber, const std::string& title) {
    mode_ = fileListMode == FileListSave ? FileListSave : FileListOpen;
    title_ = title;
    fraProg_->setVisible(showProgramNumber);
    const bool accepted = exec() == QDialog::Accepted;
    return accepted ? FileNameOf(txtFilename_->text()) : std::string();
}

// Choose does not reset this field, so the last number typed is still there at the next use; it
// starts as "123".
std::string JobWindowDialog::ProgramNumber() const { return ToWindows1252(txtProgNo_->text()); }

QImage JobWindowDialog::PlaceholderPicture() const { return imgPlaceholder_->pixmap().toImage(); }

// The check for a listed job ignores case. The draw:: prefix is needed because this method hides
// the free function of the same name, and the new row is built from the last entry of jobs_.
void JobWindowDialog::ListSavedFile(const std::string& name) {
    if (FindJob(name) >= 0) return;
    draw::ListSavedFile(jobs_, name, DateTimeNow());
    lstFiles_->addTopLevelItem(NewItem(jobs_.Items.back()));
}

// The folder is tidied before it is read, so the list shows the state after tidying. The jobs come
// from the geometry folder in save mode too. Refilling drops the selection, so a caller that needs
// one must set it afterwards, as ChangeFolder does through Activate.
void JobWindowDialog::ReloadJobs() {
    TidyGeometryFolder(GeometryFolder());
    jobs_ = ListJobs(GeometryFolder());
    FillList();
}

// Load must come before Activate, which looks for the proposed name among the filled rows.
void JobWindowDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!loaded_) Load();
    Activate();
}

// The position is saved on hiding, so it is kept after OK as well as after Cancel.
void JobWindowDialog::hideEvent(QHideEvent* e) {
    SavePosition();
    QDialog::hideEvent(e);
}

// Escape, the close box and the Cancel button all end here, so the name field is emptied whichever
// way the user leaves.
void JobWindowDialog::reject() {
    txtFilename_->clear();
    QDialog::reject();
}

// Returning true keeps Enter and Delete from the tree's own key handling. During a rename the keys
// pass through untouched.
bool JobWindowDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstFiles_ && event->type() == QEvent::KeyPress && renaming_.empty()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Ok();
            return true;
        }
        if (key == Qt::Key_Delete) {
            Delete();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs once in the dialog's life, so the stored position is applied at the first show only and the
// list survives later ones.
void JobWindowDialog::Load() {
    loaded_ = true;
    // The folder frame is covered by the list unless the user may change folders here.
    const bool changeDirectory = OptionOn(c_.state.Ini.ReadIni("Options", "ChangeDirectory"));
    fraDirectory_->setVisible(changeDirectory);
    c_.drawing.Command.AbortFlag = 0;
    RestorePosition();
    ReloadJobs();
}

// Sets the window up for the current mode. In save mode the proposed name stays in the editable
// field even if no such job is listed, and the picture is then blank. In open mode the field is
// disabled and takes the text of a row: the proposed job, else the first one, else nothing for an
// empty list. Thumbnails are only shown, not built, so opening the window does not load a drawing.
void JobWindowDialog::Activate() {
    const bool save = mode_ == FileListSave;
    lblDirectory_->setText(ShownName(save ? c_.state.ToolpathFolder : GeometryFolder()));
    setWindowTitle(FromWindows1252(title_.empty() ? Msg(save ? ToldrawText::SaveJob : ToldrawText::OpenJob) : title_));
    txtFilename_->setEnabled(save);

    const std::string proposal = ProposedJobName(c_.state.CurrentFileName);
    txtFilename_->setText(ShownName(proposal));
    const int found = FindJob(proposal);
    selectedJobIndex_ = found >= 0 ? found : 0;
    if (save) {
        if (found >= 0)
            ShowThumbnail(proposal, false);
        else
            picBMP_->setIcon(QIcon());
    } else if (QTreeWidgetItem* item = lstFiles_->topLevelItem(selectedJobIndex_)) {
        txtFilename_->setText(item->text(0));
        ShowThumbnail(FileNameOf(item->text(0)), false);
    } else {
        txtFilename_->clear();
        picBMP_->setIcon(QIcon());
    }
    // Making a row current does not raise itemClicked, so a proposed name in save mode stays in
    // the field even when row 0 is highlighted in its place.
    SelectIndex(selectedJobIndex_);
}

// Searches the rows, not jobs_, and ignores case: "plate" finds "PLATE". Returns the first
// matching row, or -1.
int JobWindowDialog::FindJob(const std::string& name) const {
    const std::string wanted = Lower(name);
    for (int i = 0; i < lstFiles_->topLevelItemCount(); ++i)
        if (Lower(FileNameOf(lstFiles_->topLevelItem(i)->text(0))) == wanted) return i;
    return -1;
}

void JobWindowDialog::FillList() {
    const QSignalBlocker block(lstFiles_);
    // Clearing deletes the items, so item pointers taken before a refill are no longer valid;
    // ColumnClicked remembers the name instead.
    lstFiles_->clear();
    for (const JobListItem& job : jobs_.Items) lstFiles_->addTopLevelItem(NewItem(job));
}

void JobWindowDialog::SelectIndex(int index) {
    // An index outside the list yields null, which leaves the tree without a current row.
    QTreeWidgetItem* item = lstFiles_->topLevelItem(index);
    lstFiles_->setCurrentItem(item);
    if (item) lstFiles_->scrollToItem(item);
}

void JobWindowDialog::TakeSelected() {
    QTreeWidgetItem* item = lstFiles_->currentItem();
    // A row can be current without being selected. Such a row counts as no choice: the name field
    // is emptied and the index falls back to 0.
    if (item && !item->isSelected()) item = nullptr;
    selectedJobIndex_ = item ? lstFiles_->indexOfTopLevelItem(item) : 0;
    txtFilename_->setText(item ? item->text(0) : QString());
    if (item) lstFiles_->scrollToItem(item);
}

void JobWindowDialog::ItemClicked(QTreeWidgetItem* item) {
    cmdOk_->setEnabled(true);
    cmdClose_->setEnabled(true);
    // While a thumbnail is being built, the loader's host and folder are swapped, so a further
    // click must not start a second build.
    if (!item || buildingThumbnail_) return;
    txtFilename_->setText(item->text(0));
    selectedJobIndex_ = lstFiles_->indexOfTopLevelItem(item);
    ShowThumbnail(FileNameOf(item->text(0)), true);
}

// Shows the stored picture if it can be read. Only when it cannot, and build is true, is the job's
// drawing loaded to make one; a click on a row is what asks for that.
void JobWindowDialog::ShowThumbnail(const std::string& job, bool build) {
    auto show = [&] {
        QImage picture(QString::fromLocal8Bit(platform::ResolvePath(ThumbnailPath(GeometryFolder(), job))));
        picBMP_->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
        return !picture.isNull();
    };
    if (show() || !build) return;

    // No thumbnail: make it from the job's drawing, loaded behind the drawing on screen.
    buildingThumbnail_ = true;
    lstFiles_->setEnabled(false);
    picBMP_->setIcon(QIcon());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DrawingFiles& f = c_.files;
    FilesHost* host = f.Host;
    // This is a copy, not a reference, because f.GeometryFolder is overwritten below and has to be
    // put back.
    const std::string folder = f.GeometryFolder;
    ThumbnailFilesHost pictures(c_.renderer, f);
    f.Host = &pictures;
    f.GeometryFolder = GeometryFolder();
    BuildMissingThumbnail(c_.drawing, f, job);
    // The loader points at the local host object until here, so its own host must be restored
    // before this function returns.
    f.Host = host;
    f.GeometryFolder = folder;
    // Reads the picture again after the build. If there still is none, the button stays blank.
    show();
    QApplication::restoreOverrideCursor();
    lstFiles_->setEnabled(true);
    buildingThumbnail_ = false;
}

void JobWindowDialog::Ok() {
    if (!renaming_.empty()) return;
    const std::string name = FileNameOf(txtFilename_->text());
    // Only affects the spoken message: in open mode a name that is not listed is announced, unless
    // it holds a path or wildcard character. Whether the name is accepted is decided by
    // JobWindowOk below.
    const bool unlisted = mode_ == FileListOpen && FindJob(name) < 0 && name.find_first_of("\\/:*?\"<>|") == std::string::npos;
    if (unlisted && c_.drawing.VoiceOn && c_.drawing.Speech)
        c_.drawing.Speech->Speak(Msg(ToldrawText::FileBracket) + name + Msg(ToldrawText::NotFound));
    // A refusal leaves the dialog open with the name still in the field.
    if (!JobWindowOk(c_.drawing, mode_, jobs_, name)) return;
    accept();
}

void JobWindowDialog::Cancel() { reject(); }

void JobWindowDialog::StartRename() {
    QTreeWidgetItem* item = lstFiles_->currentItem();
    if (!item) return;
    // Set before the editor opens, since the key filter, OK and RenameEdited all go by it. The two
    // buttons stay disabled until the edit ends.
    renaming_ = FileNameOf(item->text(0));
    cmdOk_->setEnabled(false);
    cmdClose_->setEnabled(false);
    lstFiles_->editItem(item, 0);
}

void JobWindowDialog::RenameEdited(QTreeWidgetItem* item) {
    if (renaming_.empty() || !item) return;
    const std::string oldName = renaming_, newName = FileNameOf(item->text(0));
    // The old name is copied first, then the mark is cleared, so that later item changes are not
    // taken for another rename.
    renaming_.clear();
    cmdOk_->setEnabled(true);
    cmdClose_->setEnabled(true);
    if (newName == oldName) return;
    if (!RenameJob(c_.drawing, Folders(), oldName, newName)) {
        // The row goes back to its old label because the rename was refused; blocking the signals
        // keeps this correction from raising itemChanged.
        const QSignalBlocker block(lstFiles_);
        item->setText(0, ShownName(oldName));
        return;
    }
    // The job list gets the new name too, otherwise the next sort would refill the rows with the
    // old one. The row keeps its place until then.
    for (JobListItem& job : jobs_.Items)
        if (job.Name == oldName) job.Name = newName;
    txtFilename_->setText(ShownName(newName));
}

void JobWindowDialog::Delete() {
    QTreeWidgetItem* item = lstFiles_->currentItem();
    if (!item) return;
    const int index = lstFiles_->indexOfTopLevelItem(item);
    if (!DeleteJob(c_.drawing, Folders(), jobs_, FileNameOf(item->text(0)))) return;
    {
        const QSignalBlocker block(lstFiles_);
        // takeTopLevelItem hands the item over to the caller, so it must be deleted here.
        delete lstFiles_->takeTopLevelItem(index);
        lstFiles_->clearSelection();
        // The tree may pick a new current row by itself when one is removed, so that choice is
        // cleared before the row above is selected. Deleting row 3 selects row 2; deleting row 0
        // leaves nothing selected, and TakeSelected then empties the name field.
        lstFiles_->setCurrentItem(nullptr);
        if (index > 0) lstFiles_->setCurrentItem(lstFiles_->topLevelItem(index - 1));
    }
    // The item that moved into the deleted one's place comes into view.
    if (QTreeWidgetItem* moved = lstFiles_->topLevelItem(index)) lstFiles_->scrollToItem(moved);
    TakeSelected();
    if (QTreeWidgetItem* selected = lstFiles_->currentItem(); selected && selected->isSelected())
        ShowThumbnail(FileNameOf(selected->text(0)), false);
    else
        picBMP_->setIcon(QIcon());
}

void JobWindowDialog::ColumnClicked(int column) {
    // The selection is kept by name, since sorting moves the row and FillList destroys its item.
    const std::string selected = lstFiles_->currentItem() ? FileNameOf(lstFiles_->currentItem()->text(0)) : std::string();
    SortJobs(jobs_, sort_, column);
    FillList();
    lstFiles_->header()->setSortIndicatorShown(true);
    // Set after SortJobs, so the arrow shows the direction held in sort_ for the order just
    // listed.
    lstFiles_->header()->setSortIndicator(column, sort_.Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    const int at = FindJob(selected);
    if (at >= 0) SelectIndex(at);
    TakeSelected();
}

void JobWindowDialog::ChangeFolder() {
    const bool save = mode_ == FileListSave;
    // A reference into the shared state: assigning to it below changes the toolpath folder in save
    // mode and the geometry folder in open mode.
    std::string& folder = save ? c_.state.ToolpathFolder : c_.state.GeometryFolder;
    if (!c_.drawing.Ui) return;
    const std::optional<std::string> chosen = c_.drawing.Ui->ChooseFolder("Current Directory", folder);
    // A cancelled or empty choice leaves folders, settings and list as they are.
    if (!chosen || chosen->empty()) return;
    std::string picked = *chosen;
    while (picked.size() > 1 && (picked.back() == '/' || picked.back() == '\\')) picked.pop_back();
    folder = picked;
    const std::string section = "ToolPathBurn" + c_.state.UserName;
    // Both folders are written whichever one changed, but the second only if the first write
    // passed its check.
    if (suite::CheckIniWrite(c_.state.Ini.WriteIni(section, "GeometryDirectory", c_.state.GeometryFolder), c_.state.Ini, c_.drawing.Ui))
        suite::CheckIniWrite(c_.state.Ini.WriteIni(section, "ToolPathDirectory", c_.state.ToolpathFolder), c_.state.Ini, c_.drawing.Ui);
    // The loader holds its own copy of the drawing folder, which would otherwise still name the
    // old one.
    if (!save) c_.files.GeometryFolder = c_.state.GeometryFolder;
    ReloadJobs();
    Activate();
}

void JobWindowDialog::SavePosition() {
    // Pixels are stored as twips: y = 200 at 96 dpi is saved as 3000, and at 144 dpi it is read
    // back as 300.
    const int twips = Twips(this);
    c_.store.Write(StoreSection, "Top", std::to_string(y() * twips));
    c_.store.Write(StoreSection, "Left", std::to_string(x() * twips));
}

void JobWindowDialog::RestorePosition() {
    const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const std::string top = c_.store.Read(StoreSection, "Top"), left = c_.store.Read(StoreSection, "Left");
    // With neither value stored the window is centred. If just one is stored, the missing one
    // counts as 0.
    if (top.empty() && left.empty()) {
        move(area.center() - QPoint(width() / 2, height() / 2));
        return;
    }
    const int twips = Twips(this);
    // Limits the position so that the whole window fits: on a screen 1080 pixels high, a window
    // 357 high gets at most 723. The inner max keeps the limit at 0 when the window is taller than
    // the screen.
    const int y = std::min(StoredTwips(top) / twips, std::max(0, area.height() - height()));
    const int x = std::min(StoredTwips(left) / twips, std::max(0, area.width() - width()));
    move(x, y);
}

}  // namespace draw
