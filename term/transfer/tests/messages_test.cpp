/*
 * Checks the built-in message texts and how a language file in the program folder replaces some of
 * them.
 */
#include "term/transfer/tolterm_messages.h"

#include "platform/testing/temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tolterm {
namespace {

TEST(ToltermMessages, BuiltInTexts) {
    suite::MessageTable t = MakeMessageTable();
    EXPECT_EQ(t[1], " Closed");
    EXPECT_EQ(t[22], "Tolterm");
    EXPECT_EQ(t[173], "Evaluate Filename               ");
    EXPECT_EQ(t[166], "");
    EXPECT_EQ(t[200], "Parity Error");
}

TEST(ToltermMessages, LanguageFileFromTheProgramFolder) {
    platform::testing::TempFolder temp;
    // File numbers are table indexes plus 2500, so 2522 sets t[22]. An empty pair of quotes clears
    // a text, while a line with no quote or a lone one keeps the built-in text. The 2509 line,
    // placed after 2700 and 2701, has no effect.
    std::ofstream(temp.File("Tolmara 2000.RC")) << "2522 \"Terminal\"\r\n2501 no quote\r\n2505 \"\"\r\n"
                                                       "2506 \"\r\n2700 \"Last\"\r\n2701 \"x\"\r\n2509 \"late\"\r\n";
    suite::MessageTable t = MakeMessageTable();
    ApplyToltermLanguage(temp.Path(), "Tolmara 2000", t);
    EXPECT_EQ(t[22], "Terminal");
    EXPECT_EQ(t[1], " Closed");
    EXPECT_EQ(t[5], "");
    EXPECT_EQ(t[6], "&Configuration");
    EXPECT_EQ(t[200], "Last");
    EXPECT_EQ(t[9], "&Receive File");
}

}  // namespace
}  // namespace tolterm
