/*
 * Tests ByteDocument through its public calls: how it splits bytes into lines, keeps that split
 * right through edits, clamps selections and undoes. Line ends are checked against a table of
 * fixed cases, and edits against a document freshly built from the same bytes.
 */
#include "edit/editor/byte_document.h"

#include <gtest/gtest.h>

#include <random>

namespace toledit {
namespace {

// starts and ends run in parallel, one element per expected line. A final line end opens one more,
// empty line, whose end is None.
struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<size_t> starts;
    std::vector<LineEnd> ends;
};

TEST(ByteDocument, LinesKeepEveryKindOfLineEnd) {
    const LineCase cases[] = {
        {"empty", "", {0}, {LineEnd::None}},
        {"crlf", "G1\r\nG2\r\n", {0, 4, 8}, {LineEnd::CrLf, LineEnd::CrLf, LineEnd::None}},
        {"lf", "G1\nG2", {0, 3}, {LineEnd::Lf, LineEnd::None}},
        {"cr", "G1\rG2\r", {0, 3, 6}, {LineEnd::Cr, LineEnd::Cr, LineEnd::None}},
        {"lf cr is two ends", "A\n\rB", {0, 2, 3}, {LineEnd::Lf, LineEnd::Cr, LineEnd::None}},
        {"cr cr lf", "A\r\r\nB", {0, 2, 4}, {LineEnd::Cr, LineEnd::CrLf, LineEnd::None}},
        {"nul is content", std::string("\0\0%\r\n", 5), {0, 5}, {LineEnd::CrLf, LineEnd::None}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ByteDocument doc(c.bytes);
        ASSERT_EQ(doc.LineCount(), c.starts.size());
        for (size_t i = 0; i < c.starts.size(); ++i) {
            EXPECT_EQ(doc.LineStart(i), c.starts[i]) << i;
            EXPECT_EQ(doc.LineEndOf(i), c.ends[i]) << i;
            EXPECT_EQ(doc.LineOf(c.starts[i]), i);
        }
    }
    ByteDocument doc("G1\r\nG2");
    EXPECT_EQ(doc.LineContentLength(0), 2u);
    EXPECT_EQ(doc.LineContentLength(1), 2u);
    EXPECT_EQ(doc.LineOf(3), 0u) << "the LF belongs to the line it ends";
}

// Edits keep the line index up to date without a rescan; it must equal a fresh index of the
// same bytes after every edit, including those that split or join a CR LF pair.
TEST(ByteDocument, LineIndexFollowsEveryEdit) {
    const std::string pieces[] = {"\r", "\n", "\r\n", "X", "", "AB\rC", std::string(1, '\0')};
    // The fixed seed repeats the same edits on each run, so a step number printed by a failure can
    // be reached again.
    std::mt19937 random(7);
    ByteDocument doc("N1\r\nN2\nN3\rN4");
    for (int step = 0; step < 3000; ++step) {
        size_t pos = random() % (doc.Size() + 2);  // beyond the end is clamped
        size_t count = random() % 4;
        doc.Replace(pos, count, pieces[random() % std::size(pieces)]);
        ByteDocument fresh(doc.Bytes());
        // The counts must match before the loop, which uses the fresh document's line numbers on
        // both.
        ASSERT_EQ(doc.LineCount(), fresh.LineCount()) << step;
        for (size_t i = 0; i < fresh.LineCount(); ++i) {
            ASSERT_EQ(doc.LineStart(i), fresh.LineStart(i)) << step;
            ASSERT_EQ(doc.LineEndOf(i), fresh.LineEndOf(i)) << step;
        }
    }
}

TEST(ByteDocument, SelectionIsClampedAndReplaced) {
    ByteDocument doc("G01 X1");
    // Only two bytes follow position 4, so the length of 100 shrinks to 2.
    doc.Select(4, 100);
    EXPECT_EQ(doc.SelectedBytes(), "X1");
    // A byte above 127 must stay one byte: the result is 6 bytes long and the cursor stands after
    // it, at 6.
    doc.ReplaceSelection("Y\xF8");
    EXPECT_EQ(doc.Bytes(), "G01 Y\xF8");
    EXPECT_EQ(doc.SelStart(), 6u);
    EXPECT_EQ(doc.SelLength(), 0u);
    doc.Select(99, 1);
    EXPECT_EQ(doc.SelStart(), doc.Size());
    // The selection stood at the old end, 6, and must be pulled back when only 2 bytes remain.
    doc.Erase(2, 99);
    EXPECT_EQ(doc.Bytes(), "G0");
    EXPECT_LE(doc.SelStart(), doc.Size());
}

TEST(ByteDocument, UndoRestoresItsOwnSnapshotOnce) {
    ByteDocument a("first"), b("second");
    EXPECT_FALSE(a.Undo()) << "no snapshot yet";
    a.TakeSnapshot();
    b.TakeSnapshot();
    // A snapshot alone offers nothing to undo; the edit after it does.
    EXPECT_FALSE(a.CanUndo());
    a.Insert(0, "x");
    b.Erase(0, 3);
    EXPECT_TRUE(a.CanUndo());
    ASSERT_TRUE(a.Undo());
    EXPECT_EQ(a.Bytes(), "first");
    EXPECT_FALSE(a.CanUndo()) << "one level only";
    EXPECT_EQ(b.Bytes(), "ond") << "undo in one document leaves the other alone";
    ASSERT_TRUE(b.Undo());
    EXPECT_EQ(b.Bytes(), "second");
}

}  // namespace
}  // namespace toledit
