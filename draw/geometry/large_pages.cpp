#include "draw/geometry/large_pages.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <sys/mman.h>

// The leak checker looks for pointers in the heap, the stacks and static storage only. Texts
// held by records in mapped blocks would look lost to it, so the blocks are shown to it.
#if defined(__SANITIZE_ADDRESS__)
#define TOLMARA_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLMARA_LEAK_CHECKER 1
#endif
#endif
#ifdef TOLMARA_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace draw {

namespace {

// Memory given back, already mapped and touched, for the next request of the same size: the
// next drawing, or the next file read, then writes to memory that costs no faults. The
// bound keeps a closed large drawing from holding more than this for good.
class LargePagePool {
public:
    static constexpr size_t KeptBytes = size_t{256} << 20;

    void* Take(size_t bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = free_.find(bytes);
        if (it == free_.end()) return nullptr;
        void* p = it->second;
        free_.erase(it);
        kept_ -= bytes;
        return p;
    }

    bool Keep(void* memory, size_t bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (kept_ + bytes > KeptBytes) return false;
        free_.emplace(bytes, memory);
        kept_ += bytes;
        return true;
    }

private:
    std::mutex mutex_;
    std::multimap<size_t, void*> free_;
    size_t kept_ = 0;
};

// Never destroyed: tables in static storage may give their memory back at exit.
LargePagePool& Pool() {
    static LargePagePool* pool = new LargePagePool;
    return *pool;
}

}  // namespace

void* TakeLargePages(size_t bytes) {
    if (void* kept = Pool().Take(bytes)) return kept;
    // Mapped one large page over, then cut to a large-page boundary at both ends.
    void* raw = ::mmap(nullptr, bytes + LargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + LargePage - 1) & ~(uintptr_t{LargePage} - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    const uintptr_t end = aligned + bytes, mappedEnd = start + bytes + LargePage;
    if (mappedEnd > end) ::munmap(reinterpret_cast<void*>(end), mappedEnd - end);
    ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);  // a hint; refused is fine
#ifdef TOLMARA_LEAK_CHECKER
    __lsan_register_root_region(reinterpret_cast<void*>(aligned), bytes);
#endif
    return reinterpret_cast<void*>(aligned);
}

void GiveLargePages(void* memory, size_t bytes) {
    if (Pool().Keep(memory, bytes)) return;
#ifdef TOLMARA_LEAK_CHECKER
    __lsan_unregister_root_region(memory, bytes);
#endif
    ::munmap(memory, bytes);
}

}  // namespace draw
