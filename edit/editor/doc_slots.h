#pragma once
// The numbered places of the open documents. A closed document frees its place; the next
// document takes the lowest free one or a new last one. The table never shrinks.
#include <cstddef>
#include <vector>

namespace toledit {

struct DocSlotState {
    short SlotFree = 0;  // -1 free (its window was closed), 0 in use
    short Dirty = 0;     // -1 changed since loaded or saved, 0 unchanged
};

class DocSlots {
public:
    DocSlots() : slots_(1) {}  // the start-up window's slot, in use and unchanged

    // One-based; the lowest free slot is taken, else a new one is added.
    int FreeDocSlot();
    bool AnyDocumentsLeft() const;
    int Count() const { return static_cast<int>(slots_.size()); }
    // Slot n (1..Count()); an index outside the table reaches a scratch record, never
    // memory that is not there.
    DocSlotState& operator[](int n);

private:
    std::vector<DocSlotState> slots_;
    DocSlotState outside_;
};

}  // namespace toledit
