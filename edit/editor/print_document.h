#pragma once
// Printing a document: the editor lays the text out itself, character by character, on a
// print surface: an optional underlined page header, margins of 220 printer dots, tab stops
// from the font, visible codes for control bytes, wrapping at the right margin and page
// breaks at the bottom (none on tractor-fed paper). Lengths are twips (1/1440 inch).
#include <functional>
#include <string>

namespace toledit {

class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    virtual double Width() const = 0;   // printable width W
    virtual double Height() const = 0;  // printable height H
    virtual double TwipsPerDotX() const = 0;
    virtual double TwipsPerDotY() const = 0;
    virtual double TextWidth(const std::string& text) const = 0;
    virtual double TextHeight(const std::string& text) const = 0;
    virtual void SetUnderline(bool on) = 0;
    // Prints text with its top left corner at x, y.
    virtual void PrintText(double x, double y, const std::string& text) = 0;
    // Ends the page and starts the next one; false on a printer error.
    virtual bool NewPage() = 0;
};

inline constexpr int kPaperBinTractor = 8;

struct PrintRun {
    std::string caption;  // the document window's caption, shown in the header
    std::string date;     // taken once for the run
    std::string time;
    bool suppressHeaders = false;
    bool tractorFeed = false;  // no page breaks
};

// Prints the bytes; progress gets the percentage at wrapped lines. False when the surface
// failed (the caller reports it).
bool PrintDocument(const std::string& bytes, const PrintRun& run, PrintSurface& surface,
                   const std::function<void(int percent)>& progress = {});

// The header's measure text of a page ("Page 1- [caption] - date - time").
std::string PrintHeaderMeasure(int page, const PrintRun& run);

}  // namespace toledit
