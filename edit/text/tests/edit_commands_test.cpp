/*
 * Checks how many bytes Delete and Backspace take, and which bytes upper-casing changes.
 */
#include "edit/text/edit_commands.h"

#include <gtest/gtest.h>

namespace toledit {
namespace {

TEST(EditCommands, DeleteAndBackspaceTakeACrLfAsOne) {
    // Delete at 1 and Backspace at 3 both take the CR LF at bytes 1 and 2.
    ByteDocument doc("A\r\nB\rC\n");
    struct Case {
        size_t pos, del, back;
    } cases[] = {{0, 1, 0}, {1, 2, 1}, {2, 1, 1}, {3, 1, 2}, {4, 1, 1}, {5, 1, 1}, {6, 1, 1}, {7, 0, 1}, {99, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(DeleteCountAt(doc, c.pos), c.del) << c.pos;
        EXPECT_EQ(BackspaceCountAt(doc, c.pos), c.back) << c.pos;
    }
}

TEST(EditCommands, UpperCaseKeepsEveryByteThatHasNoCapital) {
    EXPECT_EQ(UpperCaseBytes("g01 x1.5 f200"), "G01 X1.5 F200");
    EXPECT_EQ(UpperCaseBytes("\xE9\xF8\xF7\xFF\x9A\xDF"), "\xC9\xD8\xF7\x9F\x8A\xDF");
    // The length 6 keeps the leading NUL from ending the string.
    const std::string kept("\0\r\n%\x80\xB5", 6);
    EXPECT_EQ(UpperCaseBytes(kept), kept);
}

}  // namespace
}  // namespace toledit
