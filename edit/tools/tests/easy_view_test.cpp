/*
 * Checks the layout that puts a mark before each line and writes special bytes as numbers in angle
 * brackets. Texts go in through Into and come back through EasyView, which must restore them byte
 * for byte.
 */
#include "edit/tools/easy_view.h"

#include <gtest/gtest.h>

#include <vector>

namespace edit_tools {
namespace {

std::optional<std::string> Into(const std::string& text, std::vector<int>* percents = nullptr) {
    return IntoEasyView(text, [percents](int p) {
        if (percents) percents->push_back(p);
        return true;
    });
}

TEST(EasyView, LayoutMarksEachLineAndShowsCodes) {
    // A "<" in the text is itself written as <60>, so the way back can tell it from the start of a
    // code.
    struct Case {
        std::string text, layout;
    } cases[] = {
        {"G1\r\nX<2\r\n", "\xFF\tG1\r\n\xFF\tX<60>2\r\n"},
        {std::string("N1\0\x01\r\nM30", 9), "\xFF\tN1<0><1>\r\n\xFF\tM30"},  // the last line has no line end
        {"A\rB\n", "\xFF\tA\rB\n"},                                       // a lone CR stays inside its line
        {"\xC8\xFF\t", "\xFF\t<200><255><9>"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> layout = Into(c.text);
        ASSERT_TRUE(layout);
        EXPECT_EQ(*layout, c.layout) << c.text;
        EXPECT_TRUE(HasEasyViewMark(*layout));
        EXPECT_EQ(EasyView(*layout, EasyViewMode::Back), c.text);
    }
}

TEST(EasyView, EveryByteComesBack) {
    std::string all;
    // Two rounds make three lines: the LF at code 10 ends two of them, and the third stops at 255
    // without a line end.
    for (int round = 0; round < 2; ++round)
        for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    const std::optional<std::string> layout = Into(all);
    ASSERT_TRUE(layout);
    EXPECT_EQ(EasyView(*layout, EasyViewMode::Back), all);
}

TEST(EasyView, SavingKeepsTheLayoutWithoutMarks) {
    EXPECT_EQ(EasyView("\xFF\tG1<0>\r\n\xFF\tM30", EasyViewMode::ForSaving), "G1<0>\r\nM30");
    EXPECT_FALSE(HasEasyViewMark("G1<0>\r\nM30\xFF"));
}

TEST(EasyView, ProgressPerLineAndCancel) {
    std::vector<int> percents;
    ASSERT_TRUE(Into("A\nB\nCD", &percents));
    // Three lines report 100/3 and 200/3 rounded down, then 100.
    EXPECT_EQ(percents, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(*Into(""), "");
    int lines = 0;
    // The callback refuses at its second call, so the third line must not be reached.
    EXPECT_FALSE(IntoEasyView("A\nB\nC\n", [&lines](int) { return ++lines < 2; }));
    EXPECT_EQ(lines, 2);
}

}  // namespace
}  // namespace edit_tools
