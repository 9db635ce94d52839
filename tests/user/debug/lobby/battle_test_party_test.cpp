// The battle test page's lines that change the party: "learn ability" teaches the chosen group
// on X, "summon test" prepares characters 0-4 for a summon (every summon, the summon command at
// position 4 of the current list, level 99). The new game's party of the sample tree.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch_data_tree_test.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_farsight.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/ability/ability_types.h"
#include "user/debug/lobby/lobby_pages.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/param/game_parameter.h"

namespace {

using debug::IDGPad;

constexpr s32 kLearnLine = 9;
constexpr s32 kSummonLine = 12;

class BattleTestPartyTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        std::string error;
        ASSERT_TRUE(orvtest::UseSampleTree(tree().root(), &error)) << error;
        FS_ReleaseFileCache();
        common::AbilityData::instance().load();
        gpGetGameParameter()->initialize();
        pl::PlayerParty& party = pl::PlayerParty::instance();
        ASSERT_TRUE(party.loadChainData());
        party.initialize();
        party.setupNewGame(false);
        btl::BattleOutsideData::reset();
    }
    void TearDown() override
    {
        pl::PlayerParty::instance().unloadChainData();
        common::AbilityData::instance().unload();
        btl::BattleOutsideData::reset();
        ScratchDataTreeTest::TearDown();
    }
    void line(debug::LBMBattleTest& page, s32 n, u32 button)
    {
        pad_.release();
        pad_.press(button);
        page.input(n, &pad_);
        pad_.release();
    }
    dgtest::ScriptPad pad_;
};

TEST_F(BattleTestPartyTest, LearnAbilityTeachesTheChosenGroupOnlyOnX)
{
    pl::Player* hero = pl::PlayerParty::instance().getPlayer(0);
    ASSERT_NE(hero, pl::PlayerParty::nullPlayer());
    ASSERT_FALSE(hero->getAbilityFlags().test(static_cast<s32>(orvtool::kSampleMapViewSpell)));
    debug::LBMBattleTest page;
    page.characterId = 0;
    // Right moves to "white" and teaches nothing.
    line(page, kLearnLine, IDGPad::kButtonRight);
    EXPECT_EQ(page.abilityGroup, 1);
    EXPECT_FALSE(hero->getAbilityFlags().test(static_cast<s32>(orvtool::kSampleMapViewSpell)));
    // Black magic holds no sample spell: X on it leaves the white spell unlearned.
    line(page, kLearnLine, IDGPad::kButtonRight);
    line(page, kLearnLine, IDGPad::kButtonX);
    EXPECT_FALSE(hero->getAbilityFlags().test(static_cast<s32>(orvtool::kSampleMapViewSpell)));
    line(page, kLearnLine, IDGPad::kButtonLeft);
    line(page, kLearnLine, IDGPad::kButtonX);
    EXPECT_TRUE(hero->getAbilityFlags().test(static_cast<s32>(orvtool::kSampleMapViewSpell)));
    EXPECT_TRUE(hero->getAbilityFlags().test(static_cast<s32>(orvtool::kSampleWhiteMagic)));
}

TEST_F(BattleTestPartyTest, SummonTestPutsTheSummonCommandAtPositionFourAndLevel99)
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    debug::LBMBattleTest page;
    line(page, kSummonLine, IDGPad::kButtonRight);  // no X: nothing changes
    EXPECT_NE(party.getPlayer(0)->getLevel(), 99);
    line(page, kSummonLine, IDGPad::kButtonX);
    EXPECT_EQ(btl::BattleOutsideData::instance().battleState, 1u);
    s32 prepared = 0;
    for (u32 id = 0; id < 5; ++id) {
        pl::Player* p = party.getPlayer(id);
        if (!p || p == pl::PlayerParty::nullPlayer()) continue;
        SCOPED_TRACE(id);
        EXPECT_EQ(p->getLevel(), 99);
        EXPECT_EQ(p->getAbilityList(2)->getId(4), 13u);
        ++prepared;
    }
    EXPECT_GE(prepared, 1);
}

}  // namespace
