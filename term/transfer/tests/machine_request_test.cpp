/*
 * Checks how a machine's request is cut out of the received bytes and turned into a file to send
 * or a free name to store under. RecognizeRequest edits the buffer it is given, so the tests check
 * what stays in it as well as the result. The file lookups share one PathPattern and run against
 * real files in a temporary folder, where each added file changes the next answer.
 */
#include "term/transfer/machine_request.h"

#include "platform/testing/temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tolterm {
namespace {

RequestRules Rules() {
    RequestRules r;
    r.downloadIdent = "%";
    r.downloadStart = "\x11";
    r.uploadIdent = "UP ";
    r.uploadStart = "\x12\x12";
    return r;
}

TEST(RecognizeRequest, NameBetweenIdentifierAndStartString) {
    std::string buffer = "noise%O1234\x11rest";
    MachineRequest r = RecognizeRequest(buffer, Rules());
    EXPECT_EQ(r.kind, RequestKind::Download);
    EXPECT_EQ(r.name, "O1234");
    EXPECT_EQ(buffer, "rest");

    // The whole two-character start string is consumed.
    buffer = "UP O9\x12\x12" "DATA";
    r = RecognizeRequest(buffer, Rules());
    EXPECT_EQ(r.kind, RequestKind::Upload);
    EXPECT_EQ(buffer, "DATA");
}

// An unfinished request must leave the buffer whole, because the "\x11" appended next completes
// the same "%O12".
TEST(RecognizeRequest, IncompleteOrEmptyRequests) {
    std::string buffer = "%O12";
    EXPECT_EQ(RecognizeRequest(buffer, Rules()).kind, RequestKind::None);
    EXPECT_EQ(buffer, "%O12");  // waits for the start string
    buffer += "\x11";
    EXPECT_EQ(RecognizeRequest(buffer, Rules()).name, "O12");
    buffer = "%\x11";
    EXPECT_EQ(RecognizeRequest(buffer, Rules()).kind, RequestKind::None);
    EXPECT_EQ(buffer, "\x11");  // the identifier is consumed
}

TEST(RecognizeRequest, NamesAreReducedTranslatedAndChecked) {
    RequestRules rules = Rules();
    rules.evaluateFile = true;
    XlatTable lower = IdentityTable();
    for (int c = 'A'; c <= 'Z'; ++c) lower[c] = c + 32;
    rules.nameTable = &lower;
    // The name loses its folders and line end, leaving "O77", and the table then makes it "o77".
    std::string buffer = "%C:\\NC\\..\\O77\r\n\x11";
    MachineRequest r = RecognizeRequest(buffer, rules);
    EXPECT_EQ(r.name, "o77");

    struct Case {
        std::string name;
        bool refused;
    } cases[] = {{"O1.NC", false}, {"", true},   {"..", true},   {".", true},  {"a*", true},
                 {"a?b", true},   {"a\x01", true}, {"a/b", true}, {std::string(300, 'n'), false}};
    // RefuseName returns an empty text for an acceptable name, so a non-empty one counts as
    // refused.
    for (const Case& c : cases) EXPECT_EQ(!RefuseName(c.name).empty(), c.refused) << c.name;
}

TEST(RequestFiles, PatternsLookupsAndNumbering) {
    platform::testing::TempFolder temp;
    std::string folder = temp.Path();
    auto touch = [&](const std::string& name) { std::ofstream(folder + name) << "x"; };
    PathPattern path = SplitRequestPath(folder + "*.NC", "/prog");
    EXPECT_EQ(path.extension, ".NC");
    EXPECT_EQ(SplitRequestPath("*.*", "/prog/").extension, "");
    // A pattern without a folder takes the default one, with a separator added if it lacks it.
    EXPECT_EQ(SplitRequestPath("*.*", "/prog").folder, "/prog/");

    touch("12.NC");
    // The last argument decides whether leading zeros may be ignored: "0012" finds 12.NC only when
    // it is true.
    EXPECT_FALSE(FindDownload(path, "0012", false));
    EXPECT_EQ(FindDownload(path, "0012", true).value_or(""), folder + "12.NC");

    EXPECT_EQ(UploadTarget(path, "O5", false).value_or(""), folder + "O5.NC");
    touch("O5.NC");
    touch("O5.001");
    EXPECT_EQ(UploadTarget(path, "O5", false).value_or(""), folder + "O5.002");
    // Together with O5.NC and O5.001 this takes the numbers up to 999, so no free name is left.
    for (int n = 2; n <= 999; ++n) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "O5.%03d", n);
        touch(buf);
    }
    EXPECT_FALSE(UploadTarget(path, "O5", false));  // never overwrites
    EXPECT_EQ(FallbackUploadTarget(folder).value_or(""), folder + "UPLOAD.001");
}

}  // namespace
}  // namespace tolterm
