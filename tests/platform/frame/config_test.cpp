/*
 * Feeds small ini texts to the parser and compares the result with the defaults. The sections are
 * looked for in the order [Video], [Keyboard], [Joystick], [Language], and a line's place within
 * its section, not its name, decides which setting it fills. Parse starts from a fresh Config each
 * time, so a setting that the text does not supply shows up as its default. The number and order
 * of the lines in each text are therefore part of the test.
 */
#include "platform/frame/config.h"

#include <gtest/gtest.h>

namespace {

using frame::Config;
using frame::ParseConfig;

Config Parse(const char* text)
{
    Config config;
    ParseConfig(text, config);
    return config;
}

TEST(ConfigTest, FullFileIsReadByPosition)
{
    // [Keyboard] and [Joystick] each hold ten lines for their array, then the menu entry as the
    // eleventh. Fullscreen = 1 is stored the other way round, as windowed = false.
    const Config c = Parse(
        "; comment before the sections\n"
        "[Video]\n"
        "Width = 1280\n"
        "Height=720\n"
        "Fullscreen = 1\n"
        "PauseOnFocusLoss = 0\n"
        "[Keyboard]\n"
        "Left = 97\n"
        "b = 100\nc = 119\nd = 115\ne = 106\nf = 107\ng = 117\nh = 105\ni = 113\nj = 101\n"
        "Menu = 112\n"
        "[Joystick]\n"
        "x = 1\nx = 2\nx = 3\nx = 4\nx = 5\nx = 6\nx = 7\nx = 8\nx = 9\nx = 10\n"
        "Menu = 4\n"
        "[Language]\n"
        "3\n");
    EXPECT_EQ(c.width, 1280);
    EXPECT_EQ(c.height, 720);
    EXPECT_EQ(c.windowedWidth, 1280);
    EXPECT_EQ(c.windowedHeight, 720);
    EXPECT_FALSE(c.windowed);
    EXPECT_FALSE(c.pauseOnFocusLoss);
    const s32 keys[10] = {97, 100, 119, 115, 106, 107, 117, 105, 113, 101};
    const s32 buttons[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(c.keyCodes[i], keys[i]) << i;
        EXPECT_EQ(c.buttons[i], buttons[i]) << i;
    }
    EXPECT_EQ(c.menuKey, 112);
    EXPECT_EQ(c.menuButton, 4);
    EXPECT_EQ(c.language, 3);
}

TEST(ConfigTest, EmptyTextKeepsDefaults)
{
    const Config c = Parse("");
    const Config d;
    EXPECT_EQ(c.width, 800);
    EXPECT_EQ(c.height, 480);
    EXPECT_TRUE(c.windowed);
    EXPECT_TRUE(c.pauseOnFocusLoss);
    EXPECT_EQ(c.menuKey, 27);
    EXPECT_EQ(c.menuButton, 6);
    EXPECT_EQ(c.language, 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(c.keyCodes[i], d.keyCodes[i]);
    }
    EXPECT_EQ(d.keyCodes[0], 0x40000050);
    EXPECT_EQ(d.keyCodes[4], 13);
    EXPECT_EQ(d.buttons[4], 0);
}

TEST(ConfigTest, LineWithoutValueKeepsDefaultAndNamesAreIgnored)
{
    // The first line has no "=" but still uses up the width's place, so the 600 on the second line
    // becomes the height.
    const Config c = Parse("[Video]\nWidth\nAnything = 600\n=\n  \n[Keyboard]\nRight = 97\n");
    EXPECT_EQ(c.width, 800);   // no second piece
    EXPECT_EQ(c.height, 600);  // the name does not matter, only the position
    EXPECT_TRUE(c.windowed);
    EXPECT_TRUE(c.pauseOnFocusLoss);
    EXPECT_EQ(c.keyCodes[0], 97);  // first line of [Keyboard] is LEFT whatever its name
}

TEST(ConfigTest, SizesBelowOneKeepTheDefault)
{
    const Config c = Parse("[Video]\nWidth = abc\nHeight = -5\nFullscreen = x\n");
    EXPECT_EQ(c.width, 800);
    EXPECT_EQ(c.height, 480);
    EXPECT_TRUE(c.windowed);  // non-numeric reads as 0: windowed
}

TEST(ConfigTest, MissingSectionStopsTheReading)
{
    // [Keyboard] is missing: the later sections are not found either.
    const Config c = Parse("[Video]\n1024\n\n[Joystick]\na = 5\n[Language]\n2\n");
    EXPECT_EQ(c.buttons[0], Config().buttons[0]);
    EXPECT_EQ(c.language, 0);
    // Values are "x = v" lines; a line with just a number has no second piece.
    EXPECT_EQ(c.width, 800);
}

TEST(ConfigTest, SectionsMustMatchExactlyAndCrLfIsAccepted)
{
    EXPECT_EQ(Parse(" [Video]\nW = 1000\n").width, 800);
    EXPECT_EQ(Parse("[video]\nW = 1000\n").width, 800);
    EXPECT_EQ(Parse("[Video]\r\nW = 1000\r\nH = 700\r\n").height, 700);
}

TEST(ConfigTest, LanguageLineIsReadWhole)
{
    EXPECT_EQ(Parse("[Video]\n[Keyboard]\n[Joystick]\n[Language]\n5\n").language, 0)
        << "the [Keyboard] line is taken as a [Video] value line";
    // Four lines in [Video] and eleven in each of the next two sections fill every place, so the
    // next header is found each time. A bare number leaves keyCodes[0] at its default, while
    // [Language] takes its whole line as the value.
    const char* text =
        "[Video]\na=1\nb=1\nc=0\nd=1\n[Keyboard]\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n"
        "[Joystick]\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n[Language]\n6\n";
    const Config c = Parse(text);
    EXPECT_EQ(c.language, 6);
    EXPECT_EQ(c.width, 1);
    EXPECT_EQ(c.keyCodes[0], Config().keyCodes[0]);
}

TEST(ConfigTest, HugeValuesAreClampedNotOverflowed)
{
    // The twenty digits do not fit in 32 bits and stop at 2^31 - 1 = 2147483647. "12abc" counts
    // for its leading digits, unlike "abc", which gives no usable size and leaves the default.
    const Config c = Parse("[Video]\nw = 99999999999999999999\nh = 12abc\n");
    EXPECT_EQ(c.width, 2147483647);
    EXPECT_EQ(c.height, 12);
}

}  // namespace
