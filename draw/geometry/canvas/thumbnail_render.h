#pragma once
// Renders the drawing onto the thumbnail canvas (canvas 4): black background, no end-point
// marks, every element in its own colour, fitted to the canvas less 4 pixels each way. The
// renderer's canvas 4 must be wired; afterwards canvas 0 is current again.
#include "draw/geometry/canvas/renderer.h"

namespace draw {

// False when there is no thumbnail canvas. The picture is then in canvas 4.
bool RenderThumbnail(Renderer& r);

}  // namespace draw
