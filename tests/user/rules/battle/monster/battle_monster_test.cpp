/*
 * Checks a monster fighter from its creation through gauge filling, waiting, revival and reuse,
 * against records and encounter parties loaded by the tests. The usual path is to load the
 * records, let SetUpMonster build a fighter from one of them and enter it into the battle, then
 * drive it one call at a time and read its fields. Amounts are fixed point with 4096 as one, so
 * gauge growth is exact and rounds down. Where a roll matters, the generator is seeded just before
 * the call that draws. The MonsterMania marks and the battle parameter are shared between
 * monsters, so they are cleared or put back between checks.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/user/rules/battle/fighter/random_seeds.h"
#include "tests/user/rules/battle/monster/monster_fixture.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/monster/monster_factory.h"

namespace {

using btl::BaseBattleCharacter;
using btl::BattleMonster;
using monstertest::Monster;
using monstertest::MonsterTest;

// The gauge runs from 0 to 409,600, which is 100 in fixed point.
constexpr Fixed32 kFull = 100 * 4096;

// Builds a class type 0 monster that is ready to fight. The record must already be loaded. The
// setup call leaves entry, side and HP to its caller, so they are filled in here. The mp pointer
// is left alone and stays null until a revival sets it.
std::unique_ptr<BattleMonster> SetUpMonster(const MonsterParameter* record)
{
    std::unique_ptr<BattleMonster> m(btl::createBattleMonster(0));
    m->mbSetup(record);
    m->active = 1;
    m->side = BaseBattleCharacter::kSideMonster;
    m->hp = {record->hp, record->hp};
    m->baseMaxHp = record->hp;
    return m;
}

TEST_F(MonsterTest, GaugeRateIsTheMinimumPlusOneRollWithinTheSpread)
{
    // Three spreads: none, 10 upwards, and 10 with the bounds reversed. The distance between the
    // bounds counts, not its sign, so the last two must give the same rates.
    auto a = Monster(1), b = Monster(2), c = Monster(3);
    a.gaugeRateMin = a.gaugeRateMax = 5000;
    b.gaugeRateMin = 5000, b.gaugeRateMax = 5010;
    c.gaugeRateMin = 5000, c.gaugeRateMax = 4990;  // a maximum below the minimum rolls above it too
    loadMonsters({a, b, c});

    EXPECT_EQ(SetUpMonster(record(1))->mbGetGaugeRate(), 5000);
    for (const s16 id : {2, 3}) {
        for (const u32 roll : {0u, 10u}) {
            // The rate is drawn while the monster is set up, so the seed has to come first. There
            // are 11 outcomes, 0 to 10, and the two ends are tried: 5000 and 5010.
            RandomSeed(fightertest::Rand32Seed(11, roll));
            EXPECT_EQ(SetUpMonster(record(id))->gaugeRate, static_cast<Fixed32>(5000 + roll)) << id << " " << roll;
        }
    }
}

TEST_F(MonsterTest, SetUpTakesTheRecordsValuesAndMarksTheMonsterSeenInABattle)
{
    auto d = Monster(40);
    d.stats[2] = 17;
    d.attack = 321;
    d.races = 0x0104;
    loadMonsters({d});
    loadParties({{.id = 5, .slots = {}, .flags = 2}}, 5);

    auto m = SetUpMonster(record(40));
    EXPECT_EQ(m->getMonsterId(), 40);
    EXPECT_EQ(m->getBaseStats()->agility, 17);
    EXPECT_EQ(m->getBaseAttackBlock()->attack, 321);
    EXPECT_EQ(m->getRaceBits(), 0x0104);
    EXPECT_EQ(m->getCurrentMp(), 40);
    EXPECT_EQ(m->getMaxMp(), 40);
    EXPECT_TRUE(MonsterMania::testBit(40, MonsterMania::kBitMet));
    // The race bits are answered only while the monster is entered, although the record still
    // holds them.
    m->active = 0;
    EXPECT_EQ(m->getRaceBits(), 0);

    // Outside the battle part, or for an encounter without the reference flag, nothing is marked.
    MonsterMania::clearAll();
    rules.partId = 7;
    SetUpMonster(record(40));
    EXPECT_FALSE(MonsterMania::testBit(40, MonsterMania::kBitMet));
    // Back in the battle part, so that the encounter's flags alone decide the next check: 1 lacks
    // the bit that 2 has.
    rules.partId = 8;
    loadParties({{.id = 5, .slots = {}, .flags = 1}}, 5);
    SetUpMonster(record(40));
    EXPECT_FALSE(MonsterMania::testBit(40, MonsterMania::kBitMet));
}

TEST_F(MonsterTest, BlocksAreAbsentUntilTheRecordIsSet)
{
    // Made directly from the factory, because SetUpMonster would give it a record. Code that asks
    // for a block before that point must expect null, and the monster id is -1.
    std::unique_ptr<BattleMonster> m(btl::createBattleMonster(0));
    EXPECT_EQ(m->getBaseStats(), nullptr);
    EXPECT_EQ(m->getBaseAttackBlock(), nullptr);
    EXPECT_EQ(m->getBaseDefenceBlock(), nullptr);
    EXPECT_EQ(m->getBaseMagicBlock(), nullptr);
    EXPECT_EQ(m->getMonsterId(), -1);
}

// One frame of filling with rate 3001 and a step of 1000: v = (R x (4096 + agility x 128)) >> 12,
// slow takes (R x M) >> 13 off, haste then adds half of what is left.
TEST_F(MonsterTest, GaugeGrowsByRateAgilityAndSpeedConditions)
{
    struct Case {
        u8 agility;
        bool slow, haste;
        Fixed32 growth;
    };
    // The growth is (v x step) >> 12, rounded down: 3001 x 1000 / 4096 gives 732. Slow and haste
    // together do not cancel out: the last case grows by 566, where agility 1 with neither would
    // give 755.
    const Case cases[] = {
        {0, false, false, 732},   // v 3001
        {32, false, false, 1465}, // v 6002: agility 32 doubles the rate
        {1, true, false, 377},    // v 3094 - 1547
        {1, false, true, 1133},   // v 3094 + 1547
        {1, true, true, 566},     // v 1547 + 773: the halving first, then the half added
    };
    for (const Case& c : cases) {
        auto d = Monster(9);
        d.stats[2] = c.agility;
        d.gaugeRateMin = d.gaugeRateMax = 3001;
        loadMonsters({d});
        auto m = SetUpMonster(record(9));
        if (c.slow) m->conditions.set(17);
        if (c.haste) m->conditions.set(18);
        EXPECT_FALSE(m->updateGauge(1000));
        EXPECT_EQ(m->gauge, c.growth) << int(c.agility) << c.slow << c.haste;
        EXPECT_EQ(m->actionState, BaseBattleCharacter::kGaugeFilling);
    }
}

TEST_F(MonsterTest, FullGaugeMakesTheMonsterReadyOnThatFrameOnly)
{
    loadMonsters({Monster(9)});
    auto m = SetUpMonster(record(9));
    // With this record the growth equals the step. From 405,504 a step of 4095 reaches 409,599,
    // one short of full, so the next step of 1 shows that the limit itself already counts as full.
    m->gauge = kFull - 4096;
    EXPECT_FALSE(m->updateGauge(4095));
    EXPECT_EQ(m->gauge, kFull - 1);
    EXPECT_TRUE(m->updateGauge(1));
    EXPECT_EQ(m->actionState, BaseBattleCharacter::kReady);
    // The full gauge is reported once. A caller that ignores that true result does not get it
    // again from a ready monster, and must look at actionState instead.
    EXPECT_FALSE(m->updateGauge(4096));

    // A monster that is not entered, or whose conditions stop the gauge, does not fill.
    auto out = SetUpMonster(record(9));
    out->active = 0;
    EXPECT_FALSE(out->updateGauge(4096));
    EXPECT_EQ(out->gauge, 0);
    auto asleep = SetUpMonster(record(9));
    asleep->conditions.set(1);
    EXPECT_FALSE(asleep->updateGauge(4096));
    EXPECT_EQ(asleep->gauge, 0);
}

TEST_F(MonsterTest, WaitAfterACommandGrowsByTheRateAlone)
{
    auto d = Monster(9);
    // Agility 32 would double the growth to about 1098 if the wait used it, so a result of 549
    // proves it is left out.
    d.stats[2] = 32;
    d.gaugeRateMin = d.gaugeRateMax = 3001;
    loadMonsters({d});
    auto m = SetUpMonster(record(9));
    m->actions[0].command = 1;  // the attack has a wait
    // In this state updateGauge advances waitProgress in place of the gauge.
    m->actionState = BaseBattleCharacter::kWaiting;
    m->conditions.set(17);
    m->conditions.set(18);
    m->updateGauge(1000);
    // w = 732 - 366 = 366, + 183 (agility plays no part).
    EXPECT_EQ(m->waitProgress, 549);
}

TEST_F(MonsterTest, EventModeFollowsTheScriptedFillAndNeverReportsFull)
{
    loadMonsters({Monster(9)});
    auto m = SetUpMonster(record(9));
    btl::BattleParameter::instance().setEventMode(1);
    // The fill is spread over two updates, each adding half the gauge. The step passed in does not
    // matter: 4096 would otherwise add only a hundredth of it.
    m->startGaugeFill(2);
    EXPECT_FALSE(m->updateGauge(4096));
    EXPECT_EQ(m->gauge, kFull / 2);
    EXPECT_FALSE(m->updateGauge(4096));
    EXPECT_EQ(m->gauge, kFull);
    EXPECT_EQ(m->actionState, BaseBattleCharacter::kGaugeFilling);
    // The parameter is a single shared instance, so the mode is switched off again to keep it from
    // reaching later tests.
    btl::BattleParameter::instance().setEventMode(0);
}

TEST_F(MonsterTest, OpeningGaugeByKind)
{
    loadMonsters({Monster(9)});
    auto m = SetUpMonster(record(9));
    // Kind 0 opens at 45 plus a roll of 0 to 20, so between 184,320 and 266,240, and never full.
    for (const u32 roll : {0u, 20u}) {
        RandomSeed(fightertest::Rand32Seed(21, roll));
        m->initGauge(0);
        EXPECT_EQ(m->gauge, static_cast<Fixed32>((45 + roll) * 4096));
        EXPECT_EQ(m->actionState, BaseBattleCharacter::kGaugeFilling);
    }
    m->waitProgress = 77;
    m->initGauge(1);
    EXPECT_EQ(m->gauge, 0);
    EXPECT_EQ(m->waitProgress, 0);
    // Both kinds skip the filling: the monster is ready at once, without updateGauge having
    // reported a full gauge.
    for (const s32 kind : {2, 3}) {
        m->initGauge(kind);
        EXPECT_EQ(m->gauge, kFull);
        EXPECT_EQ(m->actionState, BaseBattleCharacter::kReady);
    }
}

TEST_F(MonsterTest, ReviveRestoresHpMpAndClearsConditions)
{
    loadMonsters({Monster(9, 250)});
    auto m = SetUpMonster(record(9));
    m->ownMp = {3, 30};
    m->turnIndex = 4;
    m->conditions.set(9);
    m->conditions.set(8);
    m->setBattleFlag(48);
    // With 1 HP left the revival is refused and changes no condition, even though condition 9,
    // death, is set. The HP decides, not the condition.
    m->hp.current = 1;
    EXPECT_FALSE(m->mbRevive());
    EXPECT_TRUE(m->conditions.test(9));

    m->hp.current = 0;
    m->active = 0;
    EXPECT_TRUE(m->mbRevive());
    EXPECT_EQ(m->hp.current, 250);
    EXPECT_EQ(m->ownMp.current, 30);
    // The revival also connects the mp pointer to the monster's own pair; before it the pointer
    // was null.
    EXPECT_EQ(m->mp, &m->ownMp);
    EXPECT_FALSE(m->conditions.any());
    EXPECT_EQ(m->turnIndex, 0);
    EXPECT_EQ(m->active, 1);
    EXPECT_FALSE(m->isBattleFlag(48));
    EXPECT_EQ(m->displayState, BattleMonster::kRequested);
}

// A revived monster starts its turn from an empty gauge and stands at its home again.
TEST_F(MonsterTest, ReviveEmptiesTheGaugeAndReturnsTheMonsterHome)
{
    loadMonsters({Monster(9, 250)});
    auto m = SetUpMonster(record(9));
    m->homePosition = {3 * 4096, 0, -7 * 4096};
    m->position = {9 * 4096, 2 * 4096, 1 * 4096};
    m->gauge = 60 * 4096;
    m->waitProgress = 123;
    m->actionState = BaseBattleCharacter::kReady;
    m->hp.current = 0;
    ASSERT_TRUE(m->mbRevive());
    EXPECT_EQ(m->gauge, 0);
    EXPECT_EQ(m->waitProgress, 0);
    EXPECT_EQ(m->actionState, BaseBattleCharacter::kGaugeFilling);
    EXPECT_EQ(m->position.x, 3 * 4096);
    EXPECT_EQ(m->position.y, 0);
    EXPECT_EQ(m->position.z, -7 * 4096);
}

// A monster object used again for the next battle starts it without the last one's state.
TEST_F(MonsterTest, InitializeStartsTheNextBattleAfresh)
{
    loadMonsters({Monster(9)});
    auto m = SetUpMonster(record(9));
    m->conditions.set(8);
    m->conditions.set(17);
    m->turnIndex = 3;
    m->lastTurnCondition = 5;
    m->ownMp = {12, 40};
    m->gauge = 70 * 4096;
    m->actionState = BaseBattleCharacter::kReady;
    m->setBattleFlag(30);
    m->id = 6;
    // This drops the record and the entry as well, so the object needs a new setup, and to be
    // entered again, before it can fight. Note that the last turn condition goes back to -1, not
    // 0.
    m->mbInitialize();
    EXPECT_FALSE(m->conditions.any());
    EXPECT_EQ(m->turnIndex, 0);
    EXPECT_EQ(m->lastTurnCondition, -1);
    EXPECT_EQ(m->record, nullptr);
    EXPECT_EQ(m->ownMp.current, 0);
    EXPECT_EQ(m->ownMp.maximum, 0);
    EXPECT_EQ(m->gauge, 0);
    EXPECT_EQ(m->actionState, BaseBattleCharacter::kGaugeFilling);
    EXPECT_EQ(m->active, 0);
    EXPECT_FALSE(m->isBattleFlag(30));
    EXPECT_EQ(m->id, btl::kNoFighter);
}

// Only a monster that has entered the battle and is not down can act.
TEST_F(MonsterTest, CanActNeedsAnEnteredMonsterThatIsNotDown)
{
    loadMonsters({Monster(9)});
    auto m = SetUpMonster(record(9));
    EXPECT_TRUE(m->canAct());
    m->active = 0;
    EXPECT_FALSE(m->canAct());
    m->active = 1;
    // The HP is still full here, so the condition alone keeps the monster from acting.
    m->conditions.set(9);  // death
    EXPECT_FALSE(m->canAct());
}

// The monster's MP is its own pair: filled from the record when it takes one, and what a
// transfer or a re-form writes through getMpPair is what its MP answers afterwards.
TEST_F(MonsterTest, MpIsTheMonstersOwnPairFilledFromItsRecord)
{
    auto d = Monster(12);
    d.mp = 75;
    auto e = Monster(13);
    e.mp = 260;
    loadMonsters({d, e});
    auto m = SetUpMonster(record(12));
    EXPECT_EQ(m->getMpPair(), &m->ownMp);
    EXPECT_EQ(m->getCurrentMp(), 75);
    EXPECT_EQ(m->getMaxMp(), 75);
    m->getMpPair()->current = 0;  // a transfer empties it
    EXPECT_EQ(m->getCurrentMp(), 0);
    EXPECT_EQ(m->getMaxMp(), 75);
    EXPECT_EQ(m->mp, nullptr);  // MP damage still reaches it only after a revival
    m->mbSetup(record(13));     // taking another record refills from that record
    EXPECT_EQ(m->getCurrentMp(), 260);
    EXPECT_EQ(m->getMaxMp(), 260);
}

TEST_F(MonsterTest, DefeatMarksAreReadThroughSharedEntries)
{
    // Each pair is a monster id and the entry its defeat is read from. The entry may be lower (223
    // to 168), higher (198 to 224) or the monster's own (50).
    const struct {
        s16 id;
        s32 entry;
    } shared[] = {{223, 168}, {189, 188}, {176, 175}, {225, 199}, {198, 224}, {226, 200}, {168, 168}, {50, 50}};
    std::vector<orvtool::MonsterDesc> monsters;
    for (const auto& s : shared) monsters.push_back(Monster(s.id));
    loadMonsters(monsters);
    for (const auto& s : shared) {
        // Needed on each pass because entries repeat: 223 sets the mark on 168, and the later case
        // of 168 itself would then start out as defeated.
        MonsterMania::clearAll();
        auto m = SetUpMonster(record(s.id));
        EXPECT_FALSE(m->hook10());
        MonsterMania::setBit(s.entry, BattleMonster::kDefeatBit);
        EXPECT_TRUE(m->hook10()) << s.id;
    }

    // A defeat is marked on the monster's own entry, only for an encounter with the flag.
    MonsterMania::clearAll();
    loadParties({{.id = 5, .slots = {}, .flags = 0}}, 5);
    auto m = SetUpMonster(record(223));
    m->mbRecordDefeat();
    EXPECT_FALSE(MonsterMania::testBit(223, BattleMonster::kDefeatBit));
    // The encounter's flags are read when the defeat is recorded, not at setup: the same monster
    // now leaves a mark. It goes to 223, while hook10 reads 168 for this monster.
    loadParties({{.id = 5, .slots = {}, .flags = 2}}, 5);
    m->mbRecordDefeat();
    EXPECT_TRUE(MonsterMania::testBit(223, BattleMonster::kDefeatBit));
    EXPECT_FALSE(MonsterMania::testBit(168, BattleMonster::kDefeatBit));
}

TEST_F(MonsterTest, StealItemIsAnEntryWithAnItemOfZeroOrMore)
{
    auto with = Monster(1), without = Monster(2);
    // The only item sits behind two empty entries, so the search must not stop at the first -1.
    // Its id is 0, which counts as an item.
    with.pairs[0][0] = -1;
    with.pairs[1][0] = -1;
    with.pairs[2][0] = 0;
    without.pairs[0][0] = without.pairs[1][0] = without.pairs[2][0] = -1;
    loadMonsters({with, without});
    EXPECT_TRUE(SetUpMonster(record(1))->hasStealItem());
    EXPECT_FALSE(SetUpMonster(record(2))->hasStealItem());
}

TEST_F(MonsterTest, FactoryMakesEveryClassTypeAndRefusesFifteen)
{
    // Types 0 to 14 are valid. A new monster has no record yet and starts with the same -1 turn
    // condition that mbInitialize leaves.
    for (u32 type = 0; type < 15; ++type) {
        std::unique_ptr<BattleMonster> m(btl::createBattleMonster(type));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->record, nullptr);
        EXPECT_EQ(m->lastTurnCondition, -1);
        EXPECT_EQ(m->idleMotionId, 101);
        EXPECT_EQ(m->asMonster(), m.get());
        EXPECT_EQ(m->getActorTag(), 1);
    }
    // Type 15 ends the process with a message instead of returning null, so callers must check the
    // range first. The death test runs the call in a child process, which lets the second factory
    // function be tried too.
    EXPECT_DEATH(btl::createBattleMonster(15), "invalid monster class type\\.");
    EXPECT_DEATH(btl::createBattleMonsterPlain(15), "invalid monster class type\\.");
}

}  // namespace
