#include "draw/paths/offset/offset_command.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/transform.h"
#include "draw/paths/offset/chain_reader.h"
#include "draw/paths/offset/chain_records.h"
#include "draw/paths/offset/offset_engine.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"

#include <cmath>
#include <cstdlib>

namespace draw {

namespace {

constexpr int WindowGroupOffset = 15;
constexpr int CornerRadiusFillet = 115;
constexpr int CommandReadMode = 1;

int16_t NewElementGroup(const Machining& m) {
    return m.Offset.InputState == WindowGroupOffset ? static_cast<int16_t>(-m.OffsetCommand.NewChainNumber) : 0;
}

// Offsets the buffer once; false when the command must stop: Esc, or in the corner-radius
// fillet an element that the radius makes vanish.
bool OffsetOnce(Machining& m, double distance) {
    double d = distance + OffsetBias;
    OffsetChain(m, d);
    if (m.Read.ChainReadCancelled == ChainReadCancelledCode) return false;
    return !(m.Offset.InputState == CornerRadiusFillet && m.D.Command.AbortFlag != 0);
}

// The elements of the picked chain leave the drawing (kept for undelete); its file stays.
void DeletePickedChain(Machining& m) {
    Drawing& d = m.D;
    ChainState& s = m.Chains;
    const int number = std::atoi(m.OffsetCommand.PickedChainFile.c_str());
    s.ReleaseNumber = static_cast<int16_t>(m.Offset.InputState == WindowGroupOffset ? -number : number);
    const bool fillet = s.FilletMode;
    s.FilletMode = true;
    d.Command.CommandCode = DeleteChainCommand;
    ReleaseChain(d, s);
    d.Command.CommandCode = 0;
    s.FilletMode = fillet;
}

// Whether every record after the start record lies within the coordinates a drawing holds.
bool BufferFits(const ChainBuffer& b, int16_t layer) {
    for (int32_t i = 2; i <= b.Count(); ++i) {
        const ElementBuffer e = RecordElement(b.Records[static_cast<size_t>(i)], layer);
        for (int k = 1; k <= 6; ++k) {
            if (!(std::fabs(e.V[k]) <= ValueLimit)) return false;
        }
    }
    return true;
}

// Every record after the start record becomes an element of the drawing; false when the
// drawing is full, or when a record lies beyond the coordinate limit: then nothing of the
// pass is added and the user is told.
bool AddBufferToDrawing(Machining& m, int16_t group) {
    Drawing& d = m.D;
    const ChainBuffer& b = m.Buffer;
    if (!BufferFits(b, m.Read.ChainLayer)) {
        RefuseBeyondLimit(d);
        return false;
    }
    double runningZ = b.Count() >= 1 ? b.Records[1].Value[3] : 0;
    for (int32_t i = 2; i <= b.Count(); ++i) {
        const ChainRecord& r = b.Records[static_cast<size_t>(i)];
        ElementBuffer e = RecordElement(r, m.Read.ChainLayer);
        if (r.Colour == ColourTaper) {
            // The level travels as the element's numeric attribute.
            if (e.Type == TypeArc) {
                e.Extra = e.NumericAttribute = e.V[3];
                e.V[3] = runningZ;
            } else {
                e.Extra = e.NumericAttribute = e.V[6];
                e.V[6] = e.V[3];
            }
        }
        if (e.Type != TypeArc) runningZ = e.V[6];
        e.Group = group;
        NextElementSlot(d);
        d.CurrentElement = e;
        if (!SaveElem(d, d.LastElementIndex)) {
            if (d.Command.AbortFlag != 0) return false;
            continue;
        }
        if (m.Offset.InputState == WindowGroupOffset) {
            d.Host->DrawElementInColour(d.CurrentElement, GroupColour);
        } else {
            d.Host->DrawCurrentElement(d.CurrentElement);
        }
        CountElement(d);
    }
    return true;
}

}  // namespace

void OffsetChainCommand(Machining& m) {
    OffsetCommandInput& in = m.OffsetCommand;
    int passes = in.OffsetPasses <= 0 ? 1 : in.OffsetPasses;
    const double distance = in.OffsetCommandDistance;
    auto finish = [&] {
        in.FilletChainMode = false;
        m.Host->SetNotXorPen();
    };
    if (!platform::FileExists(ChainPathOnDisk(m.Settings.WorkFolder + in.PickedChainFile))) {
        finish();
        return;
    }
    m.Read.CurrentChainFile = in.PickedChainFile;
    m.Read.ChainReadMode = CommandReadMode;
    const bool read = ReadChainFile(m);
    m.Read.ChainReadMode = 0;
    if (!read) {
        if (m.Read.ChainReadCancelled == ChainReadCancelledCode) m.Read.ChainReadCancelled = 0;
        finish();
        return;
    }
    int16_t group = NewElementGroup(m);
    for (int pass = 1; pass <= passes; ++pass) {
        m.Host->SetCopyPen();
        // The buffer keeps the pass before: pass n lies at n times the distance.
        if (!OffsetOnce(m, distance)) break;
        if (in.FilletChainMode) {
            // Out and back by the distance: every corner, convex or concave, comes out
            // rounded with the radius of the distance.
            if (!OffsetOnce(m, -2 * distance)) break;
            DeletePickedChain(m);
            group = NewElementGroup(m);
            passes = pass;
            m.Host->SetCopyPen();
            if (!OffsetOnce(m, distance)) break;
        }
        if (!AddBufferToDrawing(m, group)) break;
    }
    finish();
}

}  // namespace draw
