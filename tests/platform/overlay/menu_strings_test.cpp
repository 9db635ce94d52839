/*
 * Checks how menu text is split into seven lines per language, and how those lines become UTF-16
 * blocks. Each parse replaces the strings held by the module, and the getters then read them by a
 * number from 1 to 7. Conversions return blocks that the caller must release with OS_Free.
 */
#include "platform/overlay/menu_strings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/port/alloc.h"
#include "platform/port/data_folder.h"

namespace {

// Builds one language's seven lines, each naming its language and number, so a wrong offset shows
// in the text itself.
std::string Group(int language)
{
    std::string s;
    for (int i = 1; i <= 7; ++i) s += "L" + std::to_string(language) + "S" + std::to_string(i) + "\n";
    return s;
}

TEST(MenuStrings, LanguageSelectsItsSevenLines)
{
    const std::string text = Group(0) + Group(1) + Group(2);
    for (int lang = 0; lang <= 2; ++lang) {
        overlay::ParseMenuStrings(text, lang);
        for (int i = 1; i <= 7; ++i) {
            EXPECT_EQ(OS_GetMenuString(i), "L" + std::to_string(lang) + "S" + std::to_string(i));
        }
    }
    // Language 2 is lines 15-21, counting from 1.
    overlay::ParseMenuStrings(text, 2);
    EXPECT_EQ(OS_GetMenuString(1), "L2S1");
    EXPECT_EQ(OS_GetMenuString(0), "");
    EXPECT_EQ(OS_GetMenuString(8), "");
}

TEST(MenuStrings, MissingLinesAndLanguagesLeaveEmptyStrings)
{
    overlay::ParseMenuStrings("a\nb\nc", 0);
    EXPECT_EQ(OS_GetMenuString(3), "c");
    EXPECT_EQ(OS_GetMenuString(4), "");
    overlay::ParseMenuStrings(Group(0), 1);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(OS_GetMenuString(i), "");
    overlay::ParseMenuStrings(Group(0), -1);
    EXPECT_EQ(OS_GetMenuString(1), "");
    // Seven times this language number does not fit in 32 bits, so it checks that the line offset
    // does not wrap onto real lines.
    overlay::ParseMenuStrings(Group(0), 0x7FFFFFFF);
    EXPECT_EQ(OS_GetMenuString(1), "");
}

TEST(MenuStrings, LineEndsMarkAndLongLines)
{
    // The byte order mark and the carriage returns are dropped, but the empty third line still
    // counts, so x is string 4.
    overlay::ParseMenuStrings("\xEF\xBB\xBFReprendre\r\nQuitter\r\n\r\nx", 0);
    EXPECT_EQ(OS_GetMenuString(1), "Reprendre");
    EXPECT_EQ(OS_GetMenuString(2), "Quitter");
    EXPECT_EQ(OS_GetMenuString(3), "");
    EXPECT_EQ(OS_GetMenuString(4), "x");

    // 254 ASCII bytes and then a two-byte character: the character does not fit in 255.
    std::string longLine(254, 'a');
    // 254 + 2 = 256 bytes would pass the limit. The whole character goes, with the rest of the
    // line, and the next line is still read from its start.
    longLine += "\xC3\xA9tail";
    overlay::ParseMenuStrings(longLine + "\nnext\n", 0);
    EXPECT_EQ(OS_GetMenuString(1), std::string(254, 'a'));
    EXPECT_EQ(OS_GetMenuString(2), "next");
}

std::u16string Units(const char16_t* p)
{
    std::u16string s;
    while (*p) s += *p++;
    return s;
}

TEST(MenuStrings, Utf16CopiesOwnedByTheCaller)
{
    overlay::ParseMenuStrings("1\n2\n3\n4\nPasser la sc\xC3\xA8ne ?\n6\nNom \xF0\x9F\x98\x80\n", 0);
    char16_t* event = OS_GetEventText();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(Units(event), u"Passer la sc\u00E8ne ?");
    OS_Free(event);
    char16_t* name = OS_GetNameEntryText();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(Units(name), u"Nom \U0001F600");  // a surrogate pair
    OS_Free(name);

    char16_t* empty = overlay::ConvertToUtf16Block("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    OS_Free(empty);
}

TEST(MenuStrings, InvalidUtf8StopsWithAMessage)
{
    testing::internal::CaptureStdout();
    // The literal is split because a hex escape would otherwise take the c and d as further
    // digits.
    char16_t* s = overlay::ConvertToUtf16Block("ab\xFF" "cd");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error occured\n");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Units(s), u"ab");
    OS_Free(s);

    testing::internal::CaptureStdout();
    s = overlay::ConvertToUtf16Block("ab\xC3");  // cut sequence
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error occured\n");
    EXPECT_EQ(Units(s), u"ab");
    OS_Free(s);
}

TEST(MenuStrings, FileIsReadBesideTheProgram)
{
    const std::string path = OS_GetProgramDirectory() + "menu.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string text = Group(0) + Group(1);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    EXPECT_TRUE(OS_ReadMenuStrings(1));
    EXPECT_EQ(OS_GetMenuString(7), "L1S7");
    std::remove(path.c_str());
    EXPECT_FALSE(OS_ReadMenuStrings(0));
    // A failed read also clears the strings that the earlier read left.
    EXPECT_EQ(OS_GetMenuString(1), "");
}

}  // namespace
