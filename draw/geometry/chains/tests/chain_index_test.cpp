// The index only speeds the walk up: on a random drawing full of branches it must give the
// same chains, element for element, in the same order and direction as the plain scan.
#include "chain_fixture.h"

#include "draw/geometry/chains/chain_index.h"
#include "platform/fnlib.h"
#include "platform/pi.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <random>

namespace draw::testing {
namespace {

// Answers every choice with the first offered candidate, pressed at its middle.
class FirstCandidatePump : public platform::EventPump {
public:
    FirstCandidatePump(Drawing& d, ChainState& s) : d_(d), s_(s) {}
    void ProcessEvents() override {
        if (!s_.Cursor.ChainWaiting) return;
        // A candidate that the pick cannot find would otherwise be pressed at for ever.
        if (s_.Cursor.ChainCandidateCount == 0 || ++presses_ > 100000) {
            s_.ButtonSignal = 2;
            return;
        }
        // The candidate list counts from 1, so this is the first one offered; the zero count was
        // ruled out above.
        const ElementRecord& r = d_.Elements[s_.Cursor.ChainCandidates[1].Index];
        const ChainEnds e = ElementChainEnds(r);
        d_.MouseX = (e.StartX + e.EndX) / 2;
        d_.MouseY = (e.StartY + e.EndY) / 2;
        // The midpoint between an arc's ends lies on its chord, not on the curve, so the press
        // goes to the mean angle instead. An arc from 90 to 270 with radius 5 is pressed at 180,
        // five units left of its centre.
        if (r.Type() == TypeArc) {
            const double a = fnlib::KFDEGTORAD((r.V[5] + r.V[6]) / 2);
            d_.MouseX = r.V[1] + r.V[4] * std::cos(a);
            d_.MouseY = r.V[2] + r.V[4] * std::sin(a);
        }
        s_.ButtonSignal = 1;
    }

private:
    Drawing& d_;
    ChainState& s_;
    int presses_ = 0;
};

// What one walk leaves behind, in a form that compares with ==: the group of each drawing slot in
// table order, and each chain file as its name followed by its bytes.
struct Outcome {
    std::vector<int16_t> groups;
    std::vector<std::string> files;
};

class ChainIndexTest : public ChainTest {
protected:
    // Lines and arcs between the points of a small lattice, each end moved by less than a
    // third of the tolerance, some on a hidden layer.
    static void RandomDrawing(Drawing& target, unsigned seed) {
        // The generator is seeded afresh on each call, so the same seed builds the same drawing
        // for both walks being compared.
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> node(0, 5), kind(0, 9);
        std::uniform_real_distribution<double> jitter(-0.0003, 0.0003);
        target.Layers[2].Visible = 0;
        for (int k = 0; k < 400; ++k) {
            const int x1 = node(random), y1 = node(random);
            int x2 = node(random), y2 = node(random);
            // Both ends on one node would give an element of no length, so the second end moves
            // one column on, wrapping from 5 to 0.
            if (x1 == x2 && y1 == y2) x2 = (x2 + 1) % 6;
            const int16_t layer = kind(random) == 0 ? 2 : 0;
            const int32_t slot = ++target.LastElementIndex;
            ElementRecord& r = target.Elements[slot];
            r.Colour = 7;
            // The arc is a half circle with the two nodes as the ends of its diameter. Nodes (0,0)
            // and (1,0) give centre (5,0), radius 5 and angles 180 to 360, so it starts at (0,0)
            // and ends at (10,0).
            if (kind(random) < 2) {
                const double r5 = std::hypot(x2 - x1, y2 - y1) * 5.0;
                // Stored arcs start at an angle from 0 up to below 360.
                double a = std::atan2(y1 - y2, x1 - x2) * 180 / platform::Pi;
                if (a < 0) a += 360;
                r.Code = PackCode(TypeArc, layer);
                r.V = {0, (x1 + x2) * 5.0, (y1 + y2) * 5.0, 0, r5, a, a + 180};
            } else {
                r.Code = PackCode(TypeLine, layer);
                // Two line ends at one node can differ by up to 0.0006 on an axis, which still
                // joins them, while exact equality would miss them.
                r.V = {0, x1 * 10 + jitter(random), y1 * 10 + jitter(random), 0, x2 * 10 + jitter(random),
                       y2 * 10 + jitter(random), 0};
            }
        }
    }

