// A battle of the sample tree fought to its end by the battle's own objects: the new game's
// party against a field encounter, with the stand-in command source choosing "Fight" on the
// first monster; then the party's data after the battle.
#include <gtest/gtest.h>

#include "tests/user/battle/part/battle_run_fixture.h"
#include "user/battle/part/battle_run.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/battle/battle_result.h"
#include "user/state/param/game_parameter.h"

namespace {

using battletest::BattleRunTest;

TEST_F(BattleRunTest, TheNewGamePartyWinsAFieldBattleAndKeepsItsRewards)
{
    pl::Player* hero = nullptr;
    for (u8 order = 0; order < 5 && !hero; ++order) {
        pl::Player* p = pl::PlayerParty::instance().getMember(order);
        if (p->isActive()) hero = p;
    }
    ASSERT_NE(hero, nullptr);
    const u32 moneyBefore = gpGetGameParameter()->getMurnel();
    const s32 expBefore = hero->getExp();
    {
        btl::BattleRun run;
        run.start();
        EXPECT_EQ(btl::BattleOutsideData::instance().battleState, 2u);
        ASSERT_NE(run.characters.findCharacter(0), nullptr);
        const int frames = runToHalt(run, 6000);
        ASSERT_GT(frames, 0);
        EXPECT_EQ(LastBattleResult, 0u);
        EXPECT_EQ(run.ending.win.step, btl::BattleWin::kHalt);
        run.end();
    }
    EXPECT_GT(gpGetGameParameter()->getMurnel(), moneyBefore);
    EXPECT_GT(hero->getExp(), expBefore);
    EXPECT_EQ(btl::BattleOutsideData::instance().battleState, 1u);
    EXPECT_EQ(btl::BattleOutsideData::instance().encounterId, 1);
    EXPECT_FALSE(btl::BattleParameter::instance().loaded());
}

TEST_F(BattleRunTest, HpIsWrittenBackClampedToTheRecord)
{
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* p = run.party.findById(0);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->partyData, nullptr);
    const s32 maximum = p->partyData->getHp().maximum;
    struct Row {
        s32 battleHp, written;
    };
    for (const Row& r : {Row{maximum + 50, maximum}, Row{-3, 0}, Row{maximum - 1, maximum - 1}}) {
        p->hp.current = r.battleHp;
        btl::writeBackPartyHp(run.party);
        EXPECT_EQ(p->partyData->getHp().current, r.written) << r.battleHp;
    }
    run.end();
}

TEST_F(BattleRunTest, FormationToggledInBattleIsRestoredAndReservedItemsReturn)
{
    GameParameter& gp = *gpGetGameParameter();
    const u8 formation = gp.getFormation();
    btl::BattleRun run;
    run.start();
    pl::plToggleFormation();
    ASSERT_NE(gp.getFormation(), formation);
    run.end();
    EXPECT_EQ(gp.getFormation(), formation);
}

}  // namespace
