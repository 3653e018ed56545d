// The texts of text elements live on the heap, held by records in the element table's blocks.
// Whatever happens to a record (cleared, stored over by another element or another text, in a
// block the table grew into, the table dropped), its text must go with it: these tests count
// the live heap blocks of a size only such a text has.
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/geometry_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// A text of this length is a heap block of this length + 1 that nothing else in the tests asks for.
constexpr size_t MarkedTextLength = 301;
std::atomic<long> liveMarkedBlocks{0};

// Every block carries its size in front, so that a delete without a size can count too.
constexpr size_t Header = alignof(std::max_align_t);

void* CountedNew(size_t bytes) {
    void* raw = std::malloc(bytes + Header);
    if (!raw) throw std::bad_alloc();
    *static_cast<size_t*>(raw) = bytes;
    if (bytes == MarkedTextLength + 1) ++liveMarkedBlocks;
    return static_cast<char*>(raw) + Header;
}

void CountedDelete(void* p) noexcept {
    if (!p) return;
    void* raw = static_cast<char*>(p) - Header;
    if (*static_cast<size_t*>(raw) == MarkedTextLength + 1) --liveMarkedBlocks;
    std::free(raw);
}

}  // namespace

void* operator new(size_t bytes) { return CountedNew(bytes); }
void* operator new[](size_t bytes) { return CountedNew(bytes); }
void operator delete(void* p) noexcept { CountedDelete(p); }
void operator delete[](void* p) noexcept { CountedDelete(p); }
void operator delete(void* p, size_t) noexcept { CountedDelete(p); }
void operator delete[](void* p, size_t) noexcept { CountedDelete(p); }

namespace draw {
namespace {

std::string MarkedText(char c) { return std::string(MarkedTextLength, c); }

std::string TextRecords(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += "TEXT " + std::to_string(i) + ",2,0,7,0,0;" + MarkedText(static_cast<char>('A' + i % 26)) + "\r\n";
    return bytes;
}

// Heap blocks of marked texts held by the drawing's records and its working buffer. A string
// emptied by assignment keeps its block, so the capacity tells, not the length.
long HeldTexts(const Drawing& d) {
    long held = d.CurrentElement.Text.capacity() == MarkedTextLength ? 1 : 0;
    for (int32_t i = 0; i <= d.Elements.ElementCapacity(); ++i) {
        const std::string* s = std::get_if<std::string>(&d.Elements[i].Extra);
        if (s && s->capacity() == MarkedTextLength) ++held;
    }
    return held;
}

void Read(Drawing& d, const std::string& bytes) {
    DrawingFiles f;
    ReadGeometryRecords(d, f, bytes, nullptr, nullptr);
}

void StoreText(Drawing& d, int32_t index, char c) {
    d.CurrentElement = ElementBuffer{};
    d.CurrentElement.Type = TypeText;
    d.CurrentElement.Text = MarkedText(c);
    ASSERT_TRUE(SaveElem(d, index));
}

void StoreLine(Drawing& d, int32_t index) {
    d.CurrentElement = ElementBuffer{};
    d.CurrentElement.Type = TypeLine;
    d.CurrentElement.V = {0, 0, 0, 0, 5, 5, 0};
    ASSERT_TRUE(SaveElem(d, index));
}

TEST(TextExtras, NoTextOutlivesItsRecord) {
    ASSERT_EQ(liveMarkedBlocks, 0);
    {
        Drawing d;
        Read(d, TextRecords(40));
        EXPECT_EQ(liveMarkedBlocks, HeldTexts(d)) << "read";
        EXPECT_GE(HeldTexts(d), 40);

        // Stored over by a line, by another text, and a refused store over a text.
        StoreLine(d, FirstDrawingSlot);
        StoreText(d, FirstDrawingSlot + 1, 'z');
        d.CurrentElement = ElementBuffer{};
        d.CurrentElement.Type = TypeLine;
        d.CurrentElement.V = {0, 1e12, 0, 0, 5, 5, 0};
        EXPECT_FALSE(SaveElem(d, FirstDrawingSlot + 2));
        EXPECT_EQ(liveMarkedBlocks, HeldTexts(d)) << "stored over";

        // Cleared for the next file and read again, as a loaded drawing is reused.
        d.Clear();
        EXPECT_EQ(liveMarkedBlocks, HeldTexts(d)) << "cleared";
        Read(d, TextRecords(3));
        d.Reset();
        EXPECT_EQ(liveMarkedBlocks, HeldTexts(d)) << "reset";

        // Texts in blocks the table grew into, beyond the first.
        while (d.Elements.ElementCapacity() < 40000) d.Elements.Grow();
        StoreText(d, 20000, 'g');
        StoreText(d, 39999, 'h');
        d.LastElementIndex = 39999;
        EXPECT_EQ(liveMarkedBlocks, HeldTexts(d)) << "grown";
        d.Clear();
        EXPECT_EQ(liveMarkedBlocks, HeldTexts(d)) << "grown and cleared";
        StoreText(d, 30000, 'k');
    }
    EXPECT_EQ(liveMarkedBlocks, 0) << "a dropped drawing keeps no text";
    {
        // A new table made in the memory a dropped one gave back starts empty.
        Drawing d;
        while (d.Elements.ElementCapacity() < 40000) d.Elements.Grow();
        EXPECT_EQ(HeldTexts(d), 0);
    }
    EXPECT_EQ(liveMarkedBlocks, 0);
}

}  // namespace
}  // namespace draw
