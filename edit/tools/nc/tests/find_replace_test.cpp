/*
 * Drives text search and replacement on in-memory documents and compares selections, counts and
 * bytes with fixed results. A search state carries the find text and flags from call to call while
 * the document holds the selection, so the tests place the cursor with Select and read a match
 * back from SelStart. Replacement runs both all at once and one confirmed match at a time, and
 * either way a single Undo must bring back the starting text.
 */
#include "edit/tools/nc/find_replace.h"

#include <gtest/gtest.h>

#include <vector>

namespace edit_tools {
namespace {

// Flags use -1 for true and 0 for false; direction 1 searches down, 0 up. NewSearch is -1, so the
// first call may match right at the cursor.
SearchState Search(const char* find, short direction = 1, short matchCase = 0) {
    SearchState s;
    s.FindText = find;
    s.SearchDirection = direction;
    s.MatchCase = matchCase;
    s.NewSearch = -1;
    return s;
}

// Every Find Next from the cursor, as the selection starts it leaves.
std::vector<size_t> FindAll(toledit::ByteDocument& doc, SearchState& s, int tries) {
    std::vector<size_t> found;
    // The tries limit ends the loop even if a search kept finding the same match; a surplus hit
    // then shows up in the vector.
    for (int n = 0; n < tries && FindNextText(doc, s); ++n) found.push_back(doc.SelStart());
    return found;
}

TEST(FindNextText, StepsFromMatchToMatchBothWays) {
    toledit::ByteDocument doc("G01 X1\r\ng01 X2\r\nG01 X3\r\n");
    SearchState down = Search("g01");
    EXPECT_EQ(FindAll(doc, down, 5), (std::vector<size_t>{0, 8, 16})) << "capitals match without Match Case";
    EXPECT_EQ(doc.SelLength(), 3u);

    SearchState exact = Search("g01", 1, -1);
    doc.Select(0, 0);
    EXPECT_EQ(FindAll(doc, exact, 5), (std::vector<size_t>{8}));

    SearchState up = Search("G01", 0);
    doc.Select(doc.Size(), 0);
    EXPECT_EQ(FindAll(doc, up, 5), (std::vector<size_t>{16, 8, 0}));
    // Up from a selected match never finds that match again.
    doc.Select(8, 3);
    // Sets up a repeat search whose last hit was at 8, so the next one must be at 0.
    up.LastFindPos = 8;
    up.NewSearch = 0;
    EXPECT_TRUE(FindNextText(doc, up));
    EXPECT_EQ(doc.SelStart(), 0u);
}

TEST(FindNextText, FirstSearchMayFindTheMatchAtTheCursorARepeatNever) {
    toledit::ByteDocument doc("X1X1");
    SearchState s = Search("X1");
    doc.Select(2, 0);
    EXPECT_TRUE(FindNextText(doc, s));
    EXPECT_EQ(doc.SelStart(), 2u) << "the window had just opened";
    EXPECT_FALSE(FindNextText(doc, s)) << "the match just selected is skipped";
    EXPECT_EQ(doc.SelStart(), 2u) << "no match leaves the selection";
    SearchState up = Search("1", 0);
    doc.Select(2, 0);
    EXPECT_TRUE(FindNextText(doc, up));
    EXPECT_EQ(doc.SelStart(), 1u) << "up finds what ends right at the cursor";
    SearchState none = Search("");
    EXPECT_FALSE(FindNextText(doc, none)) << "an empty find text finds nothing";
}

TEST(FindNextText, NotFoundQuotesTheTextAsTyped) {
    EXPECT_EQ(NotFoundText("Text ", "g02", " not found!"), "Text \"g02\" not found!");
}

TEST(ReplaceAllText, EveryOccurrenceInOneUndoStep) {
    struct Case {
        const char* text;
        const char* find;
        const char* with;
        short matchCase;
        const char* expected;
        size_t count;
    } cases[] = {
        {"G01 X1\r\nG01 X2\r\nG00\r\n", "G01", "G1", 0, "G1 X1\r\nG1 X2\r\nG00\r\n", 2},
        {"g01 G01", "G01", "G1", -1, "g01 G1", 1},
        {"g01 G01", "G01", "G1", 0, "G1 G1", 2},
        {"abab", "ab", "x", -1, "xx", 2},
        {"aaa", "aa", "b", -1, "ba", 1},
        {"X1\nX2\n", "\n", "", -1, "X1X2", 2},
        {"G00", "G01", "G1", 0, "G00", 0},
    };
    for (const auto& c : cases) {
        toledit::ByteDocument doc(c.text);
        SearchState s = Search(c.find, 1, c.matchCase);
        s.ReplacementText = c.with;
        // Matches do not overlap: in aaa the first aa becomes b, one a is left, and the count is
        // 1.
        EXPECT_EQ(ReplaceAllText(doc, s), c.count) << c.text;
        EXPECT_EQ(doc.Bytes(), c.expected) << c.text;
        EXPECT_EQ(doc.CanUndo(), c.count > 0);
        if (c.count > 0) {
            ASSERT_TRUE(doc.Undo());
            EXPECT_EQ(doc.Bytes(), c.text);
        }
    }
}

// The replies of a confirmed run, and what the document holds at its end.
TEST(ConfirmedReplace, ResumesAfterTheReplacementNeverSkipsNorMatchesItAgain) {
    enum Reply { Y, N };
    struct Case {
        const char* text;
        const char* find;
        const char* with;
        short direction;
        std::vector<Reply> replies;
        const char* expected;
    } cases[] = {
        {"abab", "ab", "x", 1, {Y, Y}, "xx"},
        {"abab", "ab", "abab", 1, {Y, Y}, "abababab"},
        {"aaaa", "aa", "a", 1, {Y, Y}, "aa"},
        {"G01 G01 G01", "G01", "G1", 1, {Y, N, Y}, "G1 G01 G1"},
        {"aaa", "aa", "b", 1, {N, Y}, "ab"},
        {"abab", "ab", "x", 0, {Y, Y}, "xx"},
        {"G01 G01 G01", "g01", "G1", 0, {N, Y, N}, "G01 G1 G01"},
    };
    // The expected texts pin the resume point. With aaaa and aa to a, the first Yes leaves aaa,
    // the search goes on behind the new a, finds aa at 1 and ends with aa. With aaa, a No at 0
    // moves on by one character only, so the overlapping match at 1 is still offered and gives ab.
    for (const auto& c : cases) {
        toledit::ByteDocument doc(c.text);
        // Upward runs start at the end, so their replies are listed from the last match to the
        // first.
        doc.Select(c.direction == 1 ? 0 : doc.Size(), 0);
        SearchState s = Search(c.find, c.direction);
        s.ReplacementText = c.with;
        ConfirmedReplace run(doc, s);
        size_t asked = 0;
        while (run.Next()) {
            ASSERT_LT(asked, c.replies.size()) << c.text << ": asked once too often";
            EXPECT_EQ(doc.SelectedBytes().size(), std::string(c.find).size());
            c.replies[asked++] == Y ? run.Yes() : run.No();
        }
        EXPECT_EQ(asked, c.replies.size()) << c.text;
        EXPECT_EQ(doc.Bytes(), c.expected) << c.text;
        ASSERT_TRUE(doc.Undo()) << "the whole run is one undo step";
        EXPECT_EQ(doc.Bytes(), c.text);
    }
}

}  // namespace
}  // namespace edit_tools
