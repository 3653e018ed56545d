#pragma once
// File > Print: the drawing as the drawing window shows it, scaled to the width of the page
// and drawn through the same element renderer onto the printer's canvas. Headless: the
// window chooses the printer and hands over its page; any paint device will do.
#include "draw/geometry/canvas/renderer.h"
#include "suite/suite_settings.h"

#include <functional>
#include <string>

namespace draw {

// The pen width on paper unless the settings file names one.
inline constexpr int DefaultPrinterPenWidth = 3;
// The heading never starts nearer the left edge than this many twips, even when the name is
// wider than the page.
inline constexpr double HeadingMinimumTwips = 1056;
// The heading's line moves the drawing right and down by these canvas pixels and shrinks it
// by 3 %, so that it does not overlap the drawing.
inline constexpr double HeadingShiftX = 18, HeadingShiftY = 9;
inline constexpr double HeadingShrink = 0.97;

struct PrintJob {
    bool Heading = true;        // the drawing's file name, centred and underlined
    std::string FileName;       // CurrentFileName: a path, in the file system's letters
    int Copies = 1;             // pages to draw when the device cannot make copies itself
    std::function<void()> NewPage;    // between copies
    // The toolpath shown over the drawing, replayed onto the page after the elements; left
    // empty when none is shown.
    std::function<void()> Backplot;
    // The prompt panel's progress bar: value and maximum, from the start of each page.
    std::function<void(int value, int maximum)> Progress;
};

// PrinterPenWidth of section Options as a whole number; 3 when it holds nothing.
int ReadPrinterPenWidth(const suite::SuiteIni& ini);

// Draws the drawing on page with canvas 0's view; afterwards the view and the canvas size
// are exactly as before. False when Esc stopped the element loop (the page is still drawn
// as far as it went). The caller ends the document.
bool PrintDrawing(Renderer& r, Canvas& page, const PrintJob& job, int penWidth);

// The copy count of frmPrinters: 1 to 99; leaving the field pulls a value back into range,
// the spin button wraps round.
inline constexpr int MaximumCopies = 99;
int CopiesOnLeave(int copies);
int SpinCopies(int copies, bool up);

// The print's scale: page width over the window's width, 1 when the window has none.
double PrintFactorFor(int pageWidth, int canvasWidth);

}  // namespace draw
