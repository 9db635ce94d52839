#include <gtest/gtest.h>

#include "tests/user/rules/battle/fighter/random_seeds.h"
#include "tests/user/rules/battle/monster/monster_fixture.h"
#include "user/rules/battle/monster_party/battle_monster_party.h"

namespace {

using btl::BattleMonster;
using btl::BattleMonsterParty;
using monstertest::Monster;
using monstertest::MonsterTest;

orvtool::MonsterSlotDesc Entry(s16 id, s16 row, s32 x, s32 facing)
{
    return {.monsterId = id, .value = row, .x = x, .y = 2 * x, .z = 3 * x, .direction = facing};
}

class MonsterPartyTest : public MonsterTest {
protected:
    BattleMonsterParty party;
};

TEST_F(MonsterPartyTest, SetupPlacesTheFormationAndLeavesEmptySlotsEmpty)
{
    loadMonsters({Monster(21, -5), Monster(22, 1234567), Monster(23, 40)});
    orvtool::MonsterPartyDesc row{.id = 12};
    row.slots[0] = Entry(21, 1, 4096, 90 * 4096);
    row.slots[2] = Entry(22, 0, 8192, 4096);  // 1 degree is 182.04 steps
    row.slots[4] = Entry(-1, 0, 0, 0);
    row.slots[5] = Entry(23, 1, 0, 359 * 4096 + 2048);
    loadParties({row}, 12);
    party.reset();
    party.setupFrom(*MonsterPartyTable::instance().find(12), nullptr);

    EXPECT_EQ(party.getSlot(1), nullptr);
    EXPECT_EQ(party.getMonster(1), party.defaultMonster());
    const struct {
        u8 slot;
        s32 monster, index, id, hp, row, x;
        u16 angle;
    } want[] = {
        {0, 21, 0, 0, 0, 1, 4096, 16384},
        {2, 22, 1, 1, 999999, 0, 8192, 182},
        {5, 23, 2, 2, 40, 1, 0, 65445},
    };
    for (const auto& w : want) {
        BattleMonster* m = party.getSlot(w.slot);
        ASSERT_NE(m, nullptr) << int(w.slot);
        EXPECT_EQ(m->getMonsterId(), w.monster);
        EXPECT_EQ(m->partyIndex, w.index);
        EXPECT_EQ(m->getId(), w.id);
        EXPECT_EQ(m->hp.current, w.hp);
        EXPECT_EQ(m->hp.maximum, w.hp);
        EXPECT_EQ(m->baseMaxHp, w.hp);
        EXPECT_EQ(m->row, w.row);
        EXPECT_EQ(m->homePosition.x, w.x);
        EXPECT_EQ(m->homePosition.z, 3 * w.x);
        EXPECT_EQ(m->homeAngle, w.angle);
        EXPECT_EQ(m->side, btl::BaseBattleCharacter::kSideMonster);
        EXPECT_EQ(m->active, 1);
    }
    EXPECT_EQ(party.findByMonsterId(22), party.getSlot(2));
    EXPECT_EQ(party.findByMonsterId(99), nullptr);
    EXPECT_EQ(party.getSlot(6), nullptr);
    EXPECT_DEATH(party.getMonster(6), "index over\\.");

    // Slot 0's monster has HP 0 but is not down by condition: countAlive goes by canAct.
    party.getSlot(2)->conditions.set(9);
    EXPECT_EQ(party.countAlive(), 2u);

    // A second setup reuses the monsters already in slots.
    BattleMonster* first = party.getSlot(0);
    party.setupFrom(*MonsterPartyTable::instance().find(12), nullptr);
    EXPECT_EQ(party.getSlot(0), first);
    party.clear();
}

TEST_F(MonsterPartyTest, FormationMonsterWithoutARecordIsNotPlaced)
{
    loadMonsters({Monster(21)});
    orvtool::MonsterPartyDesc row{.id = 3};
    row.slots[0] = Entry(77, 0, 0, 0);
    row.slots[1] = Entry(21, 0, 0, 0);
    loadParties({row}, 3);
    party.setupFrom(*MonsterPartyTable::instance().find(3), nullptr);
    EXPECT_EQ(party.getSlot(0), nullptr);
    ASSERT_NE(party.getSlot(1), nullptr);
    EXPECT_EQ(party.getSlot(1)->partyIndex, 0);
    party.clear();
}

TEST_F(MonsterPartyTest, AddMonsterTakesTheFirstSlotWithoutAModel)
{
    loadMonsters({Monster(21), Monster(30)});
    orvtool::MonsterPartyDesc row{.id = 3};
    for (u32 i = 0; i < 6; ++i) row.slots[i] = Entry(21, 0, 0, 0);
    loadParties({row}, 3);
    party.setupFrom(*MonsterPartyTable::instance().find(3), nullptr);
    for (u32 i = 0; i < 6; ++i) party.getSlot(static_cast<u8>(i))->modelIndex = 10 + static_cast<s32>(i);
    party.getSlot(0)->modelIndex = 0;  // the first index is a model too
    party.getSlot(3)->modelIndex = -1;
    party.getSlot(3)->active = 0;

    MonsterPartyRecord::Slot entry{30, 1, 5, 6, 7, 0};
    EXPECT_TRUE(party.addMonster(entry, nullptr));
    EXPECT_EQ(party.getSlot(3)->getMonsterId(), 30);
    EXPECT_EQ(party.getSlot(3)->partyIndex, 3);
    EXPECT_EQ(party.getSlot(3)->getId(), 3);
    EXPECT_EQ(party.getSlot(3)->displayState, btl::BaseBattleCharacter::kModelReady);
    party.getSlot(3)->modelIndex = 13;
    EXPECT_FALSE(party.addMonster(entry, nullptr));
    for (u32 i = 0; i < 6; ++i) party.getSlot(static_cast<u8>(i))->modelIndex = -1;
    party.clear();
}

class RewardTest : public MonsterPartyTest {
protected:
    void SetUp() override
    {
        MonsterPartyTest::SetUp();
        auto a = Monster(1), b = Monster(2);
        a.value2 = 100, a.money = 7;
        b.value2 = 1000, b.money = -50;  // negative money counts as none
        a.dropItems[0] = 10, a.dropItems[1] = 11, a.dropItems[2] = 12, a.dropItems[3] = 13;
        a.dropChances[0] = 100, a.dropChances[1] = 200, a.dropChances[2] = 300, a.dropChances[3] = 400;
        b.dropItems[3] = 20;
        b.dropChances[3] = 2048;
        auto rich = Monster(3);
        rich.value2 = 6000000, rich.money = 5000000;
        std::vector<orvtool::MonsterDesc> all = {a, b, rich};
        for (s16 id = 4; id <= 9; ++id) {
            auto m = Monster(id);
            m.value2 = id;
            all.push_back(m);
        }
        auto negative = Monster(10);
        negative.value2 = -500;  // counts as none
        all.push_back(negative);
        loadMonsters(all);
    }
    // Seeds the draws: the kill share r of rand32(total), then u of rand16(4096).
    static void Script(u32 total, u32 r, u32 u)
    {
        RandomSeed(fightertest::SeedFor(
            [&] {
                const u32 first = ds::rand32(total);
                return first == r && ds::rand16(4096) == u ? 1u : 0u;
            },
            1u, 50000000));
    }
};

TEST_F(RewardTest, TotalsAndTheDropSourceWeighedByKills)
{
    party.recordKill(record(1));
    party.recordKill(record(2));
    party.recordKill(record(1));
    ASSERT_EQ(party.kills().size(), 2u);
    EXPECT_EQ(party.kills()[0].kills, 2u);

    // r 0 and 1 fall on the two kills of monster 1, r 2 on monster 2; u 0 hits entry 3 first.
    const struct {
        u32 r;
        s16 item;
    } draws[] = {{0, 13}, {1, 13}, {2, 20}};
    for (const auto& d : draws) {
        Script(3, d.r, 0);
        party.computeRewards(false);
        EXPECT_EQ(party.getExp(), 1200u);
        EXPECT_EQ(party.getMoney(), 14);
        EXPECT_EQ(party.getDroppedItem(), d.item) << d.r;
    }
}

TEST_F(RewardTest, NegativeExperienceCountsAsNone)
{
    party.recordKill(record(4));
    party.recordKill(record(10));
    party.computeRewards(false);
    EXPECT_EQ(party.getExp(), 4u);
}

TEST_F(RewardTest, DropEntriesShareTheChancesFromEntryThreeDown)
{
    party.recordKill(record(1));
    // Entry 3 holds 0-399, entry 2 400-699, entry 1 700-899, entry 0 900-999, then nothing.
    const struct {
        u32 u;
        bool doubled;
        s16 item;
    } draws[] = {{399, false, 13}, {400, false, 12}, {699, false, 12}, {700, false, 11}, {899, false, 11},
                 {900, false, 10}, {999, false, 10}, {1000, false, -1}, {799, true, 13}, {800, true, 12},
                 {1999, true, 10}, {2000, true, -1}};
    for (const auto& d : draws) {
        Script(1, 0, d.u);
        party.computeRewards(d.doubled);
        EXPECT_EQ(party.getDroppedItem(), d.item) << d.u << " " << d.doubled;
    }
    // Doubled, a rate of 2048 in entry 3 takes all 4096 chances.
    party.reset();
    party.recordKill(record(2));
    for (const u32 u : {0u, 4095u}) {
        Script(1, 0, u);
        party.computeRewards(true);
        EXPECT_EQ(party.getDroppedItem(), 20);
    }
}

TEST_F(RewardTest, TotalsStopAtTheLimitAndNoKillsDropNothing)
{
    party.computeRewards(true);
    EXPECT_EQ(party.getExp(), 0u);
    EXPECT_EQ(party.getDroppedItem(), -1);
    party.recordKill(record(3));
    party.recordKill(record(3));
    party.computeRewards(false);
    EXPECT_EQ(party.getExp(), 9999999u);
    EXPECT_EQ(party.getMoney(), 9999999);
}

TEST_F(RewardTest, SeventhDistinctRecordIsCountedLikeTheOthers)
{
    for (s16 id = 4; id <= 9; ++id) party.recordKill(record(id));
    party.recordKill(record(1));
    EXPECT_EQ(party.kills().size(), 7u);
    party.computeRewards(false);
    EXPECT_EQ(party.getExp(), 4u + 5 + 6 + 7 + 8 + 9 + 100);
}

TEST_F(RewardTest, KillsEnterTheReferenceOnlyForAFlaggedEncounter)
{
    loadParties({{.id = 4, .slots = {}, .flags = 0}, {.id = 6, .slots = {}, .flags = 2}}, 4);
    party.recordKill(record(1));
    EXPECT_EQ(MonsterMania::getEntry(1) >> 4, 0);
    btl::BattleOutsideData::instance().encounterId = 6;
    party.recordKill(record(1));
    EXPECT_EQ(MonsterMania::getEntry(1) >> 4, 1);
}

TEST_F(MonsterPartyTest, Flag18TimerPassesOnceItReaches45)
{
    loadMonsters({Monster(21)});
    orvtool::MonsterPartyDesc row{.id = 3};
    row.slots[4] = Entry(21, 0, 0, 0);
    loadParties({row}, 3);
    party.setupFrom(*MonsterPartyTable::instance().find(3), nullptr);
    EXPECT_FALSE(party.stepFlag18Timer(45 * 4096));  // no monster with the flag: no time
    party.getSlot(4)->setBattleFlag(18);
    EXPECT_EQ(party.findFlag18Monster(), party.getSlot(4));
    EXPECT_FALSE(party.stepFlag18Timer(45 * 4096 - 1));
    EXPECT_TRUE(party.stepFlag18Timer(1));
    EXPECT_FALSE(party.stepFlag18Timer(45 * 4096 - 1));
    party.clear();
}

}  // namespace

