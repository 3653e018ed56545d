/*
 * Checks ByteDocument against results reached by other means: hand-worked tables of line starts, a
 * document built anew from the same bytes, and a plain std::string scanned from its beginning. The
 * random tests make an edit, then compare, and name the step when they fail. The later tests take
 * selection and undo through fixed examples, where each call builds on the state left before it.
 */
#include "edit/text/byte_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace toledit {
namespace {

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<size_t> starts;
    std::vector<LineEnd> ends;
};

TEST(ByteDocument, LinesKeepEveryKindOfLineEnd) {
    // In A CR CR LF B the first CR has no LF after it, so a line starts at 2; the second pairs
    // with its LF, so the next starts at 4. The NUL case passes its length, since a bare literal
    // would stop at the first NUL.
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
    // A step adds at most 4 bytes, so 3000 steps stay near 12 KB, within one piece; boundaries
    // between pieces are left to RandomEditsMatchAPlainString.
    const std::string pieces[] = {"\r", "\n", "\r\n", "X", "", "AB\rC", std::string(1, '\0')};
    std::mt19937 random(7);
    ByteDocument doc("N1\r\nN2\nN3\rN4");
    for (int step = 0; step < 3000; ++step) {
        size_t pos = random() % (doc.Size() + 2);  // beyond the end is clamped
        size_t count = random() % 4;
        doc.Replace(pos, count, pieces[random() % std::size(pieces)]);
        ByteDocument fresh(doc.Bytes());
        ASSERT_EQ(doc.LineCount(), fresh.LineCount()) << step;
        for (size_t i = 0; i < fresh.LineCount(); ++i) {
            ASSERT_EQ(doc.LineStart(i), fresh.LineStart(i)) << step;
            ASSERT_EQ(doc.LineEndOf(i), fresh.LineEndOf(i)) << step;
        }
    }
}

// The line starts of a plain string, found the slow way: after every LF and every CR that no
// LF follows.
std::vector<size_t> ModelLineStarts(const std::string& s) {
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))) starts.push_back(i + 1);
    return starts;
}

// The ASSERT macros return from the function they stand in, so this must be void, and a failure
// ends this helper but not the calling test.
void ExpectSameAsModel(const ByteDocument& doc, const std::string& model, int step) {
    ASSERT_EQ(doc.Size(), model.size()) << step;
    ASSERT_EQ(doc.Bytes(), model) << step;
    const std::vector<size_t> starts = ModelLineStarts(model);
    ASSERT_EQ(doc.LineCount(), starts.size()) << step;
    for (size_t line = 0; line < starts.size(); ++line) {
        ASSERT_EQ(doc.LineStart(line), starts[line]) << step << " line " << line;
        const size_t end = line + 1 < starts.size() ? starts[line + 1] : model.size();
        // A line before the last holds at least its line end, so end - 1 is valid. If the text
        // begins with LF, end is 1, and end - 1 > starts[line] fails before model[end - 2] is
        // read.
        const LineEnd expected = line + 1 == starts.size()       ? LineEnd::None
                                 : model[end - 1] == '\n' && end - 1 > starts[line] && model[end - 2] == '\r'
                                     ? LineEnd::CrLf
                                 : model[end - 1] == '\n' ? LineEnd::Lf
                                                          : LineEnd::Cr;
        ASSERT_EQ(doc.LineEndOf(line), expected) << step << " line " << line;
    }
    for (size_t pos = 0; pos <= model.size(); pos += 1 + pos % 97) {
        const size_t line = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
        ASSERT_EQ(doc.LineOf(pos), line) << step << " pos " << pos;
        ASSERT_EQ(doc.At(pos), pos < model.size() ? model[pos] : '\0') << step << " pos " << pos;
    }
    for (const std::string needle : {std::string("\xFF\t"), std::string("\r\r\n"), std::string("Q\nZ")})
        ASSERT_EQ(doc.Contains(needle), model.find(needle) != std::string::npos) << step;
}

