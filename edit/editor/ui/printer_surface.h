#pragma once
// The print surface on a QPrinter (a real printer, or a PDF file).
#include "edit/editor/print_document.h"

#include <QFont>
#include <QPainter>

class QPrinter;

namespace toledit {

// A PDF file has no dots of its own: it is laid out at a laser printer's 600 per inch, so
// that the margins of 220 dots are the third of an inch they are on paper. A printer keeps
// its own resolution.
void UsePdfResolution(QPrinter& printer);

class PrinterSurface : public PrintSurface {
public:
    PrinterSurface(QPrinter& printer, const QFont& font);
    bool Begun() const { return painter_.isActive(); }
    // Sends the job to the printer.
    bool End();

    double Width() const override;
    double Height() const override;
    double TwipsPerDotX() const override;
    double TwipsPerDotY() const override;
    double TextWidth(const std::string& text) const override;
    double TextHeight(const std::string& text) const override;
    void SetUnderline(bool on) override;
    void PrintText(double x, double y, const std::string& text) override;
    bool NewPage() override;

private:
    double ToDevice(double twips, bool across) const;
    QPrinter& printer_;
    QFont font_;
    QPainter painter_;
};

}  // namespace toledit
