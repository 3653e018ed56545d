// The key-press and key-up tables.
#include "command_fixture.h"

#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/commands/keyboard.h"

namespace draw::testing {
namespace {

using KeyboardTest = CommandTest;

// Codes 1 to 26 are Ctrl with a letter, so 3 (Ctrl+C) groups lines and arcs while a plain C
// chains. Codes from 501 up are what TranslateShortcut makes of a language letter: 501 plus its
// position, counted from 0.
TEST(KeyTableTest, EveryShortcutHasItsAction) {
    struct Case {
        int k;
        KeyAction want;
    } cases[] = {
        {1, KeyAction::DeleteAll},       {2, KeyAction::SavePicture},   {3, KeyAction::GroupLinesArcs},
        {5, KeyAction::EndpointsVisible}, {'E', KeyAction::EndpointsVisible}, {'e', KeyAction::EndpointsVisible},
        {517, KeyAction::EndpointsVisible}, {7, KeyAction::GroupAll},   {13, KeyAction::None},
        {15, KeyAction::AnalyseLog},     {18, KeyAction::RedrawMergePen}, {19, KeyAction::Save},
        {27, KeyAction::Cancel},         {' ', KeyAction::BackplotKey}, {'+', KeyAction::BackplotKey},
        {'-', KeyAction::BackplotKey},   {'a', KeyAction::AxisVisible}, {502, KeyAction::AxisVisible},
        {'C', KeyAction::Chain},         {503, KeyAction::Chain},       {'d', KeyAction::ZoomDouble},
        {'F', KeyAction::ZoomFit},       {'h', KeyAction::ZoomHalf},    {'M', KeyAction::BreakAtMiddle},
        {507, KeyAction::BreakAtMiddle}, {'p', KeyAction::BreakAtPoint}, {514, KeyAction::BreakAtPoint},
        {'R', KeyAction::Redraw},        {'s', KeyAction::BackplotKey}, {'T', KeyAction::Trim},
        {510, KeyAction::Trim},          {'u', KeyAction::UndoChain},   {'V', KeyAction::ViewRotation},
        {501, KeyAction::ViewRotation},  {'w', KeyAction::ZoomLast},    {'Z', KeyAction::ZoomWindow},
        {513, KeyAction::ZoomWindow},    {'B', KeyAction::None},        {515, KeyAction::None},
        {516, KeyAction::None},          {'X', KeyAction::None},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyPressAction(c.k, false, false), c.want) << c.k;
    // The first flag hands Enter, plus and minus to the move in progress; without it they mean
    // nothing or go to the backplot. The second flag sends A to the backplot instead of switching
    // the axes.
    EXPECT_EQ(KeyPressAction(13, true, false), KeyAction::FinishMove);
    EXPECT_EQ(KeyPressAction('+', true, false), KeyAction::RotateCounterClockwise);
    EXPECT_EQ(KeyPressAction('-', true, false), KeyAction::RotateClockwise);
    EXPECT_EQ(KeyPressAction('A', false, true), KeyAction::BackplotKey);
}

TEST(KeyTableTest, LanguageLettersTakeThePlaceOfTheDefaults) {
    const std::string letters = "XACDFHMRSTUWZPLBV";  // V moved to the end: Endpoints
    // Case is folded before the search. X stands at position 0 and gives 501; V stands at position
    // 16 and gives 517, the code for the endpoints. Without a loaded language, or for a key that
    // is not in the list, the key comes back unchanged.
    EXPECT_EQ(TranslateShortcut('x', true, letters), 501);
    EXPECT_EQ(TranslateShortcut('V', true, letters), 517);
    EXPECT_EQ(TranslateShortcut('V', false, letters), 'V');
    EXPECT_EQ(TranslateShortcut('Q', true, letters), 'Q');
    EXPECT_EQ(TranslateShortcut(27, true, letters), 27);
}

// No cancel comes between the keys, so a shortcut also has to replace the command armed by the one
// before it.
TEST_F(KeyboardTest, KeysArmTheirCommands) {
    struct Case {
        int k;
        int32_t code;
    } cases[] = {{'t', CmdTrim}, {'P', CmdBreakAtPoint}, {'m', CmdBreakAtMiddle}, {'c', CmdChain},
                 {7, CmdGroupAll}, {3, CmdGroupLinesArcs}};
    for (const Case& c : cases) {
        KeyPress(s, c.k);
        EXPECT_EQ(Code(), c.code) << c.k;
        EXPECT_EQ(Step(), 1) << c.k;
    }
}

TEST_F(KeyboardTest, ALanguageLetterArmsWhatItsPositionStandsFor) {
    s.LanguageLoaded = true;
    // K is at position 6, so it becomes 507, Break at Middle; M is at position 13 and becomes 514,
    // Break at Point.
    s.ShortcutLetters = "VACDFHKRSTUWZMLBE";  // K for Break @ Middle, M for Break @ Point
    KeyPress(s, 'k');
    EXPECT_EQ(Code(), CmdBreakAtMiddle);
    KeyPress(s, 'm');
    EXPECT_EQ(Code(), CmdBreakAtPoint);
    // A letter the language does not list keeps its own meaning.
    s.ShortcutLetters = "XACDFHMRSTUWZPLBE";
    KeyPress(s, 'm');
    EXPECT_EQ(Code(), CmdBreakAtMiddle);
}

// While busy, a letter is dropped and the armed command survives. Esc has to get past that check,
// and it also clears the busy flag, so the session takes keys again.
TEST_F(KeyboardTest, EscapeCancelsEvenWhileBusy) {
    ArmCommand(s, CmdPointPoint);
    s.BusyFlag = -1;
    EXPECT_EQ(KeyPress(s, 't'), KeyAction::None);
    EXPECT_EQ(Code(), CmdPointPoint);
    EXPECT_EQ(KeyPress(s, 27), KeyAction::Cancel);
    EXPECT_EQ(Code(), 0);
    EXPECT_EQ(s.BusyFlag, 0);
}

// The key table gives Save for code 19 in both cases; KeyPress turns it into SaveAs when the open
// document is not a native drawing.
TEST_F(KeyboardTest, CtrlSSavesSilentlyOnlyOverANativeDrawing) {
    EXPECT_EQ(KeyPress(s, 19), KeyAction::SaveAs);
    s.NativeDocument = true;
    EXPECT_EQ(KeyPress(s, 19), KeyAction::Save);
}

// The busy flag that drops other shortcuts must not hold these back. The key is only stored, with
// letters in upper case, for the replay to read.
TEST_F(KeyboardTest, BackplotKeysAreLeftForTheReplay) {
    s.BackplotRunning = -1;
    s.BusyFlag = -1;
    KeyPress(s, 'a');
    EXPECT_EQ(s.BackplotKey, 'A');
    KeyPress(s, ' ');
    EXPECT_EQ(s.BackplotKey, ' ');
    KeyPress(s, 's');
    EXPECT_EQ(s.BackplotKey, 'S');
}

// An answer of 6 is yes, 7 is no and 0 is none. Y still counts as yes when the language letter is
// J, but J means nothing when the letter is Y.
TEST_F(KeyboardTest, YesNoLettersAnswerEvenBeforeTheQuestion) {
    struct Case {
        std::string yes;
        int key;
        int16_t want;
    } cases[] = {{"Y", 'N', 7}, {"Y", 'Y', 6}, {"J", 'J', 6}, {"Y", 'J', 0}, {"O", 'O', 6}, {"S", 'S', 6},
                 {"J", 'Y', 6}};
    for (const Case& c : cases) {
        // Cleared for each row, or the answer from the row before could pass for this one.
        s.YesNoAnswer = 0;
        s.YesLetter = c.yes;
        KeyUp(s, c.key);
        EXPECT_EQ(s.YesNoAnswer, c.want) << c.yes << " " << char(c.key);
    }
}

TEST_F(KeyboardTest, DeleteKeyArmsDeleteByPick) {
    // KeyUp takes virtual-key codes, not characters: 46 is the Delete key here, not a full stop,
    // and 38 is the up arrow.
    EXPECT_EQ(KeyUp(s, 46), KeyAction::ToggleDelete);
    EXPECT_EQ(Code(), CmdDeleteByPick);
    EXPECT_EQ(KeyUp(s, 38), KeyAction::None);
}

}  // namespace
}  // namespace draw::testing
