/*
 * Lets the user reorder, delete and edit the operations of one toolpath in a modal dialog. Choose
 * gives a name to list_, whose outcome leads to new thumbnails or to an outside editor; ShowList
 * then builds the rows from the list's panels. Moves, deletions and box edits go into list_ first,
 * and the widgets are filled from it again. Thumbnails must be made before ShowList, because the
 * rows look their pictures up in thumbnails_. An accepted OK and a Cancel both hide the dialog,
 * which ends the modal loop in Run.
 */
#include "draw/window/ui/scroll_window.h"

#include "draw/geometry/canvas/named_colours.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/backplot/operation_thumbnail.h"
// After the thumbnail's header: the renderer's canvas number ThumbnailCanvas hides the
// thumbnail's canvas class of that name from the declarations that follow it.
#include "draw/geometry/canvas/renderer.h"
#include "draw/paths/machining.h"
#include "draw/window/companions.h"
#include "draw/window/ui/layer_windows.h"
#include "draw/window/ui/twips.h"
#include "platform/file_lookup.h"
#include "platform/text8.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace draw {

using platform::FromWindows1252;

namespace {

QString Caption(ToldrawText message) { return FromWindows1252(Msg(message)); }
std::string Bytes(const QString& s) { return platform::ToWindows1252(s); }
QString Indexed(const char* name, int i) { return QString("%1_%2").arg(name).arg(i); }

QColor ColourOf(Rgb c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// The thumbnail's painter: world coordinates through the shared fit of all operations.
class PixmapThumbnail : public ThumbnailCanvas {
public:
    PixmapThumbnail(QPainter& p, const ThumbnailView& v) : p_(p), v_(v) {}
    void Line(double x1, double y1, double x2, double y2, int colour, bool dotted) override {
        p_.setPen(QPen(ColourOf(PaletteColour(colour)), 1, dotted ? Qt::DotLine : Qt::SolidLine));
        p_.drawLine(Pixel(x1, y1), Pixel(x2, y2));
    }
    void Arc(double cx, double cy, double radius, double startDeg, double endDeg, int colour) override {
        p_.setPen(QPen(ColourOf(PaletteColour(colour)), 1));
        // The loop brings the sweep above zero: 350 to 10 degrees gives -340 and then 20, while
        // equal angles give 360, a full circle.
        double sweep = endDeg - startDeg;
        while (sweep <= 0) sweep += 360;
        const double r = radius * v_.Scale;
        const QPointF c = Pixel(cx, cy);
        // QPainter counts arc angles in sixteenths of a degree, so a sweep of 90 becomes 1440.
        p_.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), static_cast<int>(startDeg * 16),
                   static_cast<int>(sweep * 16));
    }

private:
    // World y grows upwards and pixel y downwards, hence the minus. The 2 is the margin that
    // MakeThumbnails leaves by fitting to a size 4 pixels smaller.
    QPointF Pixel(double x, double y) const { return {x * v_.Scale + v_.OffsetX + 2, v_.OffsetY - y * v_.Scale + 2}; }
    QPainter& p_;
    // Held by reference like the painter, so both must outlive this object.
    const ThumbnailView& v_;
};

QPushButton* Button(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// Sets both colours for either state, so a label can be switched back. The background only shows
// because auto fill is turned on; a label does not paint its Window colour by itself.
void Highlight(QLabel* l, bool on) {
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QApplication::palette().color(on ? QPalette::Highlight : QPalette::Button));
    p.setColor(QPalette::WindowText,
               QApplication::palette().color(on ? QPalette::HighlightedText : QPalette::ButtonText));
    l->setPalette(p);
    l->setAutoFillBackground(true);
}

}  // namespace

