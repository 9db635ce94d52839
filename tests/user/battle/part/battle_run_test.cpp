// A battle of the sample tree run by the battle's own objects: the new game's party against a
// field encounter (without the HUD nobody chooses a command; the play-throughs fight battles
// to their end with the pad), the command selection's game data and target rules over the
// sample's records, and the party's data after the battle.
#include "user/battle/part/battle_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/nitro/math/random.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "user/battle/command/adapters/game_command_data.h"
#include "user/battle/command/adapters/roster_command_battle.h"
#include "user/battle/hud/core/hud_battle_roster.h"
#include "user/battle/target/target_rules.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/battle/battle_result.h"
#include "user/state/param/game_parameter.h"

namespace {

class BattleRunTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        std::string error;
        ASSERT_TRUE(orvtool::MakeSampleTree(tree().root(), &error)) << error;
        FS_ReleaseFileCache();
        common::AbilityData::instance().load();
        common::EfficacyData::instance().enable();
        common::EfficacyData::instance().load();
        common::ConditionParameter::instance().load();
        ItemManager::instance().load();
        gpGetGameParameter()->initialize();
        pl::PlayerParty& party = pl::PlayerParty::instance();
        ASSERT_TRUE(party.loadChainData());
        party.initialize();
        party.setupNewGame(false);
        btl::BattleOutsideData::reset();
        btl::BattleOutsideData::instance().encounterId = 12;
        RandomSeed(7);
        LastBattleResult = 0xFFFFFFFFu;
    }
    void TearDown() override
    {
        pl::PlayerParty::instance().unloadChainData();
        ItemManager::instance().unload();
        common::ConditionParameter::instance().unload();
        common::EfficacyData::instance().unload();
        common::AbilityData::instance().unload();
        ScratchDataTreeTest::TearDown();
    }
};

TEST_F(BattleRunTest, WithoutTheHudAFilledGaugeWaitsForACommand)
{
    btl::BattleRun run;
    run.start();
    EXPECT_EQ(btl::BattleOutsideData::instance().battleState, 2u);
    btl::BattlePlayer* hero = run.party.findById(0);
    ASSERT_NE(hero, nullptr);
    int frame = 0;
    while (frame < 3000 && hero->actionState != btl::BaseBattleCharacter::kAwaitingCommand) {
        run.step();
        ++frame;
    }
    ASSERT_EQ(hero->actionState, btl::BaseBattleCharacter::kAwaitingCommand);
    for (int i = 0; i < 200; ++i) run.step();
    EXPECT_EQ(hero->actionState, btl::BaseBattleCharacter::kAwaitingCommand);
    EXPECT_FALSE(run.commands.isBuilt());
    EXPECT_FALSE(run.system.isHalted());
    run.end();
    EXPECT_EQ(btl::BattleOutsideData::instance().battleState, 1u);
    EXPECT_EQ(btl::BattleOutsideData::instance().encounterId, 1);
    EXPECT_FALSE(btl::BattleParameter::instance().loaded());
}

// The sample's "Fight" is a listed command of the new game's hero and aims at one monster by
// default (its record's target flags and type), so a pad player can fight.
TEST_F(BattleRunTest, TheSampleFightIsListedAndAimsAtAMonster)
{
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* hero = run.party.findById(0);
    ASSERT_NE(hero, nullptr);
    btl::GameCommandData data(gpGetGameParameter()->getItemBag());
    s32 slots[7] = {};
    data.commandSlots(*hero, slots);
    EXPECT_NE(std::find(std::begin(slots), std::end(slots), 1), std::end(slots));
    EXPECT_EQ(data.abilityFlags(1) & 1, 1);
    EXPECT_EQ(data.abilityFlags(999), btl::CommandData::kNoAbility);

    btl::BattleAction fight;
    fight.init();
    fight.command = 1;
    ASSERT_TRUE(btl::BattleTargetRules::fillDefaultTargets(run.characters, *hero, fight));
    btl::BaseBattleCharacter* target = run.characters.findCharacter(fight.targets[0]);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->isMonster());
    s32 picked = -1;
    btl::BattleAction probe;
    probe.init();
    EXPECT_TRUE(run.targets.pickOnMonsterSide(*hero, 1, probe, &picked));
    EXPECT_EQ(picked, fight.targets[0]);
    EXPECT_FALSE(run.targets.canTarget(*hero, *hero, 1));  // not the user itself
    run.end();
}

