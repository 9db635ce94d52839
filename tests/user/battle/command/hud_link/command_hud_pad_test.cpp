// The command selector over the real battle HUD, driven by the pad: the command list is the
// HUD's select list, A confirms the command under the cursor, and the chosen target ends in
// the player's action record.
#include <gtest/gtest.h>

#include "tests/user/battle/command/command_doubles.h"
#include "tests/user/battle/hud/core/hud_fixture.h"
#include "user/battle/command/hud_link/battle_2d_command_hud.h"
#include "user/battle/command/selector/battle_command_selector.h"
#include "user/menu/touch_widget_mng.h"

namespace {

using btl::BaseBattleCharacter;
using btl::CommandTargets;

class CommandHudPadTest : public hudtest::HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        hud = &makeHud();
        link.emplace(btl::hudMessageText(), &sounds);
        btl::CommandServices s;
        s.battle = &battle;
        s.hud = &*link;
        s.lists = &*link;
        s.status = &status;
        s.sounds = &sounds;
        s.targets = &targets;
        s.data = &data;
        s.body = &body;
        player.emplace(0, 0);
        battle.add(*player);
        player->actionState = BaseBattleCharacter::kAwaitingCommand;
        data.slots = {1, 3, 2, 0, 0, 0, 0};
        for (s32 c : {1, 2, 3}) data.abilities[c] = 1;
        selector.emplace(s);
    }
    void TearDown() override
    {
        selector.reset();
        HudTest::TearDown();
    }
    // One battle frame: the devices, the HUD's touch step, the selector.
    void step(u16 pad = 0)
    {
        Frame(pad);
        hud->updateTouch();
        selector->update();
    }

    btl::Battle2D* hud = nullptr;
    cmdtest::FakeBattle battle;
    cmdtest::FakeStatus status;
    cmdtest::FakeSounds sounds;
    cmdtest::FakeTargets targets;
    cmdtest::FakeData data;
    cmdtest::FakeBody body;
    std::optional<btl::Battle2DCommandHud> link;
    std::optional<cmdtest::TestPlayer> player;
    std::optional<btl::BattleCommandSelector> selector;
};

TEST_F(CommandHudPadTest, FightThenAMonsterThenConfirm)
{
    ASSERT_TRUE(selector->begin(*player));
    EXPECT_EQ(hud->lists.list.shownCount(), 3);
    EXPECT_EQ(hud->lists.list.idAt(0), 1);
    step();
    step();
    ASSERT_TRUE(selector->isReady());
    step();  // nothing pressed: the list stays
    EXPECT_EQ(selector->mode(), btl::BattleCommandSelector::kCommandList);

    const u16 decide = static_cast<u16>(CTouchWidgetMng::instance().decideKeyMask);
    step(decide);  // A decides on its release
    EXPECT_EQ(selector->mode(), btl::BattleCommandSelector::kCommandList);
    step(0);
    ASSERT_EQ(selector->mode(), btl::BattleCommandSelector::kTarget);
    EXPECT_EQ(targets.begun, (std::vector<s32>{1}));

    targets.target = 6;  // the monster the target choice settles on
    targets.script = {CommandTargets::kSettled};
    step();
    EXPECT_TRUE(selector->isFinished());
    EXPECT_EQ(player->getAction(0)->command, 1u);
    EXPECT_EQ(player->getAction(0)->targets[0], 6);
}

}  // namespace
