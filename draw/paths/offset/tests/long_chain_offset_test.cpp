// The offset of the benchmark's long chains holds its path to the micrometre: the engine's
// indexes and shortcuts for long chains (the clearance grid, kept answers, storage kept from
// one offset for the next) may change how fast it gets there, never where the path runs.
#include "long_chains.h"
#include "offset_fixture.h"

#include "draw/paths/offset/offset_engine.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace draw::testing {
namespace {

// FNV-1a over each record's kind, colour and values rounded to the micrometre, so that the
// last bits of a sine do not decide it.
uint64_t PathChecksum(const ChainBuffer& b) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](int64_t v) {
        for (int k = 0; k < 8; ++k) {
            h ^= static_cast<uint64_t>(v >> (8 * k)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    for (int i = 1; i <= b.Count(); ++i) {
        const ChainRecord& r = b.Records[static_cast<size_t>(i)];
        mix(r.Kind);
        mix(r.Colour);
        for (const double v : r.Value) mix(std::llround(v * 1e6));
    }
    return h;
}

class LongChainOffset : public MachiningTest {
protected:
    // Offsets the chain as the benchmark does and gives the checksum of the path.
    uint64_t Offset(const ChainBuffer& chain, double distance, double corner) {
        OffsetClosedChain(chain, distance, corner);
        return PathChecksum(m.Buffer);
    }
};

TEST_F(LongChainOffset, RingsAndZigZagsKeepTheirPath) {
    struct Case {
        const char* name;
        bool notched;
        int elements;
        double corner;
        int records;
        uint64_t checksum;
        double bottom = 0.2;  // a notch's width at its bottom
    };
    const Case cases[] = {
        {"ring 4000 rolled", true, 4000, RollCorner, 3002, 0x6962b66abc4c4a6ull},
        {"ring 4000 sharp", true, 4000, SharpCorner, 2002, 0x15a61aebcac2b60full},
        {"ring 40000 rolled", true, 40000, RollCorner, 30002, 0x9d53756d12e524d6ull},
        {"zig-zag 4000 rolled", false, 4000, RollCorner, 6001, 0x9144285be65c1b7aull},
        {"zig-zag 4000 sharp", false, 4000, SharpCorner, 4001, 0x7dbeeb6fef35157ull},
        {"zig-zag 40000 rolled", false, 40000, RollCorner, 60001, 0x8340140d415aac60ull},
        // Narrower at the mouth than the kerf: the path runs across each mouth.
        {"flared ring 4000 rolled", true, 4000, RollCorner, 3003, 0x3b8965c7fefd2286ull, 1.0},
    };
    for (const Case& c : cases) {
        const ChainBuffer chain = c.notched ? NotchedRing(c.elements, c.bottom) : ZigZagChain(c.elements);
        const double distance = c.notched ? -0.3 : -0.1;
        const uint64_t sum = Offset(chain, distance, c.corner);
        EXPECT_EQ(m.Buffer.Count(), c.records) << c.name;
        EXPECT_EQ(sum, c.checksum) << c.name << ": 0x" << std::hex << sum;
        // Again in the same thread, over the storage the first offset left behind.
        EXPECT_EQ(Offset(chain, distance, c.corner), sum) << c.name;
    }
}

}  // namespace
}  // namespace draw::testing
