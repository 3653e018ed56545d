/*
 * Runs the auto layout dialog, from choosing a toolpath and plate to accepting the generated
 * layout and saving its thumbnail. Process reads the fields, prepares the layout and swaps the
 * button frame for the number frame; ConfirmNumbers generates into the preview, asks, and accepts
 * or declines; EndRun brings the buttons back. The abort flag in the drawing's command state is
 * the common stop signal: the handlers set it, KeepGoing polls it during generation and EndRun
 * clears it. The flags generating_ and committing_ decide what a click or a close may do in the
 * meantime.
 */
#include "draw/paths/ui/layout_window.h"

#include "draw/paths/layout/toolpath_preview.h"
#include "draw/paths/ui/preview_canvas.h"
#include "platform/app_store.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "platform/ui/window_title.h"

#include "draw/geometry/drawing_host.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace draw {
namespace {

struct FieldSpec {
    const char* caption;
    const char* initial;
    const char* storeKey;  // section "Plate"; none for the offsets and the program number
};
// The index is also the number in the txtTool names and the argument of FieldValue, so a new order
// here would change what Process reads. Entries 1 to 4 have a store key, and the loops that read
// and write the store keep to that range.
const FieldSpec Fields[7] = {
    {" Program Number", "", nullptr},        {" Length of Plate", "4000", "Length"},
    {" Width of Plate", "2000", "Width"},    {" X Scrap Allowance", "10", "XScrap"},
    {" Y Scrap Allowance", "10", "YScrap"},  {" X Offset", "0", nullptr},
    {" Y Offset", "0", nullptr},
};

// The thumbnail canvas of 1365 x 1005 twips, at 15 twips to the pixel.
constexpr int ThumbnailWidth = 91, ThumbnailHeight = 67;

QString Indexed(const char* name, int i) { return QString("%1_%2").arg(name).arg(i); }

QPushButton* Button(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QLabel* Panel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(90);
    return l;
}

// Drops the folder and the last suffix: "jobs/part.v2.pst" is shown as "part.v2".
std::string BaseName(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
}

}  // namespace

