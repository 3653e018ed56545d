/*
 * Rebuilds chain files from the blocks of a chain export while adding the same elements to the
 * drawing. OpenBlock only marks a block as open; the first usable element passed to Record takes a
 * chain number and writes the start record. Later elements append text in memory and join the
 * drawing under that number as their group. CloseBlock writes the gathered text out, and EndFile
 * must follow the last block, because CloseBlock alone leaves the block marked as open.
 */
#include "draw/geometry/files/chain_blocks.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/files/dxf_import.h"
#include "draw/geometry/files/file_errors.h"
#include "draw/geometry/geometry_support.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace draw {

namespace {

// Chain files carry fixed decimals so that the machining side reads every value alike.
std::string ChainNumber(double v) { return platform::FormatPicture("#######0.0###########", v); }

// The colour a start record taken from a point carries.
constexpr int16_t PointChainStartColour = 9928;

// Layers 0 to 9 are accepted after rounding: 9.4 gives 9, while 9.5 rounds to 10 and falls back to
// the current layer. NaN fails both comparisons and falls back too.
int16_t FieldLayer(const Drawing& d, double v) {
    const double r = std::round(v);
    return (r >= 0 && r <= 9) ? static_cast<int16_t>(r) : d.CurrentLayer;
}

}  // namespace

// One slot more than the maximum lets a chain number index the tables directly. Slot 0 stays
// unused because 0 means no chain.
SimpleChainNumbers::SimpleChainNumbers(int16_t maximum)
    : starts_(static_cast<size_t>(maximum) + 1), used_(static_cast<size_t>(maximum) + 1, false) {}

// Scans from 1 upwards, so a released number is handed out again before any higher free one.
int16_t SimpleChainNumbers::NewChain() {
    for (size_t n = 1; n < used_.size(); ++n) {
        if (!used_[n]) {
            used_[n] = true;
            return static_cast<int16_t>(n);
        }
    }
    return 0;
}

void SimpleChainNumbers::SetChainStart(int16_t number, double x, double y, double z) {
    if (number > 0 && static_cast<size_t>(number) < starts_.size()) starts_[static_cast<size_t>(number)] = {x, y, z};
}

bool SimpleChainNumbers::InUse(int16_t number) const {
    return number > 0 && static_cast<size_t>(number) < used_.size() && used_[static_cast<size_t>(number)];
}

void SimpleChainNumbers::Release(int16_t number) {
    if (InUse(number)) used_[static_cast<size_t>(number)] = false;
}

std::string ChainFilePath(const std::string& workFolder, int16_t number) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.CB$", static_cast<int>(number));
    return platform::WithTrailingSeparator(workFolder) + name;
}

// No number is taken yet, so a block without elements leaves neither a chain nor a file.
void ChainBlockSink::OpenBlock(Drawing& d) {
    CloseBlock(d);
    blockOpen_ = true;
    d.CurrentElement.Colour = d.CurrentColour;
    d.Host->EnableMenu("mnuMWindowToFileChain", true);
}

void ChainBlockSink::Add(Drawing&, const std::string& line) { text_ += line + "\r\n"; }

void ChainBlockSink::StartChain(Drawing& d, double x, double y, double z, int16_t colour, int16_t layer) {
    CloseBlock(d);
    blockOpen_ = true;
    chain_ = numbers.NewChain();
    // With no number free, fileOpen_ stays false. Record sees that and drops the element, then
    // tries for a number again at the next one.
    if (chain_ == 0) return;
    fileOpen_ = true;
    numbers.SetChainStart(chain_, x, y, z);
    startX_ = x;
    startY_ = y;
    Add(d, "9," + ChainNumber(x) + "," + ChainNumber(y) + "," + ChainNumber(z) + "," + std::to_string(colour) + "," +
               std::to_string(layer));
}

// Stores the current element as the next one in the table. The caller must have filled e.V, and
// chain_ must be the open chain.
void ChainBlockSink::JoinDrawing(Drawing& d, int16_t type, int16_t layer) {
    ElementBuffer& e = d.CurrentElement;
    e.Type = type;
    e.Group = chain_;
    e.Colour = d.CurrentColour;
    e.Layer = layer;
    e.Extra = 0.0;
    const int32_t index = ++d.LastElementIndex;
    if (!SaveElem(d, index)) {
        // The new slot is given back only if the index still points at it, so a change made during
        // the failed save is not undone twice.
        if (d.LastElementIndex == index) --d.LastElementIndex;
        return;
    }
    d.Host->DrawElementInColour(e, ColourChain);
    CountElement(d);
}

