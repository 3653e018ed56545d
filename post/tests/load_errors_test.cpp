#include "post/tests/post_fixture.h"

namespace post::testing {
namespace {

// The first `keep` lines of a post, the last without its line end: the file ends there.
std::string Cut(const std::string& plain, size_t keep) {
    size_t pos = 0;
    for (size_t i = 0; i < keep && pos != std::string::npos; ++i) {
        pos = plain.find('\n', pos);
        if (pos != std::string::npos) ++pos;
    }
    std::string text = pos == std::string::npos ? plain : plain.substr(0, pos);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

int ParseOf(const std::string& plain) {
    PostBench bench;
    bench.LoadPlainPost(plain);
    PostModel model;
    return ParsePost(bench.state.Post, model);
}

TEST(PostLoad, EveryBlockFaultHasItsNumber) {
    PostText post;
    post.strings = {"05:A"};
    post.macros = {"20:02X"};
    post.times = {"20:(1+1)"};
    const std::string whole = post.Plain();
    EXPECT_EQ(ParseOf(whole), 0);
    // Lines: 1 description, 2 "%", 3..47 settings, 48 string, 49 "%", 50..74 variables, 75 "%",
    // 76..91 numbers, 92 "%", 93..106 functions, 107 "%", 108 macro, 109 "%", 110 time, 111 "%".
    struct Case {
        size_t keep;
        int error;
    } cases[] = {
        {1, 100},    // no "%" after the description
        {46, 55},    // ends before the 45th setting
        {47, 100},   // ends right after the 45th setting
        {60, 2012},  // ends inside the variable formats
        {80, 3006},  // inside the number formats
        {100, 4009}, // inside the standard functions
        {108, 500},  // no "%" after the code macros
        {110, 131},  // no "%" after the time calculations
    };
    for (const auto& c : cases) EXPECT_EQ(ParseOf(Cut(whole, c.keep)), c.error) << c.keep;

    PostText bad = post;
    bad.strings = {"100:A"};
    EXPECT_EQ(ParseOf(bad.Plain()), 121);
    bad = post;
    bad.variables[3] = "no bracket";
    EXPECT_EQ(ParseOf(bad.Plain()), 2004);
    bad = post;
    bad.macros = {"0:01X"};
    EXPECT_EQ(ParseOf(bad.Plain()), 109);
    bad = post;
    bad.times = {"100:(1)"};
    EXPECT_EQ(ParseOf(bad.Plain()), 130);
}

TEST(PostLoad, BlocksAreReadAsWritten) {
    PostText post;
    post.settings[2] = "5 000";
    post.settings[38] = "0-1500:M41";
    post.strings = {"06:G90 G17", "07:A!& comment", "B"};
    post.functions[0] = "G01X?X!&";
    post.functions.insert(post.functions.begin() + 1, "Y?Y");
    post.macros = {"31:13(A)!&", "%"};
    post.times.clear();
    PostBench bench;
    bench.LoadPlainPost(post.Plain());
    PostModel m;
    // The continued macro entry ends block 6 with its "%" line; block 7 is then empty.
    EXPECT_EQ(ParsePost(bench.state.Post, m), 0);
    EXPECT_EQ(m.PostSettings[3], "5000");
    EXPECT_EQ(m.GearRanges[1][1], 0);
    EXPECT_EQ(m.GearRanges[1][2], 1500);
    EXPECT_EQ(m.GearCodes[1], "M41");
    EXPECT_EQ(m.NumberedStrings[6][2], "06:G90 G17");
    EXPECT_EQ(m.NumberedStrings[7][2], "07:AB");
    EXPECT_EQ(m.StandardFunctions[1], "G01X?XY?Y");
    EXPECT_EQ(m.CodeMacros[31], "31:13(A)%");
}

TEST(PostLoad, QuotedTextIsRemoved) {
    EXPECT_EQ(RemoveQuotedText("X1.5 'comment' Y2 'rest"), "X1.5  Y2 ");
    EXPECT_EQ(RemoveQuotedText("G00 'rapid' X'"), "G00  X");
}

TEST(PostLoad, LoaderFindsDescriptionAndOutputPlace) {
    PostBench bench;
    bench.state.Ini.WriteIni("PostProcessor", "TEST.CFG", "C:\\NC\\*.tap");
    bench.LoadPlainPost(PostText().Plain());
    EXPECT_FALSE(bench.state.Post.PostReloadNeeded);
    EXPECT_EQ(bench.state.Post.PostDescription, "Test post\r\n");
    EXPECT_EQ(bench.state.Post.PostOutputFolder, "C:\\NC");
    EXPECT_EQ(bench.state.Post.PostOutputExtension, "tap");
    EXPECT_EQ(bench.state.Post.LineCount, 109);  // the text after the last line end is a line
}

TEST(PostLoad, MissingOrDamagedFilesAreRefused) {
    PostBench bench;
    LoadPostFile(bench.state, bench.folder.File("NONE.CFG"), bench.host);
    EXPECT_TRUE(bench.state.Post.PostReloadNeeded);
    ASSERT_EQ(bench.ui.messages.size(), 1u);
    EXPECT_EQ(bench.ui.messages[0].text, "Configuration File [" + bench.folder.File("NONE.CFG") + "] Not Found!");

    const std::string garbage[] = {std::string("\x01\x02\x03", 3), std::string(10, '\xff'), ""};
    for (const auto& g : garbage) {
        PostBench b;
        b.folder.Write("BAD.CFG", g);
        LoadPostFile(b.state, b.folder.File("BAD.CFG"), b.host);
        if (!g.empty()) {
            EXPECT_TRUE(b.state.Post.PostReloadNeeded);
            ASSERT_EQ(b.ui.messages.size(), 1u);
            EXPECT_EQ(b.ui.messages[0].text, "Bad Configuration File");
        }
        // Whatever loaded, a run reports a bad post and writes no program.
        b.ui.answers = {platform::MsgAnswer::No};
        RunOutcome outcome = b.Run(CommentToolpath());
        EXPECT_EQ(outcome.status, RunStatus::Failed);
    }
}

TEST(PostLoad, AParseErrorEndsTheRun) {
    PostBench bench;
    bench.ui.answers = {platform::MsgAnswer::No};
    bench.LoadPlainPost(Cut(PostText().Plain(), 80));
    RunOutcome outcome = bench.Run(CommentToolpath());
    EXPECT_EQ(outcome.status, RunStatus::Failed);
    ASSERT_EQ(bench.ui.messages.size(), 1u);
    EXPECT_EQ(bench.ui.messages[0].text, "There is an error in the post/configure file\r\nExit Program?");
    EXPECT_EQ(bench.ui.messages[0].title, "Warning 157");
    EXPECT_TRUE(bench.ui.fileChoices.empty());  // no NC file was asked for
}

}  // namespace
}  // namespace post::testing
