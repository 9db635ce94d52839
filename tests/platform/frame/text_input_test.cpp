/*
 * Exercises the text entry buffer: toggling on copies an initial string, appending and deleting
 * work on whole UTF-8 characters, and switching off makes the getter return null. Typed text is
 * limited by characters and initial text by bytes. The buffer and its on/off state outlive a test,
 * so the fixture resets them on both sides.
 */
#include "platform/frame/text_input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace frame;

class TextInputTest : public testing::Test {
protected:
    void SetUp() override { TextInputReset(); }
    void TearDown() override { TextInputReset(); }
};

TEST_F(TextInputTest, ToggleCopiesInitialAndOffHidesTheBuffer)
{
    EXPECT_EQ(OS_GetTextInput(), nullptr);
    OS_ToggleTextInput("Kai");
    ASSERT_TRUE(OS_IsTextInputActive());
    EXPECT_STREQ(OS_GetTextInput(), "Kai");
    TextInputAppend("x");
    // The second toggle only switches off; its argument is not copied.
    OS_ToggleTextInput("ignored");
    EXPECT_FALSE(OS_IsTextInputActive());
    EXPECT_EQ(OS_GetTextInput(), nullptr);
    TextInputAppend("y");  // ignored while off
    OS_ToggleTextInput("");
    EXPECT_STREQ(OS_GetTextInput(), "");
}

TEST_F(TextInputTest, MultiByteCharactersCountOnceAndDeleteWhole)
{
    OS_ToggleTextInput("");
    TextInputAppend("\xC3\xA9");          // é
    TextInputAppend("\xD0\x96");          // Ж
    TextInputAppend("\xE3\x81\x82");      // あ
    TextInputAppend("\xF0\x9F\x98\x80");  // a four-byte character
    EXPECT_EQ(OS_CountTextInputChars(), 4);
    TextInputBackspace();
    // The four characters take 2 + 2 + 3 + 4 = 11 bytes; one backspace removes the last four and
    // leaves 7.
    EXPECT_STREQ(OS_GetTextInput(), "\xC3\xA9\xD0\x96\xE3\x81\x82");
    TextInputBackspace();
    TextInputBackspace();
    EXPECT_STREQ(OS_GetTextInput(), "\xC3\xA9");
    TextInputBackspace();
    EXPECT_STREQ(OS_GetTextInput(), "");
    TextInputBackspace();  // empty stays empty
    EXPECT_STREQ(OS_GetTextInput(), "");
}

TEST_F(TextInputTest, FiveCharactersAcceptNoMore)
{
    OS_ToggleTextInput("");
    for (int i = 0; i < 7; ++i) {
        TextInputAppend("\xC3\xA9");
    }
    EXPECT_EQ(OS_CountTextInputChars(), 5);
    // Seven appends leave five characters of two bytes each.
    EXPECT_EQ(std::string(OS_GetTextInput()).size(), 10u);
    // A multi-character event stops at the fifth character too.
    OS_ToggleTextInput("");
    // The toggle above switched input off, so this one switches it on with a new buffer. "ab"
    // leaves room for three of the six appended characters.
    OS_ToggleTextInput("ab");
    TextInputAppend("cdefgh");
    EXPECT_STREQ(OS_GetTextInput(), "abcde");
}

TEST_F(TextInputTest, BufferNeverExceeds24BytesNorCutsACharacter)
{
    OS_ToggleTextInput("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                       "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80");  // 28 bytes
    EXPECT_EQ(std::string(OS_GetTextInput()).size(), 24u);
    // Six characters show that the limit of five applies to appending, not to the initial text.
    EXPECT_EQ(OS_CountTextInputChars(), 6);
    OS_ToggleTextInput("");
    OS_ToggleTextInput("abcd\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82"
                       "\xE3\x81\x82\xE3\x81\x82");  // 4 + 21 bytes
    // 4 + 6 * 3 = 22 bytes; a seventh three-byte character would need 25, so it is left out whole.
    EXPECT_EQ(std::string(OS_GetTextInput()).size(), 22u);
}

TEST_F(TextInputTest, InvalidBytesAreDropped)
{
    OS_ToggleTextInput("");
    TextInputAppend("a\x80\xC3");  // stray continuation and a cut lead byte
    EXPECT_STREQ(OS_GetTextInput(), "a");
    // A lead byte without its continuation is dropped alone; the "(" after it is kept, not
    // swallowed as part of the character.
    TextInputAppend("\xC3(b");
    EXPECT_STREQ(OS_GetTextInput(), "a(b");
}

TEST_F(TextInputTest, ReturnEndsTextInput)
{
    OS_ToggleTextInput("a");
    TextInputEnd();
    EXPECT_FALSE(OS_IsTextInputActive());
    EXPECT_EQ(OS_GetTextInput(), nullptr);
}

}  // namespace
