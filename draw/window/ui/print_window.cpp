/*
 * Takes a print from the dialog to the finished document. RunPrint lets PrintersDialog fill a
 * PrintChoice, sets the shared QPrinter to a PDF file or a system printer, asks for confirmation
 * and calls PrintToPrinter, which wraps the printer in a canvas and hands PrintDrawing a job with
 * callbacks for new pages, toolpath and progress. One QPrinter serves the prints and the page
 * setup, so what one print sets is still there at the next. Backing out of the dialog, the file
 * choice or the confirmation ends the print before a page is begun.
 */
#include "draw/window/ui/print_window.h"

#include "draw/geometry/canvas/printer_canvas.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/machining.h"
#include "draw/window/ui/duplicate_window.h"
#include "draw/window/ui/layer_windows.h"
#include "draw/window/ui/ok_cancel_row.h"
#include "draw/window/ui/print_page.h"
#include "draw/window/ui/toldraw_window.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "platform/ui/window_title.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace draw {

using platform::FromWindows1252;

namespace {


// The printer the choices of frmPrinters and Printer Setup apply to, for the rest of the run.
QPrinter& CurrentPrinter() {
    // Built at the first call, not at program start, because a QPrinter needs the application
    // object to exist.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool IsPdf(const std::string& name) { return name == PdfPrinterName; }

}  // namespace

std::string DeviceName(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat ? std::string(PdfPrinterName)
                                                         : platform::ToWindows1252(printer.printerName());
}

PrintersDialog::PrintersDialog(platform::AppStore& store, QWidget* parent) : QDialog(parent), store_(store) {
    setObjectName("frmPrinters");
    setModal(true);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(FromWindows1252(Msg(ToldrawText::SelectPrinterAndOrientation)));
    platform::KeepTitleWhole(*this);
    auto* column = new QVBoxLayout(this);
    auto* frame = new QGroupBox(FromWindows1252(Msg(ToldrawText::Printer)), this);
    frame->setObjectName("Frame1");
    auto* frameColumn = new QVBoxLayout(frame);
    lstPrinters_ = new QComboBox(frame);
    lstPrinters_->setObjectName("lstPrinters");
    // Run relies on this order: index 0 is the PDF entry and index 1, if present, the first system
    // printer.
    lstPrinters_->addItem(QString::fromLatin1(PdfPrinterName));
    lstPrinters_->addItems(QPrinterInfo::availablePrinterNames());
    frameColumn->addWidget(lstPrinters_);
    auto* orientation = new QHBoxLayout;
    portrait_ = new QRadioButton(FromWindows1252(Msg(ToldrawText::Portrait)), frame);
    portrait_->setObjectName("optOrientation0");
    landscape_ = new QRadioButton(FromWindows1252(Msg(ToldrawText::Landscape)), frame);
    landscape_->setObjectName("optOrientation1");
    landscape_->setChecked(true);
    orientation->addWidget(portrait_);
    orientation->addWidget(landscape_);
    frameColumn->addLayout(orientation);
    auto* copies = new QHBoxLayout;
    txtCopies_ = new QLineEdit("1", frame);
    txtCopies_->setObjectName("txtCopies");
    txtCopies_->setAlignment(Qt::AlignCenter);
    auto* up = new QToolButton(frame);
    up->setObjectName("SpinCopiesUp");
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(frame);
    down->setObjectName("SpinCopiesDown");
    down->setArrowType(Qt::DownArrow);
    copies->addWidget(txtCopies_);
    copies->addWidget(up);
    copies->addWidget(down);
    frameColumn->addLayout(copies);
    column->addWidget(frame);
    chkPrintHeader_ =
        new QCheckBox(FromWindows1252(Msg(ToldrawText::PrintGeometry) + " " + Msg(ToldrawText::Filename)), this);
    chkPrintHeader_->setObjectName("chkPrintHeader");
    chkPrintHeader_->setChecked(true);
    column->addWidget(chkPrintHeader_);
    column->addLayout(OkCancelRow(*this));

    connect(txtCopies_, &QLineEdit::editingFinished, this, &PrintersDialog::LeaveCopies);
    connect(up, &QToolButton::clicked, this, [this] { Spin(true); });
    connect(down, &QToolButton::clicked, this, [this] { Spin(false); });
}

// Text whose value lies in range stays as typed, so evaluateCopies later gets the user's own
// entry. Out of range, only 0 or 100 is passed on, giving 1 or 99, so a huge number is not
// converted to int here.
void PrintersDialog::LeaveCopies() {
    const double v = platform::Val(platform::ToWindows1252(txtCopies_->text()));
    if (v < 1 || v > MaximumCopies) txtCopies_->setText(QString::number(CopiesOnLeave(v < 1 ? 0 : MaximumCopies + 1)));
}

void PrintersDialog::Spin(bool up) {
    const int v = static_cast<int>(platform::Val(platform::ToWindows1252(txtCopies_->text())));
    txtCopies_->setText(QString::number(SpinCopies(v, up)));
}

// Fills choice only after OK. On Cancel it stays as the caller passed it, and just the dialog's
// place is saved.
bool PrintersDialog::Run(PrintChoice& choice, const std::function<int(const std::string&)>& evaluateCopies) {
    RestoreDialogPlace(*this, store_);
    const std::string inUse = store_.Read("Printers", "PrinterInUse");
    if (!inUse.empty()) {
        const int at = lstPrinters_->findText(FromWindows1252(inUse));
        // A stored printer that is no longer listed falls back to the last entry, which is the PDF
        // entry when no system printer is installed.
        lstPrinters_->setCurrentIndex(at >= 0 ? at : lstPrinters_->count() - 1);
        if (at >= 0 && !IsPdf(inUse)) txtCopies_->setText(QString::number(CurrentPrinter().copyCount()));
    } else if (lstPrinters_->count() > 1) {
        lstPrinters_->setCurrentIndex(1);
    }
    const std::string orientation = store_.Read("Printers", "PrinterOrinetation");
    // Non-zero means portrait; -1 and 0 are the values written below. Reading and writing must use
    // the same key spelling, or the stored orientation is not found again.
    if (!orientation.empty()) (platform::Val(orientation) != 0 ? portrait_ : landscape_)->setChecked(true);

    const bool ok = exec() == QDialog::Accepted;
    SaveDialogPlace(*this, store_);
    if (!ok) return false;
    choice.Printer = platform::ToWindows1252(lstPrinters_->currentText());
    choice.Portrait = portrait_->isChecked();
    // An entry that evaluates to 0 or less still gives one copy.
    choice.Copies = std::max(1, evaluateCopies(platform::ToWindows1252(txtCopies_->text())));
    choice.Heading = chkPrintHeader_->isChecked();
    store_.Write("Printers", "PrinterInUse", platform::Trim(choice.Printer));
    store_.Write("Printers", "PrinterOrinetation", choice.Portrait ? "-1" : "0");
    QApplication::processEvents();
    return true;
}

bool PrintToPrinter(ToldrawWindow& window, QPrinter& printer, const PrintChoice& choice) {
    const std::string device = DeviceName(printer);
    window.SetPrompt(Msg(ToldrawText::PrintGeometry) + " " + Msg(ToldrawText::ToThe) + device);
    Renderer& r = window.TheRenderer();
    // A device that cannot make copies (a PDF file) gets one page per copy.
    const bool ownCopies = !printer.supportsMultipleCopies();
    // Device copies and drawn copies multiply, so one of them stays 1: three copies to a PDF give
    // a copy count of 1 and job.Copies 3, while a printer that repeats pages itself gets 3 and 1.
    // Copies and orientation are set before the canvas is opened on the printer.
    printer.setCopyCount(ownCopies ? 1 : choice.Copies);
    printer.setPageOrientation(choice.Portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    PrinterCanvas page(printer);
    if (!page.Active()) {
        const std::string title = Msg(ToldrawText::Error437) + " - " + device;
        // Every PDF has the same device name here, so the box shows the file's path instead.
        const std::string reason = printer.outputFormat() == QPrinter::PdfFormat
                                       ? platform::ToWindows1252(printer.outputFileName())
                                       : device;
        window.Ui().MessageBox(reason, title, platform::MsgButtons::Ok, platform::MsgIcon::Critical);
        window.SetPrompt(title);
        window.View().ZoomFit();
        window.DrawWindow()->update();
        return false;
    }
    PrintJob job;
    job.Heading = choice.Heading;
    job.FileName = window.FileState().CurrentFileName;
    job.Copies = ownCopies ? choice.Copies : 1;
    // The callbacks may hold printer and window by reference, because job lives no longer than
    // this call.
    job.NewPage = [&printer] { printer.newPage(); };
    if (window.TheMachining().State.ToolpathShown) job.Backplot = [&window] { window.ReplayShownToolpath(); };
    QProgressBar* bar = MainProgressBar(window);
    job.Progress = [bar](int value, int maximum) {
        if (!bar) return;
        // The maximum goes first, as QProgressBar ignores a value outside its current range.
        bar->setMaximum(maximum);
        bar->setValue(value);
        bar->setVisible(true);
    };
    // The result is not used: after Esc the part already drawn is still ended as a document, and
    // this function returns true.
    PrintDrawing(r, page, job, ReadPrinterPenWidth(window.State().Ini));
    page.End();
    RefreshView(r);
    window.ReplayShownToolpath();
    window.DrawWindow()->update();
    if (bar) bar->setVisible(false);
    window.SetPrompt("");
    return true;
}

void RunPrint(ToldrawWindow& window, platform::AppStore& store) {
    PrintersDialog dialog(store, &window);
    PrintChoice choice;
    Drawing& d = window.TheDrawing();
    // Fractions are cut off, not rounded: an entry worth 2.9 gives 2 copies.
    auto copies = [&d](const std::string& text) { return static_cast<int>(std::trunc(EvaluateEntry(d, text, false))); };
    if (!dialog.Run(choice, copies)) return;

    QPrinter& printer = CurrentPrinter();
    if (IsPdf(choice.Printer)) {
        platform::FileChoice file;
        file.title = Msg(ToldrawText::PrintGeometry);
        file.folder = window.State().GeometryFolder;
        const QFileInfo drawing(platform::FromLocalPath(window.FileState().CurrentFileName));
        // Only the last suffix is dropped, so a drawing named part.v2.xyz suggests part.v2.pdf.
        file.defaultName = platform::ToLocalPath(drawing.completeBaseName()) + ".pdf";
        file.filter = "PDF *.pdf|*.pdf";
        const auto path = window.Ui().ChooseSaveFile(file);
        if (!path) return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(platform::FromLocalPath(*path));
    } else {
        // The format is set in both branches because the printer object outlives this print, and a
        // PDF choice must not carry over to a system printer.
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(FromWindows1252(choice.Printer));
    }
    const std::string orientation = Msg(choice.Portrait ? ToldrawText::Portrait : ToldrawText::Landscape);
    // Asked only after the printer is set up, because DeviceName reads the name from the printer
    // itself. A refusal leaves the printer and the stored choice as just set.
    if (window.Ui().MessageBox(Msg(ToldrawText::ToThe) + DeviceName(printer) + " (" + orientation + ")",
                               Msg(ToldrawText::PrintGeometry) + " - " + Msg(ToldrawText::Confirm),
                               platform::MsgButtons::OkCancel, platform::MsgIcon::Question) != platform::MsgAnswer::Ok)
        return;
    PrintToPrinter(window, printer, choice);
}

// Changes land on the shared printer and so count for later prints, except for what RunPrint and
// PrintToPrinter set themselves, such as the orientation.
void RunPrinterSetup(QWidget& parent) {
    QPageSetupDialog setup(&CurrentPrinter(), &parent);
    setup.exec();
}

}  // namespace draw
