// What received text looks like on the terminal: every byte 0 to 255 in the text, decimal
// and hex displays, "Fix Text" with NULs and backspaces, line ends and the cut of a long text.
#include "com/core/receive_display.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace tolcom {
namespace {

std::string AllBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

TEST(ReceiveDisplay, EveryByteInEveryMode) {
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X:", b);
        const std::string dec = std::to_string(b) + ";";
        // A CR gains its LF (and the listing a line end after it); a lone LF is dropped.
        struct Mode {
            DisplayOptions options;
            std::string shows;
        } modes[] = {
            {{}, b == 10 ? "" : b == 13 ? "\r\n" : one},
            {{false, false, true, false}, b == 10 ? "" : b == 13 ? "13;10;\r\n" : dec},
            {{false, false, false, true}, b == 10 ? "" : b == 13 ? "0D:0A:\r\n" : hex},
            {{false, false, true, true}, b == 10 ? "" : b == 13 ? "13;0D:10;0A:\r\n" : dec + hex},
            {{true, false, false, false}, b == 10 || b == 8 ? "" : b == 13 ? "\r\n" : b == 0 ? "\xFA" : one},
            {{true, true, true, false}, b == 10 || b == 8 ? "" : b == 13 ? "13;10;\r\n" : dec},
        };
        for (const Mode& m : modes) {
            std::string term = "x";
            std::string data = one;
            AddToTerminal(term, data, m.options);
            // Under Fix Text a backspace takes back the character already shown.
            const std::string before = m.options.nulls && b == 8 ? "" : "x";
            EXPECT_EQ(term, before + m.shows) << "byte " << b << " mode " << (&m - modes);
            EXPECT_EQ(data, m.shows) << "byte " << b;
        }
    }
}

TEST(ReceiveDisplay, AllBytesInOneArrivalKeepTheirOrder) {
    std::string term, data = AllBytes();
    AddToTerminal(term, data, {});
    std::string expected;
    for (int b = 0; b < 256; ++b) {
        if (b == 10) continue;
        expected += static_cast<char>(b);
        if (b == 13) expected += '\n';
    }
    EXPECT_EQ(term, expected);
}

TEST(ReceiveDisplay, LineEnds) {
    struct Case {
        std::string in, shows;
    } cases[] = {{"A\r\nB", "A\r\nB"}, {"A\nB", "AB"}, {"A\rB", "A\r\nB"}, {"\r\r", "\r\n\r\n"}, {"\n\r", "\r\n"}};
    for (const Case& c : cases) {
        std::string term, data = c.in;
        AddToTerminal(term, data, {});
        EXPECT_EQ(term, c.shows);
    }
}

TEST(ReceiveDisplay, BackspacesUnderFixText) {
    struct Case {
        std::string before, in, after;
    } cases[] = {
        {"abc", "\bX", "abX"},     // the last character shown is replaced
        {"abc", "\b\bX", "abX"},   // two at the head take back only one
        {"abc", "XY\bZ", "abcXZ"},  // within an arrival the character before goes
        {"", "\bX", "X"},          // nothing to take back
        {"abc", "\b", "ab"},
    };
    for (const Case& c : cases) {
        std::string term = c.before, data = c.in;
        AddToTerminal(term, data, {true, false, false, false});
        EXPECT_EQ(term, c.after) << c.in;
    }
    // Without Fix Text a backspace is just a character.
    std::string term = "abc", data = "\bX";
    AddToTerminal(term, data, {});
    EXPECT_EQ(term, "abc\bX");
}

TEST(ReceiveDisplay, LongTextIsCutAfterALineEnd) {
    std::string term(32001, 'a');
    term[9000] = '\r';
    std::string data = "Z";
    AddToTerminal(term, data, {});
    EXPECT_EQ(term.size(), 32001u - 9001u + 1u);
    // Without a CR after the 8000th character the first 7999 go.
    std::string plain(32001, 'b'), more = "Z";
    AddToTerminal(plain, more, {});
    EXPECT_EQ(plain.size(), 32001u - 7999u + 1u);
    // At the limit nothing is cut yet: the text may pass it by one arrival.
    std::string full(32000, 'c'), tail = "ZZ";
    AddToTerminal(full, tail, {});
    EXPECT_EQ(full.size(), 32002u);
}

}  // namespace
}  // namespace tolcom
