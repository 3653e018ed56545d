/*
 * Measures and prints text in twips, 1440 to the inch, and turns them into the printer's dots at
 * the last moment. The constructor starts the painter, so UsePdfResolution has to come before it,
 * and End closes the job.
 */
#include "edit/editor/ui/printer_surface.h"

#include "platform/text8.h"

#include <QFontMetricsF>
#include <QPrinter>

namespace toledit {

void UsePdfResolution(QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) printer.setResolution(600);
}

PrinterSurface::PrinterSurface(QPrinter& printer, const QFont& font) : printer_(printer), font_(font) {
    if (painter_.begin(&printer_)) painter_.setFont(font_);
}

bool PrinterSurface::End() { return painter_.end(); }

// At 600 dots per inch, 720 twips become 300 dots. The axes are converted apart because a
// printer's two resolutions can differ.
double PrinterSurface::ToDevice(double twips, bool across) const {
    return twips * (across ? printer_.logicalDpiX() : printer_.logicalDpiY()) / 1440.0;
}

double PrinterSurface::Width() const { return printer_.width() * TwipsPerDotX(); }
double PrinterSurface::Height() const { return printer_.height() * TwipsPerDotY(); }
double PrinterSurface::TwipsPerDotX() const { return 1440.0 / printer_.logicalDpiX(); }
double PrinterSurface::TwipsPerDotY() const { return 1440.0 / printer_.logicalDpiY(); }

double PrinterSurface::TextWidth(const std::string& text) const {
    return QFontMetricsF(painter_.font(), &printer_).horizontalAdvance(platform::FromWindows1252(text)) *
           TwipsPerDotX();
}

double PrinterSurface::TextHeight(const std::string&) const {
    return QFontMetricsF(painter_.font(), &printer_).height() * TwipsPerDotY();
}

// The painter's font is changed through a copy; font_ keeps its first state.
void PrinterSurface::SetUnderline(bool on) {
    QFont f = painter_.font();
    f.setUnderline(on);
    painter_.setFont(f);
}

// y is the top of the line, but drawText wants the baseline, so the ascent, already in dots, is
// added after the conversion.
void PrinterSurface::PrintText(double x, double y, const std::string& text) {
    const double ascent = QFontMetricsF(painter_.font(), &printer_).ascent();
    painter_.drawText(QPointF(ToDevice(x, true), ToDevice(y, false) + ascent), platform::FromWindows1252(text));
}

bool PrinterSurface::NewPage() { return printer_.newPage(); }

}  // namespace toledit
