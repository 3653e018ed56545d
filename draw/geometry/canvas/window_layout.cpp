/*
 * Works out the main window's layout in twips from measured sizes alone, without touching a
 * window. The size is first raised to the minimum, and everything after is derived from that, with
 * the button bar on the left or the right.
 */
#include "draw/geometry/canvas/window_layout.h"

#include <algorithm>
#include <cmath>

namespace draw {

// 96 dpi gives 15 twips to a pixel, which is also the fallback for a dpi of 0 or less.
double TwipsPerPixel(double logicalDpi) { return logicalDpi > 0 ? 1440.0 / logicalDpi : 15.0; }
int TwipsToPixels(double twips, double logicalDpi) {
    return static_cast<int>(std::lround(twips / TwipsPerPixel(logicalDpi)));
}
int PixelsToTwips(double pixels, double logicalDpi) {
    return static_cast<int>(std::lround(pixels * TwipsPerPixel(logicalDpi)));
}

MainWindowLayout ArrangeMainWindow(const MainWindowSizes& s) {
    MainWindowLayout out;
    out.WindowWidth = std::max(s.WindowWidth, MinimumWindowWidth);
    out.WindowHeight = std::max(s.WindowHeight, MinimumWindowHeight);
    const int innerWidth = out.WindowWidth - s.FrameWidth, innerHeight = out.WindowHeight - s.FrameHeight;
    out.BarAtLeftEdge = s.BarLeft;
    if (s.BarLeft) {
        // The canvas reaches 30 twips under the bar; the width grows by the same 30, so its right
        // edge stays at the inner edge.
        out.DrawWindow = {s.BarWidth - 30, 0, innerWidth - s.BarWidth + 30, innerHeight - s.MessageBoxHeight};
        out.BarLeft = 0;
        out.Button0Left = 0;
        out.Button10Left = out.Button0Left + s.Button0Width;
        out.ShowBarLeft = out.FunctionBarLeft = s.BarWidth - 15;
        // With widths of 1200 and 1500 the bar is hidden below 2805 twips.
        out.HideMachiningBar = out.WindowWidth < s.ShowBarWidth + s.BarWidth + 105;
    } else {
        out.DrawWindow = {0, 0, innerWidth - s.BarWidth + 15, innerHeight - s.MessageBoxHeight};
        out.BarLeft = innerWidth - s.BarWidth;
        out.Button10Left = out.BarLeft + 15;
        out.Button0Left = out.Button10Left + s.Button10Width;
        out.ShowBarLeft = out.Button10Left - s.ShowBarWidth;
        out.FunctionBarLeft = out.Button10Left - s.FunctionBarWidth;
        out.HideMachiningBar = out.ShowBarLeft < -15;
    }
    out.MessageBox = {0, s.MessageBoxTop, innerWidth, s.MessageBoxHeight};
    out.ProgressBarWidth = innerWidth - 120;
    return out;
}

}  // namespace draw
