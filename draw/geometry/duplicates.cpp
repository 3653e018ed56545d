/*
 * Finds elements drawn twice and marks the surplus ones as deleted. DeleteDuplicates builds a
 * CandidateIndex over the visible layers, then takes the slots in rising order, asks After for
 * later slots in the same buckets and applies the full test to them. The Exact method compares all
 * six values and deletes the later element; Smart takes points in one place, and lines and arcs
 * that overlap from a common end, and deletes the shorter. StopRequested is asked before each slot
 * is examined.
 */
#include "draw/geometry/duplicates.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/deleting.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/fnlib.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace draw {

namespace {

// Line directions are compared in radians to this many places.
constexpr int DirectionPlaces = AnglePlaces;

// A bucket key of up to six values; -0 and +0 are one key, as they compare equal.
template <size_t N>
struct Key {
    std::array<double, N> v{};
    bool operator==(const Key& o) const { return v == o.v; }
};

template <size_t N>
struct KeyHash {
    size_t operator()(const Key<N>& k) const {
        uint64_t h = 1469598103934665603ULL;
        for (double x : k.v) {
            // Adding 0.0 turns -0 into +0; without it the two would compare equal but have
            // different bits and so different hashes.
            h ^= std::bit_cast<uint64_t>(x + 0.0);
            h *= 1099511628211ULL;
            // Multiplying carries changes only upwards, and round numbers have zeros in their low
            // bits, so the high bits are brought down here.
            h ^= h >> 29;
        }
        return static_cast<size_t>(h);
    }
};

template <size_t N>
using Buckets = std::unordered_map<Key<N>, std::vector<int32_t>, KeyHash<N>>;

template <size_t N>
Key<N> MakeKey(std::initializer_list<double> values) {
    Key<N> k;
    size_t i = 0;
    for (double x : values) k.v[i++] = x + 0.0;
    return k;
}

bool OnVisibleLayer(const Drawing& d, const ElementRecord& r) {
    const int16_t layer = r.Layer();
    // Layer numbers from LayerCount up have no entry in Layers and count as visible.
    return layer >= LayerCount || d.Layers[layer].Visible != 0;
}

const std::array<double, 7>& Values(const Drawing& d, int32_t i) { return d.Elements[i].V; }

bool SamePoint(const std::array<double, 7>& v, int a, const std::array<double, 7>& w, int b) {
    // No rounding here: the Smart buckets are keyed by the same unrounded values, so a nearly
    // equal point would not be found anyway.
    return v[a] == w[b] && v[a + 1] == w[b + 1] && v[a + 2] == w[b + 2];
}

double Direction(const std::array<double, 7>& v, int from, int to) {
    return fnlib::KFANG(v[to] - v[from], v[to + 1] - v[from + 1]);
}

double LengthSquared(const std::array<double, 7>& v) {
    const double dx = v[4] - v[1], dy = v[5] - v[2], dz = v[6] - v[3];
    return dx * dx + dy * dy + dz * dz;
}

// Lines p (the earlier) and q share an end exactly and leave it in the same direction.
bool LinesOverlapFromCommonEnd(const std::array<double, 7>& p, std::array<double, 7> q) {
    // q is a copy so that it can be turned round. With p from (0, 0) to (10, 0) and q from (5, 0)
    // to (0, 0), q is swapped, then starts where p does and points the same way; a line from (0,
    // 0) to (-5, 0) would not match.
    auto swapEnds = [&q] {
        for (int k = 1; k <= 3; ++k) std::swap(q[k], q[k + 3]);
    };
    double g = Direction(p, 1, 4);
    if (SamePoint(q, 4, p, 1)) swapEnds();
    if (SamePoint(q, 1, p, 1) && RoundsToZero(Direction(q, 1, 4) - g, DirectionPlaces)) return true;
    g = Direction(p, 4, 1);
    if (SamePoint(q, 1, p, 4)) swapEnds();
    return SamePoint(q, 4, p, 4) && RoundsToZero(Direction(q, 4, 1) - g, DirectionPlaces);
}

double OnceBelow360(double a) { return a > 360 ? a - 360 : a; }

double Sweep(const std::array<double, 7>& v) {
    double s = v[6] - v[5];
    // An arc from 350 to 20 gives -330 + 360 = 30; equal angles count as a full circle of 360.
    if (s <= 0) s += 360;
    return s;
}

bool ArcsOverlapFromCommonEnd(const std::array<double, 7>& p, const std::array<double, 7>& q) {
    // Centre and radius must match exactly, then one shared start or end angle is enough: 0 to 90
    // and 0 to 45 overlap.
    if (p[1] != q[1] || p[2] != q[2] || p[4] != q[4]) return false;
    return RoundsToZero(OnceBelow360(p[5]) - OnceBelow360(q[5]), ComparePlaces) ||
           RoundsToZero(OnceBelow360(p[6]) - OnceBelow360(q[6]), ComparePlaces);
}

// Of an overlapping pair, whether the earlier one lies within the later (and so goes). The
// longer is kept: deleting it would leave part of the drawing undrawn.
bool EarlierIsContained(int16_t type, const std::array<double, 7>& p, const std::array<double, 7>& q) {
    // On equal length the earlier one goes, and of two points likewise.
    if (type == TypeLine) return LengthSquared(p) <= LengthSquared(q);
    if (type == TypeArc) return Sweep(p) <= Sweep(q);
    return true;
}

bool SmartDuplicate(int16_t type, const std::array<double, 7>& p, const std::array<double, 7>& q) {
    switch (type) {
    case TypePoint: return SamePoint(p, 1, q, 1);
    case TypeLine: return LinesOverlapFromCommonEnd(p, q);
    case TypeArc: return ArcsOverlapFromCommonEnd(p, q);
    default: return false;
    }
}

bool ExactDuplicate(const ElementRecord& a, const ElementRecord& b) {
    // A text is its characters as much as its place: two different texts are not doubles.
    if (a.Type() == TypeText && ExtraText(a.Extra) != ExtraText(b.Extra)) return false;
    // Just the six values are compared, so layer, colour and group may differ. The last test
    // accepts a line drawn the other way round, there without rounding.
    bool equal = true;
    for (int k = 1; k <= 6 && equal; ++k) equal = RoundAt(a.V[k], ComparePlaces) == RoundAt(b.V[k], ComparePlaces);
    if (equal || a.Type() != TypeLine) return equal;
    return SamePoint(b.V, 1, a.V, 4) && SamePoint(b.V, 4, a.V, 1);
}

Key<6> RoundedKey(const ElementRecord& r) {
    Key<6> k;
    // The same rounding as in ExactDuplicate, so elements whose rounded values agree share one
    // bucket.
    for (int i = 1; i <= 6; ++i) k.v[static_cast<size_t>(i - 1)] = RoundAt(r.V[i], ComparePlaces) + 0.0;
    return k;
}

// The candidate slots after j for j's rule, in slot order, from the buckets it falls in.
class CandidateIndex {
public:
    // Built once before the first deletion and not updated; DeleteDuplicates drops slots deleted
    // since by their type. Slots go in by rising number, which the binary search in Take needs.
    CandidateIndex(const Drawing& d, DuplicateMethod method) : d_(d), method_(method) {
        for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
            const ElementRecord& r = d.Elements[i];
            const int16_t type = r.Type();
            if (type < 0 || !OnVisibleLayer(d, r)) continue;
            if (method == DuplicateMethod::Exact) {
                exact_[RoundedKey(r)].push_back(i);
                if (type == TypeLine) lineEnds_[EndsKey(r.V, 1, 4)].push_back(i);
                continue;
            }
            if (type == TypePoint) {
                places_[MakeKey<3>({r.V[1], r.V[2], r.V[3]})].push_back(i);
            } else if (type == TypeLine) {
                const Key<3> a = MakeKey<3>({r.V[1], r.V[2], r.V[3]}), b = MakeKey<3>({r.V[4], r.V[5], r.V[6]});
                lineEndPoints_[a].push_back(i);
                // A line of zero length has one end point and is entered once.
                if (!(a == b)) lineEndPoints_[b].push_back(i);
            } else if (type == TypeArc) {
                circles_[MakeKey<3>({r.V[1], r.V[2], r.V[4]})].push_back(i);
            }
        }
    }

