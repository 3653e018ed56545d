#include "edit/editor/print_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace toledit {
namespace {

// Every character 100 twips wide and 200 high; 100 letters across, one dot a twip.
class RecordingSurface : public PrintSurface {
public:
    struct Item {
        double x, y;
        std::string text;
        bool underline;
        int page;
    };
    double Width() const override { return 10000; }
    double Height() const override { return height; }
    double TwipsPerDotX() const override { return 1; }
    double TwipsPerDotY() const override { return 1; }
    double TextWidth(const std::string& t) const override { return 100.0 * t.size(); }
    double TextHeight(const std::string&) const override { return 200; }
    void SetUnderline(bool on) override { underline_ = on; }
    void PrintText(double x, double y, const std::string& t) override { items.push_back({x, y, t, underline_, page_}); }
    bool NewPage() override {
        ++page_;
        return true;
    }
    std::vector<Item> items;
    double height = 2000;
    std::vector<Item> Body() const {
        std::vector<Item> out;
        for (const Item& i : items)
            if (!i.underline) out.push_back(i);
        return out;
    }

private:
    bool underline_ = false;
    int page_ = 1;
};

PrintRun MakeRun(bool suppress = false, bool tractor = false) { return {"/nc/P.NC", "Monday, 7 December 2026", "9:05 AM", suppress, tractor}; }

TEST(PrintDocument, HeaderThenBodyBelowIt) {
    RecordingSurface empty;
    EXPECT_TRUE(PrintDocument("", MakeRun(), empty));
    EXPECT_TRUE(empty.items.empty()) << "an empty document prints no header";
    for (bool suppress : {false, true}) {
        RecordingSurface s;
        ASSERT_TRUE(PrintDocument("G0\r\nX1", MakeRun(suppress), s));
        const std::string header = "Page 1 - [/nc/P.NC] - Monday, 7 December 2026 - 9:05 AM";
        if (!suppress) {
            ASSERT_TRUE(s.items.front().underline);
            EXPECT_EQ(s.items.front().text, header);
            EXPECT_EQ(s.items.front().y, 220);
            EXPECT_EQ(s.items.front().x, std::round((10000 - 100.0 * (header.size() - 1)) / 2));
        }
        const auto body = s.Body();
        ASSERT_EQ(body.size(), 4u);
        EXPECT_EQ(body[0].text, "G");
        EXPECT_EQ(body[0].x, 220);
        EXPECT_EQ(body[0].y, suppress ? 220 + 3 * 200 : 220 + 4 * 200);
        EXPECT_EQ(body[2].text, "X");
        EXPECT_EQ(body[2].x, 220) << "after a line feed the line starts at the margin";
        EXPECT_EQ(body[2].y, body[0].y + 200);
    }
}

TEST(PrintDocument, ControlBytesPrintAsCodesAndTabsMoveToStops) {
    RecordingSurface s;
    ASSERT_TRUE(PrintDocument(std::string("\0\x80\x1B\xFF\tA\nB", 8), MakeRun(), s));
    std::vector<std::string> texts;
    for (const auto& i : s.Body()) texts.push_back(i.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"<0>", "<128>", "<27>", " ", "A", "B"}));
    const auto body = s.Body();
    const double tab = 14 * (100 - 16);
    EXPECT_EQ(body[4].x, tab * 2) << "past the codes (x 1520) the next stop is the second";
    EXPECT_EQ(body[5].x, 220);
    EXPECT_EQ(body[5].y, body[4].y + 200) << "a lone line feed ends the line as well";
}

TEST(PrintDocument, LongLinesWrapAndPagesBreakExceptOnTractorPaper) {
    RecordingSurface s;
    ASSERT_TRUE(PrintDocument(std::string(100, 'A'), MakeRun(), s));
    auto body = s.Body();
    ASSERT_EQ(body.size(), 100u);
    EXPECT_EQ(body[95].x, 220 + 95 * 100);
    EXPECT_EQ(body[96].x, 220) << "wrapped at the right margin";
    EXPECT_EQ(body[96].y, body[95].y + 200);

    std::string lines;
    for (int n = 0; n < 9; ++n) lines += "N" + std::to_string(n) + "\r\n";
    for (bool tractor : {false, true}) {
        RecordingSurface p;
        ASSERT_TRUE(PrintDocument(lines, MakeRun(false, tractor), p));
        int headers = 0, lastPage = 0;
        for (const auto& i : p.items) {
            headers += i.underline;
            lastPage = i.page;
        }
        // Four body lines fit below the header on a page 2000 twips high.
        EXPECT_EQ(lastPage, tractor ? 1 : 3) << tractor;
        EXPECT_EQ(headers, tractor ? 1 : 3) << tractor;
        EXPECT_EQ(p.items.back().text, "8");
        if (!tractor) {
            std::vector<std::string> pageHeads;
            for (const auto& i : p.items)
                if (i.underline) pageHeads.push_back(i.text.substr(0, 7));
            EXPECT_EQ(pageHeads, (std::vector<std::string>{"Page 1 ", "Page 2 ", "Page 3 "}));
        }
    }
}

}  // namespace
}  // namespace toledit