LayoutWindow::LayoutWindow(Machining& m, platform::AppStore* store, QWidget* parent)
    : QDialog(parent), m_(m), store_(store) {
    setObjectName("frmLayout");
    setWindowTitle("Auto Layout");
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    top->addLayout(left);

    auto* details = new QGroupBox("Transformation Details", this);
    auto* grid = new QGridLayout(details);
    for (int i = 0; i < 7; ++i) {
        // The program number, entry 0, goes to the bottom row 6, and entries 1 to 6 move up to
        // rows 0 to 5.
        const int row = i == 0 ? 6 : i - 1;
        auto* caption = new QLabel(Fields[i].caption, details);
        caption->setObjectName(Indexed("pnlTool", i));
        txtTool_[i] = new QLineEdit(Fields[i].initial, details);
        txtTool_[i]->setObjectName(Indexed("txtTool", i));
        grid->addWidget(caption, row, 0);
        grid->addWidget(txtTool_[i], row, 1);
    }
    left->addWidget(details);

    auto* names = new QGroupBox("Layout Filenames", this);
    auto* ng = new QGridLayout(names);
    pnlInFile_ = Panel("pnlInFile", names);
    pnlOutFile_ = Panel("pnlOutFile", names);
    auto* cmdIn = Button("cmdInFIle", "Change", names);
    auto* cmdOut = Button("cmdOutFile", "Change", names);
    ng->addWidget(new QLabel("File to Layout", names), 0, 0);
    ng->addWidget(pnlInFile_, 0, 1);
    ng->addWidget(cmdIn, 0, 2);
    ng->addWidget(new QLabel("Add Layout to", names), 1, 0);
    ng->addWidget(pnlOutFile_, 1, 1);
    ng->addWidget(cmdOut, 1, 2);
    left->addWidget(names);

    auto* info = new QGroupBox("Information", this);
    auto* ig = new QGridLayout(info);
    lblMaxX_ = Panel("lblMaxX", info);
    lblMaxY_ = Panel("lblMaxY", info);
    label1_ = Panel("Label1", info);
    QLabel* label2 = Panel("Label2", info);
    label1_->setText(" 0");
    label2->setText(" 0");
    ig->addWidget(new QLabel(" XL", info), 0, 0);
    ig->addWidget(lblMaxX_, 0, 1);
    ig->addWidget(new QLabel(" YL", info), 1, 0);
    ig->addWidget(lblMaxY_, 1, 1);
    ig->addWidget(new QLabel(" Input File Operations", info), 2, 0);
    ig->addWidget(label1_, 2, 1);
    ig->addWidget(new QLabel(" Output File Operations", info), 3, 0);
    ig->addWidget(label2, 3, 1);
    left->addWidget(info);

    fraButtons_ = new QGroupBox(this);
    fraButtons_->setObjectName("fraButtons");
    auto* bl = new QHBoxLayout(fraButtons_);
    cmdProcess_ = Button("cmdProcess", "Ok", fraButtons_);
    cmdProcess_->setToolTip("Ok");
    cmdProcess_->setDefault(true);
    // Stays disabled until RefreshPreview has read an input file.
    cmdProcess_->setEnabled(false);
    auto* cmdCancel = Button("cmdCancel", "Cancel", fraButtons_);
    cmdCancel->setToolTip("Cancel");
    bl->addWidget(cmdProcess_);
    bl->addWidget(cmdCancel);
    left->addWidget(fraButtons_);

    fraNumber_ = new QGroupBox("Set Number Required", this);
    fraNumber_->setObjectName("fraNumber");
    auto* nl = new QGridLayout(fraNumber_);
    txtX_ = new QLineEdit(fraNumber_);
    txtX_->setObjectName("txtX");
    txtY_ = new QLineEdit(fraNumber_);
    txtY_->setObjectName("txtY");
    auto* cmdOK = Button("cmdOK", "Ok", fraNumber_);
    cmdOK->setToolTip("Ok");
    auto* cmdOKCancel = Button("cmdOKCancel", "Cancel", fraNumber_);
    cmdOKCancel->setToolTip("Cancel");
    nl->addWidget(new QLabel(" X", fraNumber_), 0, 0);
    nl->addWidget(txtX_, 0, 1);
    nl->addWidget(new QLabel(" Y", fraNumber_), 1, 0);
    nl->addWidget(txtY_, 1, 1);
    nl->addWidget(cmdOK, 2, 0);
    nl->addWidget(cmdOKCancel, 2, 1);
    // The number frame and the button frame take turns: Process shows this one, ConfirmNumbers and
    // EndRun bring the other back.
    fraNumber_->hide();
    left->addWidget(fraNumber_);
    left->addStretch();

    auto* right = new QVBoxLayout;
    preview_ = new PreviewCanvas(this);
    preview_->setObjectName("DrawWindow_4");
    right->addWidget(preview_, 1);
    // The thumbnail canvas: 1365 x 1005 twips, white, drawn into but never shown.
    thumbnail_ = new PreviewCanvas(this);
    thumbnail_->setObjectName("DrawWindow_0");
    thumbnail_->SetPictureSize(ThumbnailWidth, ThumbnailHeight);
    thumbnail_->hide();
    prompt_ = new QLabel(this);
    prompt_->setObjectName("prompt");
    right->addWidget(prompt_);
    top->addLayout(right, 1);

    // A default output, so that a layout can be run without choosing one first.
    output_ = m_.Settings.ToolpathFolder + "/Layout.pst";
    connect(cmdIn, &QPushButton::clicked, this, &LayoutWindow::ChooseInput);
    connect(cmdOut, &QPushButton::clicked, this, &LayoutWindow::ChooseOutput);
    connect(cmdProcess_, &QPushButton::clicked, this, &LayoutWindow::Process);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // Once the layout is being accepted it can no longer be cancelled; reject and closeEvent
        // keep the same rule.
        if (committing_) return;
        m_.D.Command.AbortFlag = 1;
        hide();
    });
    connect(cmdOK, &QPushButton::clicked, this, &LayoutWindow::ConfirmNumbers);
    connect(cmdOKCancel, &QPushButton::clicked, this, &LayoutWindow::EndRun);
}

