/*
 * Appends one record to calls for each drawing call, in the order they arrive. Make copies the pen
 * mode, style, width and font of that moment into the record, so later changes to the canvas leave
 * earlier records as they were.
 */
#include "draw/geometry/canvas/recording_canvas.h"

namespace draw {

CanvasCall RecordingCanvas::Make(CanvasCall::Kind kind, double x1, double y1, double x2, double y2, Rgb colour) const {
    CanvasCall call;
    call.kind = kind;
    call.x1 = x1;
    call.y1 = y1;
    call.x2 = x2;
    call.y2 = y2;
    call.colour = colour;
    call.mode = penMode_;
    call.style = drawStyle_;
    call.width = penWidth_;
    call.font = font_;
    return call;
}

void RecordingCanvas::Clear(Rgb background) { calls.push_back(Make(CanvasCall::Clear, 0, 0, 0, 0, background)); }

void RecordingCanvas::Line(int x1, int y1, int x2, int y2, Rgb colour) {
    calls.push_back(Make(CanvasCall::Line, x1, y1, x2, y2, colour));
}

void RecordingCanvas::Pixel(int x, int y, Rgb colour) { calls.push_back(Make(CanvasCall::Pixel, x, y, x, y, colour)); }

void RecordingCanvas::Box(int x1, int y1, int x2, int y2, Rgb colour, bool filled) {
    CanvasCall call = Make(CanvasCall::Box, x1, y1, x2, y2, colour);
    // A box has no text, so this field carries its fill state.
    call.text = filled ? "filled" : "";
    calls.push_back(call);
}

void RecordingCanvas::Circle(double cx, double cy, double radius, Rgb colour) {
    // The radius is stored in both x2 and y2; they are not a second point.
    calls.push_back(Make(CanvasCall::Circle, cx, cy, radius, radius, colour));
}

void RecordingCanvas::TextOut(double x, double y, const std::string& text, Rgb colour) {
    CanvasCall call = Make(CanvasCall::Text, x, y, x, y, colour);
    call.text = text;
    calls.push_back(call);
}

void RecordingCanvas::TextExtent(const std::string& text, double& width, double& height) {
    // With Width 0 and Height 12 each byte counts 6, so "abc" measures 18 by 12.
    double charWidth = font_.Width > 0 ? font_.Width : font_.Height / 2.0;
    width = charWidth * static_cast<double>(text.size());
    height = font_.Height;
}

// Returns copies in drawing order, which stay usable after Forget empties the list.
std::vector<CanvasCall> RecordingCanvas::Of(CanvasCall::Kind kind) const {
    std::vector<CanvasCall> out;
    for (const CanvasCall& c : calls)
        if (c.kind == kind) out.push_back(c);
    return out;
}

}  // namespace draw
