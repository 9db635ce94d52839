// A battle of the sample tree run by the battle's own objects: the new game's party against a
// field encounter (without the HUD nobody chooses a command: the play-throughs fight battles
// with the pad, and the tests here choose "Fight" on the first monster for a member whose gauge
// has filled), the command selection's game data and target rules over the sample's records,
// the encounter script, the result windows, and the party's data after the battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/sound/ds_sound.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "tools/tables/tables_writer.h"
#include "user/battle/command/adapters/game_command_data.h"
#include "user/battle/command/adapters/roster_command_battle.h"
#include "user/battle/hud/core/hud_battle_roster.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/part/battle_run_adapters.h"
#include "user/battle/sound/battle_bgm.h"
#include "user/battle/sound/battle_sound.h"
#include "user/backup/flow/common_rom_save_data.h"
#include "user/rules/battle/formula/physical_formula.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/battle/monster_action/equipment_change.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/framework/sound/sound_context.h"
#include "user/state/param/game_parameter.h"
#include "user/battle/target/target_rules.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/item/data/item_bag.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/battle/battle_result.h"
#include "user/state/param/character_record.h"
#include "user/state/param/game_parameter.h"

namespace {

using battletest::BattleRunTest;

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

// The sample encounter's event 0 stages its scene once: the leader's message while its model
// is out, then both go; the script file is loaded from the start and freed at the end. The
// pad repeats after 15 frames and then every frame while the battle runs.
TEST_F(BattleRunTest, TheEncounterScriptStagesItsSceneOnceAndIsTornDownAtTheEnd)
{
    constexpr s32 kLeaderMessage = 70950;
    ds::CPad& pad = ds::CPad::instance();
    pad.setRepeatDelay(30);
    pad.setRepeatInterval(8);
    pad.m_debugToggle = 0;
    btl::BattleRun run;
    ASSERT_NE(run.script.engine(), nullptr);
    EXPECT_FALSE(run.script.engine()->file().loaded());
    run.start();
    EXPECT_EQ(pad.getRepeatDelay(), 15u);
    EXPECT_EQ(pad.getRepeatInterval(), 1u);
    EXPECT_TRUE(run.script.isLoaded());
    EXPECT_TRUE(run.script.engine()->file().loaded());
    EXPECT_FALSE(run.script.engine()->isFlagOn(0));

    int shownAt = -1, hiddenAt = -1;
    bool modelOut = false;
    for (int i = 1; i <= 3000 && hiddenAt < 0; ++i) {
        run.step();
        DGSFadeUpdate();
        const s32 shown = run.script.messages().lastShown;
        if (shownAt < 0 && shown == kLeaderMessage) shownAt = i;
        if (shownAt >= 0 && run.script.models().offStage(0).used) modelOut = true;
        if (shownAt >= 0 && shown == -1) hiddenAt = i;
    }
    ASSERT_GT(shownAt, 0) << "event 0 never showed the leader's message";
    ASSERT_GT(hiddenAt, shownAt) << "the message never went";
    EXPECT_TRUE(modelOut);
    EXPECT_FALSE(run.script.models().offStage(0).used);
    EXPECT_TRUE(run.script.engine()->isFlagOn(0));
    // The scripted attack took at least the script's 15-frame wait.
    EXPECT_GE(hiddenAt - shownAt, 15);
    // Staged once: later events leave the message alone.
    for (int i = 0; i < 200; ++i) {
        run.step();
        DGSFadeUpdate();
        ASSERT_NE(run.script.messages().lastShown, kLeaderMessage);
    }
    EXPECT_GT(run.script.engine()->battleTime(), 0u);
    run.end();
    EXPECT_FALSE(run.script.isLoaded());
    EXPECT_FALSE(run.script.engine()->file().loaded());
    EXPECT_EQ(pad.getRepeatDelay(), 30u);
    EXPECT_EQ(pad.getRepeatInterval(), 8u);
    EXPECT_EQ(pad.m_debugToggle, 1);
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
    // A random pick among the monsters the rules allow.
    EXPECT_TRUE(run.targets.pickOnMonsterSide(*hero, 1, probe, &picked));
    btl::BaseBattleCharacter* pickedFighter = run.characters.findCharacter(picked);
    ASSERT_NE(pickedFighter, nullptr);
    EXPECT_TRUE(pickedFighter->isMonster());
    EXPECT_TRUE(run.targets.canTarget(*hero, *pickedFighter, 1));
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
    for (const Row& r : {Row{orvtool::kSampleTonic, true, false, 3}, Row{orvtool::kSampleSword, false, true, -1},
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

// The same won battle three times over: plain, with a member who has set ability 173 (the
// money won times 1.5, truncated), and with one who has set ability 172 (the experience times
// 1.5); neither touches the other's amount.
TEST_F(BattleRunTest, SetAbilitiesRaiseTheMoneyOrTheExperienceWonByHalf)
{
    constexpr u32 kMoneyBonus = 173, kExperienceBonus = 172, kNone = 0;
    pl::Player* hero = pl::PlayerParty::instance().getPlayer(0);
    ASSERT_TRUE(hero->isActive());
    struct Gain {
        u32 money;
        s32 experience;
    };
    const auto win = [&](u32 ability) -> Gain {
        u32& slot = hero->getRecord()->currentAbilities[pl::CharacterRecord::kCurrentAbilityCount - 1];
        const u32 kept = slot;
        if (ability != kNone) slot = ability;
        hero->restoreAll();
        gpGetGameParameter()->setMurnel(0);
        const s32 expBefore = hero->getExp();
        RandomSeed(7);
        LastBattleResult = 0xFFFFFFFFu;
        btl::BattleOutsideData::instance().encounterId = 12;
        {
            btl::BattleRun run;
            run.start();
            EXPECT_GT(runToHalt(run, 6000), 0);
            EXPECT_EQ(LastBattleResult, 0u);
            run.end();
        }
        slot = kept;
        return {gpGetGameParameter()->getMurnel(), hero->getExp() - expBefore};
    };
    const Gain plain = win(kNone);
    ASSERT_GT(plain.money, 1u);
    ASSERT_GT(plain.experience, 1);
    const Gain money = win(kMoneyBonus);
    EXPECT_EQ(money.money, plain.money * 3 / 2);
    EXPECT_EQ(money.experience, plain.experience);
    const Gain experience = win(kExperienceBonus);
    EXPECT_EQ(experience.money, plain.money);
    EXPECT_EQ(experience.experience, plain.experience * 3 / 2);
}

// A member with set ability 174 doubles the drop chances of the monster that drops. The slime's
// last drop entry (tried first) and the one before it each hold 2048 of the 4096 chances here:
// doubled, the last entry always wins; without the ability the roll falls on the other one in
// about half the battles.
TEST_F(BattleRunTest, SetAbility174DoublesTheDropChances)
{
    constexpr u32 kDoubleDrop = 174, kNone = 0;
    constexpr s16 kFirst = orvtool::kSampleTonic, kSecond = orvtool::kSampleHelmet;
    pl::Player* hero = pl::PlayerParty::instance().getPlayer(0);
    ASSERT_TRUE(hero->isActive());
    const auto wonItem = [&](u32 ability, u32 seed) -> s32 {
        u32& slot = hero->getRecord()->currentAbilities[pl::CharacterRecord::kCurrentAbilityCount - 1];
        const u32 kept = slot;
        if (ability != kNone) slot = ability;
        hero->restoreAll();
        RandomSeed(seed);
        LastBattleResult = 0xFFFFFFFFu;
        btl::BattleOutsideData::instance().encounterId = 12;
        s32 item = -2;
        {
            btl::BattleRun run;
            run.start();
            // The table is loaded for this battle only.
            auto* slime = const_cast<MonsterParameter*>(MonsterManager::instance().findMonster(1));
            EXPECT_NE(slime, nullptr);
            if (slime) {
                for (auto& drop : slime->drops) drop = {0, 0};
                slime->drops[3] = {kFirst, 2048};
                slime->drops[2] = {kSecond, 2048};
            }
            EXPECT_GT(runToHalt(run, 6000), 0);
            EXPECT_EQ(LastBattleResult, 0u);
            item = run.ending.win.item;
            run.end();
        }
        slot = kept;
        return item;
    };
    int seconds = 0;
    for (u32 seed : {3u, 5u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(wonItem(kDoubleDrop, seed), kFirst);
        const s32 plain = wonItem(kNone, seed);
        EXPECT_TRUE(plain == kFirst || plain == kSecond) << plain;
        if (plain == kSecond) ++seconds;
    }
    EXPECT_GT(seconds, 0) << "without the ability the second entry never won";
}

// The money a victory adds stops at 9,999,999: one short of the limit after the battle, at it
// exactly, and held there when the sum would pass it.
TEST_F(BattleRunTest, TheMoneyWonStopsAtTheLimit)
{
    constexpr u32 kLimit = 9999999;
    const auto win = [&](u32 before) -> u32 {
        pl::PlayerParty::instance().getPlayer(0)->restoreAll();
        gpGetGameParameter()->setMurnel(before);
        RandomSeed(7);
        LastBattleResult = 0xFFFFFFFFu;
        btl::BattleOutsideData::instance().encounterId = 12;
        btl::BattleRun run;
        run.start();
        EXPECT_GT(runToHalt(run, 6000), 0);
        EXPECT_EQ(LastBattleResult, 0u);
        run.end();
        return gpGetGameParameter()->getMurnel();
    };
    const u32 won = win(0);
    ASSERT_GT(won, 1u);
    const struct {
        u32 before, after;
    } cases[] = {{kLimit - won - 1, kLimit - 1}, {kLimit - won, kLimit}, {kLimit - won + 1, kLimit}, {kLimit, kLimit}};
    for (const auto& c : cases) EXPECT_EQ(win(c.before), c.after) << c.before;
}

// The experience of the two slimes (7 each) is shared among the members who can take it: two
// standing members take 7 each; with one of them dead, the other takes all 14 and the dead
// one nothing.
TEST_F(BattleRunTest, TheExperienceIsSharedAmongTheLivingMembersOnly)
{
    pl::PlayerParty& members = pl::PlayerParty::instance();
    ASSERT_NE(members.join(2, 2), nullptr);
    pl::Player* leader = members.getPlayer(0);
    pl::Player* other = members.getPlayer(2);
    for (const bool otherDead : {false, true}) {
        SCOPED_TRACE(otherDead ? "one dead" : "both standing");
        leader->restoreAll();
        other->restoreAll();
        const s32 leaderBefore = leader->getExp(), otherBefore = other->getExp();
        RandomSeed(7);
        LastBattleResult = 0xFFFFFFFFu;
        btl::BattleOutsideData::instance().encounterId = 12;
        {
            btl::BattleRun run;
            run.start();
            if (otherDead) {
                btl::BattlePlayer* fallen = run.party.findByCharacter(2);
                ASSERT_NE(fallen, nullptr);
                fallen->hp.current = 0;
                fallen->getConditionSet()->set(btl::cond::kDeath);
            }
            ASSERT_GT(runToHalt(run, 6000), 0);
            ASSERT_EQ(LastBattleResult, 0u);
            run.end();
        }
        EXPECT_EQ(leader->getExp() - leaderBefore, otherDead ? 14 : 7);
        EXPECT_EQ(other->getExp() - otherBefore, otherDead ? 0 : 7);
    }
}

// The item a victory wins (named here by the debug switches' drop override: the first slime's
// drop slots) joins the bag once the money has rolled; an id without an item record (the
// slime's empty second slot holds 0) adds nothing, and the victory still ends.
TEST_F(BattleRunTest, AWonItemJoinsTheBagAndAnIdWithoutARecordAddsNothing)
{
    struct Case {
        s16 slot;
        s32 potionsAdded;
    };
    ItemBag& bag = *gpGetGameParameter()->getItemBag();
    for (const Case& c : {Case{0, 1}, Case{1, 0}}) {
        SCOPED_TRACE(c.slot);
        btl::FlagBits32& switches = btl::FlagBits32::instance();
        switches.dropOverrideMonster = 0;
        switches.dropOverrideSlot = c.slot;
        const ItemBagEntry* before = bag.find(orvtool::kSamplePotion);
        const s32 potions = before ? before->count : 0;
        const u32 entries = bag.m_normal.count;
        RandomSeed(7);
        LastBattleResult = 0xFFFFFFFFu;
        {
            btl::BattleRun run;
            run.start();
            ASSERT_GT(runToHalt(run, 6000), 0);
            EXPECT_EQ(LastBattleResult, 0u);
            EXPECT_EQ(run.ending.win.itemDrop, 1);
            run.end();
        }
        const ItemBagEntry* after = bag.find(orvtool::kSamplePotion);
        EXPECT_EQ(after ? after->count : 0, potions + c.potionsAdded);
        EXPECT_EQ(bag.m_normal.count, entries + (c.potionsAdded > 0 && !before ? 1u : 0u));
        EXPECT_EQ(bag.find(0), nullptr);
        switches.dropOverrideMonster = -1;
        switches.dropOverrideSlot = -1;
    }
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
    for (const Row& r :
         {Row{maximum + 50, maximum}, Row{maximum + 1, maximum}, Row{-3, 0}, Row{maximum - 1, maximum - 1}}) {
        p->hp.current = r.battleHp;
        btl::writeBackPartyHp(run.party);
        EXPECT_EQ(p->partyData->getHp().current, r.written) << r.battleHp;
    }
    // A player no longer present writes nothing back.
    p->active = 0;
    p->hp.current = 1;
    btl::writeBackPartyHp(run.party);
    EXPECT_EQ(p->partyData->getHp().current, maximum - 1);
    p->active = 1;
    run.end();
}

// When the battle ends with nobody able to act (every present member at 0 HP, dead or stone),
// the whole party is brought back: HP and MP full, conditions gone. One member with HP left
// who is neither dead nor stone (asleep counts as able) leaves the party as it is.
TEST_F(BattleRunTest, APartyWithNobodyAbleToActIsBroughtBackAtTheEnd)
{
    struct Case {
        const char* what;
        s32 leaderHp;  // -1: the leader keeps its full HP
        s32 leaderCondition;
        bool restored;
    };
    const Case cases[] = {{"leader at 0 HP", 0, -1, true},
                          {"leader at 1 HP", 1, -1, false},
                          {"leader stone", -1, btl::cond::kStone, true},
                          {"leader asleep at 1 HP", 1, btl::cond::kSleep, false}};
    pl::PlayerParty& members = pl::PlayerParty::instance();
    ASSERT_NE(members.join(2, 2), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pl::Player* leader = members.getPlayer(0);
        pl::Player* fallen = members.getPlayer(2);
        leader->restoreAll();
        fallen->restoreAll();
        {
            btl::BattleRun run;
            run.start();
            btl::BattlePlayer* bl = run.party.findByCharacter(0);
            btl::BattlePlayer* bf = run.party.findByCharacter(2);
            ASSERT_NE(bl, nullptr);
            ASSERT_NE(bf, nullptr);
            bf->hp.current = 0;
            fallen->getConditions().set(btl::cond::kDeath);
            if (c.leaderHp >= 0) bl->hp.current = c.leaderHp;
            if (c.leaderCondition >= 0) leader->getConditions().set(c.leaderCondition);
            leader->getMp().current = 3;
            fallen->getMp().current = 4;
            run.end();
        }
        const s32 leaderHp = c.restored || c.leaderHp < 0 ? leader->getHp().maximum : c.leaderHp;
        EXPECT_EQ(leader->getHp().current, leaderHp);
        EXPECT_EQ(leader->getMp().current, c.restored ? leader->getMp().maximum : 3);
        EXPECT_EQ(fallen->getHp().current, c.restored ? fallen->getHp().maximum : 0);
        EXPECT_EQ(fallen->getMp().current, c.restored ? fallen->getMp().maximum : 4);
        EXPECT_EQ(fallen->getConditions().test(btl::cond::kDeath), !c.restored);
        if (c.leaderCondition >= 0) {
            EXPECT_EQ(leader->getConditions().test(c.leaderCondition), !c.restored);
        }
    }
}

TEST_F(BattleRunTest, FormationToggledInBattleIsRestoredAndReservedItemsReturn)
{
    GameParameter& gp = *gpGetGameParameter();
    const u8 formation = gp.getFormation();
    btl::BattleRun run;
    run.start();
    pl::plToggleFormation();
    ASSERT_NE(gp.getFormation(), formation);
    // Three tonics with one chosen and not used; a helmet chosen and used up, which leaves its
    // entry empty.
    ItemBag& bag = *gp.getItemBag();
    bag.add(orvtool::kSampleTonic, 3);
    bag.add(orvtool::kSampleHelmet, 1);
    bag.add(orvtool::kSamplePotion, 2);
    bag.find(orvtool::kSampleTonic)->reserve(1);
    bag.find(orvtool::kSampleHelmet)->reserve(1);
    bag.find(orvtool::kSampleHelmet)->useReserved(1);
    ASSERT_NE(bag.find(orvtool::kSampleHelmet), nullptr);
    run.end();
    EXPECT_EQ(gp.getFormation(), formation);
    ASSERT_NE(bag.find(orvtool::kSampleTonic), nullptr);
    EXPECT_EQ(bag.find(orvtool::kSampleTonic)->count, 3);
    EXPECT_EQ(bag.find(orvtool::kSampleTonic)->reserved, 0);
    EXPECT_EQ(bag.find(orvtool::kSampleHelmet), nullptr);
    ASSERT_NE(bag.find(orvtool::kSamplePotion), nullptr);
    EXPECT_EQ(bag.find(orvtool::kSamplePotion)->count, 2);
}

// The start reads the encounter: 947 and 953 skip the victory's rewards, others do not; the
// party layout comes from the encounter's party record. A party left without members gets
// character 0 at the first order.
TEST_F(BattleRunTest, TheStartMarksTheEncountersWithoutRewardsAndFillsAnEmptyParty)
{
    struct Case {
        u16 encounter;
        bool skip;
    };
    for (const Case& c : {Case{12, false}, Case{947, true}, Case{953, true}, Case{948, false}}) {
        btl::BattleOutsideData::instance().encounterId = c.encounter;
        btl::BattleRun run;
        run.start();
        EXPECT_EQ(btl::BattleParameter::instance().isStateFlag(btl::BattleParameter::kSkipVictory), c.skip)
            << c.encounter;
        run.end();
    }
    pl::PlayerParty& members = pl::PlayerParty::instance();
    ASSERT_TRUE(members.leave(0));
    ASSERT_FALSE(members.hasMembers());
    btl::BattleOutsideData::instance().encounterId = 12;
    btl::BattleRun run;
    run.start();
    ASSERT_NE(members.getMember(0), nullptr);
    EXPECT_TRUE(members.getMember(0)->isActive());
    EXPECT_EQ(members.getMember(0)->getCharacterId(), 0);
    EXPECT_NE(run.party.findByCharacter(0), nullptr);
    run.end();
}

// The start recomputes every present member before the fighters are set up: a frog (or a
// dwarf) fights with strength and vitality 1 even when its stats were last worked out before
// it changed, and the fighter reads the recomputed stats.
TEST_F(BattleRunTest, TheStartRecomputesEveryPresentMember)
{
    pl::PlayerParty& members = pl::PlayerParty::instance();
    ASSERT_NE(members.join(2, 2), nullptr);
    const struct {
        s32 character;
        s32 condition;
    } cases[] = {{0, btl::cond::kFrog}, {2, btl::cond::kMini}};
    for (const auto& c : cases) {
        pl::Player* p = members.getPlayer(static_cast<u32>(c.character));
        ASSERT_GT(p->getStat(pl::kStatStr), 1) << c.character;
        ASSERT_GT(p->getStat(pl::kStatVit), 1) << c.character;
        p->getConditions().set(c.condition);  // the stats are not worked out again here
        ASSERT_GT(p->getStat(pl::kStatStr), 1) << c.character;
    }
    btl::BattleRun run;
    run.start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.character);
        pl::Player* p = members.getPlayer(static_cast<u32>(c.character));
        EXPECT_EQ(p->getStat(pl::kStatStr), 1);
        EXPECT_EQ(p->getStat(pl::kStatVit), 1);
        btl::BattlePlayer* fighter = run.party.findByCharacter(c.character);
        ASSERT_NE(fighter, nullptr);
        EXPECT_EQ(fighter->getStats()->strength, 1);
        EXPECT_EQ(fighter->getStats()->vitality, 1);
    }
    run.end();
}

// The victory stops the battle's music (here the field's piece, which the sample encounter keeps)
// with a fade of 15 frames. The handle reports the music stopped as soon as the fade begins;
// the piece itself goes on in its slot of the sound bridge, fading from full volume to silence
// one step per frame of the sound layer (stepped as the game's frame steps it), and is let go
// at the end of the fade's 15th frame, the frame the victory began in being the first.
TEST_F(BattleRunTest, TheVictoryFadesTheBattleMusicOutOverFifteenFrames)
{
    ds::snd::BgmHandle& bgm = sys::gmSoundContext().bgm[0];
    const u32 fieldMusic = 4;
    ds::snd::dssndPlayBgm(&bgm, &fieldMusic);
    btl::BattleRun run;
    run.start();
    // One frame of the game: the battle, then the sound layer's step, then the sound bridge.
    const auto frame = [&run](bool touch) {
        run.touch = touch;
        fightForWaitingMembers(run);
        run.step();
        ds::g_FileDivideLoader.update();
        EmuSndMain();
        SndBridgeUpdate();
        DGSFadeUpdate();
    };
    frame(false);
    ASSERT_TRUE(EmuSndHandleIsValid(&bgm.handle));
    const u32 piece = bgm.handle.id;
    const SndBridgeSlot* slot = SndBridgeGetSlot(static_cast<int>(piece & 31));
    ASSERT_NE(slot->flags & SND_SLOT_PLAYING, 0u) << "the music plays";
    ASSERT_EQ(slot->volume, 127u);
    btl::BattleWin& win = run.ending.win;
    for (int i = 1; i <= 6000 && win.state == btl::BaseBattle::kBegin; ++i) {
        ASSERT_TRUE(EmuSndHandleIsValid(&bgm.handle)) << "the music plays through the fight, frame " << i;
        frame((i % 2) == 0);
    }
    ASSERT_EQ(win.state, btl::BaseBattle::kUpdate) << "the victory has begun";
    ASSERT_EQ(LastBattleResult, 0u);
    EXPECT_FALSE(EmuSndHandleIsValid(&bgm.handle));
    EXPECT_NE(slot->flags & SND_SLOT_STOPPING, 0u);
    EXPECT_EQ(slot->fadeFrames, 15u);
    EXPECT_EQ(slot->fadeFrom, 127u);
    EXPECT_EQ(slot->fadeTo, 0u);
    for (u32 n = 1; n <= 15; ++n) {
        SCOPED_TRACE(testing::Message() << "frame " << n << " of the fade");
        if (n > 1) frame(false);
        const bool ours = slot->handleId == piece;
        if (n < 15) {
            ASSERT_TRUE(ours);
            EXPECT_NE(slot->flags & SND_SLOT_PLAYING, 0u);
            EXPECT_EQ(slot->fadeFrame, n);
        } else {
            EXPECT_FALSE(ours && (slot->flags & SND_SLOT_PLAYING)) << "still playing at the end of the fade";
        }
    }
    run.end();
}

// The battle's end stops the battle's music at once when the entry record's STOP_BGM is set, so
// that the field starts its own; without it the music (here the field's piece, which the
// sample encounter keeps) plays on into the field.
TEST_F(BattleRunTest, TheEndStopsTheMusicOnlyWithStopBgm)
{
    ds::snd::BgmHandle& bgm = sys::gmSoundContext().bgm[0];
    for (const bool stopBgm : {true, false}) {
        SCOPED_TRACE(stopBgm ? "STOP_BGM" : "no STOP_BGM");
        btl::BattleOutsideData& entry = btl::BattleOutsideData::instance();
        if (stopBgm)
            entry.setFlag(btl::BattleOutsideData::kFlagStopBgm);
        else
            entry.clearFlag(btl::BattleOutsideData::kFlagStopBgm);
        const u32 fieldMusic = 4;
        ds::snd::dssndPlayBgm(&bgm, &fieldMusic);
        SndBridgeUpdate();
        ASSERT_TRUE(EmuSndHandleIsValid(&bgm.handle));
        btl::BattleRun run;
        run.start();
        for (int i = 0; i < 3; ++i) stepFrame(run);
        ASSERT_TRUE(EmuSndHandleIsValid(&bgm.handle)) << "the music plays in the battle";
        run.end();
        SndBridgeUpdate();
        EXPECT_EQ(EmuSndHandleIsValid(&bgm.handle), !stopBgm);
        ds::snd::dssndStopNow(&bgm);
        SndBridgeUpdate();
    }
}

// The battle's sound effects on the sound layer's heap: the start takes the heap to level 2
// (the field's groups go), the victory loads its groups above it, and the end takes the heap
// back to the level of the start.
class BattleRunSoundHeapTest : public BattleRunTest {
protected:
    void SetUp() override
    {
        BattleRunTest::SetUp();
        using namespace ds::snd;
        SoundConfig config{memory + kSeHeapSize, memory, kBgmHeapSize, kSeHeapSize, "SOUND/BGM/sound_data.sdat",
                           "SOUND/SE/sound_data.sdat"};
        ASSERT_EQ(dssndInit(&config), 0);
    }
    void TearDown() override
    {
        ds::snd::dssndBgmHeap().destroy();
        ds::snd::dssndSeHeap().destroy();
        ds::snd::dssndDestroyLoader();
        BattleRunTest::TearDown();
    }
    static u8 memory[ds::snd::kSoundMemorySize];
};
u8 BattleRunSoundHeapTest::memory[ds::snd::kSoundMemorySize];

TEST_F(BattleRunSoundHeapTest, TheEndGivesBackTheSoundEffectGroupsLoadedInTheBattle)
{
    using namespace ds::snd;
    while (dssndGetHeapLevelSe() < 4) ASSERT_TRUE(dssndLoadSe(0, 0));  // the field's groups
    btl::BattleRun run;
    run.start();
    EXPECT_EQ(dssndGetHeapLevelSe(), 2);
    ASSERT_GT(runToHalt(run, 6000), 0);
    ASSERT_EQ(LastBattleResult, 0u);
    EXPECT_GT(dssndGetHeapLevelSe(), 2) << "the victory's groups";
    run.end();
    EXPECT_EQ(dssndGetHeapLevelSe(), 2);
}

// The fanfare's music memory: once the battle music has stopped, a battle that played its
// encounter's own piece lets that piece go (one level of the music heap, down to the level of
// the start), while a battle that kept the field's piece takes the heap back to level 1; the
// fanfare (music 9) is then loaded above it. The field left the heap at level 3 here.
TEST_F(BattleRunSoundHeapTest, TheFanfareFreesTheEncountersMusicOrTakesTheHeapBackToTheFields)
{
    using namespace ds::snd;
    constexpr s32 kFanfare = 9;
    while (dssndGetHeapLevelBgm() < 3) ASSERT_TRUE(dssndLoadBgm(0, 0));
    btl::BattleRun run;
    run.start();
    EXPECT_EQ(dssndGetHeapLevelBgm(), 3) << "the field's piece plays on";
    for (int i = 1; i <= 6000 && btl::BattleBGM::instance().current() != kFanfare; ++i) {
        run.touch = (i % 2) == 0;
        stepFighting(run);
        DGSFadeUpdate();
    }
    ASSERT_EQ(btl::BattleBGM::instance().current(), kFanfare);
    EXPECT_EQ(dssndGetHeapLevelBgm(), 2);
    run.end();
}

// The same with an encounter that names its own piece (music 13).
class BattleRunOwnMusicTest : public BattleRunSoundHeapTest {
protected:
    void writeData() override
    {
        constexpr s32 kUnit = 4096;
        orvtool::MonsterPartyDesc twoSlimes;
        twoSlimes.id = 12;
        twoSlimes.flags = 2;
        twoSlimes.music = 13;
        twoSlimes.slots[0] = {1, 0, -4 * kUnit, 0, -8 * kUnit, 0};
        twoSlimes.slots[1] = {1, 0, 4 * kUnit, 0, -8 * kUnit, 0};
        put("monster_party_table.bbd.lz", orvtool::WriteMonsterPartyTable({twoSlimes}));
    }
};

TEST_F(BattleRunOwnMusicTest, TheFanfareFreesTheEncountersOwnMusic)
{
    using namespace ds::snd;
    constexpr s32 kFanfare = 9;
    while (dssndGetHeapLevelBgm() < 3) ASSERT_TRUE(dssndLoadBgm(0, 0));
    btl::BattleRun run;
    run.start();
    ASSERT_EQ(btl::BattleBGM::instance().current(), 13);
    EXPECT_EQ(dssndGetHeapLevelBgm(), 4) << "the encounter's piece above the field's";
    for (int i = 1; i <= 6000 && btl::BattleBGM::instance().current() != kFanfare; ++i) {
        run.touch = (i % 2) == 0;
        stepFighting(run);
        DGSFadeUpdate();
    }
    ASSERT_EQ(btl::BattleBGM::instance().current(), kFanfare);
    EXPECT_EQ(dssndGetHeapLevelBgm(), 4) << "the encounter's piece gone, the fanfare in its place";
    run.end();
}

// The encounter's party record names the party's layout in its byte 2 (byte 3 is the camera):
// here layout 1, the line pushed back, with camera 0. The start takes it, and every member's
// home (where it stands once the opening has walked it in) is that layout's.
class BattleRunLayoutTest : public BattleRunTest {
protected:
    void writeData() override
    {
        constexpr s32 kUnit = 4096;
        orvtool::MonsterPartyDesc twoSlimes;
        twoSlimes.id = 12;
        twoSlimes.flags = 2;
        twoSlimes.slots[0] = {1, 0, -4 * kUnit, 0, -8 * kUnit, 0};
        twoSlimes.slots[1] = {1, 0, 4 * kUnit, 0, -8 * kUnit, 0};
        std::vector<u8> records = orvtool::WriteMonsterPartyRecords({twoSlimes});
        records[2] = 1;
        records[3] = 0;
        put("monster_party_table.bbd.lz", orvtool::LzCompress(records));
    }
};

TEST_F(BattleRunLayoutTest, TheEncountersPartyRecordChoosesThePartysLayout)
{
    constexpr s32 kUnit = 4096;
    ASSERT_NE(pl::PlayerParty::instance().join(2, 2), nullptr);
    btl::BattleRun run;
    run.start();
    EXPECT_EQ(btl::BattleParameter::instance().partyLayoutId(), 1);
    for (int i = 0; i < 600 && run.system.currentPhase() == btl::BattleSystem::kOpening; ++i) {
        stepFrame(run);
        DGSFadeUpdate();
    }
    ASSERT_EQ(run.system.currentPhase(), btl::BattleSystem::kMain);
    int members = 0;
    for (u32 slot = 0; slot < btl::PlayerPartySide::kSlotCount; ++slot) {
        btl::BattlePlayer* p = run.party.getPlayer(slot);
        if (!p->active) continue;
        SCOPED_TRACE(slot);
        ++members;
        const FixedVec3* home = p->getHomePosition();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->z, (orvtool::kSampleLayoutFrontZ + orvtool::kSampleLayoutBackAttackShift +
                            p->getRow() * orvtool::kSampleLayoutRowDepth) * kUnit);
        EXPECT_EQ(p->position.z, home->z);
    }
    EXPECT_EQ(members, 2);
    run.end();
}

// The end: the conditions the table marks as ending with the battle (here the frog) are
// cleared and the member recomputed, so its stats come back; other conditions stay; the
// monster tables are released.
class BattleRunEndTest : public BattleRunTest {
protected:
    void writeData() override
    {
        put("condition_parameter.bbd",
            orvtool::WriteFullConditionTable([](s16 n) -> u16 { return n == btl::cond::kFrog ? 1u << 7 : 0; }));
    }
};

TEST_F(BattleRunEndTest, ConditionsEndingWithTheBattleGoAndTheMemberIsRecomputed)
{
    pl::Player* leader = pl::PlayerParty::instance().getPlayer(0);
    const u8 strength = leader->getStat(pl::kStatStr);
    ASSERT_GT(strength, 1);
    {
        btl::BattleRun run;
        run.start();
        EXPECT_TRUE(MonsterManager::instance().loaded());
        leader->getConditions().set(btl::cond::kFrog);
        leader->getConditions().set(btl::cond::kPoison);
        leader->updateParameters();
        ASSERT_EQ(leader->getStat(pl::kStatStr), 1);
        run.end();
    }
    EXPECT_FALSE(leader->getConditions().test(btl::cond::kFrog));
    EXPECT_TRUE(leader->getConditions().test(btl::cond::kPoison));
    EXPECT_EQ(leader->getStat(pl::kStatStr), strength);
    EXPECT_FALSE(MonsterManager::instance().loaded());
    EXPECT_EQ(MonsterPartyTable::instance().count(), 0u);
}

// A member that changes weapons (command 3035) is never queued: between turns it takes the
// weapon reserved from the bag into its hand, settles, and its gauge fills again.
TEST_F(BattleRunTest, AWeaponChangeIsCarriedOutBetweenTurnsAndTheGaugeFillsAgain)
{
    gpGetGameParameter()->getItemBag()->add(orvtool::kSampleSword, 1);
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* hero = run.party.findById(0);
    ASSERT_NE(hero, nullptr);
    for (int frame = 0; frame < 3000 && hero->actionState != btl::BaseBattleCharacter::kAwaitingCommand; ++frame)
        run.step();
    ASSERT_EQ(hero->actionState, btl::BaseBattleCharacter::kAwaitingCommand);
    hero->reserveHandItem(0, orvtool::kSampleSword);
    hero->getAction(0)->command = btl::EquipmentChangePerformance::kCommandChanged;
    hero->actionState = btl::BaseBattleCharacter::kReady;
    bool changing = false, settled = false;
    for (int i = 0; i < 600 && !settled; ++i) {
        run.step();
        changing = changing || run.behaviors->state() == btl::BattleBehaviorManager::kStateEquipmentChange;
        settled = changing && run.behaviors->state() == btl::BattleBehaviorManager::kStateIdle;
    }
    ASSERT_TRUE(settled) << "the weapon change never settled";
    EXPECT_EQ(hero->getHandModelItem(0), orvtool::kSampleSword);
    EXPECT_EQ(hero->actionState, btl::BaseBattleCharacter::kGaugeFilling) << "its gauge fills again";
    EXPECT_LT(hero->gauge, btl::BaseBattleCharacter::kGaugeFull) << "the change used its turn";
    EXPECT_FALSE(hero->isBattleFlag(btl::EquipmentChangePerformance::kFlagChanging));
    run.end();
}

// A victory whose level-up teaches spells: the new game's leader one experience point short of
// its next level, a learning table with spells of every book at that level (one already known,
// one further up), and placement presets for the victory formation.
class BattleRunVictoryTest : public BattleRunTest {
protected:
    static constexpr s32 kLeader = 0;
    static constexpr s16 kStartLevel = 10;  // the new game's
    static constexpr s16 kWhite = 4002, kKnownWhite = 4004, kLaterWhite = 4003, kSong = 4801, kNinjutsu = 4901,
                         kSummon = 1501;
    static constexpr u32 kNameBase = 80000;  // a spell's name message: 80000 + its id

    void writeData() override
    {
        // "Fight" as the sample has it: usable, weapons out, one monster by default (the
        // encounter script's opening attack and the members' choices need its targets).
        std::vector<orvtool::AbilityDesc> abilities(1);
        abilities[0].id = 1;
        abilities[0].flags = 0x21;
        abilities[0].nameMessageId = 1;
        abilities[0].targetFlags = 0x0002;
        abilities[0].targetType = 0;
        std::vector<orvtool::MagicDesc> spells(1);
        spells[0].id = 4001;
        const struct {
            s16 id;
            u8 school;
        } kSpells[] = {{kWhite, 0}, {kKnownWhite, 0}, {kLaterWhite, 1}, {kSong, 3}, {kNinjutsu, 6}, {kSummon, 2}};
        for (const auto& sp : kSpells) {
            orvtool::AbilityDesc a;
            a.id = static_cast<u32>(sp.id);
            a.nameMessageId = kNameBase + static_cast<u32>(sp.id);
            a.flags = 0x2;  // learnable
            abilities.push_back(a);
            orvtool::MagicDesc m;
            m.id = sp.id;
            m.school = sp.school;
            spells.push_back(m);
        }
        put("ability.bbd", orvtool::WriteAbilityTable(abilities));
        put("magic_parameter.bbd", orvtool::WriteMagicTable(spells));
        orvtool::PlayerChainDesc chain = orvtool::StandardPlayerChain();
        const s16 next = kStartLevel + 1;
        chain.learn[kLeader] = {{next, kWhite}, {next, kKnownWhite}, {99, kLaterWhite},
                                {next, kSong},  {next, kNinjutsu},   {next, kSummon}};
        for (s16 id = 0; id < 5; ++id) {
            orvtool::PlacementDesc p;
            p.id = id;
            for (int k = 0; k < 5; ++k) {
                p.members[k][0] = (id * 10 + k) * 4096;
                p.members[k][1] = 2 * 4096;
                p.members[k][2] = -(k + 1) * 3 * 4096;
                p.members[k][3] = (90 * (k + 1)) << 12;  // degrees, 20.12
            }
            chain.placements.push_back(p);
        }
        put("player.chaindata.lz", orvtool::WritePlayerChainData(chain));
    }
};

TEST_F(BattleRunVictoryTest, TheLevelUpListsTheNewSpellsAndThePartyStandsInTheVictoryFormation)
{
    pl::Player* leader = pl::PlayerParty::instance().getPlayer(kLeader);
    ASSERT_NE(leader, nullptr);
    ASSERT_TRUE(leader->isActive());
    ASSERT_EQ(leader->getLevel(), kStartLevel);
    // One point short of the next level (the table's total for it).
    leader->getExp() = pl::PlayerParty::instance().getExpTable()[kStartLevel] - 1;
    leader->getAbilityFlags().learnForced(kKnownWhite);

    btl::BattleRun run;
    run.start();
    u32 present = 0;
    for (u32 slot = 0; slot < 5; ++slot) present += run.party.getPlayer(slot)->active ? 1 : 0;
    ASSERT_GE(present, 1u);
    bool placed = false, listed = false;
    for (int i = 1; i <= 6000 && !run.system.isHalted() && !listed; ++i) {
        run.touch = (i % 2) == 0;
        stepFighting(run);
        DGSFadeUpdate();
        btl::BattleWin& win = run.ending.win;
        if (!placed && run.system.currentPhase() == btl::BattleSystem::kEnding && win.step == btl::BattleWin::kFanfare) {
            placed = true;
            // Preset present - 1: member k of it for the k-th present player (the turn goes to
            // the model, which a run without stage does not have).
            u32 k = 0;
            for (u32 slot = 0; slot < 5; ++slot) {
                btl::BattlePlayer* p = run.party.getPlayer(slot);
                if (!p->active) continue;
                SCOPED_TRACE(slot);
                EXPECT_EQ(p->position.x, static_cast<s32>(((present - 1) * 10 + k) * 4096));
                EXPECT_EQ(p->position.y, 2 * 4096);
                EXPECT_EQ(p->position.z, -static_cast<s32>(k + 1) * 3 * 4096);
                ++k;
            }
        }
        if (win.step == btl::BattleWin::kLevelUpWait) {
            listed = true;
            // The member whose level rose takes its level-up pose.
            for (u32 slot = 0; slot < 5; ++slot) {
                const btl::BattlePlayer* p = run.party.getPlayer(slot);
                if (p->active && p->getCharacterId() == leader->getCharacterId()) {
                    EXPECT_EQ(p->requestedMotionState, btl::RunEnding::kLevelUpMotion) << "slot " << slot;
                }
            }
            // And the level-up sound plays: effect 0 of group 101.
            const btl::BattleSound& sound = btl::BattleSound::instance();
            bool levelUpSound = false;
            for (u32 k = 0; k < btl::BattleSound::kSlotCount; ++k) {
                if (sound.slot(k).group == 101 && sound.slot(k).id == 0) {
                    levelUpSound = true;
                    EXPECT_EQ(sound.slot(k).handle.handle.volume, 127u) << "at full volume";
                }
            }
            EXPECT_TRUE(levelUpSound);
            const btl::BattleLevelUpBehavior& d = win.levelUp;
            // White and black magic, then songs (the leader does not know the songs command),
            // then ninjutsu; the known spell, the one further up and the summon are left out.
            ASSERT_EQ(d.learnedCount[0], 1u);
            EXPECT_EQ(d.learned[0][0], static_cast<s32>(kNameBase + kWhite));
            EXPECT_EQ(d.learnedCount[1], 0u);
            ASSERT_EQ(d.learnedCount[2], 1u);
            EXPECT_EQ(d.learned[2][0], static_cast<s32>(kNameBase + kNinjutsu));
        }
    }
    EXPECT_TRUE(placed);
    EXPECT_TRUE(listed) << "no level-up";
    run.end();
}


// Members whose five stats differ at every level (strength 4 + L, vitality 40 + L, agility
// 80 + L, intellect 120 + L, spirit 160 + L).
class BattleRunStatsTest : public BattleRunVictoryTest {
protected:
    void writeData() override
    {
        BattleRunVictoryTest::writeData();
        orvtool::PlayerChainDesc chain = orvtool::StandardPlayerChain();
        for (auto& table : chain.levels) {
            for (size_t l = 0; l < table.size(); ++l) {
                const u8 level = static_cast<u8>(l + 1);
                table[l].str = static_cast<u8>(4 + level);
                table[l].vit = static_cast<u8>(40 + level);
                table[l].agi = static_cast<u8>(80 + level);
                table[l].intel = static_cast<u8>(120 + level);
                table[l].mnd = static_cast<u8>(160 + level);
            }
        }
        put("player.chaindata.lz", orvtool::WritePlayerChainData(chain));
    }
};

// The level-up page shows the five stats in the order of the member's stat bytes 0, 2, 1, 3
// and 4, before and after the experience is added.
TEST_F(BattleRunStatsTest, TheLevelUpShowsTheStatsInTheirDisplayOrder)
{
    btl::BattleRun run;
    run.start();
    u8 memberOrder = 0;
    while (memberOrder < 5 && pl::PlayerParty::instance().getMember(memberOrder)->getLevel() == 0) ++memberOrder;
    ASSERT_LT(memberOrder, 5) << "a member in the party";
    pl::Player* first = pl::PlayerParty::instance().getMember(memberOrder);
    const auto bytesOf = [first](u32* out) {
        for (u32 i = 0; i < 5; ++i) out[i] = first->getStat(i);
    };
    u32 old[5];
    bytesOf(old);
    ASSERT_NE(old[1], old[2]) << "stat bytes 1 and 2 must differ for the order to show";
    first->getExp() = pl::PlayerParty::instance().getExpTable()[first->getLevel()] - 1;

    btl::RunEnding ending(run);
    btl::BattleLevelUpBehavior display;
    display.clearLearned();
    btl::LevelUpValues before, after;
    s32 character = -1;
    ASSERT_TRUE(ending.addExperience(memberOrder, 1, &before, &after, &character, display));
    u32 now[5];
    bytesOf(now);
    const u32 order[5] = {0, 2, 1, 3, 4};
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_EQ(before.stats[i], old[order[i]]) << i;
        EXPECT_EQ(after.stats[i], now[order[i]]) << i;
    }
    run.end();
}

}  // namespace