    // Slots after j that may be duplicates of j, ascending, each once.
    const std::vector<int32_t>& After(int32_t j) {
        // The result lives in out_ and holds until the next call.
        out_.clear();
        const ElementRecord& r = d_.Elements[j];
        const int16_t type = r.Type();
        if (method_ == DuplicateMethod::Exact) {
            Take(exact_, RoundedKey(r), j);
            // Stored start to end and looked up end to start, so reversed lines are found.
            if (type == TypeLine) Take(lineEnds_, EndsKey(r.V, 4, 1), j);
        } else if (type == TypePoint) {
            Take(places_, MakeKey<3>({r.V[1], r.V[2], r.V[3]}), j);
        } else if (type == TypeLine) {
            Take(lineEndPoints_, MakeKey<3>({r.V[1], r.V[2], r.V[3]}), j);
            Take(lineEndPoints_, MakeKey<3>({r.V[4], r.V[5], r.V[6]}), j);
        } else if (type == TypeArc) {
            Take(circles_, MakeKey<3>({r.V[1], r.V[2], r.V[4]}), j);
        }
        std::sort(out_.begin(), out_.end());
        // A later line sharing both ends of j comes from two buckets and would be handled twice.
        out_.erase(std::unique(out_.begin(), out_.end()), out_.end());
        return out_;
    }

private:
    static Key<6> EndsKey(const std::array<double, 7>& v, int first, int second) {
        return MakeKey<6>({v[first], v[first + 1], v[first + 2], v[second], v[second + 1], v[second + 2]});
    }
    template <size_t N>
    void Take(const Buckets<N>& buckets, const Key<N>& key, int32_t j) {
        const auto it = buckets.find(key);
        if (it == buckets.end()) return;
        const std::vector<int32_t>& slots = it->second;
        // Earlier slots are left out, as they met j when their own turn came.
        for (auto s = std::upper_bound(slots.begin(), slots.end(), j); s != slots.end(); ++s) out_.push_back(*s);
    }