// Random edits of a program of many pieces, made mostly of line ends so that CR, LF and CR LF
// stand at every piece boundary, checked against a plain string: bytes, lines, line ends,
// positions, searches across pieces, and undo to a snapshot, exact after every edit.
TEST(ByteDocument, RandomEditsMatchAPlainString) {
    // A fixed seed and plain remainders repeat the same edits on every run, so a failing step can
    // be reached again.
    std::mt19937 random(11);
    // Tab and NUL are below CR, so they pass MakePiece's first test and must still not end a line.
    // A char array adds no terminator to the eight that std::size counts.
    const char alphabet[] = {'\r', '\n', 'X', 'Q', 'Z', '\xFF', '\t', '\0'};
    auto randomBytes = [&](size_t n) {
        std::string s(n, ' ');
        for (char& c : s) c = alphabet[random() % std::size(alphabet)];
        return s;
    };
    // Over the 64 KB limit of one piece, so it is cut into (300000 + 32767) / 32768 = 10 pieces of
    // 30000 bytes.
    std::string model = randomBytes(300000);
    ByteDocument doc(model);
    std::string snapshot;
    bool hasSnapshot = false;
    for (int step = 0; step < 1500; ++step) {
        const unsigned kind = random() % 100;
        if (kind < 3) {
            doc.TakeSnapshot();
            snapshot = model;
            hasSnapshot = true;
        } else if (kind < 5) {
            // Undo keeps the snapshot, so it succeeds again even with no edit since the last one.
            ASSERT_EQ(doc.Undo(), hasSnapshot);
            if (hasSnapshot) model = snapshot;
        } else {
            // Mostly keys and short pastes; now and then a cut or paste across many pieces.
            const bool large = kind < 8;
            const size_t pos = random() % (model.size() + 1);
            const size_t count = large ? random() % 150000 : random() % 3;
            const std::string bytes = randomBytes(large ? random() % 150000 : random() % 4);
            doc.Replace(pos, count, bytes);
            model.replace(pos, std::min(count, model.size() - pos), bytes);
        }
        ASSERT_EQ(doc.Size(), model.size()) << step;
        const size_t probe = random() % (model.size() + 1);
        ASSERT_EQ(doc.Slice(probe, 40), model.substr(probe, 40)) << step;
        // For 300000 bytes this allows 73 + 1 = 74 pieces; below 4096 bytes, one.
        ASSERT_LE(doc.PieceCount(), doc.Size() / 4096 + 1) << step << ": edits leave no crumbs of pieces";
        // The full comparison reads the whole text, so after small edits it runs only on each
        // fiftieth step.
        if (step % 50 == 0 || kind < 8) ExpectSameAsModel(doc, model, step);
    }
    ExpectSameAsModel(doc, model, -1);
    // Erasing everything leaves no pieces, so the Insert below takes Replace's branch for an empty
    // list. Its closing CR counts as a line end through TailBreak, giving three lines.
    doc.Erase(0, doc.Size());
    ExpectSameAsModel(doc, "", -2);
    doc.Insert(0, "\n\r");
    ExpectSameAsModel(doc, "\n\r", -3);
}

TEST(ByteDocument, SelectionIsClampedAndReplaced) {
    ByteDocument doc("G01 X1");
    doc.Select(4, 100);
    EXPECT_EQ(doc.SelectedBytes(), "X1");
    doc.ReplaceSelection("Y\xF8");
    EXPECT_EQ(doc.Bytes(), "G01 Y\xF8");
    EXPECT_EQ(doc.SelStart(), 6u);
    EXPECT_EQ(doc.SelLength(), 0u);
    doc.Select(99, 1);
    EXPECT_EQ(doc.SelStart(), doc.Size());
    // The cursor stood at 6 and the text shrinks to 2 bytes; Replace pulls the start back first,
    // or size_ - selStart_ would wrap around.
    doc.Erase(2, 99);
    EXPECT_EQ(doc.Bytes(), "G0");
    EXPECT_LE(doc.SelStart(), doc.Size());
}

TEST(ByteDocument, UndoRestoresItsOwnSnapshotOnce) {
    ByteDocument a("first"), b("second");
    EXPECT_FALSE(a.Undo()) << "no snapshot yet";
    a.TakeSnapshot();
    b.TakeSnapshot();
    // A snapshot alone gives nothing to undo; the next change sets canUndo_.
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