void LayoutWindow::Run(const std::string& inputPath) {
    if (store_) {
        for (int i = 1; i <= 4; ++i) {
            const std::string value = store_->Read("Plate", Fields[i].storeKey);
            // With nothing stored, length and width go back to their initial 4000 and 2000, while
            // the scrap fields keep the text they have.
            if (!value.empty() || i <= 2) txtTool_[i]->setText(QString::fromStdString(value.empty() ? Fields[i].initial : value));
        }
    }
    // When the layout continues an existing output the program number is locked, and Process then
    // passes 0 for it.
    const bool continued = m_.State.ContinueMark == 1;
    txtTool_[0]->setEnabled(!continued);
    if (!inputPath.empty()) SetInput(inputPath);
    else {
        preview_->Clear();
        // Without an input there are no extents to fit, so the axes are shown in a fixed range
        // around the origin.
        preview_->Fit(-1000, 1000, -700, 700);
        preview_->OriginAxes();
    }
    // The window draws into its own canvases; what it borrows of the drawing's view goes back
    // when it closes, and the main window draws its own view again.
    const Extents extents = m_.D.DrawingExtents;
    const double pickRadius = m_.D.PickRadius;
    const int16_t colour = m_.D.CurrentColour;
    exec();
    m_.D.DrawingExtents = extents;
    m_.D.PickRadius = pickRadius;
    m_.D.CurrentColour = colour;
    m_.D.Host->RefreshView();
}

void LayoutWindow::reject() {
    if (committing_) return;
    m_.D.Command.AbortFlag = 1;
    // During generation the abort flag has to stay set until KeepGoing has seen it. EndRun would
    // clear it, so in that case it is left to ConfirmNumbers, which calls it once Generate has
    // returned.
    if (!generating_) EndRun();
    hide();
}

void LayoutWindow::closeEvent(QCloseEvent* e) {
    // Keeps the window open until accepting and the saving of the thumbnail are done.
    if (committing_) return e->ignore();
    QDialog::closeEvent(e);
}

// Generation runs inside a click handler, so clicks and keys are not delivered unless events are
// processed here. Cancel, Esc and Ok can therefore run in the middle of Generate, and they stop it
// by setting the flag this returns on.
bool LayoutWindow::KeepGoing() {
    QCoreApplication::processEvents();
    return m_.D.Command.AbortFlag == 0;
}

void LayoutWindow::SetInput(const std::string& path) {
    input_ = path;
    pnlInFile_->setText(QString::fromStdString(BaseName(path)));
    RefreshPreview();
}

void LayoutWindow::SetOutput(const std::string& path) {
    output_ = path;
    pnlOutFile_->setText(QString::fromStdString(BaseName(path)));
}

// Reads the input twice: the first pass collects the extents and the record count, the second
// draws. The scale must be fitted before drawing, and it is not known until the whole file has
// been measured.
void LayoutWindow::RefreshPreview() {
    preview_->Clear();
    PreviewExtents extents;
    std::string error;
    const int records = PreviewToolpathFile(input_, extents, error);
    // A negative count means the file could not be read; Ok is disabled so that it cannot be
    // processed.
    if (records < 0) {
        platform::WholeTitleBox(this, QMessageBox::Critical, "System Error", platform::FromWindows1252(error));
        cmdProcess_->setEnabled(false);
        return;
    }
    // A file without any extent is fitted around the origin instead of with unset limits.
    if (extents.Empty()) extents.MinX = extents.MaxX = extents.MinY = extents.MaxY = 0;
    preview_->Fit(extents.MinX, extents.MaxX, extents.MinY, extents.MaxY);
    preview_->OriginAxes();
    PreviewToolpathFile(input_, *preview_, error);
    label1_->setText(QString::fromStdString(platform::StrNumber(records)));
    // The size is the span and not the largest coordinate: X from -50 to 150 is a length of 200.
    lblMaxX_->setText(QString::fromStdString(platform::FormatPicture("#####.0##", std::abs(extents.MaxX - extents.MinX))));
    lblMaxY_->setText(QString::fromStdString(platform::FormatPicture("#####.0##", std::abs(extents.MaxY - extents.MinY))));
    cmdProcess_->setEnabled(true);
}

void LayoutWindow::ChooseInput() {
    const QString folder = QString::fromStdString(m_.Settings.ToolpathFolder);
    const QString path = QFileDialog::getOpenFileName(this, "Toolpath to Layout", folder,
                                                      "Toolpath files (*.pst *.cnk *.lnk *.PST *.CNK *.LNK)");
    if (path.isEmpty()) return;
    SetInput(path.toStdString());
}