namespace {

// Of two monsters with the same id, or with battle flag 18, the first in slot order is the one
// asked about.
TEST_F(MonsterPartyTest, LookupsTakeTheFirstInSlotOrder)
{
    loadMonsters({Monster(21), Monster(22)});
    orvtool::MonsterPartyDesc row{.id = 4};
    row.slots[1] = Entry(21, 0, 0, 0);
    row.slots[3] = Entry(22, 0, 0, 0);
    row.slots[5] = Entry(21, 0, 0, 0);
    loadParties({row}, 4);
    party.setupFrom(*MonsterPartyTable::instance().find(4), nullptr);
    EXPECT_EQ(party.findByMonsterId(21), party.getSlot(1)) << "the first of two slots with the same monster";
    party.getSlot(1)->active = 0;
    EXPECT_EQ(party.findByMonsterId(21), party.getSlot(1)) << "in the slot, though out of the battle";
    party.getSlot(1)->active = 1;
    EXPECT_EQ(party.findByMonsterId(22), party.getSlot(3));
    for (const u8 slot : {5, 3}) party.getSlot(slot)->setBattleFlag(18);
    EXPECT_EQ(party.findFlag18Monster(), party.getSlot(3));
    party.getSlot(3)->active = 0;
    EXPECT_EQ(party.findFlag18Monster(), party.getSlot(5)) << "a monster out of the battle is passed over";
    party.clear();
}

// The first slot counts like any other: a monster there is found before its twin further on.
TEST_F(MonsterPartyTest, LookupByIdFindsTheMonsterInTheFirstSlot)
{
    loadMonsters({Monster(21)});
    orvtool::MonsterPartyDesc row{.id = 5};
    row.slots[0] = Entry(21, 0, 0, 0);
    row.slots[2] = Entry(21, 0, 0, 0);
    loadParties({row}, 5);
    party.setupFrom(*MonsterPartyTable::instance().find(5), nullptr);
    EXPECT_EQ(party.findByMonsterId(21), party.getSlot(0));
    party.clear();
}

// Of the fighters whose charge passes in the same frame the last in slot order is picked, and
// the charge timer of every slot starts again, the empty slots' stand-in included.
TEST_F(MonsterPartyTest, ChargePicksTheLastDueAndRestartsEverySlot)
{
    constexpr Fixed32 kPeriod = 61439;
    loadMonsters({Monster(21)});
    orvtool::MonsterPartyDesc row{.id = 5};
    for (const u32 slot : {0u, 2u, 4u}) row.slots[slot] = Entry(21, 0, 0, 0);
    loadParties({row}, 5);
    party.setupFrom(*MonsterPartyTable::instance().find(5), nullptr);
    // The charge ticks only for a fighter standing with the party.
    for (const u8 slot : {0, 2, 4}) {
        BattleMonster* m = party.getSlot(slot);
        m->side = BattleMonster::kSideParty;
        m->holding = 4804;
        m->conditionTimers[26] = kPeriod;
    }
    party.getSlot(4)->active = 0;
    party.getMonster(1)->conditionTimers[26] = 300;  // an empty slot's stand-in
    EXPECT_EQ(party.findChargedMonster(1), party.getSlot(2));
    for (s32 slot = 0; slot < 6; ++slot) EXPECT_EQ(party.getMonster(slot)->conditionTimers[26], 0) << slot;
    party.clear();
}

}  // namespace