    // Builds the seed's drawing anew, chains everything that can be chained and returns the
    // result. Only the index differs between the two walks of a pair, so any difference in outcome
    // comes from it.
    Outcome WalkAll(unsigned seed, bool indexed, bool branchMode) {
        Drawing copy;
        RandomDrawing(copy, seed);
        copy.Host = &host;
        copy.Ui = &ui;
        copy.PickRadius = d.PickRadius;
        ChainState state;
        state.MaximumChains = MaximumChainsLimit;
        state.ResetTable();
        // Each combination gets its own folder, such as "7a1/" for seed 7, indexed, in branch
        // mode; otherwise the listing below would pick up chain files of an earlier walk.
        state.WorkFolder = work.Path() + std::to_string(seed) + (indexed ? "a" : "b") + (branchMode ? "1/" : "0/");
        QDir().mkpath(QString::fromStdString(state.WorkFolder));
        FirstCandidatePump answers(copy, state);
        state.Pump = &answers;
        state.Cursor.BranchMode = branchMode;
        ChainIndex index(copy, state.ChainingTolerance);
        // The index is built in both cases but handed to the state only here; without it the walk
        // uses the plain scan.
        if (indexed) state.Index = &index;
        for (int32_t j = FirstDrawingSlot; j <= copy.LastElementIndex; ++j) {
            // Elements already taken by an earlier chain and those on the hidden layer cannot
            // start one, so each chain starts from the lowest free slot.
            if (copy.Elements[j].Group != 0 || copy.Layers[copy.Elements[j].Layer()].Visible != -1) continue;
            LoadElem(copy, j);
            double d1 = 0, d2 = 0;
            OrientElementToPoint(copy, state, d1, d2, 0, 0);
            copy.Pick.PickedIndex = j;
            if (!StartChain(copy, state)) continue;
            state.Cursor.ContinueChain = true;
            // The pick is cleared between opening the chain and walking it, the same order as in
            // ChainFrom.
            copy.Pick.PickedIndex = -1;
            AssembleChain(copy, state);
        }
        Outcome out;
        for (int32_t j = FirstDrawingSlot; j <= copy.LastElementIndex; ++j) out.groups.push_back(copy.Elements[j].Group);
        for (const std::string& name : platform::ListFiles(state.WorkFolder, "*.CB$")) {
            std::string bytes;
            platform::ReadFileBytes(state.WorkFolder + name, bytes);
            out.files.push_back(name + "\n" + bytes);
        }
        return out;
    }
};

TEST_F(ChainIndexTest, IndexedWalkGivesTheSameChainsAsThePlainScan) {
    for (unsigned seed : {1u, 7u, 42u}) {
        for (bool branchMode : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (branchMode ? " branch mode" : " choosing"));
            const Outcome plain = WalkAll(seed, false, branchMode);
            const Outcome indexed = WalkAll(seed, true, branchMode);
            // Two empty outcomes would compare equal, so this makes sure the walks really produced
            // chains.
            EXPECT_GT(plain.files.size(), 10u);
            EXPECT_EQ(plain.groups, indexed.groups);
            EXPECT_EQ(plain.files, indexed.files);
        }
    }
}

// The query may hand out elements that do not touch the point, but must not miss one that does.
// Its answer is therefore filtered by the exact test before it is compared with a full scan.
TEST_F(ChainIndexTest, AQueryHandsOutEveryEndWithinTheToleranceInSlotOrder) {
    // Ends on a lattice, so that many share a column and many a row, each moved by up to
    // twice the tolerance; some elements are added after the index was built.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> node(0, 30), kind(0, 9);
    const double tol = s.ChainingTolerance;
    std::uniform_real_distribution<double> jitter(-2 * tol, 2 * tol);
    auto add = [&](int count) {
        for (int k = 0; k < count; ++k) {
            const int32_t slot = ++d.LastElementIndex;
            ElementRecord& r = d.Elements[slot];
            const double x1 = node(random), y1 = node(random) * 0.5;
            if (kind(random) < 2) {
                r.Code = PackCode(TypeArc, 0);
                // Starts at multiples of 90 degrees and whole radii put the arc ends back near
                // lattice points, where they share columns and rows with line ends.
                r.V = {0, x1 + jitter(random), y1 + jitter(random), 0, double(1 + node(random) % 3), 90.0 * (k % 4), 270};
            } else {
                r.Code = PackCode(kind(random) == 0 ? TypeLinearDimension : TypeLine, 0);
                r.V = {0, x1 + jitter(random), y1 + jitter(random), 0, node(random) + jitter(random),
                       node(random) * 0.5 + jitter(random), 0};
            }
        }
    };
    add(3000);
    ChainIndex index(d, tol);
    add(500);
    std::vector<int32_t> got;
    for (int q = 0; q < 400; ++q) {
        const double x = node(random) + jitter(random), y = node(random) * 0.5 + jitter(random);
        // The four starting slots lie 700 apart, the last 2100 past the first, so every query
        // range also covers the 500 elements added late.
        const int32_t from = FirstDrawingSlot + (q % 4) * 700;
        index.Query(d, x, y, from, got);
        std::vector<int32_t> touching, expected;
        for (int32_t j : got) {
            ASSERT_GE(j, from);
            ASSERT_LE(j, d.LastElementIndex);
        }
        ASSERT_TRUE(std::is_sorted(got.begin(), got.end()));
        // Finds duplicates only because the list was just shown to be sorted, which puts equal
        // slots side by side.
        ASSERT_TRUE(std::adjacent_find(got.begin(), got.end()) == got.end());
        auto touches = [&](int32_t j) {
            const ElementRecord& r = d.Elements[j];
            if (!WalkableType(r.Type())) return false;
            const ChainEnds e = ElementChainEnds(r);
            // The tolerance applies to each axis separately and excludes the limit itself: an end
            // off by 0.9 of it in both x and y still touches.
            return (std::fabs(e.StartX - x) < tol && std::fabs(e.StartY - y) < tol) ||
                   (std::fabs(e.EndX - x) < tol && std::fabs(e.EndY - y) < tol);
        };
        for (int32_t j : got) {
            if (touches(j)) touching.push_back(j);
        }
        for (int32_t j = from; j <= d.LastElementIndex; ++j) {
            if (touches(j)) expected.push_back(j);
        }
        ASSERT_EQ(touching, expected) << "at " << x << ", " << y << " from " << from;
    }
}

TEST_F(ChainIndexTest, ElementsAddedAfterTheIndexWasBuiltAreFound) {
    Line(0, 0, 10, 0);
    ChainIndex index(d, s.ChainingTolerance);
    // This line starts where the first one ends, so the walk from slot 11 can reach it only if the
    // index also answers for slots newer than itself.
    const int32_t later = Line(10, 0, 20, 0);
    s.Index = &index;
    ChainFrom(11);
    EXPECT_EQ(d.Elements[later].Group, 1);
}

}  // namespace
}  // namespace draw::testing