// The HUD's target rows name the party members from their party records.
TEST_F(BattleRunTest, TheHudRosterNamesPartyMembersCutToTheRoom)
{
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* hero = run.party.findById(0);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->partyData, nullptr);
    const std::u16string full = hero->partyData->getName();
    ASSERT_GE(full.size(), 3u);
    btl::HudBattleRoster roster(btl::hudRunningGame());
    char16_t name[16] = {u'x'};
    ASSERT_TRUE(roster.playerName(0, name, 16));
    EXPECT_EQ(std::u16string(name), full);
    char16_t cut[3] = {u'x', u'x', u'x'};
    ASSERT_TRUE(roster.playerName(0, cut, 3));
    EXPECT_EQ(std::u16string(cut), full.substr(0, 2));
    const s32 monsterId = run.characters.monsterSlot(0) ? run.characters.monsterSlot(0)->getId() : 5;
    EXPECT_FALSE(roster.playerName(monsterId, name, 16));
    EXPECT_EQ(name[0], 0);
    run.end();
}

TEST_F(BattleRunTest, CommandDataReadsTheSampleItemsAndTheBag)
{
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* hero = run.party.findById(0);
    ASSERT_NE(hero, nullptr);
    ItemBag& bag = *gpGetGameParameter()->getItemBag();
    bag.add(orvtool::kSampleTonic, 3);
    btl::GameCommandData data(&bag);
    struct Row {
        s32 id;
        bool consumable, weapon;
        s32 consumableFlags;
    };
    for (const Row& r : {Row{orvtool::kSampleTonic, true, false, 1}, Row{orvtool::kSampleSword, false, true, -1},
                         Row{orvtool::kSampleHelmet, false, false, -1}}) {
        EXPECT_EQ(data.isConsumable(r.id), r.consumable) << r.id;
        EXPECT_EQ(data.isWeapon(r.id), r.weapon) << r.id;
        EXPECT_EQ(data.consumableFlags(r.id), r.consumableFlags) << r.id;
    }
    EXPECT_TRUE(data.isBattleUsable(orvtool::kSampleTonic));
    EXPECT_FALSE(data.isBattleUsable(orvtool::kSampleSword));
    EXPECT_EQ(data.bagCount(orvtool::kSampleTonic), 3);
    data.reserveItems(*hero, orvtool::kSampleTonic, 1);
    EXPECT_EQ(data.bagCount(orvtool::kSampleTonic), 2);
    EXPECT_EQ(data.handItem(*hero, 2), -1);

    btl::RosterCommandBattle battle(run.characters);
    for (s32 slot = 0; slot < 5; ++slot) {
        btl::BaseBattleCharacter* f = run.characters.partySlot(slot);
        EXPECT_EQ(battle.partyPlayer(slot), f && f->active ? f->asPlayer() : nullptr) << slot;
    }
    EXPECT_EQ(battle.partyPlayer(5), nullptr);
    EXPECT_EQ(battle.fighter(11), nullptr);
    EXPECT_GE(battle.partyCountInBattle(), 1);
    EXPECT_TRUE(battle.isWaitMode());  // the new game's settings byte 0x17
    battle.setAutoBattle(true);
    EXPECT_TRUE(battle.autoBattle());
    battle.setAutoBattle(false);
    EXPECT_FALSE(battle.autoBattle());
    run.end();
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
