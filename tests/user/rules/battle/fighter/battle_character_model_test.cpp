// The model pass-throughs of a fighter and the camera shake of the shaking abilities.
#include <cstring>

#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "tools/chaindata/chaindata_writer.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/character/player/player_party.h"

namespace fightertest {
namespace {

class MonsterFighter : public TestFighter {
public:
    MonsterFighter(s32 fighterId, s32 monster) : TestFighter(fighterId, 1), monsterId(monster) {}
    s32 getMonsterId() const override { return monsterId; }
    s32 monsterId;
};

void PutS32(orvtool::Bytes& b, u32 at, s32 v) { std::memcpy(b.data() + at, &v, sizeof v); }

TEST_F(FighterTest, ModelPassThroughsNameTheFightersModel)
{
    TestFighter f(0, 0);
    f.modelIndex = 4;
    EXPECT_EQ(f.getModel(), nullptr);
    FixedMatrix43 m{};
    f.getMatrix(&m);
    EXPECT_EQ(m.m[3][0], 4 * 4096);
    EXPECT_TRUE(f.getJointMatrix("hand_r", &m, true));
    EXPECT_EQ(m.m[3][1], 4);
    EXPECT_FALSE(f.getJointMatrix("none", &m, false));
    EXPECT_EQ(models.calls, (std::vector<std::string>{"model 4", "joint hand_r 4 1", "joint none 4 0"}));
}

TEST_F(FighterTest, AbilityShakeDurationFromTheRecords)
{
    orvtool::PlayerChainDesc player = orvtool::StandardPlayerChain();
    player.defaultIds = {115, 4520, 116};
    player.defaultShakeFrames = {9, 7, 5};
    put("player.chaindata.lz", orvtool::WritePlayerChainData(player));
    ASSERT_TRUE(pl::PlayerParty::instance().loadChainData());
    orvtool::MonsterChainDesc monsters;
    orvtool::Bytes effect = orvtool::VariantRecord(115, 40);
    PutS32(effect, 16, 12);
    monsters.raw[11] = effect;
    orvtool::Bytes fallback = orvtool::IdRecord(68, 115);  // monsters without their own record
    PutS32(fallback, 16, -3);
    monsters.raw[5] = fallback;
    const orvtool::Bytes pack = orvtool::WriteMonsterPack(monsters);
    ASSERT_TRUE(MonsterManager::instance().parse(ByteSpan(pack.data(), pack.size())));

    struct Row {
        s32 side, monster;
        u32 ability;
        std::vector<std::array<s32, 3>> shakes;
    };
    const Row rows[] = {
        {1, 40, 115, {{12, 819, 819}}},   // the monster's effect record of ability 115
        {1, 41, 115, {}},                 // the fallback record: -3 frames, no shake
        {0, -1, 115, {{9, 819, 819}}},    // a party member: the defaults record
        {0, -1, 4520, {{7, 819, 819}}},
        {1, 40, 4520, {{7, 819, 819}}},   // ability 4520 reads the defaults on either side
        {0, -1, 116, {}},                 // not a shaking ability
    };
    for (const Row& r : rows) {
        view.shakes.clear();
        MonsterFighter f(r.side == 0 ? 0 : 5, r.monster);
        f.side = r.side;
        f.currentAction.ability = r.ability;
        f.startAbilityShake();
        EXPECT_EQ(view.shakes, r.shakes) << r.monster << " " << r.ability;
    }
    MonsterManager::instance().unload();
    pl::PlayerParty::instance().unloadChainData();
}

// A monster's hit point stands off and rises by its display record (distance at byte 4 and
// height at byte 8, whole units); a monster without a record stays on its grounded position.
TEST_F(FighterTest, AMonstersHitPointFollowsItsDisplayRecord)
{
    orvtool::MonsterChainDesc monsters;
    orvtool::Bytes display = orvtool::IdRecord(84, 40);
    PutS32(display, 4, 3);
    PutS32(display, 8, 7);
    monsters.raw[4] = display;
    const orvtool::Bytes pack = orvtool::WriteMonsterPack(monsters);
    ASSERT_TRUE(MonsterManager::instance().parse(ByteSpan(pack.data(), pack.size())));
    view.camera = {2 * 4096, 0, 30 * 4096};

    struct Row {
        s32 monster;
        bool frog;
        FixedVec3 expected;
    };
    const Row rows[] = {
        {40, false, {2 * 4096, 7 * 4096, 13 * 4096}},  // 3 toward the camera, 7 up
        {41, false, {2 * 4096, 0, 10 * 4096}},         // no record: neither
        {40, true, {2 * 4096, 5 * 4096, 19 * 4096}},   // a frog: 9 and 5.0 on either side
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.monster);
        MonsterFighter f(5, r.monster);
        if (r.frog) f.conditions.set(4);
        f.position = {2 * 4096, 6 * 4096, 10 * 4096};
        FixedVec3 p{};
        f.getHitPoint(&p, false);
        EXPECT_EQ(p.x, r.expected.x);
        EXPECT_EQ(p.y, r.expected.y);
        EXPECT_EQ(p.z, r.expected.z);
    }
    MonsterManager::instance().unload();
}

// The monster record tests answer from the record's flag word, and only for an active monster.
TEST_F(FighterTest, MonsterRecordFlagTests)
{
    struct Row {
        u32 bit;
        bool immune, evades, flag3, undead, scanRefused;
    };
    const Row rows[] = {
        {5, true, false, false, false, false}, {4, false, true, false, false, false},
        {3, false, false, true, false, false}, {8, false, false, false, true, false},
        {1, false, false, false, false, true},  {2, false, false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bit);
        MonsterParameter record{};
        record.flags = static_cast<u16>(1u << r.bit);
        TestFighter monster(5, 1), member(0, 0);
        monster.record = &record;
        member.record = &record;
        EXPECT_EQ(monster.isImmuneMonster(), r.immune);
        EXPECT_EQ(monster.evadesPhysical(), r.evades);
        EXPECT_EQ(monster.hasMonsterFlag3(), r.flag3);
        EXPECT_EQ(monster.isUndeadMonster(), r.undead);
        EXPECT_EQ(monster.isScanRefused(), r.scanRefused);
        EXPECT_FALSE(member.isImmuneMonster() || member.evadesPhysical() || member.hasMonsterFlag3() ||
                     member.isUndeadMonster() || member.isScanRefused());
        monster.active = 0;
        EXPECT_FALSE(monster.isImmuneMonster() || monster.evadesPhysical() || monster.hasMonsterFlag3() ||
                     monster.isUndeadMonster() || monster.isScanRefused());
    }
}

// A fighter of the base class alone: only the operations without a base body are given.
class BareFighter : public BaseBattleCharacter {
public:
    bool fadeInStep(s32) override { return true; }
    bool isModelLoading() const override { return false; }
    void hook9() override {}
    void onModelLoaded() override {}
    s32 getShownCondition() const override { return 0; }
    s32 getConditionColourIndex(s32) const override { return 0; }
    void onModelStateRequest() override {}
};

TEST_F(FighterTest, TheBaseAnswersOfTheVirtualOperations)
{
    BareFighter f;
    f.initialize();
    FixedVec3 point{1, 2, 3};
    EXPECT_EQ(f.getMonsterId(), -1);
    EXPECT_FALSE(f.isBerserkFixed());
    EXPECT_FALSE(f.getAttachPointScreenPos(&point));
    EXPECT_FALSE(f.fadeOutStep(4));
    EXPECT_EQ(f.getHomePosition(), nullptr);
    EXPECT_EQ(f.getCharacterIndex(), -1);
    EXPECT_FALSE(f.updateGauge(4096));
    EXPECT_TRUE(f.hook10());
    EXPECT_EQ(f.asPlayer(), nullptr);
    EXPECT_EQ(f.asMonster(), nullptr);
    EXPECT_EQ(f.getActorTag(), 3);
    EXPECT_EQ(f.hook14(), 0u);
    EXPECT_TRUE(f.playStandbyMotion(2));
    EXPECT_EQ(f.getConditionSet(), nullptr);
    EXPECT_EQ(f.getBaseStats(), nullptr);
    EXPECT_EQ(f.getBaseAttackBlock(), nullptr);
    EXPECT_EQ(f.getBaseDefenceBlock(), nullptr);
    EXPECT_EQ(f.getBaseMagicBlock(), nullptr);
    f.refreshRecord();
    EXPECT_TRUE(f.canAct());
    EXPECT_TRUE(f.hook29());
    EXPECT_EQ(f.getHomeRotation(), 0);
    EXPECT_EQ(f.getRaceBits(), 0);
    EXPECT_EQ(f.getAutoAbility(), 0);
    EXPECT_EQ(f.getCurrentMp(), 0);
    EXPECT_EQ(f.getMaxMp(), 0);
    EXPECT_EQ(f.hook52(nullptr), 0);
    EXPECT_FALSE(f.hasSureHit());
    EXPECT_FALSE(f.hasSetAbility(55));
    f.row = 1;
    EXPECT_EQ(f.getRow(), 1);
    EXPECT_EQ(point.x, 1);  // the attach point is left as it was
    // Without base values every block is empty.
    EXPECT_EQ(f.getStats()->strength, 0);
    EXPECT_EQ(f.getAttackBlock()->attack, 0);
    EXPECT_EQ(f.getDefenceBlock()->defence, 0);
    f.active = 1;
    EXPECT_EQ(f.getLevel(), 0);  // no record to read a level from
}

// initialize brings a fighter that fought before back to its state before set-up.
TEST_F(FighterTest, InitializeClearsWhatTheLastBattleLeft)
{
    TestFighter f(3, 0);
    CurMaxValue mp{4, 9};
    f.displayState = 4;
    f.drainAccumulator = 100;
    f.holdTimer = 200;
    f.actionBlocked = 1;
    f.markedTargetId = 7;
    f.reflectedTo = 6;
    f.targetsFallenAlways = 1;
    f.actionCounter = 12;
    f.setBattleFlag(3);
    f.setBattleFlag(40);
    f.setReserve(12, 5);
    f.actionConditions.set(2);
    f.chargeLevel = 2;
    f.setCharacterVariable(4, 8);
    f.reserveActions[1].command = 9;
    f.actions[1].ability = 10;
    f.actions[0].item = 11;
    f.currentAction.command = 12;
    f.currentAction.item = 13;
    f.currentAction.ability = 14;
    f.currentAction.setTarget(10, 2);
    f.currentAction.partner = &f;
    f.mp = &mp;
    f.results[1].amount = 15;
    f.results[1].isRecovery = 1;
    f.results[1].isMp = 1;
    f.selfDamage = 16;
    f.gaugeFillFrames = 17;
    f.gaugeFillFrame = 18;
    f.conditionTimers[38] = 19;
    f.reservedItems[1] = {kPotion, 2};
    f.attackElementOverride = 0x20;

    f.initialize();
    EXPECT_EQ(f.displayState, 0);
    EXPECT_EQ(f.drainAccumulator, 0);
    EXPECT_EQ(f.holdTimer, 0);
    EXPECT_EQ(f.active, 0);
    EXPECT_EQ(f.actionBlocked, 0);
    EXPECT_EQ(f.getId(), -1);
    EXPECT_EQ(f.markedTargetId, -1);
    EXPECT_EQ(f.side, -1);
    EXPECT_EQ(f.targetsFallenAlways, 0);
    EXPECT_EQ(f.modelIndex, -1);
    EXPECT_EQ(f.actionCounter, 0xFFFFFFFFu);
    EXPECT_FALSE(f.isBattleFlag(3) || f.isBattleFlag(40));
    EXPECT_EQ(f.reservations[12], -1);
    EXPECT_FALSE(f.actionConditions.test(2));
    EXPECT_EQ(f.chargeLevel, 0);
    EXPECT_EQ(f.getCharacterVariable(4), 0);
    EXPECT_EQ(f.reserveActions[1].command, 0u);
    EXPECT_EQ(f.actions[1].ability, 0u);
    EXPECT_EQ(f.actions[0].item, 0u);
    EXPECT_EQ(f.currentAction.command, 0u);
    EXPECT_EQ(f.currentAction.item, 0u);
    EXPECT_EQ(f.currentAction.ability, 0u);
    EXPECT_TRUE(f.currentAction.hasNoTarget());
    EXPECT_EQ(f.currentAction.partner, nullptr);
    EXPECT_EQ(f.mp, nullptr);
    EXPECT_EQ(f.results[1].amount, 0);
    EXPECT_EQ(f.results[1].isRecovery, 0);
    EXPECT_EQ(f.results[1].isMp, 0);
    EXPECT_EQ(f.selfDamage, 0);
    EXPECT_EQ(f.gaugeFillFrames, 0);
    EXPECT_EQ(f.gaugeFillFrame, 0);
    EXPECT_EQ(f.conditionTimers[38], 0);
    EXPECT_EQ(f.reservedItems[1].itemId, -1);
    EXPECT_EQ(f.attackElementOverride, -1);
}

// The remaining model pass-through and the flash's stop, which turns the highlight off.
TEST_F(FighterTest, ShadowScaleAndFlashStopReachTheModel)
{
    TestFighter f(0, 0);
    f.modelIndex = 6;
    f.setShadowScale({4096, 2048, 1024});
    f.flash.stop(f);
    EXPECT_EQ(models.calls, (std::vector<std::string>{"shadowscale 6 4096 2048 1024", "polygon 6 0", "lights 6 0"}));
    EXPECT_EQ(f.getResult(1), &f.results[1]);
}

// The model follows the fighter's position unless there is no model or a load is placing it
// (display state 1); model 0 is a model like any other.
TEST_F(FighterTest, PositionReachesTheModelUnlessItIsBeingPlaced)
{
    struct Row {
        s32 model, displayState;
        bool placed;
    };
    const Row rows[] = {{0, 4, true}, {3, 2, true}, {3, 1, false}, {-1, 4, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.model * 10 + r.displayState);
        models.calls.clear();
        TestFighter f(0, 0);
        f.modelIndex = r.model;
        f.displayState = r.displayState;
        f.setPosition({4096, 0, -8192});
        EXPECT_EQ(f.position.z, -8192);
        const std::vector<std::string> expected =
            r.placed ? std::vector<std::string>{"position " + std::to_string(r.model) + " 4096 0 -8192"}
                     : std::vector<std::string>{};
        EXPECT_EQ(models.calls, expected);
    }
}

// The flash: lit, then dark, each phase waiting out the on frames (the off frames are kept but
// not waited for), until the repeats are done; the step that ends it answers true.
TEST_F(FighterTest, FlashPhasesWaitTheOnFrames)
{
    TestFighter f(0, 0);
    f.modelIndex = 2;
    btl::FlashSequence flash;
    flash.start(f, 2, 2, 5);
    EXPECT_EQ(flash.offFrames, 5);
    std::vector<int> ends;
    std::vector<size_t> switchesAt;
    size_t seen = models.calls.size();  // lit by the start
    ASSERT_EQ(seen, 3u);
    for (int step = 1; step <= 12; ++step) {
        if (flash.step(f)) ends.push_back(step);
        if (models.calls.size() != seen) {
            switchesAt.push_back(static_cast<size_t>(step));
            seen = models.calls.size();
        }
    }
    EXPECT_EQ(ends, (std::vector<int>{9, 10, 11, 12}));  // finished from the ninth step on
    EXPECT_EQ(switchesAt, (std::vector<size_t>{3, 6, 9}));  // dark, lit, dark
    // On: polygon mode 2, all four lights, white emission; off: mode 0, no lights.
    EXPECT_EQ(models.calls, (std::vector<std::string>{"polygon 2 2", "lights 2 15", "emission 2 32767", "polygon 2 0",
                                                      "lights 2 0", "polygon 2 2", "lights 2 15", "emission 2 32767",
                                                      "polygon 2 0", "lights 2 0"}));
}

// Stopping a running hit flash or blink turns the highlight off at once; stopping one that does
// not run leaves the model alone.
TEST_F(FighterTest, StoppingAHighlightTurnsItOff)
{
    TestFighter f(0, 0);
    f.modelIndex = 2;
    f.startHitFlash();
    models.calls.clear();
    f.stopHitFlash();
    EXPECT_FALSE(f.isBattleFlag(43));
    EXPECT_EQ(models.calls, (std::vector<std::string>{"polygon 2 0", "lights 2 0"}));
    models.calls.clear();
    f.stopHitFlash();
    EXPECT_TRUE(models.calls.empty());

    f.startBlink();
    models.calls.clear();
    f.stopBlink();
    EXPECT_FALSE(f.isBattleFlag(42));
    EXPECT_EQ(models.calls, (std::vector<std::string>{"polygon 2 0", "lights 2 0"}));
    models.calls.clear();
    f.stopBlink();
    EXPECT_TRUE(models.calls.empty());
}

// The highlight reaches only a model that exists and is not loading.
TEST_F(FighterTest, HighlightNeedsALoadedModel)
{
    TestFighter f(0, 0);
    f.modelIndex = -1;
    f.setHighlight(true);
    f.modelIndex = 3;
    models.loading = true;
    f.setHighlight(true);
    f.setHighlight(false);
    EXPECT_TRUE(models.calls.empty());
    models.loading = false;
    f.setHighlight(false);
    EXPECT_EQ(models.calls, (std::vector<std::string>{"polygon 3 0", "lights 3 0"}));
}

// A requested model state waits behind battle flag 38 until the model-state step applies it,
// once.
TEST_F(FighterTest, AModelStateRequestIsAppliedOnce)
{
    TestFighter f(0, 0);
    f.applyModelState();
    EXPECT_EQ(f.modelStateRequests, 0);
    f.requestModelState(3);
    EXPECT_EQ(f.pendingModelState, 3);
    EXPECT_TRUE(f.isBattleFlag(38));
    f.applyModelState();
    EXPECT_EQ(f.modelStateRequests, 1);
    EXPECT_FALSE(f.isBattleFlag(38));
    f.applyModelState();
    EXPECT_EQ(f.modelStateRequests, 1);
}

// No model load is under way with no model (0) or a ready one (4); the steps between are loads.
TEST_F(FighterTest, TheModelIsSettledOnlyWithoutALoadUnderWay)
{
    TestFighter f(0, 0);
    const bool settled[] = {true, false, false, false, true, false};
    for (s32 state = 0; state < 6; ++state) {
        f.displayState = state;
        EXPECT_EQ(f.isModelSettled(), settled[state]) << state;
    }
}

// Without a model the hit point starts from the fighter's home.
TEST_F(FighterTest, WithoutAModelTheHitPointStartsAtHome)
{
    class HomeFighter : public TestFighter {
    public:
        HomeFighter() : TestFighter(0, 0) {}
        const FixedVec3* getHomePosition() const override { return &home; }
        FixedVec3 home{3 * 4096, 8 * 4096, -5 * 4096};
    };
    HomeFighter f;
    f.modelIndex = -1;
    f.position = {40 * 4096, 0, 40 * 4096};
    view.camera = {3 * 4096, 0, 20 * 4096};
    FixedVec3 p{};
    f.getHitPoint(&p, false);
    EXPECT_EQ(p.x, 3 * 4096);
    EXPECT_EQ(p.y, 5 * 4096);
    EXPECT_EQ(p.z, 4 * 4096);  // -5 + 9 toward the camera
}

// A floating fighter's model stands between 0.5 and 1.5 above the ground: its height is
// (sine of the float phase + 2.0) / 2, the phase moving by 0x1111 a frame before the model is
// placed; a jump (flag 21) or a suspended bob (flag 40) keeps the fighter's own height.
TEST_F(FighterTest, FloatBobFollowsThePhase)
{
    struct Row {
        s32 flag;
        bool floating;
        u16 phase;  // before the frame
        s32 y;
    };
    const Row rows[] = {
        {-1, true, 0x4000 - 0x1111, 6144},          // sine 1.0: 1.5 above the ground
        {-1, true, 0xC000 - 0x1111, 2048},          // sine -1.0: 0.5
        {-1, true, 0xEEEF, 4096},                   // the phase wraps to 0: 1.0
        {21, true, 0x4000 - 0x1111, 20000},
        {40, true, 0x4000 - 0x1111, 20000},
        {-1, false, 0x4000 - 0x1111, 20000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flag * 100000 + r.phase);
        models.calls.clear();
        TestFighter f(0, 0);
        if (r.flag >= 0) f.setBattleFlag(r.flag);
        if (r.floating) f.conditions.set(15);
        f.floatPhase = r.phase;
        f.position = {100, 20000, 300};
        f.updateVisuals();
        EXPECT_EQ(f.floatPhase, static_cast<u16>(r.phase + 0x1111));
        EXPECT_EQ(models.calls, std::vector<std::string>{"position 7 100 " + std::to_string(r.y) + " 300"});
    }
}

// The short highlight stays lit through three frames and goes off in the fourth.
TEST_F(FighterTest, BlinkLastsThreeFrames)
{
    TestFighter f(0, 0);
    f.startBlink();
    ASSERT_TRUE(f.isBattleFlag(42));
    EXPECT_EQ(models.calls, (std::vector<std::string>{"polygon 7 2", "lights 7 15", "emission 7 32767"}));
    for (int frame = 1; frame <= 3; ++frame) {
        f.updateVisuals();
        EXPECT_TRUE(f.isBattleFlag(42)) << frame;
    }
    models.calls.clear();
    f.updateVisuals();
    EXPECT_FALSE(f.isBattleFlag(42));
    EXPECT_EQ(models.calls, (std::vector<std::string>{"polygon 7 0", "lights 7 0", "position 7 0 0 0"}));
}

// The stone display (flag 41) refuses the blink, the hit flash and the condition colour; a
// running hit flash (flag 43) refuses the blink and the colour; a hit flash stops a blink.
TEST_F(FighterTest, StoneAndHitFlashHoldOffTheOtherHighlights)
{
    TestFighter stone(0, 0);
    stone.setBattleFlag(41);
    stone.startBlink();
    stone.startHitFlash();
    stone.refreshConditionColour();
    EXPECT_FALSE(stone.isBattleFlag(42));
    EXPECT_FALSE(stone.isBattleFlag(43));
    EXPECT_TRUE(models.calls.empty());

    TestFighter flashing(1, 0);
    flashing.startHitFlash();
    models.calls.clear();
    flashing.startBlink();
    flashing.refreshConditionColour();
    EXPECT_FALSE(flashing.isBattleFlag(42));
    EXPECT_TRUE(models.calls.empty());

    TestFighter blinking(2, 0);
    blinking.startBlink();
    blinking.startHitFlash();
    EXPECT_FALSE(blinking.isBattleFlag(42));
    EXPECT_TRUE(blinking.isBattleFlag(43));
}

// Each condition colour index gives its emission; index 5 alone draws in polygon mode 2.
TEST_F(FighterTest, ConditionColourTable)
{
    const u16 colours[] = {0x7FFF, 0x3DFF, 0x3DEF, 0x3EBF, 0x3FEF, 0x7FFF, 0x7DEF};
    for (s32 i = 0; i <= 6; ++i) {
        models.calls.clear();
        TestFighter f(0, 0);
        f.shownCondition = 9;
        f.colourIndex = i;
        f.refreshConditionColour();
        EXPECT_EQ(models.calls, (std::vector<std::string>{"lights 7 1", "material 7 0 0",
                                                          "polygon 7 " + std::to_string(i == 5 ? 2 : 0),
                                                          "emission 7 " + std::to_string(colours[i])}))
            << i;
    }
}

}  // namespace
}  // namespace fightertest
