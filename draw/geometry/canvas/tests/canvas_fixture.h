#pragma once
// A drawing with a renderer over a recording canvas, and a short way to add elements.
#include "draw/geometry/canvas/image_canvas.h"
#include "draw/geometry/canvas/recording_canvas.h"
#include "draw/geometry/canvas/renderer.h"
#include "draw/geometry/element_table.h"
#include "platform/testing/scripted_ui_host.h"

#include <initializer_list>
#include <string>

namespace draw::testing {

struct NewElement {
    int16_t type = TypeLine;
    std::initializer_list<double> values;
    int16_t colour = 0;
    int16_t group = 0;
    int16_t layer = 0;
    std::string text;
    double extra = 0;
};

// Stores an element in the next slot as the adders would, and counts it.
inline int32_t Add(Drawing& d, const NewElement& element) {
    ElementBuffer& e = d.CurrentElement;
    e = ElementBuffer{};
    e.Type = element.type;
    e.Layer = element.layer;
    e.Colour = element.colour;
    e.Group = element.group;
    int i = 1;
    for (double v : element.values) e.V[static_cast<size_t>(i++)] = v;
    e.Text = element.text;
    e.Extra = element.extra;
    NextElementSlot(d);
    SaveElem(d, d.LastElementIndex);
    CountElement(d);
    return d.LastElementIndex;
}

struct Scene {
    explicit Scene(int width = 800, int height = 600) : canvas(width, height), r(d) {
        d.Ui = &ui;
        r.Canvases[DrawingCanvas] = &canvas;
        r.TakeCanvasSize();
    }
    // The element in CurrentElement, ready for the primitives.
    void Load(int32_t index) { LoadElem(d, index); }
    void Fit() {
        FindExtents(r);
        r.TakeCanvasSize();
        SetView(r, d.DrawingExtents.XMax, d.DrawingExtents.XMin, d.DrawingExtents.YMax, d.DrawingExtents.YMin);
    }
    // Scale s with the world origin at the canvas pixel (ox, oy).
    void Place(double s, double ox, double oy) {
        CanvasView& v = r.View.Current();
        v.ViewScale = static_cast<float>(s);
        v.ViewOffsetX = ox;
        v.ViewOffsetY = oy;
    }

    Drawing d;
    platform::testing::ScriptedUiHost ui;
    RecordingCanvas canvas;
    Renderer r;
};

}  // namespace draw::testing
