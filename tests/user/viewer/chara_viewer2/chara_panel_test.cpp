/*
 * Drives a CharaPanel directly, with no viewer running: a test sets the public fields, makes one
 * step call with pad bits and reads the fields back. The first argument of step moves the cursor
 * and edits the line it lands on; the second is where B asks for the character, and the return
 * value reports that request.
 */
#include <gtest/gtest.h>

#include "system/ds/device/pad/ds_pad.h"
#include "user/viewer/chara_viewer2/chara_panel.h"

namespace {

using view_chr::CharaPanel;

TEST(ViewerCharaPanel, EditsEachLineWithinItsRange)
{
    // Cursor 0 is the number line and 1 to 3 are red, green and blue. The move comes before the
    // edit: in the last row DOWN takes the cursor from 2 to 3, so LEFT lowers blue from 6 to 5 and
    // leaves green alone.
    const struct {
        s32 cursor, number, red, blue;
        u16 repeat;
        s32 wantCursor, wantNumber, wantRed, wantBlue;
    } cases[] = {
        {0, 0, 5, 6, ds::kPadLeft, 0, 0, 5, 6},       // the number stops at 0
        {0, 60, 5, 6, ds::kPadRight, 0, 60, 5, 6},    // and at 60
        {0, 7, 5, 6, ds::kPadRight, 0, 8, 5, 6},
        {1, 7, 31, 6, ds::kPadRight, 1, 7, 0, 6},     // a colour wraps from 31 to 0
        {3, 7, 5, 0, ds::kPadLeft, 3, 7, 5, 31},      // and from 0 to 31
        {0, 7, 5, 6, ds::kPadUp, 3, 7, 5, 6},         // UP from the top reaches blue, and edits nothing
        {3, 7, 5, 6, ds::kPadDown, 0, 7, 5, 6},
        {2, 9, 5, 6, static_cast<u16>(ds::kPadDown | ds::kPadLeft), 3, 9, 5, 5},
    };
    for (const auto& c : cases) {
        CharaPanel panel;
        panel.cursor = c.cursor;
        panel.number = c.number;
        panel.rgb[0] = c.red;
        // No row edits green, so a changed 17 means an edit hit the wrong line.
        panel.rgb[1] = 17;
        panel.rgb[2] = c.blue;
        EXPECT_FALSE(panel.step(c.repeat, 0));
        EXPECT_EQ(panel.cursor, c.wantCursor) << c.cursor << " " << c.repeat;
        EXPECT_EQ(panel.number, c.wantNumber) << c.cursor << " " << c.repeat;
        EXPECT_EQ(panel.rgb[0], c.wantRed) << c.cursor << " " << c.repeat;
        EXPECT_EQ(panel.rgb[1], 17);
        EXPECT_EQ(panel.rgb[2], c.wantBlue) << c.cursor << " " << c.repeat;
    }
}

TEST(ViewerCharaPanel, BOnTheNumberLineAsksForTheCharacter)
{
    CharaPanel panel;
    EXPECT_EQ(panel.rgb[0], 13);
    EXPECT_EQ(panel.rgb[1], 17);
    EXPECT_EQ(panel.rgb[2], 14);
    // Five bits a colour with red lowest: 13 + 544 + 14336 = 14893.
    EXPECT_EQ(panel.backdrop(), 13 | 17 << 5 | 14 << 10);
    panel.number = 7;
    char name[16];
    panel.characterName(name);
    EXPECT_STREQ(name, "v07_01");
    // B counts on the number line alone, and not when it arrives as a repeat key.
    EXPECT_TRUE(panel.step(0, ds::kPadB));
    panel.cursor = 1;
    EXPECT_FALSE(panel.step(0, ds::kPadB));
    EXPECT_FALSE(panel.step(ds::kPadB, 0));
}

}  // namespace
