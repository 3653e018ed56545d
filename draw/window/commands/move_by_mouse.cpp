#include "draw/window/commands/move_by_mouse.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/rounding.h"
#include "draw/geometry/transform.h"

#include <cmath>

namespace draw {

namespace {

constexpr int16_t ChainStartKind = 9;
// The preview is redrawn every this many move events once something moved.
constexpr int16_t DragEventsPerPreview = 2;

// The record's element into the buffer: type, values and colour.
void RecordToElement(const ChainRecord& r, ElementBuffer& e) {
    const auto& v = r.Value;
    e.Colour = r.Colour;
    e.Type = r.Kind;
    switch (r.Kind) {
    case TypePoint: e.V = {0, v[4], v[5], v[6], 0, 0, 0}; break;
    case TypeLine: e.V = {0, v[1], v[2], v[3], v[4], v[5], v[6]}; break;
    default: {
        double start = v[7], end = v[8];
        if (v[6] < 0) {
            ExchangeValues(start, end);
            NormaliseArcAngles(start, end);
        }
        e.V = {0, v[3], v[4], v[5], std::fabs(v[6]), start, end};
        break;
    }
    }
}

// Whether the drag left any element record where it was gathered (to the places compared).
bool MovedAnything(const ChainBuffer& now, const ChainBuffer& gathered) {
    if (now.Count() != gathered.Count()) return true;
    for (int32_t k = 1; k <= now.Count(); ++k) {
        const ChainRecord& a = now.Records[static_cast<size_t>(k)];
        const ChainRecord& b = gathered.Records[static_cast<size_t>(k)];
        if (a.Kind != b.Kind) return true;
        if (a.Kind == ChainStartKind) continue;
        for (size_t i = 1; i < a.Value.size(); ++i) {
            if (RoundAt(a.Value[i] - b.Value[i], ComparePlaces) != 0) return true;
        }
    }
    return false;
}

}  // namespace

void WriteBackMove(CommandSession& s, const ChainBuffer& buffer, const std::vector<int16_t>& layers) {
    Drawing& d = s.D;
    int32_t next = FirstDrawingSlot;
    for (int32_t k = 1; k <= buffer.Count(); ++k) {
        const ChainRecord& r = buffer.Records[static_cast<size_t>(k)];
        if (r.Kind < 0 || r.Kind == ChainStartKind || r.Kind > TypeArc) continue;
        const int16_t layer = k < static_cast<int32_t>(layers.size()) ? layers[static_cast<size_t>(k)] : d.CurrentLayer;
        if (d.CopyMode != 0) {
            ElementBuffer& e = d.CurrentElement;
            e = ElementBuffer{};
            RecordToElement(r, e);
            e.Layer = layer;
            e.Group = 0;
            NextElementSlot(d);
            if (SaveElem(d, d.LastElementIndex)) {
                CountElement(d);
                d.Host->DrawCurrentElement(e);
            }
            continue;
        }
        while (next <= d.LastElementIndex && !TakenByTransform(d.Elements[next].Type(), d.Elements[next].Group)) ++next;
        if (next > d.LastElementIndex) break;
        LoadElem(d, next);
        ElementBuffer& e = d.CurrentElement;
        RecordToElement(r, e);
        e.Layer = layer;
        SaveElem(d, next);
        d.Host->DrawElementInColour(e, GroupColour);
        ++next;
    }
    d.DrawingModified = -1;
}

void TrackMove(CommandSession& s, int16_t button) {
    Drawing& d = s.D;
    if (s.DragState == 2) {
        // The preview keeps coming while the elements follow the mouse.
        s.DragMoved = s.Host->DragPreview(s.HitX, s.HitY) ? -1 : 0;
        s.DragState = 0;
    }
    if (s.DragMoved != 0 && ++s.DragEvents > DragEventsPerPreview) {
        s.DragEvents = 0;
        s.DragState = 2;
    }
    if (s.MoveKey != 0) {
        s.RotationRequest = s.MoveKey == '+' ? 1 : s.MoveKey == '-' ? -1 : 13;
        s.MoveKey = 0;
        s.HitX = s.DragClickX;
        s.HitY = s.DragClickY;
        s.DragEvents = 0;
    }
    s.Host->LetEventsRun();
    if (d.Command.AbortFlag != 0) s.Chains.ButtonSignal = 2;
    if (s.Chains.ButtonSignal == 2) {
        // While the ghost follows the mouse it is redrawn only every few moves: the parts go
        // where the pointer is, not where the last of those previews left them.
        if (s.DragMoved != 0) {
            s.DragState = 2;
            s.Host->DragPreview(s.HitX, s.HitY);
            s.DragState = 0;
        }
        s.Chains.Cursor.ChainWaiting = false;
        s.DragActive = 0;
        d.EndpointMarks = s.SavedEndpointMarks;
        d.GeometryErrorCode = 0;
        // A drag backed out before anything was placed or turned changes nothing: in copy mode
        // the write-back would lay a second, reversed copy of every part on top of the first.
        const ChainBuffer* buffer = s.Host->MoveBuffer();
        const ChainBuffer* gathered = s.Host->MoveGathered();
        const bool moved = buffer != nullptr && (gathered == nullptr || MovedAnything(*buffer, *gathered));
        if (s.NestKerf == 0) {
            const std::vector<int16_t>* layers = s.Host->MoveLayers();
            if (moved) WriteBackMove(s, *buffer, layers != nullptr ? *layers : std::vector<int16_t>{});
            s.Host->CloseMoveFrame();
        } else {
            s.Host->CloseMoveFrame();
            s.NestKerf = 0;
            if (moved) s.Host->ApplyNestMove();
        }
        d.Command.PromptText.clear();
        s.ShowStatus();
        s.ErrorBeep();
        return;
    }
    if (button == 1 || button == -1) {
        s.DragClickX = s.HitX;
        s.DragClickY = s.HitY;
        s.DragState = 1;
        s.DragMoved = 0;
        s.DragEvents = 0;
        const bool moved = s.Host->DragPreview(s.DragClickX, s.DragClickY);
        d.DrawingModified = -1;
        if (!moved) s.DragState = 2;
    }
}

}  // namespace draw
