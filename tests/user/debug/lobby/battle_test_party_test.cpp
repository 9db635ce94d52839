// The battle test page's lines that change the party: "learn ability" teaches the chosen group
// on X, "summon test" prepares characters 0-4 for a summon (every summon, the summon command at
// position 4 of the current list, level 99). The new game's party of the sample tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scratch_data_tree_test.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_farsight.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "user/character/player/condition_ids.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/ability/ability_types.h"
#include "user/debug/lobby/lobby_pages.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/param/game_parameter.h"

namespace {

using debug::IDGPad;

constexpr s32 kExpLine = 5;
constexpr s32 kFineLine = 8;
constexpr s32 kLearnLine = 9;
constexpr s32 kFineAllLine = 10;
constexpr s32 kEquipLine = 11;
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
    // One frame with `button`'s repeat pulse (the button already down) and `held` held.
    void repeatLine(debug::LBMBattleTest& page, s32 n, u32 button, std::vector<u32> held = {})
    {
        pad_.release();
        for (const u32 h : held) pad_.repeat(h);
        pad_.repeat(button);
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

// RIGHT adds experience and LEFT takes it away by the same amounts (1; 100 with X held;
// 10,000 with Y; 1,000,000 with both), never below 0; the page's level follows the member's.
TEST_F(BattleTestPartyTest, ExpLineAddsAndTakesAwayAndTheLevelFollows)
{
    pl::Player* hero = pl::PlayerParty::instance().getPlayer(0);
    ASSERT_NE(hero, pl::PlayerParty::nullPlayer());
    debug::LBMBattleTest page;
    page.characterId = 0;
    const s32 exp0 = hero->getExp();
    const u8 level0 = hero->getLevel();
    repeatLine(page, kExpLine, IDGPad::kButtonRight, {IDGPad::kButtonY});
    EXPECT_EQ(hero->getExp(), exp0 + 10000);
    EXPECT_GT(hero->getLevel(), level0);
    EXPECT_EQ(page.level, hero->getLevel());
    repeatLine(page, kExpLine, IDGPad::kButtonLeft, {IDGPad::kButtonX});
    EXPECT_EQ(hero->getExp(), exp0 + 9900);
    repeatLine(page, kExpLine, IDGPad::kButtonLeft, {IDGPad::kButtonY});
    EXPECT_EQ(hero->getExp(), exp0 - 100);
    repeatLine(page, kExpLine, IDGPad::kButtonLeft);
    EXPECT_EQ(hero->getExp(), exp0 - 101);
    EXPECT_LE(hero->getLevel(), level0);
    EXPECT_EQ(page.level, hero->getLevel());
    repeatLine(page, kExpLine, IDGPad::kButtonLeft, {IDGPad::kButtonX, IDGPad::kButtonY});
    EXPECT_EQ(hero->getExp(), 0);
    EXPECT_EQ(hero->getLevel(), 1);
    EXPECT_EQ(page.level, 1);
}

// The HP line: RIGHT adds and LEFT takes away 1, 10 with X held, 100 with Y, 1,000 with both;
// it stops at 9,999 going up and at 1 going down, whatever the member's maximum.
TEST_F(BattleTestPartyTest, HpLineStepsByHeldKeysBetweenOneAnd9999)
{
    constexpr s32 kHpLine = 6;
    pl::Player* hero = pl::PlayerParty::instance().getPlayer(0);
    ASSERT_NE(hero, pl::PlayerParty::nullPlayer());
    debug::LBMBattleTest page;
    page.characterId = 0;
    const struct {
        s32 before;
        u32 button;
        std::vector<u32> held;
        s32 after;
    } cases[] = {
        {50, IDGPad::kButtonRight, {}, 51},
        {50, IDGPad::kButtonRight, {IDGPad::kButtonX}, 60},
        {50, IDGPad::kButtonLeft, {IDGPad::kButtonY}, 1},
        {500, IDGPad::kButtonLeft, {IDGPad::kButtonY}, 400},
        {500, IDGPad::kButtonRight, {IDGPad::kButtonX, IDGPad::kButtonY}, 1500},
        {9000, IDGPad::kButtonRight, {IDGPad::kButtonX, IDGPad::kButtonY}, 9999},
        {8999, IDGPad::kButtonRight, {IDGPad::kButtonX, IDGPad::kButtonY}, 9999},
        {2, IDGPad::kButtonLeft, {}, 1},
        {1, IDGPad::kButtonLeft, {}, 1},
    };
    for (const auto& c : cases) {
        hero->getHp().current = c.before;
        repeatLine(page, kHpLine, c.button, c.held);
        EXPECT_EQ(hero->getHp().current, c.after) << c.before << " " << c.button << " " << c.held.size();
    }
}

// "fine" restores the chosen member, "fine all" every member: HP and MP to their maximum and
// every condition cleared.
TEST_F(BattleTestPartyTest, FineAndFineAllRestoreHpMpAndClearConditions)
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    std::vector<pl::Player*> members;
    for (u8 o = 0; o < pl::PlayerParty::kMemberCount; ++o) {
        pl::Player* m = party.getMember(o);
        if (m && m != pl::PlayerParty::nullPlayer() && m->getCharacterId() >= 0) members.push_back(m);
    }
    ASSERT_FALSE(members.empty());
    const auto hurt = [&] {
        for (pl::Player* m : members) {
            m->getHp().current = 1;
            m->getMp().current = 0;
            m->getConditions().set(pl::cond::kStone);
            m->getConditions().set(5);
        }
    };
    const auto whole = [](pl::Player* m) {
        return m->getHp().current == m->getHp().maximum && m->getMp().current == m->getMp().maximum &&
               !m->getConditions().test(pl::cond::kStone) && !m->getConditions().test(5);
    };
    hurt();
    debug::LBMBattleTest page;
    page.characterId = members[0]->getCharacterId();
    line(page, kFineLine, IDGPad::kButtonRight);  // no X: nothing
    EXPECT_FALSE(whole(members[0]));
    line(page, kFineLine, IDGPad::kButtonX);
    EXPECT_TRUE(whole(members[0]));
    for (std::size_t i = 1; i < members.size(); ++i) EXPECT_FALSE(whole(members[i])) << i;

    hurt();
    line(page, kFineAllLine, IDGPad::kButtonX);
    for (std::size_t i = 0; i < members.size(); ++i) EXPECT_TRUE(whole(members[i])) << i;
}

// X equips the item in the first slot (one added to the bag first); Y takes it off and sets its
// count in the bag to 0.
TEST_F(BattleTestPartyTest, EquipItemLineEquipsOnXAndEmptiesSlotAndBagOnY)
{
    pl::Player* hero = pl::PlayerParty::instance().getPlayer(0);
    ASSERT_NE(hero, pl::PlayerParty::nullPlayer());
    ItemManager::instance().load();
    ItemBag* bag = gpGetGameParameter()->getItemBag();
    debug::LBMBattleTest page;
    page.characterId = 0;
    line(page, kEquipLine, IDGPad::kButtonRight);  // 6000 -> 6001, the sample's sword
    ASSERT_EQ(page.equipItem, static_cast<s32>(orvtool::kSampleSword));
    line(page, kEquipLine, IDGPad::kButtonX);
    EXPECT_TRUE(hero->isInSlot(0, orvtool::kSampleSword));
    pl::addItem(orvtool::kSampleSword, 3);
    ASSERT_NE(bag->find(orvtool::kSampleSword), nullptr);
    line(page, kEquipLine, IDGPad::kButtonY);
    EXPECT_FALSE(hero->isInSlot(0, orvtool::kSampleSword));
    const ItemBagEntry* left = bag->find(orvtool::kSampleSword);
    EXPECT_TRUE(left == nullptr || left->count == 0);
    ItemManager::instance().unload();
}

}  // namespace
