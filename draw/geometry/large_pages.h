#pragma once
// Memory for large working sets that are written in full soon after they are taken: the
// element table's blocks, a drawing file read whole, its tokens. The first touch of each
// fresh 4 KiB page costs a fault, which for a hundred megabytes weighs more than the work
// done in them; memory mapped in 2 MiB pages, where the system offers them, faults once per
// 2 MiB instead. Memory given back is kept, up to a bound, for the next request of its size.
#include <cstddef>
#include <memory>
#include <vector>

namespace draw {

inline constexpr size_t LargePage = size_t{2} << 20;

// bytes rounded up to whole large pages.
constexpr size_t LargePageBytes(size_t bytes) { return (bytes + LargePage - 1) / LargePage * LargePage; }

// bytes (whole large pages) of memory on a large-page boundary, kept memory of that size
// first; throws std::bad_alloc. GiveLargePages keeps it for the next request or unmaps it.
void* TakeLargePages(size_t bytes);
void GiveLargePages(void* memory, size_t bytes);

// An allocator that takes large pages for a request of half a large page or more, and the
// ordinary heap for smaller ones.
template <class T>
struct LargePageAllocator {
    using value_type = T;
    static constexpr size_t Threshold = LargePage / 2;

    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < Threshold) return std::allocator<T>().allocate(n);
        return static_cast<T*>(TakeLargePages(LargePageBytes(bytes)));
    }
    void deallocate(T* p, size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < Threshold) {
            std::allocator<T>().deallocate(p, n);
        } else {
            GiveLargePages(p, LargePageBytes(bytes));
        }
    }
    template <class U>
    bool operator==(const LargePageAllocator<U>&) const {
        return true;
    }
};

template <class T>
using LargeVector = std::vector<T, LargePageAllocator<T>>;

}  // namespace draw
