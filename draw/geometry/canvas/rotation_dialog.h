#pragma once
// The screen-rotation dialog without its window: the two view angles stepped by 5 degrees,
// the four preset views, the axis preview drawn in the not-XOR pen on a small canvas, and
// Set, which fits the drawing in the new view. The dialog window shows PanelAngle1/2 and
// the label places, and calls these routines from its buttons.
#include "draw/geometry/canvas/renderer.h"
#include "draw/geometry/canvas/view_commands.h"

#include <string>

namespace draw {

struct AxisLabelPlaces {
    int XLeft = 0, XTop = 0, YLeft = 0, YTop = 0, ZLeft = 0, ZTop = 0;
    bool Visible = false;
};

enum class SpinButton { Spin4, Spin3, Spin1, Spin5 };  // X-, X+, Y+, Y-
enum class PresetView { XY, ZX, ZY, ISO };

class RotationDialog {
public:
    // preview: the dialog's DrawWindow (0), 1830 x 1830 twips.
    RotationDialog(Renderer& renderer, ViewCommands& commands, Canvas& preview)
        : r_(renderer), commands_(commands), preview_(preview) {}

    void Activate();
    void DrawAxes();
    void LineDraw();
    void HideAxes() { LineDraw(); }
    void Spin(SpinButton button);
    void Preset(PresetView view);
    void Set();

    bool AxesShown = false;
    std::string PanelAngle1, PanelAngle2;  // Xangle, Yangle
    AxisLabelPlaces Labels;
    Rgb LabelColour = Black;  // text colour of label Xaxis; fills the centre square
    bool Hidden = false;      // the dialog has closed

private:
    Renderer& r_;
    ViewCommands& commands_;
    Canvas& preview_;
};

}  // namespace draw
