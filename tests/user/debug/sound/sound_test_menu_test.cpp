// The sound test's menu: unbounded steps, the effect field chosen with L and R, the rows as
// printed, and A playing the chosen sound and starting the return to the lobby.
#include <gtest/gtest.h>

#include "user/debug/sound/sound_test_menu.h"

namespace {

using debug::SoundTestMenu;

TEST(SoundTestMenu, RowsFieldsAndPlaying)
{
    SoundTestMenu m;
    EXPECT_EQ(m.musicRow(), "> BGM :00");
    EXPECT_EQ(m.effectRow(), "  SE  :>000   00");
    m.update(0, SoundTestMenu::kPadLeft);  // no lower bound
    EXPECT_EQ(m.music, -1);
    m.update(0, SoundTestMenu::kPadRight);
    m.update(0, SoundTestMenu::kPadRight);
    m.update(0, SoundTestMenu::kPadRight);
    EXPECT_EQ(m.music, 2);

    m.update(SoundTestMenu::kPadDown, 0);
    EXPECT_EQ(m.row, SoundTestMenu::kRowEffect);
    m.update(0, SoundTestMenu::kPadRight);
    EXPECT_EQ(m.archive, 1);
    m.update(SoundTestMenu::kPadR, SoundTestMenu::kPadRight);  // the index field, then +1
    m.update(0, SoundTestMenu::kPadRight);
    EXPECT_EQ(m.index, 2);
    EXPECT_EQ(m.archive, 1);
    EXPECT_EQ(m.effectRow(), "> SE  : 001  >02");
    EXPECT_EQ(m.musicRow(), "  BGM :02");
    EXPECT_FALSE(m.leaving);
    EXPECT_EQ(m.update(SoundTestMenu::kPadA, 0), SoundTestMenu::kPlayEffect);
    EXPECT_TRUE(m.leaving);

    SoundTestMenu music;
    EXPECT_EQ(music.update(SoundTestMenu::kPadA, 0), SoundTestMenu::kPlayMusic);
    EXPECT_TRUE(music.leaving);
    music.update(SoundTestMenu::kPadUp, 0);  // wraps over the two rows
    EXPECT_EQ(music.row, SoundTestMenu::kRowEffect);
    music.update(SoundTestMenu::kPadUp, 0);
    EXPECT_EQ(music.row, SoundTestMenu::kRowMusic);
}

// One frame's steps in their order: the row's value and its playing first, then UP or DOWN
// moving to the other row; L then R choosing the effect field, so R wins when both are pressed.
TEST(SoundTestMenu, KeysOfOneFrameActOnTheRowTheFrameStartedOn)
{
    SoundTestMenu m;
    EXPECT_EQ(m.update(SoundTestMenu::kPadDown | SoundTestMenu::kPadA, SoundTestMenu::kPadRight), SoundTestMenu::kPlayMusic);
    EXPECT_EQ(m.music, 1);
    EXPECT_EQ(m.archive, 0);
    EXPECT_EQ(m.row, SoundTestMenu::kRowEffect);

    SoundTestMenu e;
    e.row = SoundTestMenu::kRowEffect;
    EXPECT_EQ(e.update(SoundTestMenu::kPadUp | SoundTestMenu::kPadA | SoundTestMenu::kPadL | SoundTestMenu::kPadR,
                       SoundTestMenu::kPadLeft),
              SoundTestMenu::kPlayEffect);
    EXPECT_EQ(e.index, -1);
    EXPECT_EQ(e.archive, 0);
    EXPECT_EQ(e.music, 0);
    EXPECT_EQ(e.row, SoundTestMenu::kRowMusic);
    EXPECT_EQ(e.effectRow(), "  SE  : 000  >-01");
    // RIGHT and LEFT of one frame cancel out.
    e.update(0, SoundTestMenu::kPadLeft | SoundTestMenu::kPadRight);
    EXPECT_EQ(e.music, 0);
}

}  // namespace
