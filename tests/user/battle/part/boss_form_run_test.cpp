// The sample tree's door (monster party 31) fought through the running battle: on its turn the
// door lets one of its two comers in, re-formed in its place with the comer's own HP behind a
// white fade that clears again; the comer then falls to the party and the battle is won.
#include <gtest/gtest.h>

#include "system/dgs/fade/dgs_fade.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/orv-mkdata/sample_tree_boss_form.h"

namespace {

using battletest::BattleRunTest;

class DoorRunTest : public BattleRunTest {
public:
    void SetUp() override
    {
        BattleRunTest::SetUp();
        btl::BattleOutsideData::instance().encounterId = orvtool::kSampleDoorParty;
    }
};

TEST_F(DoorRunTest, TheDoorLetsAMonsterInAndTheBattleIsWon)
{
    btl::BattleRun run;
    run.start();
    btl::BattleMonster* slot = run.monsters.getSlot(0);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->getMonsterId(), orvtool::kSampleDoor);
    s32 comer = -1;
    int frame = 0;
    for (; frame < 9000 && !run.system.isHalted(); ++frame) {
        run.touch = (frame % 2) == 0;
        stepFighting(run);
        DGSFadeUpdate();
        btl::BattleMonster* m = run.monsters.getSlot(0);
        if (comer < 0 && m && m->getMonsterId() != orvtool::kSampleDoor) {
            comer = m->getMonsterId();
            const s32 hp = comer == orvtool::kSampleDoorComers[0] ? orvtool::kSampleComerHp[0] : orvtool::kSampleComerHp[1];
            EXPECT_EQ(m->hp.current, hp) << "the comer's own HP, frame " << frame;
            EXPECT_EQ(m->hp.maximum, hp);
            EXPECT_GE(m->modelIndex, 0) << "its model is made anew";
            EXPECT_FALSE(dgs::FadeRecord(0).isFadedIn()) << "the change is made behind the fade";
        }
    }
    ASSERT_TRUE(run.system.isHalted()) << "frame " << frame;
    EXPECT_TRUE(comer == orvtool::kSampleDoorComers[0] || comer == orvtool::kSampleDoorComers[1]) << comer;
    EXPECT_EQ(LastBattleResult, 0u) << "won";
    EXPECT_TRUE(dgs::FadeRecord(0).isFadedIn());
    run.end();
}

}  // namespace
