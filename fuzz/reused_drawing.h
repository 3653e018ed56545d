#pragma once
// One drawing for every input of a drawing fuzz target: a new drawing builds and zeroes its
// whole element table, which would cost more than most inputs take to read. Each input gets
// the drawing cleared back to a new drawing's state, with the table's memory kept.
#include "draw/geometry/element_table.h"

namespace fuzz_scratch {

inline draw::Drawing& ClearedDrawing() {
    static draw::Drawing* drawing = new draw::Drawing;  // never freed: it outlives every input
    drawing->Clear();
    return *drawing;
}

}  // namespace fuzz_scratch
