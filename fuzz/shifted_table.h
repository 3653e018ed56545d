#pragma once
// A translation table of the terminal targets where every code becomes the next one, so a
// translated byte always differs from the one read.
#include "term/transfer/transfer_settings.h"

namespace fuzz_scratch {

inline const tolterm::XlatTable& ShiftedTable() {
    static const tolterm::XlatTable table = [] {
        tolterm::XlatTable t{};
        for (int b = 0; b < 256; ++b) t[static_cast<size_t>(b)] = (b + 1) % 256;
        return t;
    }();
    return table;
}

}  // namespace fuzz_scratch
