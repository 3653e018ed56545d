/*
 * Checks the text kept for the terminal's screens and the forms in which control codes are shown.
 * Screens carries line end state from one Append to the next and limits the length of its text, so
 * the tests append in pieces and compare the whole. CodeEcho and ControlCodesShown are checked on
 * short strings.
 */
#include "term/transfer/screen_text.h"

#include <gtest/gtest.h>

namespace tolterm {
namespace {

TEST(Screens, LineEndRunsBecomeBreaksAcrossCalls) {
    Screens s;
    s.Append(Screen::Term, "A\r\nB");
    s.Append(Screen::Term, "C\n\rD");
    EXPECT_EQ(s.Text(Screen::Term), "A\r\nBC\r\nD");
    Screens t;
    t.Append(Screen::Term, "A\r");
    t.Append(Screen::Term, "\nB\r\r\r");
    EXPECT_EQ(t.Text(Screen::Term), "A\r\nB\r\n\r\n");
    // The counter is shared: the LF that completes a CR on the other screen gives no break.
    Screens u;
    u.Append(Screen::Term, "x\r");
    u.Append(Screen::DataIn, "\ny");
    EXPECT_EQ(u.Text(Screen::DataIn), "y");
}

TEST(Screens, NulShowsAsAsciiNullOnACopy) {
    Screens s(248);
    const std::string text("a\0b", 3);
    s.Append(Screen::DataIn, text);
    // 248 is F8 in hex. The literal is split because b would otherwise be read as another hex
    // digit.
    EXPECT_EQ(s.Text(Screen::DataIn), "a\xF8" "b");
    EXPECT_EQ(text, std::string("a\0b", 3));
}

TEST(Screens, FullScreenDropsItsOldestText) {
    Screens s;
    std::string head(25000, 'x');
    // Index 8099 is the 8100th character. The cut comes with the append that finds the screen over
    // its limit, and takes 8100 characters with the CR as the last of them; its LF stays.
    head[8099] = '\r';
    s.Append(Screen::Term, head);  // the CR alone becomes CR LF
    s.Append(Screen::Term, std::string(15000, 'x'));  // 40001 characters
    s.Append(Screen::Term, "!");
    // Everything after the first CR at or after position 8000 stays.
    EXPECT_EQ(s.Text(Screen::Term).size(), 40001u - 8100u + 1u);
    // With no CR to cut at, 7999 characters go.
    Screens noCr;
    noCr.Append(Screen::Term, std::string(30000, 'y'));
    noCr.Append(Screen::Term, std::string(3000, 'y'));
    noCr.Append(Screen::Term, "!");
    EXPECT_EQ(noCr.Text(Screen::Term).size(), 33000u - 7999u + 1u);
}

TEST(Screens, FloodLargerThanAScreenSaysWhatWasDropped) {
    Screens s;
    EXPECT_TRUE(s.Append(Screen::DataIn, std::string(100000, 'z')));
    const std::string& text = s.Text(Screen::DataIn);
    EXPECT_LE(text.size(), Screens::ScreenLimit + 64);
    // 100000 characters less the 68000 named here leave 32000; the 64 allowed above the limit is
    // room for this notice.
    EXPECT_EQ(text.rfind("<68000 characters not shown>", 0), 0u);
}

TEST(ScreenForms, ControlCodesAndCodeEcho) {
    EXPECT_EQ(ControlCodesShown(std::string("A\0\x12\r\n#B", 7), "#"), "A<0><18>\r\nB");
    CodeEcho sent;
    // In the sent form the code of an LF is followed by a bare CR, and the pair of decimal and hex
    // below ends with a space that the received form lacks.
    EXPECT_EQ(sent.Format("G1\r\nX", true, false, true), "71;49;13;10;\r88;");
    CodeEcho hex;
    EXPECT_EQ(hex.Format(std::string("\0\xF8", 2), false, true, true), "00:F8:");
    CodeEcho both;
    EXPECT_EQ(both.Format("A", true, true, true), "65;41: ");
    CodeEcho received;
    EXPECT_EQ(received.Format("A", true, true, false), "65;41:");
}

}  // namespace
}  // namespace tolterm
