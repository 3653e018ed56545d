#include "platform/file_lookup.h"
#include "platform/testing/bad_number_fields.h"
#include "post/tests/post_fixture.h"
#include "post/tolpost_session.h"

#include <string>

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

// An entry's number is its text up to the ":" (or a blank): one that is no number is out of
// range, as a number outside 1..99 is, and never read by its leading digits ("1.2.3" as
// entry 1).
TEST(PostLoad, AnEntryNumberThatIsNoNumberIsOutOfRange) {
    for (const auto& bad : platform::testing::BadNumberFields) {
        const std::string field(bad.text);
        SCOPED_TRACE(field);
        PostText post;
        for (const std::string& entry : {field + ":A", " " + field + " G90"}) {
            post.strings = {entry};
            EXPECT_EQ(ParseOf(post.Plain()), 121) << entry;
        }
        post = PostText();
        post.macros = {field + ":02X"};
        EXPECT_EQ(ParseOf(post.Plain()), 109);
        post = PostText();
        post.times = {field + ":(1+1)"};
        EXPECT_EQ(ParseOf(post.Plain()), 130);
    }
    PostText post;
    // Blanks around the number, a number that rounds, a string without its ":".
    post.strings = {" 05 :A", "1.5:B", "06 G90"};
    PostBench bench;
    bench.LoadPlainPost(post.Plain());
    PostModel m;
    ASSERT_EQ(ParsePost(bench.state.Post, m), 0);
    EXPECT_EQ(m.NumberedStrings[5][2], " 05 :A");
    EXPECT_EQ(m.NumberedStrings[2][2], "1.5:B");
    EXPECT_EQ(m.NumberedStrings[6][2], "06 G90");
}

// Where a field stands in a numeric setting: "@" is replaced by the field. The test post has
// one line of description and "%" before its settings, so setting k is line k + 2.
struct SettingPlace {
    int setting;
    const char* value;
};
constexpr SettingPlace kNumberPlaces[] = {
    {1, "@"},             // starting block number
    {10, "3000:@"},       // the smallest spindle speed
    {12, "@"},            // surface speed factor
    {39, "@-3000:M41"},   // the default gear's lowest speed
    {40, "0-@:M42"},      // the first gear's highest speed
};

std::string Placed(const char* value, const std::string& field) {
    std::string text = value;
    text.replace(text.find('@'), 1, field);
    return text;
}

// A post whose numeric setting holds no number, or one no double holds, is not run: read as
// 0 or as its leading digits it would number the blocks or choose the gear as nobody wrote.
// The post is named with the line, the setting and the text; nothing is asked, no NC file is
// written and an old one stays as it was.
TEST(PostLoad, ANumericSettingThatHoldsNoNumberRefusesThePost) {
    const std::string oldProgram = "%\r\nN1 G00 X0 Y0\r\n%\r\n";
    for (const SettingPlace& place : kNumberPlaces) {
        for (const auto& bad : platform::testing::BadNumberFields) {
            const std::string field(bad.text);
            SCOPED_TRACE("setting " + std::to_string(place.setting) + " with " + field);
            PostText post;
            post.functions[13] = "?N!D!^";
            post.settings[static_cast<size_t>(place.setting - 1)] = Placed(place.value, field);
            PostBench bench;
            bench.LoadPlainPost(post.Plain());
            bench.folder.Write("out.nc", oldProgram);
            RunOutcome outcome = bench.Run(CommentToolpath());
            EXPECT_EQ(outcome.status, RunStatus::Failed);
            EXPECT_FALSE(outcome.wroteOutput);
            EXPECT_TRUE(bench.ui.fileChoices.empty());
            ASSERT_EQ(bench.ui.messages.size(), 1u);
            const std::string why = (bad.beyondRange ? "holds a number no setting can be (" : "holds no number (") + field + ").";
            const std::string text = "Post [" + bench.state.PostProcessorUsed + "] cannot be used: line " +
                                     std::to_string(place.setting + 2) + " (setting " + std::to_string(place.setting) +
                                     ") " + why;
            EXPECT_EQ(bench.ui.messages[0].text, text + "\r\nNo NC file was written.");
            EXPECT_EQ(bench.ui.messages[0].title, "Post Error");
            EXPECT_EQ(bench.ui.messages[0].buttons, platform::MsgButtons::Ok);
            EXPECT_EQ(bench.Output(), oldProgram);
            EXPECT_EQ(platform::ListFiles(bench.folder.Path(), "*.nc").size(), 1u);
            const std::string status = StatusAfterRun(bench.state);
            EXPECT_NE(status.find("line " + std::to_string(place.setting + 2) + " (setting"), std::string::npos) << status;
            EXPECT_NE(status.find("(" + field + ")"), std::string::npos) << status;
        }
    }
}

// The forms posts hold run as they always have: an empty setting reads 0, blanks inside a
// number go, gears that are never chosen read "0-0:". A number followed by text ("10mm",
// "3000:500rpm", a gear code without its ":") is no number: no post of ours writes one, and
// its leading digits would be taken for the whole.
TEST(PostLoad, NumericSettingsTakeTheFormsPostsHold) {
    const struct {
        int setting;
        const char* value;
        bool runs;
    } cases[] = {
        {1, "", true},          {2, "", true},           {3, "", true},          {4, "", true},
        {8, "", true},          {10, "", true},          {12, "", true},         {39, "", true},
        {1, " 1 0 ", true},     {3, "5 000", true},      {1, "-10", true},       {1, "+1.5e1", true},
        {10, "3000:", true},    {10, ":500", true},      {39, "0-0:", true},     {39, "1500:M41", true},
        {39, "0-3000", true},   {39, "0:M-41", true},    {1, "10mm", false},     {10, "3000:500rpm", false},
        {39, "M41", false},     {39, "0-3000M41", false}, {8, "2(burn)", false},  {12, "1,5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("setting " + std::to_string(c.setting) + " = \"" + c.value + "\"");
        PostText post;
        post.functions[13] = "!D!^";
        post.settings[static_cast<size_t>(c.setting - 1)] = c.value;
        PostBench bench;
        bench.LoadPlainPost(post.Plain());
        RunOutcome outcome = bench.Run(CommentToolpath("HELLO"));
        if (c.runs) {
            EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
            EXPECT_TRUE(bench.ui.messages.empty());
            EXPECT_EQ(bench.Output(), "HELLO\r\n");
        } else {
            EXPECT_EQ(outcome.status, RunStatus::Failed);
            ASSERT_EQ(bench.ui.messages.size(), 1u);
            EXPECT_EQ(bench.ui.messages[0].title, "Post Error");
            EXPECT_EQ(platform::ListFiles(bench.folder.Path(), "*.nc").size(), 0u);
        }
    }
}

// An empty setting reads 0: the blocks of a post without a starting number or an increment
// all carry N0.
TEST(PostLoad, EmptyBlockNumberSettingsReadZero) {
    PostText post;
    post.settings[0] = "";
    post.settings[1] = "";
    post.functions[13] = "?N!D!^";
    PostBench bench;
    bench.LoadPlainPost(post.Plain());
    RunOutcome outcome = bench.Run("15\r\nA\r\n15\r\nB\r\n" + EndRecord);
    EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    EXPECT_EQ(bench.Output(), "N0A\r\nN0B\r\n");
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
