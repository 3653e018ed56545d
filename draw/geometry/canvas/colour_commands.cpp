/*
 * Carries out colour choices by writing the renderer's colour table, the drawing's layers and the
 * settings store, and tells the window through Host. The two routines that take a chooser hold the
 * layer timer while it runs and compare its answer with the present colour, so a cancelled choice
 * stores nothing. Background and system colours both end in RepaintBackground, which reads the
 * table, so the new background must be in it beforehand.
 */
#include "draw/geometry/canvas/colour_commands.h"

#include "draw/geometry/toldraw_messages.h"
#include "platform/app_store.h"

namespace draw {

namespace {
// A chosen colour of red, green and blue all 1 stands for the system's window colour.
constexpr Rgb SystemColourMarker = 65793;
constexpr int16_t SystemDrawingColour = 12;
}  // namespace

bool ColourCommands::ChangeNamedColour(int code, const ColourChooser& choose) {
    // The background is refused because its change needs the repaint that ChangeBackground does;
    // nothing is redrawn here.
    if (code < FirstNamedColour || code > 22 || code == ColourBackground) return false;
    Host.SetLayerTimerEnabled(false);
    Rgb present = R.Colours[code];
    Rgb chosen = choose ? choose(present) : present;
    Host.SetLayerTimerEnabled(true);
    if (chosen == present) return false;
    R.Colours[code] = chosen;
    StoreNamedColour(code, chosen, Store);
    return true;
}

void ColourCommands::RepaintBackground() {
    Host.SetMainWindowBackground(WindowBackgroundFor(R.Colours.Background()));
    StoreNamedColour(ColourBackground, R.Colours.Background(), Store);
    R.View.ViewIndex = DrawingCanvas;
    R.TakeCanvasSize();
    RedrawAll(R);
    DrawAxesGrid(R);
    Host.FocusCanvas();
}

bool ColourCommands::ChangeBackground(const ColourChooser& choose) {
    Host.SetLayerTimerEnabled(false);
    Rgb present = R.Colours.Background();
    Rgb chosen = choose ? choose(present) : present;
    Host.SetLayerTimerEnabled(true);
    if (chosen == present) {
        Host.FocusCanvas();
        return false;
    }
    // Replaced after the comparison, so the table receives the host's colour and not the marker 1
    // + 256 + 65536 = 65793.
    if (chosen == SystemColourMarker) chosen = Host.SystemWindowColour();
    R.Colours[ColourBackground] = chosen;
    RepaintBackground();
    return true;
}

void ColourCommands::SystemColours() {
    Drawing& d = R.D;
    R.Colours[ColourBackground] = Host.ButtonFaceColour();
    d.CurrentColour = SystemDrawingColour;
    int16_t layer = d.CurrentLayer;
    if (layer >= 0 && layer < LayerCount) d.Layers[static_cast<size_t>(layer)].Colour = SystemDrawingColour;
    Host.SetLayerSwatch(layer, PaletteColour(SystemDrawingColour));
    Store.Write("Layer", "Colour" + std::to_string(layer), std::to_string(SystemDrawingColour));
    Store.Write("Colour", "Pen", std::to_string(SystemDrawingColour));
    Host.SetColourBar(PaletteColour(SystemDrawingColour));
    RepaintBackground();
}

void ColourCommands::PlaneOption(bool inside) {
    Drawing& d = R.D;
    d.CurrentZ = 0;
    // Without automatic selection the command just returns to Z 0 and gives back the focus. With
    // it the value is 2 during the switch and 1 afterwards.
    if (d.AutoLayerSelection > 0) {
        d.AutoLayerSelection = 2;
        const int16_t layer = inside ? 1 : 0;
        d.Layers[static_cast<size_t>(layer)].Name = Msg(inside ? ToldrawText::Insides : ToldrawText::Outsides);
        Host.SetLayerName(layer, d.Layers[static_cast<size_t>(layer)].Name);
        // Choosing the layer with automatic selection accepts it at once.
        d.CurrentLayer = layer;
        d.CurrentColour = d.Layers[static_cast<size_t>(layer)].Colour;
        d.AutoLayerSelection = 1;
        // A hidden layer is switched on, since elements drawn on it would not show; a visible one
        // needs no redraw.
        if (d.Layers[static_cast<size_t>(layer)].Visible == 0) {
            d.Layers[static_cast<size_t>(layer)].Visible = -1;
            R.TakeCanvasSize();
            RedrawAll(R);
        }
    }
    Host.FocusCanvas();
}

}  // namespace draw
