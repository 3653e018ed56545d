/*
 * Walks the bytes once and places each on the surface at a running position x, y, in twips. Two
 * flags steer the loop: pageStarted off makes the next byte set up margins and header, lineStarted
 * off makes it begin at the left margin L. After each byte the right margin and the page bottom
 * are tested, and reaching either clears the flags again. So a header is printed only when another
 * byte follows.
 */
#include "edit/editor/print_document.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace toledit {

std::string PrintHeaderMeasure(int page, const PrintRun& run) {
    return "Page " + std::to_string(page) + "- [" + run.caption + "]" + " - " + run.date + " - " + run.time;
}

bool PrintDocument(const std::string& bytes, const PrintRun& run, PrintSurface& surface,
                   const std::function<void(int)>& progress) {
    const double W = surface.Width();
    const double H = surface.Height();
    const double qWidth = std::round(surface.TextWidth("Q"));
    const double lineHeight = surface.TextHeight("Q");
    // Later steps divide by qWidth and page by lineHeight, so a surface without usable measures
    // fails before anything is printed.
    if (qWidth <= 0 || lineHeight <= 0 || W <= 0 || H <= 0) return false;
    // Tab stops every 14 units per letter that fits beyond 16; where 16 or fewer fit, eight
    // letters apart.
    int16_t tabUnit = static_cast<int16_t>(14 * (static_cast<long>(std::round(W)) / static_cast<long>(qWidth) - 16));
    // With W 9600 and qWidth 120, 80 letters fit and stops lie 14 * (80 - 16) = 896 twips apart.
    // With W 1920 only 16 fit, the unit is 0 and the distance becomes 8 * 120 = 960.
    const double tab = tabUnit > 0 ? tabUnit : 8 * qWidth;
    const double topY = surface.TwipsPerDotY() * 220;
    const double bottom = H - lineHeight;
    double L = 0, x = 0, y = 0;
    bool pageStarted = false, lineStarted = false;
    int page = 1;
    size_t printed = 0;
    auto newLine = [&] {
        x = 0;
        y += lineHeight;
    };
    auto print = [&](const std::string& text) {
        surface.PrintText(x, y, text);
        x += surface.TextWidth(text);
    };
    for (size_t k = 0; k < bytes.size(); ++k) {
        if (!pageStarted) {
            const std::string measure = PrintHeaderMeasure(page, run);
            x = std::max(1056.0, std::round((W - surface.TextWidth(measure)) / 2));
            y = topY;
            if (!run.suppressHeaders) {
                surface.SetUnderline(true);
                print("Page " + std::to_string(page) + " - [" + run.caption + "]" + " - " + run.date + " - " + run.time);
                newLine();
                surface.SetUnderline(false);
            }
            L = std::round(surface.TwipsPerDotX() * 220);
            for (int n = 0; n < 3; ++n) newLine();
            pageStarted = true;
        }
        if (!lineStarted) {
            lineStarted = true;
            x = L;
        }
        unsigned char c = static_cast<unsigned char>(bytes[k]);
        if (c == 255) c = ' ';
        if (c == '\n') {
            lineStarted = false;
            // A line feed without its carriage return still ends the printed line.
            if (k == 0 || bytes[k - 1] != '\r') newLine();
        } else if ((c < 32 || c > 127) && c != '\r' && c != '\t') {
            const std::string code = "<" + std::to_string(c) + ">";
            print(code);
            printed += code.size();
        } else {
            // The division drops the fraction, so a tab moves on even from a stop: with tab 896, x
            // 1000 and x 896 both go to 1792.
            if (c == '\t') x = (static_cast<long>(std::round(x)) / static_cast<long>(tab) + 1) * tab;
            else if (c == '\r') newLine();
            else print(std::string(1, static_cast<char>(c)));
            ++printed;
        }
        if (x >= W - L) {
            newLine();
            lineStarted = false;
            if (progress) progress(static_cast<int>(printed * 100.0 / bytes.size()));
        }
        // Since bottom is one line above H, a line begun before it fits whole.
        if (!run.tractorFeed && y >= bottom) {
            if (!surface.NewPage()) return false;
            ++page;
            pageStarted = false;
            lineStarted = false;
        }
    }
    return true;
}

}  // namespace toledit
