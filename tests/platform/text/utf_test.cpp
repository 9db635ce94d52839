/*
 * Checks the conversions between UTF-16 and UTF-8, and the temporary buffer that Str16FromUtf8Temp
 * hands out. Both converters return the number of elements produced, and a null output of size 0
 * turns them into a measuring pass for sizing a buffer. The temporary buffer keeps its position
 * between calls, so its tests depend on the order of the calls they make.
 */
#include "platform/text/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<u8> Bytes(std::initializer_list<int> v) { return std::vector<u8>(v.begin(), v.end()); }

TEST(Utf16ToUtf8, EncodesOneTwoAndThreeByteForms)
{
    struct Case { std::u16string in; std::vector<u8> out; };
    // U+20AC shows the three-byte split: 0xE0 | 2, 0x80 | 2, 0x80 | 0x2C gives E2 82 AC. U+07FF
    // and U+0800 are the last two-byte and the first three-byte character.
    const Case cases[] = {
        {u"A", Bytes({0x41})},
        {u"\u00E9", Bytes({0xC3, 0xA9})},
        {u"\u20AC", Bytes({0xE2, 0x82, 0xAC})},
        {u"\u07FF\u0800", Bytes({0xDF, 0xBF, 0xE0, 0xA0, 0x80})},
        {std::u16string(1, char16_t(0xD83D)), Bytes({0xED, 0xA0, 0xBD})},  // a lone surrogate, unit by unit
        {u"\u3042x", Bytes({0xE3, 0x81, 0x82, 0x78})},
    };
    for (const Case& c : cases) {
        u8 buf[16] = {};
        const u32 n = Utf16ToUtf8(buf, sizeof(buf), c.in.data(), static_cast<u32>(c.in.size()));
        EXPECT_EQ(std::vector<u8>(buf, buf + n), c.out);
        EXPECT_EQ(Utf16ToUtf8(nullptr, 0, c.in.data(), static_cast<u32>(c.in.size())), c.out.size());  // count only
    }
}

TEST(Utf16ToUtf8, StopsBeforeACharacterThatDoesNotFit)
{
    const std::u16string in = u"a\u20ACb";
    u8 buf[8];
    std::fill(std::begin(buf), std::end(buf), 0xCC);
    EXPECT_EQ(Utf16ToUtf8(buf, 3, in.data(), 3), 1u);
    EXPECT_EQ(buf[1], 0xCC);  // no partial sequence written
    // Four bytes hold 'a' and the three-byte sign exactly, so no room is kept for a terminator.
    EXPECT_EQ(Utf16ToUtf8(buf, 4, in.data(), 3), 4u);
}

TEST(Utf16ToUtf8, RefusesMissingInputOrOutput)
{
    u8 buf[4];
    EXPECT_EQ(Utf16ToUtf8(buf, 4, nullptr, 3), 0u);
    EXPECT_EQ(Utf16ToUtf8(buf, 4, u"ab", 0), 0u);
    // A null output is refused once a size is given; only null with size 0 asks for the count.
    EXPECT_EQ(Utf16ToUtf8(nullptr, 4, u"ab", 2), 0u);
}

TEST(Utf8ToUtf16, DecodesAndSkipsAByteOrderMark)
{
    struct Case { std::vector<u8> in; std::u16string out; };
    // A sequence cut off by the end of input keeps what was decoded before it and is no error,
    // unlike an invalid lead byte.
    const Case cases[] = {
        {Bytes({0x41, 0x42}), u"AB"},
        {Bytes({0xC3, 0xA9}), u"\u00E9"},
        {Bytes({0xE2, 0x82, 0xAC}), u"\u20AC"},
        {Bytes({0xEF, 0xBB, 0xBF, 0x41}), u"A"},
        {Bytes({0xF0, 0x9F, 0x98, 0x80, 0x41}), u"\uFF1FA"},       // four-byte: one full-width '?'
        {Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), u"\uFF1F"},        // five-byte
        {Bytes({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}), u"\uFF1F"},  // six-byte
        {Bytes({0x41, 0xE2, 0x82}), u"A"},                         // cut sequence ends the text
        {Bytes({0x41, 0xF0, 0x9F}), u"A"},
        {Bytes({0x41, 0xC3}), u"A"},
    };
    for (const Case& c : cases) {
        char16_t buf[8] = {};
        const u32 n = Utf8ToUtf16(buf, 8, c.in.data(), static_cast<u32>(c.in.size()));
        EXPECT_EQ(std::u16string(buf, n), c.out);
        EXPECT_EQ(Utf8ToUtf16(nullptr, 0, c.in.data(), static_cast<u32>(c.in.size())), c.out.size());
    }
}