    const Drawing& d_;
    DuplicateMethod method_;
    Buckets<3> places_, lineEndPoints_, circles_;
    Buckets<6> exact_, lineEnds_;
    std::vector<int32_t> out_;
};

void DeleteSlot(Drawing& d, int32_t index, DuplicateMethod method) {
    LoadElem(d, index);
    d.Host->HighlightElement(d.CurrentElement);
    const int16_t type = d.CurrentElement.Type;
    d.CurrentElement.Type = static_cast<int16_t>(-type - DeletedTypeOffset);
    // An Exact deletion shifts the group and stays off the undelete stack, so UndeleteLast does
    // not bring it back; UndeleteAllOfKind does for points, lines and arcs. A Smart one is pushed
    // as a positive slot and returns alone.
    if (method == DuplicateMethod::Exact) {
        d.CurrentElement.Group = static_cast<int16_t>(d.CurrentElement.Group - DeletedGroupMark);
        d.GroupMarkedSlots.insert(index);
    }
    SaveElem(d, index);
    if (method == DuplicateMethod::Smart) PushUndelete(d, index);
    // The counters follow every deletion, so that the menus and About stay right.
    UncountElement(d, type);
    d.DrawingModified = -1;
}

void ShowCheckingProgress(Drawing& d, DuplicateScanHost& host, int32_t j) {
    d.Command.PromptText = Msg(ToldrawText::CheckingElements) + " " + std::to_string(j - CandidateSlotLast) + " - " +
                           std::to_string(j - CandidateSlotLast + DuplicateProgressEvery - 1);
    d.Host->ShowStatusQuiet(d.Command.PromptText);
    host.SetProgress(true, j - CandidateSlotLast, d.LastElementIndex);
    host.LetEventsRun();
}

}  // namespace

DuplicateResult DeleteDuplicates(Drawing& d, DuplicateMethod method, DuplicateScanHost& host) {
    DuplicateResult result;
    d.Command.PromptText = Msg(ToldrawText::CheckingElements);
    d.Host->ShowStatus(d.Command.PromptText);
    host.SetProgress(true, 0, d.LastElementIndex);
    CandidateIndex index(d, method);
    bool deletedKind[3] = {false, false, false};
    for (int32_t j = FirstDrawingSlot; j <= d.LastElementIndex; ++j) {
        if (host.StopRequested()) {
            host.SetProgress(false, 0, 0);
            result.Stopped = true;
            break;
        }
        const ElementRecord& rj = d.Elements[j];
        const int16_t type = rj.Type();
        // This also passes over slots deleted earlier in the same scan.
        if (type < 0 || !OnVisibleLayer(d, rj)) continue;
        if ((j - FirstDrawingSlot) % DuplicateProgressEvery == 0) ShowCheckingProgress(d, host, j);
        // A copy, since DeleteSlot writes to the table rj refers to.
        const std::array<double, 7> p = rj.V;
        for (int32_t i : index.After(j)) {
            const ElementRecord& ri = d.Elements[i];
            if (ri.Type() != type) continue;  // deleted meanwhile
            if (method == DuplicateMethod::Exact) {
                if (!ExactDuplicate(d.Elements[j], ri)) continue;
                DeleteSlot(d, i, method);
            } else {
                if (!SmartDuplicate(type, p, ri.V)) continue;
                const bool earlier = EarlierIsContained(type, p, ri.V);
                DeleteSlot(d, earlier ? j : i, method);
                // The array has entries for points, lines and arcs; higher types must not index
                // it.
                if (type <= TypeArc) deletedKind[type] = true;
                ++result.Deleted;
                // With j gone, its remaining candidates are left to the kept element i, which
                // meets them on its own turn. For lines of length 5, 10 and 7 from one point, 5
                // falls to 10, then 7 falls to 10.
                if (earlier) break;
                continue;
            }
            if (type <= TypeArc) deletedKind[type] = true;
            ++result.Deleted;
        }
    }
    // Deletions made before a stop stay, and Deleted holds their number.
    if (result.Stopped) return result;
    host.SetProgress(false, 0, 0);
    static constexpr const char* UndeleteMenus[3] = {"mnuPUnDelete", "mnuLUnDelete", "mnuCUnDelete"};
    for (int k = 0; k < 3; ++k) {
        if (deletedKind[k]) d.Host->EnableMenu(UndeleteMenus[k], true);
    }
    d.Host->UpdateGeometryMenus();
    d.Command.PromptText = Msg(ToldrawText::Deleted) + std::to_string(result.Deleted) + Msg(ToldrawText::DuplicateS);
    d.Host->ShowStatus(d.Command.PromptText);
    if (method == DuplicateMethod::Smart) host.FocusDrawWindow();
    return result;
}

}  // namespace draw
