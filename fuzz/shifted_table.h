#pragma once
// What the terminal targets make of an input: a translation table where every code becomes
// the next one, so a translated byte always differs from the one read, and the input's first
// byte as options, its second as the block size and the rest as the line's bytes.
#include "term/transfer/transfer_settings.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_scratch {

inline const tolterm::XlatTable& ShiftedTable() {
    static const tolterm::XlatTable table = [] {
        tolterm::XlatTable t{};
        for (int b = 0; b < 256; ++b) t[static_cast<size_t>(b)] = (b + 1) % 256;
        return t;
    }();
    return table;
}

struct LineInput {
    uint8_t flags = 0;
    size_t block = 1;
    std::string bytes;
    // The identity table, or the shifted one when the given option bit is set.
    const tolterm::XlatTable& Table(uint8_t shiftedBit) const {
        static const tolterm::XlatTable identity = tolterm::IdentityTable();
        return (flags & shiftedBit) ? ShiftedTable() : identity;
    }
};

// False for an input too short to choose its options.
inline bool ReadLineInput(const uint8_t* data, size_t size, LineInput& in) {
    if (size < 2) return false;
    in.flags = data[0];
    in.block = 1 + data[1] % 64;
    in.bytes.assign(reinterpret_cast<const char*>(data + 2), size - 2);
    return true;
}

}  // namespace fuzz_scratch