// The list is built from in_, not from the parameter, which has been moved from by then. This
// needs in_ to stay declared before list_ in the class.
ScrollWindow::ScrollWindow(ScrollInputs in, ArrangerState& a)
    : QDialog(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      in_(std::move(in)),
      list_(a, in_.machining.State, in_.machining.Settings, in_.ui) {
    setObjectName("frmScroll");
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(Caption(ToldrawText::ModifyArrangeToolpath));
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox(Caption(ToldrawText::Filename), this);
    frame->setObjectName("SSFrame1");
    outer->addWidget(frame);
    auto* grid = new QGridLayout(frame);

    cboFiles_ = new QComboBox(frame);
    cboFiles_->setObjectName("cboFiles");
    cboFiles_->setEditable(true);
    cboFiles_->setInsertPolicy(QComboBox::NoInsert);
    QFont bold = cboFiles_->font();
    bold.setBold(true);
    cboFiles_->setFont(bold);
    grid->addWidget(cboFiles_, 0, 0, 1, 2);

    auto* prog = new QGroupBox(Caption(ToldrawText::ProgramNo), frame);
    prog->setObjectName("fraProg");
    auto* progLayout = new QHBoxLayout(prog);
    txtProgNo_ = new QLineEdit("123", prog);
    txtProgNo_->setObjectName("txtProgNo");
    progLayout->addWidget(txtProgNo_);
    grid->addWidget(prog, 1, 1);

    progress_ = new QProgressBar(frame);
    progress_->setObjectName("ProgressBar");
    progress_->setTextVisible(false);
    grid->addWidget(progress_, 2, 0, 1, 2);

    picture1_ = new QScrollArea(frame);
    picture1_->setObjectName("Picture1");
    picture1_->setWidgetResizable(true);
    picture1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    picture1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    picture1_->verticalScrollBar()->setObjectName("VScroll1");
    picture1_->verticalScrollBar()->setSingleStep(10);
    picture1_->verticalScrollBar()->setPageStep(97);
    picture1_->setMinimumSize(TwipsToPixels(2355, this) + 20, TwipsToPixels(4545, this));
    listArea_ = new QWidget;
    listLayout_ = new QVBoxLayout(listArea_);
    listLayout_->setSpacing(10);
    // The stretch keeps the rows at the top and stays the last item of the layout; ShowList relies
    // on that when it empties and refills it.
    listLayout_->addStretch();
    // The scroll area takes ownership here, which is why listArea_ was made without a parent.
    picture1_->setWidget(listArea_);
    grid->addWidget(picture1_, 3, 0, 2, 1);

    pnlToolMod_ = new QGroupBox(frame);
    pnlToolMod_->setObjectName("pnlToolMod");
    auto* tools = new QVBoxLayout(pnlToolMod_);
    auto* moves = new QHBoxLayout;
    cmdUp_ = Button("cmdUp", QString::fromUtf8("\u25B2"), pnlToolMod_);
    cmdDown_ = Button("cmdDown", QString::fromUtf8("\u25BC"), pnlToolMod_);
    cmdTrash_ = Button("cmdTrash", QString::fromUtf8("\u2716"), pnlToolMod_);
    cmdUp_->setToolTip(Caption(ToldrawText::MoveOperationUp));
    cmdDown_->setToolTip(Caption(ToldrawText::MoveOperationDown));
    cmdTrash_->setToolTip(Caption(ToldrawText::DeleteSelectedOperation));
    for (QPushButton* b : {cmdUp_, cmdDown_, cmdTrash_}) moves->addWidget(b);
    tools->addLayout(moves);
    // The boxes in the order the window lays them out, each on its labelled panel.
    const std::pair<int, int> boxes[] = {{CommentBox, 70}, {OffsetBox, 66}, {HomeXBox, 42},
                                         {HomeYBox, 43},   {RegisterBox, 72}, {FeedrateBox, 32}};
    // ShowTools and Ok walk txtTool_ from 0 to 5, so the box constants in this table must cover
    // each of those indexes once.
    for (const auto& [box, message] : boxes) {
        auto* label = new QLabel(Caption(ToldrawText{message}), pnlToolMod_);
        label->setObjectName(Indexed("pnlTool", box));
        txtTool_[box] = new QLineEdit(pnlToolMod_);
        txtTool_[box]->setObjectName(Indexed("txtTool", box));
        tools->addWidget(label);
        tools->addWidget(txtTool_[box]);
        // A plain copy for the lambda: before C++20 a structured binding cannot be captured.
        const int b = box;
        connect(txtTool_[box], &QLineEdit::editingFinished, this, [this, b] { StoreBox(b); });
        // Enter stores the box and stays in it, rather than pressing the default button.
        txtTool_[box]->setProperty("toolBox", box);
        txtTool_[box]->installEventFilter(this);
    }
    chkCool_ = new QCheckBox(Caption(ToldrawText::Electrolyte), pnlToolMod_);
    chkCool_->setObjectName("chkCool");
    tools->addWidget(chkCool_);
    tools->addStretch();
    grid->addWidget(pnlToolMod_, 3, 1);

    auto* buttons = new QHBoxLayout;
    cmdOk_ = Button("cmdOk", Caption(ToldrawText::Ok), frame);
    cmdOk_->setToolTip(Caption(ToldrawText::Ok));
    cmdOk_->setDefault(true);
    cmdClose_ = Button("cmdClose", Caption(ToldrawText::Cancel), frame);
    cmdClose_->setToolTip(Caption(ToldrawText::Cancel));
    buttons->addWidget(cmdOk_);
    buttons->addWidget(cmdClose_);
    grid->addLayout(buttons, 4, 1);

    // The activated signal comes from the user's pick only, so the text and item changes made by
    // FillNames and Choose do not start another choice.
    connect(cboFiles_, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { Choose(cboFiles_->itemText(i)); });
    connect(cmdUp_, &QPushButton::clicked, this, [this] {
        list_.MoveUp();
        ShowList();
    });
    connect(cmdDown_, &QPushButton::clicked, this, [this] {
        list_.MoveDown();
        ShowList();
    });
    connect(cmdTrash_, &QPushButton::clicked, this, [this] {
        list_.Delete();
        ShowList();
    });
    // Uses clicked and not toggled: setChecked in ShowTools does not raise clicked, so a refresh
    // is not written back to the list.
    connect(chkCool_, &QCheckBox::clicked, this, [this](bool on) { list_.StoreCoolant(on); });
    connect(cmdOk_, &QPushButton::clicked, this, &ScrollWindow::Ok);
    connect(cmdClose_, &QPushButton::clicked, this, &ScrollWindow::Close);
    ShowTools();
    // There is nothing to accept yet; Choose sets the button again from what the list reports.
    cmdOk_->setEnabled(false);
}

void ScrollWindow::FillNames() {
    QStringList names;
    const std::string folder = in_.machining.Settings.ToolpathFolder;
    // The pattern ends in ".pst", so cutting four characters leaves the bare name: "plate.pst" is
    // listed as "plate".
    for (const std::string& file : platform::ListFiles(folder, "*.pst"))
        names << platform::FromLocalPath(file.substr(0, file.size() - 4));
    names.sort(Qt::CaseInsensitive);
    // Clearing the box empties its edit field, and filling an empty box selects the first item, so
    // the typed text is kept here and put back at the end.
    const QString typed = cboFiles_->currentText();
    cboFiles_->clear();
    cboFiles_->addItems(names);
    cboFiles_->setEditText(typed);
}

int ScrollWindow::Run() {
    FillNames();
    RestoreDialogPlace(*this, in_.store);
    // The current job is listed at once.
    const std::string job = in_.machining.State.JobName;
    if (!job.empty()) {
        // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole
        // string is taken.
        std::string name = job.substr(job.find_last_of("/\\") + 1);
        // Only an extension of three characters is cut: "plate.geo" becomes "plate", while
        // "plate.nc" stays as it is. A name that is nothing but such an extension ends up empty
        // and is not chosen.
        if (name.size() >= 4 && name[name.size() - 4] == '.') name.resize(name.size() - 4);
        if (!name.empty()) {
            cboFiles_->setEditText(platform::FromLocalPath(name));
            QApplication::processEvents();
            Choose(platform::FromLocalPath(name));
        }
    }
    // With an editor path set the modal loop is skipped, since exec would show the dialog that
    // Choose has just hidden.
    if (!list_.EditorPath().empty()) return static_cast<int>(list_.State().CurrentToolNumber);
    // Returns once the dialog is hidden. Its result code is not used; the answer is read from the
    // arranger's state, after a Cancel as well.
    exec();
    return static_cast<int>(list_.State().CurrentToolNumber);
}

void ScrollWindow::Choose(const QString& name) {
    if (choosing_) return;
    // Nothing below may return before the flag is cleared at the end, or every later choice would
    // be ignored.
    choosing_ = true;
    cmdOk_->setEnabled(false);
    picture1_->verticalScrollBar()->setValue(0);
    cboFiles_->setEditText(name);
    const ChoiceOutcome outcome = list_.Choose(platform::ToLocalPath(name));
    // The old pictures go whatever the outcome, since the panels' indexes would otherwise find
    // pictures of the toolpath chosen before.
    thumbnails_.clear();
    if (outcome == ChoiceOutcome::Missing) cboFiles_->setEditText("");
    if (outcome == ChoiceOutcome::HandedToEditor) {
        // Too long for the list: the outside editor takes the toolpath, by its real path.
        CompanionContext ctx = in_.companions();
        RunCompanion(ctx, ToolpathEditorProgram,
                     {platform::ResolvePath(list_.EditorPath()), ToolpathEditorEdition}, LaunchToolpathEditor);
        hide();
    }
    if (outcome == ChoiceOutcome::Listed) {
        txtProgNo_->setText(FromWindows1252(list_.State().ProgramNumber));
        MakeThumbnails();
    }
    ShowList();
    cmdOk_->setEnabled(list_.OkEnabled());
    choosing_ = false;
}

// Goes over the operation files twice: the first pass has no canvas and only gathers the extents,
// the second draws with the scale found from them. A stop in the first pass leaves thumbnails_
// empty, and the rows then appear without pictures.
void ScrollWindow::MakeThumbnails() {
    const ArrangerState& a = list_.State();
    const std::string work = in_.machining.Settings.WorkFolder;
    const int n = a.FileCount;
    const QSize size(TwipsToPixels(1365, this), TwipsToPixels(1005, this));
    // Each pass counts for n steps: with 3 operations the first ends at 3 and the second at 6. The
    // maximum is at least 1 because a range of 0 to 0 turns a QProgressBar into a busy indicator.
    progress_->setRange(0, std::max(1, 2 * n));
    progress_->setValue(0);
    // One scale for all: the extents of every operation together.
    ThumbnailExtents all;
    const ViewState& v = in_.renderer.View;
    const ThumbnailAngles angles{v.ViewAngle1, v.ViewAngle2};
    for (int i = 1; i <= n; ++i) {
        if (ThumbnailPlot(OperationFilePath(work, i), nullptr, all, in_.ui, angles) == ThumbnailResult::Stop) {
            progress_->setValue(0);
            return;
        }
        progress_->setValue(i);
    }
    // The 4 pixels taken off each side length are the 2-pixel margins on both edges that
    // PixmapThumbnail::Pixel adds back.
    const ThumbnailView view = PlotZoom(all.MinX, all.MaxX, all.MinY, all.MaxY, size.width() - 4, size.height() - 4);
    const Rgb background = in_.renderer.Colours.Background();
    for (int i = 1; i <= n; ++i) {
        QPixmap picture(size);
        picture.fill(ColourOf(background));
        QPainter p(&picture);
        PixmapThumbnail canvas(p, view);
        // The second pass has to deliver extents too, but the view is already fixed, so they are
        // dropped.
        ThumbnailExtents ignored;
        ThumbnailPlot(OperationFilePath(work, i), &canvas, ignored, in_.ui, angles);
        // The painter must let go of the picture before it is copied into the vector. Files count
        // from 1 and the vector from 0, so operation 1 lands in thumbnails_[0].
        p.end();
        thumbnails_.push_back(picture);
        progress_->setValue(n + i);
    }
    progress_->setValue(0);
}

// Throws all rows away and builds them anew from the list, so it serves after a move, a deletion,
// a selection or a new choice alike. Pointers to row widgets do not survive a call.
void ScrollWindow::ShowList() {
    // Stops at one item, the stretch. takeAt only detaches an item, so the row widget and its
    // layout item are both deleted by hand.
    while (listLayout_->count() > 1) {
        QLayoutItem* item = listLayout_->takeAt(0);
        delete item->widget();
        delete item;
    }
    const std::vector<ArrangerPanel>& panels = list_.Panels();
    QWidget* selected = nullptr;
    for (int k = 0; k < static_cast<int>(panels.size()); ++k) {
        auto* row = new QWidget(listArea_);
        row->setObjectName(Indexed("pnlOperation", k));
        auto* g = new QGridLayout(row);
        g->setContentsMargins(0, 0, 0, 0);
        auto* comment = new QLabel(FromWindows1252(panels[static_cast<size_t>(k)].Caption), row);
        comment->setObjectName(Indexed("pnlComment", k));
        Highlight(comment, k == list_.Selected() && list_.ToolPanelEnabled());
        auto* picture = new QLabel(row);
        picture->setObjectName(Indexed("picBMP", k));
        // Picture and number follow the panel's Thumbnail, not the row: a value of 4 in row 0
        // shows the fifth picture and the number 5.
        const int t = panels[static_cast<size_t>(k)].Thumbnail;
        // The range check covers a thumbnail run that was stopped, where the vector is empty.
        if (t >= 0 && t < static_cast<int>(thumbnails_.size())) picture->setPixmap(thumbnails_[static_cast<size_t>(t)]);
        picture->setFrameShape(QFrame::Box);
        picture->setFocusPolicy(Qt::StrongFocus);
        // eventFilter reads this property to learn which row was pressed.
        picture->setProperty("operation", k);
        picture->installEventFilter(this);
        auto* tool = new QPushButton(row);
        tool->setObjectName(Indexed("imgTool", k));
        tool->setFixedSize(TwipsToPixels(615, this), TwipsToPixels(615, this));
        tool->setText(QString::number(t + 1));
        connect(tool, &QPushButton::clicked, this, [this, k] { Select(k); });
        auto* include = new QCheckBox(row);
        include->setObjectName(Indexed("chkInclude", k));
        include->setChecked(list_.Included(k));
        connect(include, &QCheckBox::clicked, this, [this, k](bool on) { list_.SetIncluded(k, on); });
        g->addWidget(comment, 0, 0, 1, 2);
        g->addWidget(picture, 1, 0, 2, 1);
        g->addWidget(tool, 1, 1);
        g->addWidget(include, 2, 1);
        // Inserting at k puts the row before the stretch and keeps the order of the panels.
        listLayout_->insertWidget(k, row);
        // A new child of a parent already on screen starts hidden, and a layout leaves hidden
        // widgets out; shown now, the row counts in adjustSize below.
        row->show();
        if (k == list_.Selected()) selected = row;
    }
    ShowTools();
    if (selected) {
        // The area must take its new height first, or the scroll would work with the size from
        // before the rebuild.
        listArea_->adjustSize();
        picture1_->ensureWidgetVisible(selected, 0, 10);
    }
}

// Fills the tool panel from the list. setText does not raise editingFinished, so nothing is stored
// back. The trash button follows its own condition, while the move buttons also need the panel
// enabled.
void ScrollWindow::ShowTools() {
    pnlToolMod_->setEnabled(list_.ToolPanelEnabled());
    cmdUp_->setEnabled(list_.ToolPanelEnabled() && list_.UpEnabled());
    cmdDown_->setEnabled(list_.ToolPanelEnabled() && list_.DownEnabled());
    cmdTrash_->setEnabled(list_.TrashEnabled());
    for (int i = 0; i < 6; ++i) txtTool_[i]->setText(FromWindows1252(list_.ToolBoxes()[static_cast<size_t>(i)]));
    chkCool_->setChecked(list_.CoolantTicked());
}

void ScrollWindow::Select(int k) {
    list_.Select(k);
    ShowList();
}

void ScrollWindow::StoreBox(int box) {
    const bool wasComment = box == CommentBox;
    // The store must stand first in the condition: with the test for the comment box in front, the
    // other boxes would never be stored. Only the comment appears in the rows, so changing that
    // one label spares a rebuild.
    if (list_.StoreBox(box, Bytes(txtTool_[box]->text())) && wasComment) {
        if (auto* l = listArea_->findChild<QLabel*>(Indexed("pnlComment", list_.Selected())))
            l->setText(FromWindows1252(list_.Panels()[static_cast<size_t>(list_.Selected())].Caption));
    }
}

void ScrollWindow::Ok() {
    // A box still being typed in counts.
    for (int i = 0; i < 6; ++i)
        if (txtTool_[i]->hasFocus()) StoreBox(i);
    // The list takes the program number from its state, so it is written there before list_.Ok
    // runs.
    list_.State().ProgramNumber = Bytes(txtProgNo_->text());
    progress_->setRange(0, std::max(1, list_.State().OperationCount));
    // When the list refuses, the dialog stays open with its contents as they are.
    if (!list_.Ok(platform::ToLocalPath(cboFiles_->currentText()))) return;
    progress_->setValue(0);
    if (list_.State().OperationCount == 0) {
        Choose("");
        cboFiles_->setEditText("");
    }
    hide();
}

void ScrollWindow::Close() {
    cboFiles_->setEditText("");
    list_.Cancel();
    thumbnails_.clear();
    ShowList();
    cmdOk_->setEnabled(false);
    hide();
}

// Does not call the base class: Close undoes the list's state through Cancel and then hides the
// dialog, which is enough to end exec.
void ScrollWindow::reject() { Close(); }

// OK and Cancel both go through hide, so storing the place here serves both.
void ScrollWindow::hideEvent(QHideEvent* e) {
    SaveDialogPlace(*this, in_.store);
    QDialog::hideEvent(e);
}

// Tells the watched widgets apart by the property set when they were made, "toolBox" on the edit
// boxes and "operation" on the pictures; a widget without it gives an invalid QVariant. Enter in a
// box is swallowed, whereas a mouse press goes on to the picture.
bool ScrollWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QVariant box = watched->property("toolBox");
        if (box.isValid() && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            StoreBox(box.toInt());
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const QVariant k = watched->property("operation");
        if (k.isValid()) {
            // The list is rebuilt once this event is done with the picture.
            const int index = k.toInt();
            QMetaObject::invokeMethod(this, [this, index] { Select(index); }, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace draw
