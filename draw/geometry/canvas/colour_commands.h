#pragma once
// The Colour submenu's commands over the renderer: the named colours of stops, chains,
// groups, rapids, feeds and plates, the background, the System colours, and the plane
// options that pick the outside or inside layer. The colour dialog and the layer dialog are
// the window's; it passes what the user chose.
#include "draw/geometry/canvas/renderer.h"

#include <functional>
#include <optional>

namespace platform {
class AppStore;
}

namespace draw {

// The colour dialog: opened on the present colour, answers the colour chosen (the present one
// after Cancel).
using ColourChooser = std::function<Rgb(Rgb present)>;

class ColourHost {
public:
    virtual ~ColourHost() = default;
    virtual void FocusCanvas() {}
    virtual void SetMainWindowBackground(Rgb) {}
    virtual Rgb SystemWindowColour() { return PaletteColour(15); }  // the system's window background
    virtual Rgb ButtonFaceColour() { return DefaultBackground; }    // the button bar's face colour
    virtual void SetColourBar(Rgb) {}                               // ColourBar "Current Drawing Colour"
    virtual void SetLayerSwatch(int16_t /*layer*/, Rgb) {}          // pctColour of frmLayer
    virtual void SetLayerName(int16_t /*layer*/, const std::string&) {}
    virtual void SetLayerTimerEnabled(bool) {}                      // Timer2 of frmLayer
};

struct ColourCommands {
    Renderer& R;
    platform::AppStore& Store;
    ColourHost& Host;

    // One of codes 16, 17, 18, 20, 21, 22; returns whether the colour changed.
    bool ChangeNamedColour(int code, const ColourChooser& choose);
    bool ChangeBackground(const ColourChooser& choose);
    void SystemColours();
    // optXY (inside false) and optUV (inside true).
    void PlaneOption(bool inside);

private:
    void RepaintBackground();
};

}  // namespace draw
