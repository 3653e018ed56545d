/*
 * Stores, loads and resets the records of a drawing. An operation fills CurrentElement, takes a
 * slot with NextElementSlot and calls SaveElem, which checks the values, grows the table if needed
 * and writes the record; CountElement then adds the buffer's type to the counters. LoadElem goes
 * the other way, from slot to buffer. A refused store is reported by SaveElem's return value, and
 * some failures also set AbortFlag, so callers have to look at both before going on. Slots 1 to 10
 * are scratch and follow looser rules than the drawing's own slots.
 */
#include "draw/geometry/element_table.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/large_pages.h"
#include "draw/geometry/rounding.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

namespace draw {

namespace {

// The description a failed table access shows, as the old run-time reported it.
const char* const SubscriptOutOfRange = "Subscript out of range";

void EmptySlot(ElementRecord& r) {
    r.Code = PackCode(EmptiedSlotType, 0);
    r.Group = 0;
    r.Colour = 0;
    r.V.fill(0);
    r.Extra = 0.0;
}

// Differences that round to 0 at 4 places count as none: 0.00004 is zero length, 0.0001 is not.
bool IsZeroLength(double a, double b) { return RoundAt(a - b, ZeroLengthPlaces) == 0; }

}  // namespace

double ExtraNumber(const ElementExtra& extra) {
    if (const double* n = std::get_if<double>(&extra)) return *n;
    return 0;
}

std::string ExtraText(const ElementExtra& extra) {
    if (const std::string* s = std::get_if<std::string>(&extra)) return *s;
    return platform::NumberForm(std::get<double>(extra));
}

ElementTable::ElementTable() { Reserve(InitialElementCapacity); }

void ElementTable::Grow() { Reserve(capacity_ + ElementCapacityStep); }

namespace {

// Taking and giving back a block both use this size, so the two calls agree.
constexpr size_t BlockBytes(size_t records) { return LargePageBytes(records * sizeof(ElementRecord)); }

}  // namespace

ElementTable::Block::Block()
    : Records(static_cast<ElementRecord*>(TakeLargePages(BlockBytes(BlockSize)))) {}

// The source is left with null and 0, so its destructor returns early and the memory is given back
// once, by the new owner, when the vector of blocks reallocates.
ElementTable::Block::Block(Block&& other) noexcept
    : Records(std::exchange(other.Records, nullptr)), Made(std::exchange(other.Made, 0)) {}

ElementTable::Block::~Block() {
    if (!Records) return;
    // Only the first Made records were constructed. They are destroyed before the memory goes back
    // because Extra may own a string.
    std::destroy_n(Records, Made);
    GiveLargePages(Records, BlockBytes(BlockSize));
}

// Adds whole blocks until lastIndex fits, then constructs the missing records, starting at the
// block that holds the first new slot. Existing records are neither moved nor rewritten.
void ElementTable::Reserve(int32_t lastIndex) {
    const size_t last = static_cast<size_t>(lastIndex);
    while (blocks_.size() << BlockBits <= last) blocks_.emplace_back();
    // Every slot up to the capacity holds a record in the emptied state.
    for (size_t b = static_cast<size_t>(capacity_ + 1) >> BlockBits; b < blocks_.size(); ++b) {
        Block& block = blocks_[b];
        // The number of records this block needs, at most 16384. Growing from 16302 to 16402 fills
        // block 0 to 16384 and gives block 1 16403 - 16384 = 19 records; the inner min keeps the
        // unsigned subtraction from wrapping below zero.
        const size_t wanted = std::min(BlockSize, last + 1 - std::min(last + 1, b << BlockBits));
        if (block.Made >= wanted) continue;
        std::uninitialized_default_construct(block.Records + block.Made, block.Records + wanted);
        block.Made = wanted;
    }
    capacity_ = lastIndex;
}

Drawing::Drawing() : Drawing(ElementTable{}) {}

Drawing::Drawing(ElementTable&& table)
    : Elements(std::move(table)), Host(&SilentDrawingHost()), Metrics(&NoTextMetrics()) {
    // The internal layer counts as used from the start; Reset stops short of it, so the mark
    // survives.
    Layers[InternalLayer].Used = -1;
}

void Drawing::Clear() {
    // This has to come before the assignment below, which sets back the indexes that tell Reset
    // how far the used slots reach.
    Reset();  // the used slots back to empty, so the kept table reads as a new one
    DrawingHost* host = Host;
    TextMetrics* metrics = Metrics;
    platform::UiHost* ui = Ui;
    platform::Voice* speech = Speech;
    *this = Drawing(std::move(Elements));
    // The assignment installed the silent defaults, so the window's own pointers are put back.
    Host = host;
    Metrics = metrics;
    Ui = ui;
    Speech = speech;
}

void Drawing::Reset() {
    // Every slot the last drawing used goes back to the emptied state, so that a new drawing
    // never sees the old drawing's records (nor phantom points at the origin in the scratch
    // slots).
    const int32_t last = std::max(LastElementIndex, ParkedLastIndex);
    // NextElementSlot raises the count without looking at the capacity, hence the Holds test.
    for (int32_t i = 1; i <= last && Elements.Holds(i); ++i) EmptySlot(Elements[i]);
    LastElementIndex = CandidateSlotLast;
    ParkedLastIndex = 0;
    BuildParkedIndex = CandidateSlotLast;
    CandidateCount = 0;
    CandidateMode = 0;
    Counters = ElementCounters{};
    for (int16_t i = 0; i < InternalLayer; ++i) {
        Layers[i].Visible = -1;
        Layers[i].Used = 0;
    }
    Deleted = DeleteStack{};
    Oops = OopsState{};
    GroupMarkedSlots.clear();
    FirstPick = SecondPick = 0;
    DrawingModified = 0;
}

platform::MsgAnswer ShowBox(Drawing& d, const std::string& text, const std::string& title, platform::MsgIcon icon,
                            platform::MsgButtons buttons) {
    if (d.Ui == nullptr) return platform::MsgAnswer::Ok;
    return d.Ui->MessageBox(text, title, buttons, icon);
}

void ZeroLengthError(Drawing& d) {
    // Leaves before the prompt is touched, so a quiet host or a path import keeps its prompt text.
    if (d.Host->ZeroLengthQuiet() || d.PathImport) return;
    d.Command.PromptText.clear();
    d.Host->ShowStatus(d.Command.PromptText);
    d.Host->SystemBeep();
    ShowBox(d, Msg(ToldrawText::ZeroLengthNotAllowed), Msg(ToldrawText::GeometryError), platform::MsgIcon::Information);
}

void LoadElem(Drawing& d, int32_t index) {
    ElementBuffer& e = d.CurrentElement;
    if (!d.Elements.Holds(index)) {
        ShowBox(d, SubscriptOutOfRange, Msg(ToldrawText::LoadElemError), platform::MsgIcon::Information);
        d.Command.AbortFlag = -1;
        return;
    }
    const ElementRecord& r = d.Elements[index];
    e.Type = r.Type();
    // For a deleted or invalid element only Type has changed; the rest of the buffer still belongs
    // to the element loaded before, so test Type before using it. Scratch slots and undelete mode
    // load in full.
    if (e.Type < 0 && index > CandidateSlotLast && !d.UndeleteMode) return;
    for (int i = 1; i <= 6; ++i) e.V[i] = r.V[i];
    e.Layer = r.Layer();
    e.Group = r.Group;
    e.Colour = r.Colour;
    if (e.Type == TypeText || e.Type == DeletedText) {
        e.Text = ExtraText(r.Extra);
        e.Extra = 0.0;
    } else {
        e.Extra = r.Extra;
    }
    if (e.Colour == ColourTaper) e.NumericAttribute = ExtraNumber(r.Extra);
}

namespace {

// Gives back the slot just taken when a store is refused.
void RefuseStore(Drawing& d, int32_t index) {
    // Only the newest slot can be handed back by lowering the count; a refused store into an older
    // slot leaves the count alone.
    if (index == d.LastElementIndex) --d.LastElementIndex;
}

}  // namespace

// Writes CurrentElement into the slot and returns true, or returns false with the record
// untouched. The buffer can change too: Type and Extra end up as they were stored.
bool SaveElem(Drawing& d, int32_t index) {
    ElementBuffer& e = d.CurrentElement;
    const auto& v = e.V;

    if (e.Type == TypeLine && d.LastElementIndex > CandidateSlotLast && IsZeroLength(v[1], v[4]) &&
        IsZeroLength(v[2], v[5]) && IsZeroLength(v[3], v[6])) {
        RefuseStore(d, index);
        // With ZeroLengthMode on, refused lines are only counted, without a message for each.
        if (d.ZeroLengthMode != 0) {
            ++d.ZeroLengthCount;
        } else {
            ZeroLengthError(d);
        }
        return false;
    }

    if (index > d.Elements.ElementCapacity()) {
        if (index > d.ElementLimit) {
            ShowBox(d, Msg(ToldrawText::MaximumGeometryItemsExceeded), Msg(ToldrawText::CreateError),
                    platform::MsgIcon::Critical);
            d.Command.AbortFlag = -1;
            return false;
        }
        // One step adds 100 slots, enough for appending one by one; an index further out is caught
        // by the next test.
        d.Elements.Grow();
    }
    if (index < 0 || index > d.Elements.ElementCapacity()) {
        ShowBox(d, SubscriptOutOfRange, Msg(ToldrawText::SaveElemError), platform::MsgIcon::Information);
        d.Command.AbortFlag = -1;
        return false;
    }

    // Decide before writing: a refused store leaves the slot exactly as it was.
    if (e.Type == TypeThickLine && IsZeroLength(v[1], v[4]) && IsZeroLength(v[2], v[5])) {
        RefuseStore(d, index);
        ZeroLengthError(d);
        return false;
    }
    int beyond = 0;  // first value beyond the limit, 0 when none
    for (int i = 1; i <= 6 && beyond == 0; ++i) {
        if (std::fabs(v[i]) > ValueLimit) beyond = i;
    }
    ElementRecord& r = d.Elements[index];
    int16_t type = e.Type;
    int written = 6;
    if (beyond != 0) {
        // With V2 at 1e9, beyond is 2 and only V1 is written.
        if (type == TypeText || type == TypePoint) {
            // These keep their type; the values from the offending one on are not written.
            written = beyond - 1;
        } else {
            // Never turn an element that is in the table into an invalid one.
            if (r.Type() >= 0) return false;
            // A line becomes -1 and an arc -2, distinct from the deleted types -11 and -12; all
            // six values are still stored.
            type = static_cast<int16_t>(-std::abs(type));
        }
    }
    // A new slot is cleared first, so the values not written read as 0 instead of leftovers.
    if (beyond != 0 && written < 6 && index == d.LastElementIndex) EmptySlot(r);
    for (int i = 1; i <= written; ++i) r.V[i] = RoundAt(v[i], StoredPlaces);

    if (type == TypeArc && v[4] == 0) type = -TypeArc;
    // CountElement reads the type from the buffer, so an element just made invalid is not counted
    // as a live one.
    e.Type = type;
    // A line on layer 3 gives 512 + 3 = 515.
    r.Code = PackCode(type, e.Layer);
    const int16_t layer = static_cast<int16_t>(std::abs(e.Layer));
    // Scratch candidates do not mark a layer as used.
    if (index > CandidateSlotLast && layer < LayerCount) d.Layers[layer].Used = -1;
    r.Group = e.Group;
    r.Colour = e.Colour;
    if (type == TypeText || type == DeletedText) {
        r.Extra = e.Text;
    } else {
        // Without the taper colour, only line-style markers, -9999 or below, survive. Other
        // numbers become 0, and so does a text, since ExtraNumber reads it as 0.
        if (ExtraNumber(e.Extra) > LineStyleMarker && e.Colour != ColourTaper) e.Extra = 0.0;
        r.Extra = e.Extra;
    }

    if (!d.DrawingModified && d.Counters.WeightedTotal == 0 && type != TypeThickLine) {
        // Zoom Fit must see a non-empty drawing for the first element to be fitted.
        ++d.Counters.WeightedTotal;
        if (d.Host->AutoFitTicked()) d.Host->ZoomFit();
        // Taken back because the real counting is left to CountElement.
        --d.Counters.WeightedTotal;
    }
    d.DrawingModified = -1;
    return true;
}

void NextElementSlot(Drawing& d) { ++d.LastElementIndex; }

// Brings back a parked count and then parks 10, which means nothing is parked, so a second call
// changes nothing.
void RestoreElementCount(Drawing& d) {
    if (d.ParkedLastIndex > CandidateSlotLast) {
        d.LastElementIndex = d.ParkedLastIndex;
        d.ParkedLastIndex = CandidateSlotLast;
    }
}

void CountElement(Drawing& d) {
    ElementCounters& c = d.Counters;
    switch (d.CurrentElement.Type) {
    case TypePoint: c.WeightedTotal += 1; c.Points += 1; break;
    case TypeLine: c.WeightedTotal += 2; c.Lines += 1; break;
    case TypeArc: c.WeightedTotal += 2; c.Arcs += 1; break;
    case TypeLinearDimension:
    case TypeAngularDimension:
    case TypeText: c.Annotations += 1; break;
    case TypeHatchLine: c.HatchLines += 1; break;
    // Negative types land here and leave the counters unchanged.
    default: break;
    }
}

}  // namespace draw
