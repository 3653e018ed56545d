#pragma once
// Where the main window puts its drawing canvas, button bar, machining and function bars and
// prompt panel, in twips; and the one conversion between twips and pixels.
namespace draw {

// Twips (1/1440 inch) per pixel of a screen with that logical dpi.
double TwipsPerPixel(double logicalDpi);
int TwipsToPixels(double twips, double logicalDpi);
int PixelsToTwips(double pixels, double logicalDpi);

inline constexpr int MinimumWindowWidth = 2520;
inline constexpr int MinimumWindowHeight = 7335;

struct TwipRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

struct MainWindowSizes {
    int WindowWidth = 0, WindowHeight = 0;
    int FrameWidth = 0, FrameHeight = 0;  // window size less its inner size
    int BarWidth = 0;                     // ButtonBar
    bool BarLeft = true;
    int MessageBoxHeight = 0, MessageBoxTop = 0;
    int Button0Width = 0, Button10Width = 0;  // tbButton (0) and (10)
    int ShowBarWidth = 0, FunctionBarWidth = 0;  // tbShow, tbFunction
};

struct MainWindowLayout {
    int WindowWidth = 0, WindowHeight = 0;  // snapped to the minimum size
    TwipRect DrawWindow;
    bool BarAtLeftEdge = true;
    int BarLeft = 0;
    int Button0Left = 0, Button10Left = 0;
    int ShowBarLeft = 0, FunctionBarLeft = 0;
    bool HideMachiningBar = false;  // hidden once; widening does not show it again
    TwipRect MessageBox;
    int ProgressBarWidth = 0;
};

MainWindowLayout ArrangeMainWindow(const MainWindowSizes& sizes);

}  // namespace draw
