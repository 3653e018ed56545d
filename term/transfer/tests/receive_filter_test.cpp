/*
 * Drives ReceiveFilter with hand-made blocks of received characters and checks what it stores and
 * how it ends. The Receive helper feeds the blocks in order, joins the output and returns it with
 * the final state as an Outcome, so a test can split strings and line ends over blocks. The size
 * test holds a filter itself, because it looks at the search buffer.
 */
#include "term/transfer/receive_filter.h"

#include <gtest/gtest.h>

namespace tolterm {
namespace {

struct Outcome {
    std::string stored;
    int status;
    bool endFound;
    bool pendingEol;
};

Outcome Receive(const std::vector<std::string>& blocks, const std::string& start, const std::string& end,
            ReceiveOptions options = {}, const std::string& suppress = "", const XlatTable& table = IdentityTable()) {
    ReceiveFilter filter(start, end, suppress, table);
    Outcome run{};
    for (const std::string& b : blocks) {
        filter.Feed(b, options);
        // Output() gives the text of the latest Feed, so it has to be collected before the next
        // block goes in.
        run.stored += filter.Output();
        if (filter.EndFound()) break;
    }
    run.status = filter.Status();
    run.endFound = filter.EndFound();
    run.pendingEol = filter.PendingEol();
    return run;
}

TEST(ReceiveFilter, StartAndEndStrings) {
    Outcome r = Receive({"noise%O1\r\nG1\r\nM3", "0\r\n%tail"}, "%", "M30");
    EXPECT_EQ(r.stored, "%O1\r\nG1\r\nM30");
    EXPECT_TRUE(r.endFound);
    EXPECT_EQ(r.status, receive_status::Found);

    r = Receive({"no start here"}, "%", "");
    EXPECT_EQ(r.stored, "");
    EXPECT_EQ(r.status, receive_status::NoStart);

    // Text from the start string on is stored even though M30 never comes; the status tells that
    // the end is missing.
    r = Receive({"%O1", "G1"}, "%", "M30");
    EXPECT_EQ(r.stored, "%O1G1");
    EXPECT_EQ(r.status, receive_status::NoEnd);
}

TEST(ReceiveFilter, ShortProgramInTheFirstBlockIsStored) {
    Outcome r = Receive({"O1 G1 M30 junk"}, "", "M30");
    EXPECT_EQ(r.stored, "O1 G1 M30");
    EXPECT_TRUE(r.endFound);
    EXPECT_EQ(r.status, receive_status::Found);
}

TEST(ReceiveFilter, LineEndsFoldAcrossBlocks) {
    ReceiveOptions eol;
    eol.interpretEol = true;
    Outcome r = Receive({"A\r", "\r\n", "\nB"}, "", "", eol);
    EXPECT_EQ(r.stored, "A\r\nB");
    r = Receive({"A\n"}, "", "", eol);
    EXPECT_EQ(r.stored, "A");
    EXPECT_TRUE(r.pendingEol);  // written as CR LF when the receive stops
    // A suppressed character neither makes nor takes a pending line end.
    r = Receive({"A\r", "#", "B"}, "", "", eol, "#");
    EXPECT_EQ(r.stored, "A\r\nB");
}

TEST(ReceiveFilter, AddSEDropsTheStrings) {
    ReceiveOptions se;
    se.addSE = se.addEol = true;
    Outcome r = Receive({"%\r\nO1\r\nM30\r\n%\r\n"}, "%", "%", se);
    // The start string goes together with the line end after it, while the line end after M30
    // stays.
    EXPECT_EQ(r.stored, "O1\r\nM30\r\n");
    Outcome plain = Receive({"%\r\nO1\r\n%"}, "%", "%");
    EXPECT_EQ(plain.stored, "%\r\nO1\r\n%");
}

TEST(ReceiveFilter, TranslationComesBeforeSuppression) {
    XlatTable table = IdentityTable();
    table['a'] = 'x';
    ReceiveOptions t;
    t.translate = true;
    // With translate on, a becomes x and is then suppressed as x; without it the table is ignored
    // and a stays.
    EXPECT_EQ(Receive({"abc"}, "", "", t, "x", table).stored, "bc");
    EXPECT_EQ(Receive({"abc"}, "", "", {}, "x", table).stored, "abc");
}

TEST(ReceiveFilter, SearchBufferStaysBounded) {
    ReceiveFilter filter("%", "", "", IdentityTable());
    std::string block(128, 'z');
    // No start string comes in these 128000 characters, so the filter has to drop old text while
    // it searches.
    for (int i = 0; i < 1000; ++i) filter.Feed(block, {});
    EXPECT_LE(filter.Buffer().size(), ReceiveFilter::BufferLimit);
}

}  // namespace
}  // namespace tolterm
