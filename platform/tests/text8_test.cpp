#include "platform/text8.h"

#include <gtest/gtest.h>

using platform::FindCodePage;
using platform::FromCodePage;

// A few letters of each page, bytes as a drawing of that page holds them.
TEST(CodePages, DecodeTheirUpperHalves) {
    const struct {
        const char* page;
        const char* bytes;
        const char16_t* letters;
    } cases[] = {
        {"ANSI_1250", "\xA3\xF3" "d\x9F", u"Łódź"},
        {"ANSI_1251", "\xCC\xEE\xF1\xEA\xE2\xE0", u"Москва"},
        {"ANSI_1253", "\xC1\xE8\xDE\xED\xE1", u"Αθήνα"},
        {"ANSI_1254", "\xDD\xFE\xE7i", u"İşçi"},
        {"ANSI_1257", "\xC0\xFEuolas R\xEEga", u"Ąžuolas Rīga"},
        {"DOS437", "\x81" "ber 20\xF8 \xC4", u"über 20° ─"},
        {"DOS850", "\x9Dl \xD5 \x99", u"Øl ı Ö"},
        // Names are matched in any case; a byte the page leaves unassigned is no letter.
        {"ansi_1251", "\xC0", u"А"},
        {"ANSI_1253", "\xAA" "x", u"\uFFFDx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const platform::CodePage* page = FindCodePage(c.page);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(FromCodePage(c.bytes, *page), QString::fromUtf16(c.letters));
    }
}

TEST(CodePages, TheSuitesOwnAndUnknownOnesAreNotAmongThem) {
    for (const char* name : {"ANSI_1252", "ANSI_932", "", "ANSI_12500"}) EXPECT_EQ(FindCodePage(name), nullptr) << name;
}
