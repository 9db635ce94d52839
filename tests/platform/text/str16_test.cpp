/*
 * Checks the UTF-16 string helpers at their edges: where a terminator is written, where none is,
 * and what a returned count means. No test shares state with another, and several fill their
 * buffer with u'#' first so that a stray write becomes visible.
 */
#include "platform/text/str16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Str16, LengthCopyAndCat)
{
    EXPECT_EQ(Str16Len(u""), 0u);
    EXPECT_EQ(Str16Len(u"\u3042\u3044\u3046"), 3u);
    char16_t buf[16];
    Str16Copy(buf, u"ab");
    Str16Cat(buf, u"\u00E9d");
    EXPECT_EQ(std::u16string(buf), u"ab\u00E9d");
    Str16NCat(buf, u"xyz", 2);
    EXPECT_EQ(std::u16string(buf), u"ab\u00E9dxy");
    Str16NCat(buf, u"q", 5);  // source ends first
    EXPECT_EQ(std::u16string(buf), u"ab\u00E9dxyq");
}

TEST(Str16, NCopyLeavesDstUnterminatedWhenTheSourceIsLonger)
{
    char16_t buf[8];
    std::fill(std::begin(buf), std::end(buf), u'#');
    Str16NCopy(buf, u"abcdef", 3);
    // The length is passed because nothing terminated the copy: three units were written and the
    // fourth is still the fill.
    EXPECT_EQ(std::u16string(buf, 4), u"abc#");
    std::fill(std::begin(buf), std::end(buf), u'#');
    Str16NCopy(buf, u"ab", 6);
    EXPECT_EQ(std::u16string(buf, 4), std::u16string(u"ab\0#", 4));  // rest left as it was
    std::fill(std::begin(buf), std::end(buf), u'#');
    Str16NCopy(buf, u"ab", 0);
    EXPECT_EQ(buf[0], u'#');
    // The count is in units and a zero does not end the copy, so u"yz" behind it arrives too.
    Str16MemCopy(buf, u"x\0yz", 4);
    EXPECT_EQ(std::u16string(buf, 4), std::u16string(u"x\0yz", 4));
}

TEST(Str16, NCmpTakesUnitsAsUnsigned)
{
    struct Case { const char16_t* a; const char16_t* b; u32 n; int expect; };
    const Case cases[] = {
        {u"abc", u"abd", 2, 0},
        {u"abc", u"abd", 3, u'c' - u'd'},
        {u"abc", u"abc", 10, 0},
        {u"ab", u"abc", 3, -u'c'},
        {u"x", u"y", 0, 0},
        {u"\uFF10", u"a", 1, 0xFF10 - u'a'},  // no sign extension
    };
    // The result is the difference of the first unequal units, with the terminator counting as 0.
    // 0xFF10 against u'a' gives 65296 - 97 = 65199; read as signed it would be -240 - 97 = -337.
    for (const Case& c : cases) EXPECT_EQ(Str16NCmp(c.a, c.b, c.n), c.expect);
}

TEST(Str16, ChrNeverFindsTheTerminator)
{
    const char16_t* s = u"a\u3042b";
    EXPECT_EQ(Str16Chr(s, u'\u3042'), s + 1);
    EXPECT_EQ(Str16Chr(s, u'z'), nullptr);
    // Differs from strchr, which returns the terminator's address when asked for 0.
    EXPECT_EQ(Str16Chr(s, 0), nullptr);
}

TEST(Str16, ToIntAcceptsAnOptionalMinusAndDigits)
{
    struct Case { const char16_t* s; int expect; };
    const Case cases[] = {{u"-12a", -12}, {u"", 0}, {u"-", 0}, {u"007", 7}, {u"+5", 0}, {u" 5", 0},
                          {u"2147483647", 2147483647}, {u"-2147483648", -2147483647 - 1}, {u"\uFF11", 0}};
    for (const Case& c : cases) EXPECT_EQ(Str16ToInt(c.s), c.expect);
}

TEST(Str16Printf, CutsToMaxCharsAndReturnsTheWholeLength)
{
    char16_t buf[8];
    std::fill(std::begin(buf), std::end(buf), u'#');
    // Six units were formatted but four stored, with the terminator in buf[4]. The buffer
    // therefore needs maxChars + 1 units.
    EXPECT_EQ(Str16Printf(buf, 4, u"%d", 123456), 6u);
    EXPECT_EQ(std::u16string(buf), u"1234");
    EXPECT_EQ(buf[5], u'#');

    char16_t out[32];
    EXPECT_EQ(Str16Printf(out, 31, u"HP %3d/%-4d \u3042%s", 7, 99, "\xC3\xA9"), 14u);
    EXPECT_EQ(std::u16string(out), u"HP   7/99   \u3042\u00E9");
    EXPECT_EQ(Str16Printf(out, 31, u"100%%"), 4u);
    EXPECT_EQ(std::u16string(out), u"100%");
    // With no room the count is 0, not 3, yet the terminator is still written.
    EXPECT_EQ(Str16Printf(out, 0, u"abc"), 0u);
    EXPECT_EQ(out[0], 0);
    // A generous maxChars costs no more than the text needs.
    EXPECT_EQ(Str16Printf(out, 0xFFFFFFF0u, u"%d-%s", -5, "x"), 4u);
    EXPECT_EQ(std::u16string(out), u"-5-x");
    // Surrogate pairs in the format pass through unit by unit.
    EXPECT_EQ(Str16Printf(out, 31, u"\U0001F600%d", 1), 3u);
    EXPECT_EQ(std::u16string(out), u"\U0001F6001");
}

TEST(Str16Printf, NeverSplitsAMultiByteCharacterAtTheCut)
{
    // Two units of room: 8 bytes of UTF-8 hold seven bytes of text; the third 3-byte
    // character is cut by the buffer and dropped whole.
    char16_t buf[4];
    const u32 n = Str16Printf(buf, 2, u"%s", "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86");
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(std::u16string(buf), u"\u3042\u3044");
    // Here the count is 1 for a two-character text, so a cut does not always show in the returned
    // length.
    EXPECT_EQ(Str16Printf(buf, 1, u"\u3042\u3044"), 1u);
    EXPECT_EQ(std::u16string(buf), u"\u3042");
}

}  // namespace
