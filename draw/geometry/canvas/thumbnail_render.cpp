/*
 * Borrows the renderer's shared state for one pass: the background, the end-point marks and the
 * current view are switched over, the drawing is fitted and redrawn, and the saved values go back.
 * Code added in between must not return early.
 */
#include "draw/geometry/canvas/thumbnail_render.h"

namespace draw {

namespace {
// The thumbnail keeps a small frame free round the drawing.
constexpr int ThumbnailFrame = 4;
}  // namespace

bool RenderThumbnail(Renderer& r) {
    Canvas* thumbnail = r.Canvases[ThumbnailCanvas];
    if (!thumbnail) return false;
    const Rgb background = r.Colours.Background();
    const int16_t marks = r.D.EndpointMarks;
    r.Colours[ColourBackground] = Black;
    r.D.EndpointMarks = 0;
    r.View.ViewIndex = ThumbnailCanvas;
    auto fit = [&] {
        r.View.CanvasWidth = thumbnail->ScaleWidth() - ThumbnailFrame;
        r.View.CanvasHeight = thumbnail->ScaleHeight() - ThumbnailFrame;
        Extents& e = r.D.DrawingExtents;
        SetView(r, e.XMax, e.XMin, e.YMax, e.YMin);
    };
    fit();
    float scale = r.View.Current().ViewScale;
    // SetView leaves the thumbnail's scale unlimited, so one out of range means the stored extents
    // are no use; they are found afresh once.
    if (scale < MinimumScale || scale > MaximumScale) {
        FindExtents(r);
        fit();
    }
    r.ThumbnailColours = -1;
    RedrawAll(r);
    r.ThumbnailColours = 0;
    r.Colours[ColourBackground] = background;
    r.D.EndpointMarks = marks;
    r.View.ViewIndex = DrawingCanvas;
    r.TakeCanvasSize();
    PublishView(r);
    return true;
}

}  // namespace draw
