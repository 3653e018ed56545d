/*
 * Maps one-based document numbers onto a zero-based vector, resetting and reusing a freed slot
 * before growing.
 */
#include "edit/editor/doc_slots.h"

namespace toledit {

int DocSlots::FreeDocSlot() {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].SlotFree != 0) {
            slots_[i] = DocSlotState{};
            return static_cast<int>(i) + 1;
        }
    // Growth can move the slots, so a reference from operator[] must not be kept across this call.
    slots_.push_back(DocSlotState{});
    return Count();
}

bool DocSlots::AnyDocumentsLeft() const {
    for (const DocSlotState& s : slots_)
        if (s.SlotFree != -1) return true;
    return false;
}

DocSlotState& DocSlots::operator[](int n) {
    if (n < 1 || n > Count()) {
        // Cleared each time, so nothing written through an earlier bad index shows.
        outside_ = DocSlotState{};
        return outside_;
    }
    return slots_[static_cast<std::size_t>(n - 1)];
}

}  // namespace toledit
