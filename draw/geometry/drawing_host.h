#pragma once
// What the geometry routines ask of the window: drawing the element they just changed, menu
// state, the view, the status line and event pumping. The window implements it; the default
// does nothing, which is what the thumbnail builder and most tests want.
#include <cstdint>
#include <optional>
#include <string>

namespace draw {

struct ElementBuffer;

class DrawingHost {
public:
    virtual ~DrawingHost() = default;

    // Drawing of one element (the buffer passed, usually CurrentElement).
    virtual void DrawCurrentElement(const ElementBuffer&) {}      // for good, own colour, copy pen
    virtual void DrawElementInColour(const ElementBuffer&, int16_t /*colour*/) {}  // copy pen
    virtual void HighlightElement(const ElementBuffer&) {}        // not-XOR: twice takes it away
    virtual void EraseCurrentElement(const ElementBuffer&) {}     // background colour
    virtual void MarkPoint(double /*x*/, double /*y*/, double /*z*/, int16_t /*colour*/) {}
    virtual void SetNotXorPen() {}
    virtual void RepaintCanvas(int /*canvas*/) {}
    virtual void SetHourglass(bool) {}

    // Menus and view.
    virtual bool AutoFitTicked() { return false; }   // menu mnuWAutoFit
    virtual void ZoomFit() {}                        // Click of mnuWZoomFit
    virtual void UpdateGeometryMenus() {}
    virtual void EnableMenu(const std::string& /*name*/, bool /*enabled*/) {}
    virtual void SetView(double /*xMax*/, double /*xMin*/, double /*yMax*/, double /*yMin*/) {}
    virtual void RefreshView() {}

    // Status line, sounds, events.
    virtual void ShowStatus(const std::string&) {}       // also spoken when the voice is on
    virtual void ShowStatusQuiet(const std::string&) {}
    virtual void ErrorBeep() {}
    virtual void SystemBeep() {}
    virtual void YieldEvents() {}

    // Chains (Group to Chain and the chain files live elsewhere).
    virtual void EndChain() {}
    virtual void DropChainFiles(int16_t /*highestGroup*/) {}

    // The single-value prompt for the steps of a curve (caption of mnuLSpline, the panel text
    // given, field 10); empty when cancelled.
    virtual std::optional<double> AskCurveSteps(const std::string& /*panelText*/) { return std::nullopt; }

    // Whether ZeroLengthError stays silent (the job window's preview load, a hatch fill or an
    // area calculation building temporary elements).
    virtual bool ZeroLengthQuiet() { return false; }
};

// Text extents in pixels on drawing canvas 0 with the screen font of the given height.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual void MeasureText(const std::string& /*text*/, double /*height*/, double& width, double& height) {
        width = 0;
        height = 0;
    }
};

// The silent defaults every new Drawing starts with.
DrawingHost& SilentDrawingHost();
TextMetrics& NoTextMetrics();

}  // namespace draw