namespace {

// The party-wide model steps reach the monsters that take part in the battle (slots 0 and 3);
// the one in slot 5 has left it and keeps its alpha, state and action, except for the model
// state every slot is given.
TEST_F(MonsterPartyTest, ModelStepsReachTheMonstersInTheBattle)
{
    monstertest::FighterModelsDouble models;
    btl::fighterServices().models = &models;
    loadMonsters({Monster(21)});
    orvtool::MonsterPartyDesc row{.id = 6};
    for (const u32 slot : {0u, 3u, 5u}) row.slots[slot] = Entry(21, 0, 0, 0);
    loadParties({row}, 6);
    party.setupFrom(*MonsterPartyTable::instance().find(6), nullptr);
    for (const u8 slot : {0, 3, 5}) {
        BattleMonster* m = party.getSlot(slot);
        m->modelIndex = slot + 10;
        m->displayState = BattleMonster::kModelReady;
        m->actionState = BattleMonster::kReady;
    }
    BattleMonster& out = *party.getSlot(5);
    out.active = 0;

    EXPECT_FALSE(party.fadeInAll(2));  // 0 -> 50
    EXPECT_TRUE(party.fadeInAll(2));   // -> 100 for both
    EXPECT_EQ(models.alpha[10], 100);
    EXPECT_EQ(models.shadow[13], 30);  // 31 / 2 per step
    EXPECT_EQ(models.alpha.count(15), 0u);
    EXPECT_FALSE(party.fadeOutAll(3));
    EXPECT_EQ(models.alpha[13], 67);
    // Done only when every one is done: slot 0 is still fading when slot 3 is clear.
    models.alpha[10] = 100;
    models.alpha[13] = 10;
    EXPECT_FALSE(party.fadeOutAll(3));
    EXPECT_EQ(models.alpha[13], 0);
    party.setAlphaAll(40, 12);
    EXPECT_EQ(models.alpha[10], 40);
    EXPECT_EQ(models.shadow[13], 12);
    EXPECT_EQ(models.alpha.count(15), 0u);

    out.pendingModelState = 7;
    party.requestModelStateAll(true);
    EXPECT_EQ(party.getSlot(0)->pendingModelState, 0);
    party.requestModelStateAll(false);
    EXPECT_EQ(party.getSlot(3)->pendingModelState, 1);
    EXPECT_EQ(out.pendingModelState, 7);
    party.setModelStateAll(0);
    EXPECT_EQ(out.pendingModelState, 0);
    EXPECT_EQ(party.getSlot(0)->pendingModelState, 0);

    // Only a loading monster in the battle keeps the models unsettled.
    out.displayState = BattleMonster::kLoadingMotion;
    EXPECT_TRUE(party.allModelsSettled());
    EXPECT_FALSE(party.isAnyModelLoading());
    party.getSlot(3)->displayState = BattleMonster::kLoadingModel;
    EXPECT_FALSE(party.allModelsSettled());
    EXPECT_TRUE(party.isAnyModelLoading());

    party.resetActions();
    EXPECT_EQ(party.getSlot(0)->actionState, BattleMonster::kGaugeFilling);
    EXPECT_EQ(party.getSlot(3)->actionState, BattleMonster::kGaugeFilling);
    EXPECT_EQ(out.actionState, BattleMonster::kReady);
    btl::fighterServices().models = nullptr;
    for (const u8 slot : {0, 3, 5}) party.getSlot(slot)->modelIndex = -1;
    party.clear();
}

// New models are asked for the monsters in the battle that can still act, and each is asked to
// be shown; a fallen monster and one out of the battle get none.
TEST_F(MonsterPartyTest, ReloadAsksModelsForTheStandingMonstersOnly)
{
    loadMonsters({Monster(21)});
    orvtool::MonsterPartyDesc row{.id = 7};
    for (const u32 slot : {0u, 1u, 2u}) row.slots[slot] = Entry(21, 0, 0, 0);
    loadParties({row}, 7);
    party.setupFrom(*MonsterPartyTable::instance().find(7), nullptr);
    party.getSlot(1)->conditions.set(9);
    party.getSlot(2)->active = 0;
    for (const u8 slot : {0, 1, 2}) party.getSlot(slot)->pendingModelState = 0;
    party.reloadModels(true);
    EXPECT_EQ(party.getSlot(0)->displayState, BattleMonster::kRequested);
    EXPECT_EQ(party.getSlot(0)->pendingModelState, 1);
    for (const u8 slot : {1, 2}) {
        EXPECT_EQ(party.getSlot(slot)->displayState, btl::BaseBattleCharacter::kNoModel) << int(slot);
        EXPECT_EQ(party.getSlot(slot)->pendingModelState, 0) << int(slot);
    }
    party.clear();
}

}  // namespace