void ChainBlockSink::Record(Drawing& d, int16_t kind, const GeoFields& g) {
    const auto& F = g.F;
    // Neither the chain file nor the drawing may hold what the table cannot.
    std::array<double, 7> values{};
    // Only fields 1 to 6 hold geometry for the limit check; slot 0 stays zero.
    std::copy(F.begin() + 1, F.begin() + 7, values.begin() + 1);
    if (HoldsValueBeyondLimit(values)) {
        ++f.ElementsBeyondLimit;
        return;
    }
    ElementBuffer& e = d.CurrentElement;
    const int16_t colour = d.CurrentColour > 0 ? d.CurrentColour : 0;
    // Used only once the chain has started, since it compares with that chain's start. A first arc
    // from 0 to 360 degrees ends a rounding error away from its start and is snapped onto it.
    auto endText = [&](double x, double y) {
        // A closed chain must end exactly on its start.
        if (std::fabs(x - startX_) < d.GeometricEpsilon && std::fabs(y - startY_) < d.GeometricEpsilon) {
            x = startX_;
            y = startY_;
        }
        return ChainNumber(x) + "," + ChainNumber(y);
    };
    const std::string tail = "," + std::to_string(colour == ColourTaper ? 0 : colour);
    if (kind == TypePoint) {
        const int16_t layer = FieldLayer(d, F[5]);
        if (!fileOpen_) {
            // The first point becomes the start record itself, so no "0," record follows for it.
            StartChain(d, F[1], F[2], F[3], PointChainStartColour, layer);
        } else {
            Add(d, "0," + endText(F[1], F[2]) + "," + ChainNumber(F[3]) + tail + "," + std::to_string(layer));
        }
        if (!fileOpen_) return;
        e.V.fill(0);
        e.V[1] = F[1];
        e.V[2] = F[2];
        e.V[3] = F[3];
        JoinDrawing(d, TypePoint, layer);
        return;
    }
    if (kind == TypeLine) {
        // A line whose differences round to zero on all three axes is dropped before it can use up
        // a chain number.
        if (RoundsToZero(F[1] - F[4], 4) && RoundsToZero(F[2] - F[5], 4) && RoundsToZero(F[3] - F[6], 4)) return;
        const int16_t layer = FieldLayer(d, F[8]);
        if (!fileOpen_) StartChain(d, F[1], F[2], F[3], colour, layer);
        if (!fileOpen_) return;
        Add(d, "1," + endText(F[4], F[5]) + "," + ChainNumber(F[6]) + tail + "," + std::to_string(layer));
        e.V.fill(0);
        for (int i = 1; i <= 6; ++i) e.V[static_cast<size_t>(i)] = F[static_cast<size_t>(i)];
        JoinDrawing(d, TypeLine, layer);
        return;
    }
    const double r = std::fabs(F[4]);
    if (RoundsToZero(r, 4)) return;
    const int16_t layer = FieldLayer(d, F[9]);
    const double a = F[5] * Pi / 180, b = F[6] * Pi / 180;
    // An arc opens the chain at its start angle and its record leads with the end point: centre
    // 0,0, radius 10, angles 0 to 90 start at 10,0 and end at 0,10.
    if (!fileOpen_) StartChain(d, F[1] + r * std::cos(a), F[2] + r * std::sin(a), F[3], colour, layer);
    if (!fileOpen_) return;
    Add(d, "2," + endText(F[1] + r * std::cos(b), F[2] + r * std::sin(b)) + "," + ChainNumber(F[1]) + "," +
               ChainNumber(F[2]) + "," + ChainNumber(F[3]) + "," + ChainNumber(r) + "," + ChainNumber(F[5]) + "," +
               ChainNumber(F[6]) + tail + "," + std::to_string(layer));
    e.V.fill(0);
    e.V[1] = F[1];
    e.V[2] = F[2];
    e.V[3] = F[3];
    e.V[4] = r;
    e.V[5] = F[5];
    e.V[6] = F[6];
    JoinDrawing(d, TypeArc, layer);
}

// Does nothing to the disk unless a chain was started. Whether or not the write succeeds, the text
// is cleared, so the next element begins a new chain.
void ChainBlockSink::CloseBlock(Drawing& d) {
    if (fileOpen_) {
        const std::string path = ChainFilePath(f.WorkFolder, chain_);
        std::string error;
        // Chain files are scratch files of the session, as the chain writer treats them: a
        // drawing with many chain blocks must not wait for a disk sync per chain.
        if (platform::WriteFileAtomically(path, text_, &error, platform::FileDurability::Scratch)) {
            Written.push_back(chain_);
            failing_ = false;
        } else {
            // Its elements are in the drawing all the same; a full disk fails every chain
            // after it too, so the user is told once and not for each chain.
            NotWritten.push_back(chain_);
            if (!failing_)
                ShowBox(d, "Chain file not written [" + platform::PathInText(path) + "]: " + error,
                        FileErrorTitle(ErrorPathFileAccess), platform::MsgIcon::Critical);
            failing_ = true;
        }
    }
    fileOpen_ = false;
    text_.clear();
}

void ChainBlockSink::EndFile(Drawing& d) {
    CloseBlock(d);
    blockOpen_ = false;
    // Cleared so that a write failure in the next file is reported again.
    failing_ = false;
}

}  // namespace draw
