/*
 * Moves the start of a written chain, or turns its direction, by reading the chain file into a
 * buffer, reordering the records there and saving the whole file again. Both commands check the
 * number and read the file first, and copy the start point into the chain table only after the
 * save succeeded, so a refused or failed command leaves the table as it was. An arc record holds
 * no start point, so matching and rotation both take an element's start from the end of the record
 * before it.
 */
#include "draw/geometry/chains/chain_start.h"

#include "draw/geometry/chains/chain_assembly.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/toldraw_messages.h"

#include <cmath>
#include <string>

namespace draw {

namespace {

constexpr int ChainNotFoundMessage = 295;
constexpr int NotWhileChainingMessage = 286;
constexpr int ChainNotClosedMessage = 294;

struct At {
    double x = 0, y = 0;
};

// An arc (kind 2) has its end in Value[1] and Value[2], the other kinds in Value[4] and Value[5].
// The start record answers too, which gives record 2 its beginning.
At RecordEndPoint(const ChainRecord& r) { return {r.Value[r.Kind == 2 ? 1 : 4], r.Value[r.Kind == 2 ? 2 : 5]}; }

// Each axis is compared by itself and strictly, so a tolerance of 0 matches nothing, not even
// equal points.
bool Same(At a, double x, double y, double tolerance) {
    return std::fabs(a.x - x) < tolerance && std::fabs(a.y - y) < tolerance;
}

void Refuse(Drawing& d, int message) {
    d.Host->ErrorBeep();
    d.Host->ShowStatus(Msg(message));
}

// The chain file of number, read; false (refused on the prompt line) when there is none.
bool ReadChain(Drawing& d, const ChainState& s, int16_t number, ChainBuffer& buffer, std::string& path) {
    // Callers may pass an element's Group as it stands: a window group is negative and must be
    // refused before it can index the table.
    if (number <= 0 || !s.NumberInUse(number)) {
        Refuse(d, ChainNotFoundMessage);
        return false;
    }
    path = ChainPathOnDisk(ChainFilePath(s, number));
    std::string error;
    // Two records are the least a chain can have, the start and one element; the code after this
    // reads Records[1] unchecked.
    if (ReadChainFile(path, buffer, error) && buffer.Count() >= 2) return true;
    Refuse(d, ChainNotFoundMessage);
    return false;
}

void KeepStart(ChainState& s, int16_t number, const ChainBuffer& buffer) {
    const ChainRecord& start = buffer.Records[1];
    s.ChainTable[static_cast<size_t>(number)] = ChainTableEntry{start.Value[1], start.Value[2], start.Value[3]};
}

}  // namespace

int32_t ChainRecordOfElement(const ChainBuffer& buffer, const ElementRecord& element, double tolerance) {
    const ChainEnds ends = ElementChainEnds(element);
    for (int32_t k = 2; k <= buffer.Count(); ++k) {
        const At from = RecordEndPoint(buffer.Records[k - 1]);
        const At to = RecordEndPoint(buffer.Records[k]);
        const bool forward = Same(from, ends.StartX, ends.StartY, tolerance) && Same(to, ends.EndX, ends.EndY, tolerance);
        const bool backward = Same(from, ends.EndX, ends.EndY, tolerance) && Same(to, ends.StartX, ends.StartY, tolerance);
        // The ends alone cannot tell an arc from its chord, as in a half circle closed by a line,
        // so the kind must agree as well.
        if ((forward || backward) && (buffer.Records[k].Kind == 2) == (element.Type() == TypeArc)) return k;
    }
    return 0;
}

bool RotateChainToRecord(ChainBuffer& buffer, int32_t k) {
    if (k < 2 || k > buffer.Count() || !ChainIsClosed(buffer)) return false;
    if (k == 2) return true;
    // Slot 0 stays as an unused record, since the buffer counts from 1.
    std::vector<ChainRecord> records(1);
    ChainRecord start = buffer.Records[1];
    const ChainRecord& before = buffer.Records[k - 1];
    const At from = RecordEndPoint(before);
    const double z = before.Kind == 2 ? before.Value[5] : before.Value[6];
    start.Value[1] = start.Value[4] = from.x;
    start.Value[2] = start.Value[5] = from.y;
    start.Value[3] = start.Value[6] = z;
    records.push_back(start);
    // With Count 5 and k 4 the order becomes start, 4, 5, 2, 3, and the start record lies at the
    // end of old record 3.
    for (int32_t i = k; i <= buffer.Count(); ++i) records.push_back(buffer.Records[i]);
    for (int32_t i = 2; i < k; ++i) records.push_back(buffer.Records[i]);
    buffer.Records = std::move(records);
    return true;
}

bool ReverseChainOf(Drawing& d, ChainState& s, int16_t number) {
    ChainBuffer buffer;
    std::string path;
    if (!ReadChain(d, s, number, buffer, path)) return false;
    if (!SaveChainReversed(d, s, buffer, path)) return false;
    KeepStart(s, number, buffer);
    return true;
}

bool SetChainStartElement(Drawing& d, ChainState& s, int32_t index) {
    if (s.Cursor.ChainInProgress || s.File.Open) {
        Refuse(d, NotWhileChainingMessage);
        return false;
    }
    const ElementRecord& element = d.Elements[index];
    const int16_t number = element.Group;
    ChainBuffer buffer;
    std::string path;
    if (!ReadChain(d, s, number, buffer, path)) return false;
    const int32_t k = ChainRecordOfElement(buffer, element, s.ChainingTolerance);
    if (k == 0) {
        Refuse(d, ChainNotFoundMessage);
        return false;
    }
    if (!ChainIsClosed(buffer)) {
        // An open chain can start only at one of its two ends: the last element makes the
        // chain run the other way.
        if (k == 2) return false;
        // With Count 5, records 3 and 4 are refused and 5 reverses the chain.
        if (k != buffer.Count()) {
            Refuse(d, ChainNotClosedMessage);
            return false;
        }
        return ReverseChainOf(d, s, number);
    }
    if (k == 2) return false;
    // The result needs no check: the chain is closed and k is between 3 and Count here.
    RotateChainToRecord(buffer, k);
    // The one whole-file writer of chains writes a buffer reversed: hand it the rotation
    // reversed, so that the file keeps the chain's direction.
    ReverseChainBuffer(buffer);
    if (!SaveChainReversed(d, s, buffer, path)) return false;
    KeepStart(s, number, buffer);
    return true;
}

}  // namespace draw