void LayoutWindow::ChooseOutput() {
    const QString folder = QString::fromStdString(m_.Settings.ToolpathFolder);
    QFileDialog dialog(this, "Add Layout to", folder, "Toolpath files (*.pst *.PST)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog's own overwrite question is turned off because the one below offers a third
    // choice, adding to the end of the file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix("pst");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const std::string path = dialog.selectedFiles().front().toStdString();
    m_.State.ContinueMark = 0;
    if (QFileInfo::exists(QString::fromStdString(path))) {
        const auto answer = platform::WholeTitleBox(this, QMessageBox::Question, "Auto Layout",
                                                    "Add the layout to the end of the existing file?",
                                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) return;
        // Yes means 1, add to the file; No means 0, start it anew. ConfirmNumbers passes this on
        // to Generate.
        m_.State.ContinueMark = answer == QMessageBox::Yes ? 1 : 0;
    }
    m_.State.ContinueToolpath = m_.State.ContinueMark;
    SetOutput(path);
    txtTool_[0]->setEnabled(m_.State.ContinueMark != 1);
}

double LayoutWindow::FieldValue(int i) const {
    int16_t status = 0;
    return fnlib::KFRVAL(txtTool_[i]->text().toStdString(), fnlib::ValueTable{}, status);
}

// The Ok button has two roles: it prepares a run, and while one is generating a second click asks
// it to stop. Nothing happens while accepting or while the set numbers are being asked for.
void LayoutWindow::Process() {
    if (committing_ || fraNumber_->isVisible()) return;
    if (generating_) {
        m_.D.Command.AbortFlag = 1;
        return;
    }
    // Clears a stop left from earlier, which would otherwise end the new run at its first check.
    m_.D.Command.AbortFlag = 0;
    if (input_.empty() || output_.empty()) {
        platform::WholeTitleBox(this, QMessageBox::Warning, "Operation Error", "Toolpath Files Must be selected first");
        return;
    }
    LayoutPlate plate;
    // Width, field 2, runs along X and length, field 1, along Y: the initial values give a plate
    // of X 2000 by Y 4000.
    plate.PlateX = FieldValue(2);
    plate.PlateY = FieldValue(1);
    plate.ScrapX = FieldValue(3);
    plate.ScrapY = FieldValue(4);
    plate.OffsetX = FieldValue(5);
    plate.OffsetY = FieldValue(6);
    plate.ProgramNumber = txtTool_[0]->isEnabled() ? platform::Val(txtTool_[0]->text().toStdString()) : 0;
    std::string error;
    if (!layout_.Prepare(input_, plate, error)) {
        platform::WholeTitleBox(this, QMessageBox::Critical, "NestError", platform::FromWindows1252(error));
        return;
    }
    txtX_->setText(QString::fromStdString(platform::FormatPicture("#####", layout_.ProposedX())));
    txtY_->setText(QString::fromStdString(platform::FormatPicture("#####", layout_.ProposedY())));
    // A proposal of 0 is shown as an empty field.
    if (layout_.ProposedX() == 0) txtX_->clear();
    if (layout_.ProposedY() == 0) txtY_->clear();
    // The run pauses here with the layout prepared; Ok in the number frame continues in
    // ConfirmNumbers, Cancel there goes to EndRun.
    fraButtons_->hide();
    fraNumber_->show();
    cmdProcess_->setEnabled(false);
}

void LayoutWindow::ConfirmNumbers() {
    fraNumber_->hide();
    fraButtons_->show();
    int16_t status = 0;
    // Rounds to a whole number of sets; in the default rounding mode halves go to the even
    // neighbour, so 2.5 gives 2 and 3.5 gives 4.
    const int nx = static_cast<int>(std::nearbyint(fnlib::KFRVAL(txtX_->text().toStdString(), fnlib::ValueTable{}, status)));
    const int ny = static_cast<int>(std::nearbyint(fnlib::KFRVAL(txtY_->text().toStdString(), fnlib::ValueTable{}, status)));
    preview_->Clear();
    std::string prompt, error;
    // A read-only output is offered write access before anything is made; a refusal ends the run.
    EnsureWritable(m_, output_);
    if (m_.D.Command.AbortFlag != 0) return EndRun();
    // Must be set before events are processed again, because Process and reject tell by it that a
    // click means stop.
    generating_ = true;
    // Process disabled the button; it is needed again so that Ok can stop the generation.
    cmdProcess_->setEnabled(true);
    layout_.KeepGoing = [this] { return KeepGoing(); };
    const bool generated = layout_.Generate(output_, m_.State.ContinueMark == 1, nx, ny, *preview_, 1, prompt, error);
    generating_ = false;
    // An error text means a failure that is reported; no text means the user stopped the run, and
    // the preview returns to the input file.
    if (!generated) {
        if (!error.empty())
            platform::WholeTitleBox(this, QMessageBox::Critical, "NestError", platform::FromWindows1252(error));
        else RefreshPreview();  // stopped by Esc, Cancel or Ok
        return EndRun();
    }
    prompt_->setText(QString::fromStdString(prompt));
    const QString title = m_.State.ContinueMark < 1 ? "Machining Start" : "Machining Continued";
    const auto answer = platform::WholeTitleBox(this, QMessageBox::Question, title, "Accept Toolpath",
                                                QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        layout_.Decline();
        // The preview still shows the declined layout, so the input is drawn again.
        RefreshPreview();
        EndRun();
        return;
    }
    // From here to the reset below, Cancel, Esc, closing and Ok have no effect.
    committing_ = true;
    if (!layout_.Accept(error)) {
        platform::WholeTitleBox(this, QMessageBox::Critical, "NestError", platform::FromWindows1252(error));
    } else {
        if (store_) {
            // The plate values become the stored ones only after a layout made with them has been
            // accepted.
            for (int i = 1; i <= 4; ++i) store_->Write("Plate", Fields[i].storeKey, txtTool_[i]->text().toStdString());
        }
        // The output now holds an accepted layout, so the next run adds to it, and the program
        // number is locked to match.
        m_.State.ContinueToolpath = m_.State.ContinueMark = 1;
        m_.State.JobName = output_;
        txtTool_[0]->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool saved = SaveThumbnail(error);
        // The normal cursor is back before a message box can open.
        QApplication::restoreOverrideCursor();
        // A failed thumbnail is just reported; the layout stays accepted.
        if (!saved) platform::WholeTitleBox(this, QMessageBox::Critical, "SaveBMP", platform::FromWindows1252(error));
    }
    committing_ = false;
    EndRun();
}

// Draws from the output file just accepted and not from the preview, so after a continued layout
// the picture covers all of the file. As in RefreshPreview, one pass measures and the next draws.
bool LayoutWindow::SaveThumbnail(std::string& error) {
    PreviewExtents extents;
    if (PreviewToolpathFile(output_, extents, error) < 0) return false;
    if (extents.Empty()) extents.MinX = extents.MaxX = extents.MinY = extents.MaxY = 0;
    thumbnail_->Clear();
    thumbnail_->Fit(extents.MinX, extents.MaxX, extents.MinY, extents.MaxY);
    PreviewToolpathFile(output_, *thumbnail_, error);
    const QString folder = QString::fromStdString(m_.Settings.GeometryFolder) + "/tmb";
    if (!QDir().mkpath(folder)) {
        error = "The folder " + platform::ToWindows1252(folder) + " cannot be made";
        return false;
    }
    // The picture is encoded in memory first, so a failed encoding returns before the file on disk
    // is touched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!thumbnail_->Image().save(&buffer, "BMP")) {
        error = "The picture could not be encoded";
        return false;
    }
    // The content is BMP although the suffix is .TMB; the name is derived from the output path.
    const std::string path = (folder + "/").toStdString() + LayoutThumbnailName(output_) + ".TMB";
    return platform::WriteFileAtomically(platform::ResolvePath(path), bytes.toStdString(), &error);
}

// The common end of a run, whether accepted, declined, stopped or failed. It must not be called
// while Generate is running, as clearing the flag would cancel a stop request.
void LayoutWindow::EndRun() {
    fraNumber_->hide();
    fraButtons_->show();
    cmdProcess_->setEnabled(!input_.empty());
    m_.D.Command.AbortFlag = 0;
}

}  // namespace draw
