#include "term/transfer/send_text.h"

#include <gtest/gtest.h>

namespace tolterm {
namespace {

// Feeds the file in reads of `size` bytes and returns what goes on, pieces joined with "|"
// after each line end, or "<nothing>" when the start string never came.
std::string Select(const std::string& file, size_t size, const std::string& start, const std::string& end,
                   bool addSE = false, int* status = nullptr) {
    SendSelector selector(start, end);
    std::string sent, chunk;
    size_t pos = 0;
    bool any = false;
    while (pos < file.size() && !selector.EndFound()) {
        std::string read = file.substr(pos, size);
        pos += read.size();
        auto step = selector.Feed(read, pos < file.size(), addSE, chunk);
        if (step == SendSelector::Step::Send) {
            sent += chunk;
            any = true;
        }
        if (step == SendSelector::Step::Nothing) break;
    }
    if (status) *status = selector.Status();
    return any ? sent : "<nothing>";
}

TEST(SendSelector, StartAndEndStringsInAnyReadSize) {
    const std::string file = "junk%\r\nO1 G1 X1\r\nM30\r\n%\r\ntrailer";
    for (size_t size : {1u, 2u, 3u, 5u, 7u, 100u}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(Select(file, size, "%\r", "M30"), "%\r\nO1 G1 X1\r\nM30");
        // Same start and end: the end is searched only after the start string.
        EXPECT_EQ(Select(file, size, "%", "%"), "%\r\nO1 G1 X1\r\nM30\r\n%");
    }
}

TEST(SendSelector, MissingStringsAndAddSE) {
    int status = -1;
    EXPECT_EQ(Select("O1\r\nM30\r\n", 4, "%", "", false, &status), "<nothing>");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(Select("%O1\r\nM3", 3, "%", "M30", false, &status), "%O1\r\nM3");
    EXPECT_EQ(status, 2);
    // With AddSE the strings are not searched: the whole file goes.
    EXPECT_EQ(Select("a%b M30 c", 2, "%", "M30", true, &status), "a%b M30 c");
    EXPECT_EQ(status, 0);
}

std::string Shape(const std::vector<std::string>& chunks, char comment, bool eolOn = true,
                  const std::string& eol = "\r\n", const std::string& suppress = "") {
    SendShaper shaper(suppress, comment);
    std::string out;
    for (size_t i = 0; i < chunks.size(); ++i)
        for (const SendPiece& p : shaper.Feed(chunks[i], i + 1 == chunks.size(), eolOn, eol))
            out += p.text + (p.lineEnd ? "|" : "");
    return out;
}

TEST(SendShaper, LineEndStyles) {
    struct Case {
        std::string file, expect;
    } cases[] = {
        {"G1\r\nG2\r\n", "G1;|G2;|"},
        {"G1\n\rG2\n\r", "G1;|G2;|"},
        {"G1\rG2\r", "G1;|G2;|"},
        {"G1\nG2", "G1;|G2"},
        {"G1 G2", "G1 G2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Shape({c.file}, 0, true, ";"), c.expect);
        // The same bytes cut into single reads.
        std::vector<std::string> bytes;
        for (char ch : c.file) bytes.push_back(std::string(1, ch));
        EXPECT_EQ(Shape(bytes, 0, true, ";"), c.expect);
    }
    // Line ends untouched without InterpretEOL; an empty EOL string sends lines bare.
    EXPECT_EQ(Shape({"G1\r\nG2"}, 0, false), "G1\r\nG2");
    EXPECT_EQ(Shape({"G1\r\nG2\r\n"}, 0, true, ""), "G1|G2|");
}

TEST(SendShaper, CommentsKeepTheBlocksApart) {
    // A comment behind code keeps the terminator; a comment line vanishes with its own.
    EXPECT_EQ(Shape({"G1 X1(first)\r\n(note)\r\nG2\r\n"}, '(', true, ";"), "G1 X1;|G2;|");
    // The comment's end arrives with a later read; a comment open at the end is dropped.
    EXPECT_EQ(Shape({"G1(ab", "c)\r\nG2(x"}, '(', true, ";"), "G1;|G2");
    EXPECT_EQ(Shape({"(a", "b)\r", "\nG3\r\n"}, '(', true, ";"), "G3;|");
    // Without InterpretEOL comments stay, suppressed characters go all the same.
    EXPECT_EQ(Shape({"G1 (c) X\r\n"}, '(', false, ";", " "), "G1(c)X\r\n");
}

TEST(SendText, TranslateRefusesCodesOutsideAByte) {
    XlatTable table = IdentityTable();
    table['A'] = 'B';
    std::string text = "AAC", error;
    ASSERT_TRUE(Translate(text, table, error));
    EXPECT_EQ(text, "BBC");
    table['C'] = 300;
    EXPECT_FALSE(Translate(text, table, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tolterm
