// The battle's auto mode switched by Y, from the debug lobby's battle test by pad: while the
// member chooses, Y slides the auto icon in, closes the choice and lets the member act alone;
// Y again slides the icon out and the member chooses once more.
#include <gtest/gtest.h>

#include "platform/frame/input.h"
#include "tests/playthrough/field_steps.h"
#include "tests/playthrough/lobby_steps.h"
#include "tests/support/playthrough/pad_driver.h"
#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_tree_stinger.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/part/battle_part_impl.h"
#include "user/battle/part/battle_run.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/state/param/game_parameter.h"

namespace {

using playthrough::inPart;
using playthrough::PadDriver;
using playthrough::PlaySession;

constexpr s32 kBattlePart = 8;

btl::BattleRun* run() { return inPart(kBattlePart) ? btl::BattlePart::instance().run() : nullptr; }
bool choosingCommand()
{
    btl::BattleRun* r = run();
    return r && r->commands.takesInput() && r->commands.choosingMode() == 0;
}
bool autoOn() { return gpGetGameParameter()->getBattleModeFlag() != 0; }

TEST(BattleAutoTogglePlaythrough, YSlidesTheIconInThenTheMemberActsAloneUntilYAgain)
{
    PlaySession session;
    PadDriver pad{session};
    const testing::AssertionResult started = playthrough::StartAtLobby(session);
    if (!started && session.displayMissing()) GTEST_SKIP() << session.error();
    ASSERT_TRUE(started);
    ASSERT_TRUE(playthrough::OpenBattleTestPage(session));
    ASSERT_TRUE(playthrough::ChooseBattleParty(session, orvtool::kSampleStingerParty));
    ASSERT_TRUE(session.stepUntilPart(kBattlePart, 120));
    btl::BattleRun* r = run();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(pad.waitUntil(choosingCommand, 900));
    btl::AutoModeIcon* icon = btl::Battle2D::instance()->autoIcon;
    ASSERT_NE(icon, nullptr);
    ASSERT_FALSE(autoOn());
    EXPECT_EQ(icon->state, btl::AutoModeIcon::kOut);

    // Y: the icon starts in, the flag is set and the member's choice is closed.
    ASSERT_TRUE(pad.press(frame::kPadY));
    EXPECT_TRUE(autoOn());
    EXPECT_NE(icon->state, btl::AutoModeIcon::kOut);
    EXPECT_FALSE(choosingCommand());
    EXPECT_TRUE(pad.waitUntil([&] { return icon->state == btl::AutoModeIcon::kIn; }, 120));
    EXPECT_EQ(icon->x, btl::AutoModeIcon::kInX);

    // Without a key the member's next turn is played: its action runs, and no choice opens.
    bool memberActed = false, choiceOpened = false;
    ASSERT_TRUE(pad.waitUntil(
        [&] {
            if (run() != r) return true;
            choiceOpened = choiceOpened || choosingCommand();
            const btl::BaseBattleCharacter* actor = r->behaviors->request().actor;
            memberActed = memberActed || (r->behaviors->state() == btl::BattleBehaviorManager::kStateActing &&
                                          actor && actor->isPartyMember());
            return memberActed;
        },
        1500));
    EXPECT_TRUE(memberActed);
    EXPECT_FALSE(choiceOpened);
    ASSERT_EQ(run(), r);

    // Y again: the icon slides out, the flag clears and the member chooses once more.
    ASSERT_TRUE(pad.press(frame::kPadY));
    EXPECT_FALSE(autoOn());
    EXPECT_TRUE(pad.waitUntil([&] { return icon->state == btl::AutoModeIcon::kOut; }, 120));
    EXPECT_TRUE(pad.waitUntil(choosingCommand, 1500));
}

}  // namespace
