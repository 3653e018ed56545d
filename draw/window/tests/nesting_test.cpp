/*
 * Runs Nest on a small drawing with a scripted host and a private settings store, and checks where
 * the allowance comes from and what is done with it. A usable stored allowance goes straight to
 * chaining and the move by mouse; otherwise the host is asked first, and a cancelled question
 * stops the command before either step. The fake host records each request, so the tests read its
 * lists and counters afterwards.
 */
#include "draw/window/nesting.h"

#include "draw/geometry/drawing_host.h"
#include "platform/app_store.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <memory>
#include <vector>

namespace draw {
namespace {

struct FakeNestHost : NestHost {
    std::optional<std::string> AskAllowance(const std::string& caption, const std::string& label,
                                            const std::string& text) override {
        asked.push_back(caption + "|" + label + "|" + text);
        return answer;
    }
    bool ChainFilesExist() override { return chainFiles; }
    void DeleteChainFiles() override { chainFiles = false; }
    void GroupToChain(double kerf) override { chained.push_back(kerf); }
    void MoveByMouse() override { ++moves; }
    std::optional<std::string> answer;
    std::vector<std::string> asked;
    bool chainFiles = false;
    std::vector<double> chained;
    int moves = 0;
};

class NestTest : public ::testing::Test {
protected:
    NestTest() {
        // The variable is set before the store is created, so that the store works in the
        // temporary folder.
        qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(storeDir.Path()));
        store = std::make_unique<platform::AppStore>("Tolmara 2000");
        d.Host = &drawingHost;
    }
    ~NestTest() override { qunsetenv("TOLMARA_STORE_DIR"); }
    void Element(int16_t group) {
        // The index is advanced before use. On a fresh drawing the first element lands at 11,
        // which the checks on elements 11 to 13 rely on.
        const int32_t j = ++d.LastElementIndex;
        d.Elements[j].Code = PackCode(TypeLine, 0);
        d.Elements[j].Group = group;
    }
    platform::testing::TempFolder storeDir;
    std::unique_ptr<platform::AppStore> store;
    DrawingHost drawingHost;
    Drawing d;
    FakeNestHost host;
    double kerf = 0;
};

TEST_F(NestTest, AStoredAllowanceIsUsedWithoutAskingAndTheChainsAreMadeAgain) {
    store->Write("Nest", "Kerf", "2");
    Element(3);     // a chain member
    Element(-4);    // a window group member
    Element(1500);  // not a chain number
    host.chainFiles = true;
    Nest(d, kerf, *store, host);
    EXPECT_TRUE(host.asked.empty());
    EXPECT_EQ(kerf, 2);
    // Only the chain member changes, 3 becoming -3; the group that is already negative and the
    // number 1500 stay as they were.
    EXPECT_EQ(d.Elements[11].Group, -3);
    EXPECT_EQ(d.Elements[12].Group, -4);
    EXPECT_EQ(d.Elements[13].Group, 1500);
    EXPECT_FALSE(host.chainFiles);
    EXPECT_EQ(host.chained, std::vector<double>{2});
    EXPECT_EQ(host.moves, 1);
}

TEST_F(NestTest, TheAllowanceAskedForIsEvaluatedAndStoredAsTyped) {
    struct Case {
        const char* stored;
        std::optional<std::string> typed;
        double kerf;
        const char* storedAfter;
        bool chained;
    };
    // A stored "0" or unreadable text leads to the question just as an empty entry does. Typed "
    // 1.5+0.5 " gives kerf 2, but the store receives the trimmed expression, not its result.
    const Case cases[] = {
        {"", std::string(" 1.5+0.5 "), 2, "1.5+0.5", true},
        {"0", std::string("3"), 3, "3", true},
        {"", std::string("0"), 0, "", true},        // 0: nothing stored, chained without offset
        {"junk", std::nullopt, 0, "0", false},     // cancelled
    };
    for (const Case& c : cases) {
        FakeNestHost h;
        h.answer = c.typed;
        store->Write("Nest", "Kerf", c.stored);
        // 7 matches no expected result, so a kerf of 0 shows that Nest has set it.
        kerf = 7;
        Nest(d, kerf, *store, h);
        ASSERT_EQ(h.asked.size(), 1u) << c.stored;
        EXPECT_EQ(h.asked[0], std::string("Nest Allowance| Distance|") + c.stored);
        EXPECT_EQ(kerf, c.kerf) << c.stored;
        EXPECT_EQ(store->Read("Nest", "Kerf"), c.storedAfter) << c.stored;
        EXPECT_EQ(!h.chained.empty(), c.chained) << c.stored;
        EXPECT_EQ(h.moves, c.chained ? 1 : 0) << c.stored;
        EXPECT_EQ(d.Command.AbortFlag != 0, !c.chained) << c.stored;
    }
}

}  // namespace
}  // namespace draw
