#pragma once
// File > Print and Printer Setup: frmPrinters chooses the printer, orientation, copies and
// heading; the page is drawn by PrintDrawing onto a QPrinter. A PDF file counts as a printer,
// so every machine can print.
#include "platform/app_store.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPrinter;
class QRadioButton;

namespace draw {

class ToldrawWindow;

// The list entry that prints to a PDF file; it comes first so that, with one real printer
// installed, the default choice (the second entry) is that printer.
inline constexpr const char* PdfPrinterName = "PDF file";

struct PrintChoice {
    std::string Printer;     // device name, or PdfPrinterName
    bool Portrait = false;
    int Copies = 1;
    bool Heading = true;
};

class PrintersDialog : public QDialog {
    Q_OBJECT
public:
    PrintersDialog(platform::AppStore& store, QWidget* parent);
    // Modal; true for OK. The choice is stored for the next print.
    bool Run(PrintChoice& choice, const std::function<int(const std::string&)>& evaluateCopies);

private:
    void LeaveCopies();
    void Spin(bool up);
    platform::AppStore& store_;
    QComboBox* lstPrinters_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    QLineEdit* txtCopies_ = nullptr;
    QCheckBox* chkPrintHeader_ = nullptr;
};

// The printer's device name as the boxes and titles show it.
std::string DeviceName(const QPrinter& printer);

// Draws the drawing onto printer and ends the document; shows the prompt while it runs and
// the error box when the page cannot be started. The window's view is as before afterwards.
bool PrintToPrinter(ToldrawWindow& window, QPrinter& printer, const PrintChoice& choice);

// File > Print: dialog, confirmation, then PrintToPrinter.
void RunPrint(ToldrawWindow& window, platform::AppStore& store);
// File > Printer Setup: the system's print setup for the default printer.
void RunPrinterSetup(QWidget& parent);

}  // namespace draw
