// A summon's calls on the battle HUD and its status display: for the cut-scene the HUD's
// cursors and auto-mode icon go, both button groups and the open item sub-list are taken
// down, and the status display stops drawing with its area cleared and its frame closed;
// afterwards the HUD and the status display come back and a member's row is redrawn from its
// fighter. A battle without the HUD (a run without the battle part) leaves everything as is.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/user/battle/battle_status/status_fixture.h"
#include "tests/user/battle/hud/core/hud_fixture.h"
#include "user/battle/hud/sprites/hud_sprites.h"
#include "user/battle/part/run_summon_hud.h"

namespace {

using btl::RunSummonHud;

class SummonHudTest : public hudtest::HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        for (s32 i = 0; i < 4; ++i) fighters.party[i] = &party[i];
        btl::StatusDisplayServices s;
        s.text = &statusText;
        s.hud = &statusFrame;
        s.roster = &names;
        s.fighters = &fighters;
        s.rows = &rows;
        status = &statustest::startStatusDisplay(s, &selector);
    }
    void TearDown() override
    {
        btl::BattleStatus2DMng::destroy();
        HudTest::TearDown();
    }
    bool frameClosed() const
    {
        return std::find(statusFrame.log.begin(), statusFrame.log.end(), "frame closed") != statusFrame.log.end();
    }

    targettest::Fighter party[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    targettest::Roster fighters;
    hudtest::RecordingText statusText;
    statustest::FakeHud statusFrame;
    statustest::FakeSelector selector;
    statustest::FakeNames names;
    statustest::FakeRows rows;
    btl::BattleStatus2DMng* status = nullptr;
};

TEST_F(SummonHudTest, TheCutSceneTakesTheHudDownAndTheBattleBringsItBack)
{
    constexpr s32 kCursor = 5, kMarkerWidget = 4;
    btl::Battle2D& hud = makeHud();
    RunSummonHud summon = RunSummonHud::current();
    ASSERT_TRUE(summon.hasAutoIcon());
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();

    // What stands before the summon: a cursor allowed, the icon up, a marked button, the
    // item sub-list open.
    ASSERT_EQ(hud.cursorAllowed[kCursor], 1);
    hud.autoIcon->setShown(true, false);
    hud.buttonGroup0[1].x = 100;
    hud.buttonGroup0[1].y = 50;
    hud.buttonGroup0[1].height = 20;
    hud.setButtonMarker(0, 1, true, kMarkerWidget);
    ASSERT_NE(widgets.findWidget(kMarkerWidget), nullptr);
    hud.lists.subList.open = 1;
    ASSERT_TRUE(status->enabled);

    summon.hide();
    summon.setAutoIconShown(false);
    summon.clearStatusForCutScene();
    summon.clearButtons();
    EXPECT_EQ(hud.cursorAllowed[kCursor], 0);
    EXPECT_FALSE(btl::hudIsShown(hud.autoIcon->sprite));
    EXPECT_EQ(widgets.findWidget(kMarkerWidget), nullptr);
    EXPECT_EQ(hud.lists.subList.open, 0);
    EXPECT_FALSE(status->enabled);
    EXPECT_TRUE(frameClosed());
    EXPECT_EQ(status->layoutMode, RunSummonHud::kClosedLayout);

    // The summon's results: the caster's row is redrawn from its fighter.
    party[2].hp.current = 123;
    summon.refreshMember(2);
    summon.show();
    summon.setAutoIconShown(true);
    summon.setStatusShown(true);
    EXPECT_EQ(hud.cursorAllowed[kCursor], 1);
    EXPECT_TRUE(btl::hudIsShown(hud.autoIcon->sprite));
    EXPECT_TRUE(status->enabled);
    EXPECT_EQ(status->hpCurrent[2], 123);
}

TEST_F(SummonHudTest, WithoutTheHudOrTheStatusDisplayNothingIsTouched)
{
    RunSummonHud none = RunSummonHud::current();  // no HUD made
    EXPECT_FALSE(none.hasAutoIcon());
    none.hide();
    none.clearButtons();
    none.setAutoIconShown(true);

    RunSummonHud hudOnly(&makeHud(), nullptr);
    hudOnly.clearStatusForCutScene();
    hudOnly.setStatusShown(false);
    hudOnly.refreshMember(0);
    EXPECT_TRUE(status->enabled) << "the status display is not this one's";
    EXPECT_FALSE(frameClosed());
}

}  // namespace