TEST(Utf8ToUtf16, InvalidLeadBytesFailTheWholeConversion)
{
    // 0x80 and 0xBF are continuation bytes without a lead, and 0xFE and 0xFF never occur in UTF-8.
    // The result is 0 even where "AB" came first, so a caller cannot tell this failure from empty
    // input by the count.
    for (const auto& in : {Bytes({0x80}), Bytes({0x41, 0x42, 0xBF}), Bytes({0xFE, 0x41}), Bytes({0x41, 0xFF})}) {
        char16_t buf[8];
        EXPECT_EQ(Utf8ToUtf16(buf, 8, in.data(), static_cast<u32>(in.size())), 0u);
    }
}

TEST(Utf8ToUtf16, StopsWhenTheOutputIsFull)
{
    const auto in = Bytes({0x61, 0x62, 0x63, 0x64});
    char16_t buf[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(Utf8ToUtf16(buf, 2, in.data(), 4), 2u);
    EXPECT_EQ(buf[2], u'x');
    EXPECT_EQ(Utf8ToUtf16(buf, 4, nullptr, 4), 0u);
    EXPECT_EQ(Utf8ToUtf16(nullptr, 4, in.data(), 4), 0u);
}

TEST(Utf8ToUtf16, RoundTripsTheBasicPlane)
{
    std::u16string all;
    // The run includes the surrogates, and 0xDBFF followed by 0xDC00 forms a real pair. It
    // survives only because each unit is encoded alone in three bytes; a four-byte form would come
    // back as one U+FF1F. U+FEFF also returns, since its bytes are skipped only at the start of
    // the text.
    for (u32 c = 1; c < 0x10000; ++c) all.push_back(static_cast<char16_t>(c));
    // Three bytes is the most one unit can take.
    std::vector<u8> utf8(all.size() * 3);
    const u32 bytes = Utf16ToUtf8(utf8.data(), static_cast<u32>(utf8.size()), all.data(), static_cast<u32>(all.size()));
    std::u16string back(all.size(), 0);
    const u32 units = Utf8ToUtf16(back.data(), static_cast<u32>(back.size()), utf8.data(), bytes);
    EXPECT_EQ(units, all.size());
    EXPECT_TRUE(back == all);
}

TEST(Str16FromUtf8Temp, ConvertsIntoTheSharedBufferValidUntilTheNextCall)
{
    char16_t* first = Str16FromUtf8Temp("caf\xC3\xA9");
    EXPECT_EQ(std::u16string(first), u"caf\u00E9");
    char16_t* second = Str16FromUtf8Temp("\xEF\xBB\xBFnext");
    EXPECT_EQ(std::u16string(second), u"next");
    EXPECT_NE(first, second);
    EXPECT_EQ(first[0], 0);  // cleared by the second call
}

TEST(Str16FromUtf8Temp, WrapsToTheStartAndCutsOverlongTexts)
{
    const std::string text(300, 'a');
    Str16FromUtf8Temp(text.c_str());
    char16_t* b = Str16FromUtf8Temp(text.c_str());  // two of them cannot both fit: restarts at 0
    EXPECT_EQ(std::u16string(b), std::u16string(300, u'a'));
    char16_t* start = Str16FromUtf8Temp(text.c_str());
    char16_t* after = Str16FromUtf8Temp("x");
    // The next text starts right behind the previous terminator: 300 units plus 1.
    EXPECT_EQ(after, start + 301);
    const std::string huge(2000, 'z');
    char16_t* c = Str16FromUtf8Temp(huge.c_str());
    // An overlong text is cut without any error, leaving 511 units and the terminator.
    EXPECT_EQ(std::u16string(c).size(), 511u);
    EXPECT_EQ(std::u16string(Str16FromUtf8Temp("")), u"");
}

}  // namespace