// The weapon page's data for the new game's member: the sword goes only in the first hand
// (its slot mask), nothing else in either; the compare line's preview of the bare hand it starts
// with is the member as it stands, and with the sword the attack alone is higher.
TEST_F(BattleRunTest, CommandDataPreviewsTheHandsWeapons)
{
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* hero = run.party.findById(0);
    ASSERT_NE(hero, nullptr);
    btl::GameCommandData data(gpGetGameParameter()->getItemBag());
    EXPECT_TRUE(data.canEquip(*hero, 0, orvtool::kSampleSword));
    EXPECT_FALSE(data.canEquip(*hero, 1, orvtool::kSampleSword));
    EXPECT_FALSE(data.canEquip(*hero, 2, orvtool::kSampleSword));
    EXPECT_FALSE(data.canEquip(*hero, 0, orvtool::kSampleHelmet));
    EXPECT_FALSE(data.canEquip(*hero, 0, orvtool::kSampleTonic));

    ASSERT_EQ(data.handItem(*hero, 0), -1) << "the new game's member starts bare-handed";
    s32 current[2] = {}, preview[2] = {};
    ASSERT_TRUE(data.compareValues(*hero, 0, -1, current, preview));
    EXPECT_EQ(preview[0], current[0]);
    EXPECT_EQ(preview[1], current[1]);
    ASSERT_TRUE(data.compareValues(*hero, 0, orvtool::kSampleSword, current, preview));
    EXPECT_GT(preview[0], current[0]) << "the sword adds to the attack";
    EXPECT_EQ(preview[1], current[1]);
    EXPECT_FALSE(data.compareValues(*hero, 2, orvtool::kSampleSword, current, preview));
    run.end();
}
namespace {

// Command 178 lends a party member's blow the game-wide count of the shared save block as extra
// attack power while the battle runs; a monster's blow gets the entry record's
// byte, 0. The new game's leader (level 10, strength 14, bare hands: attack 0) against the
// sample slime (level 3, vitality 3, defence 1), no attributes, both in the front row, the
// random multiplier held at its top (5324), normal difficulty:
// base = 10 x 14 x (0 + extra) / (3 + 1 + 3), then x 5324 / 4096, then x 12 / 10.
TEST_F(BattleRunTest, CommandOneSeventyEightAddsTheSharedCountToTheAttack)
{
    gpGetGameParameter()->setSetting(1, 0x28);  // normal difficulty
    btl::FlagBits32::instance().set(btl::FlagBits32::kPhysicsRandomMax);
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* hero = run.party.findById(0);
    btl::BaseBattleCharacter* slime = run.monsters.getSlot(0);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(slime, nullptr);
    ASSERT_EQ(hero->getAttackBlock()->attack, 0);
    struct Row {
        u32 command;
        u16 count;
        s32 damage;
    };
    const Row rows[] = {
        {178, 7, 217},  // 140 x 7 / 7 = 140; 140 x 5324 / 4096 = 181; 181 x 12 / 10 = 217
        {178, 99, 3087},  // 1980; 2573; 3087
        {178, 0, 0},
        {177, 7, 0},  // any other command: no extra
    };
    for (const Row& r : rows) {
        CommonRomSaveData::setCoverNumber(r.count);
        hero->currentAction.command = r.command;
        EXPECT_EQ(btl::calcPhysicalBase(*hero, *slime), r.damage) << r.command << " " << r.count;
    }
    CommonRomSaveData::setCoverNumber(7);
    slime->currentAction.command = 178;
    const s32 slimeBlow = btl::calcPhysicalBase(*slime, *hero);
    slime->currentAction.command = 1;
    EXPECT_EQ(btl::calcPhysicalBase(*slime, *hero), slimeBlow) << "a monster's blow takes no shared count";
    run.end();
    btl::FlagBits32::instance().clear(btl::FlagBits32::kPhysicsRandomMax);
    CommonRomSaveData::setCoverNumber(0);
}

}  // namespace
