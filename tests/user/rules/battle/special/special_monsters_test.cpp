// The boss classes: the parts' look and colour, the legs' speed and strength, the mist's
// target point, the expressions and the sinking effect; and the factory that makes them.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "tests/support/quiet_player_presentation.h"
#include "tests/user/rules/battle/monster/monster_fixture.h"
#include "user/rules/battle/monster/monster_factory.h"
#include "user/rules/battle/monster/monster_model_ops.h"
#include "user/rules/battle/monster_party/battle_monster_party.h"
#include "tools/battle/battle_param_writer.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/special/arm_parts.h"
#include "user/rules/battle/special/enemy_player.h"
#include "user/rules/battle/special/expressions.h"
#include "user/rules/battle/special/many_legs.h"
#include "user/rules/battle/special/mist_form.h"
#include "user/rules/battle/special/special_model_ops.h"
#include "user/rules/battle/special/special_monsters.h"

namespace {

using namespace btl;

// Condition index that puts a part down: lookFrame, allPartsDown and armPartsOnFall count a part
// holding it as no longer standing.
constexpr s32 kDeath = 9;

// Starts each test with plain records for monsters 165 to 168. A test that needs other ids or
// other field values loads its own set, and must do so before it enters a fighter, since mbSetup
// reads the record at that moment.
class SpecialTest : public monstertest::MonsterTest {
protected:
    void SetUp() override
    {
        MonsterTest::SetUp();
        loadMonsters({monstertest::Monster(165), monstertest::Monster(166), monstertest::Monster(167),
                      monstertest::Monster(168)});
    }
    // Brings a fighter to the state the tests start from: initialise first, then apply the record,
    // then mark it active. The id must be among the loaded records, as the result of findMonster
    // goes to mbSetup unchecked. No model is made here; a test calls mbCreateModel or sets
    // modelIndex by hand.
    template <typename T>
    void enter(T& m, s32 id)
    {
        m.mbInitialize();
        m.mbSetup(MonsterManager::instance().findMonster(id));
        m.active = 1;
    }
};

// The model calls the bosses make, as far as these tests look at them.
struct BossOps : MonsterModelOps, SpecialModelOps {
    // One object answers both interfaces, so a test installs the same BossOps twice and finds the
    // calls of both in one place. The calls with empty bodies leave no trace.
    s32 createAsync(const char*, const char*) override { return 0; }
    s32 createNow(const char*, const char*, const char*) override { return 0; }
    void release(s32) override {}
    // Loading is never under way and a motion has always ended, so nothing that asks these has to
    // wait over several frames.
    bool isAnyLoading() const override { return false; }
    bool isAnyMotionLoading() const override { return false; }
    void addMotionAsync(s32, const char*) override {}
    void finishSetup(s32, u16, s32, Fixed32, s32) override {}
    // The model index goes straight into an array of eight, so the indices a test gives its models
    // must lie in 0 to 7.
    void setHidden(s32 model, bool hidden) override { this->hidden[model] = hidden; }
    void place(s32, const FixedVec3&, u16, const FixedVec3&, const FixedVec3&) override {}
    bool isMotionRegistered(s32, u32) const override { return true; }
    s32 getMotionId(s32) const override { return -1; }
    bool isMotionEnd(s32) const override { return true; }
    void setMotionPause(s32, bool) override {}
    // Packs model and motion into one number, so a plain list shows both and their order: motion
    // 202 on model 5 becomes 5202. The packing is readable only while motion numbers stay under
    // 1000.
    void startMotion(s32 model, u32 motion, bool, s32) override { started.push_back(model * 1000 + static_cast<s32>(motion)); }
    s32 createSameName(const char*, bool) override { return 0; }
    void setTextureAnimationFrame(s32, u32, s32, bool) override {}
    void setEmission(s32, u16) override {}
    void setPolygonMode(s32, u32 mode) override { polygonModes.push_back(static_cast<s32>(mode)); }
    void setLights(s32, bool) override {}
    // This overload, with a whole rotation vector, is the one the mist goes through; the other
    // place, with a single u16 angle, records nothing. So mistAngle cannot be overwritten by the
    // placing of the body.
    void place(s32, const FixedVec3&, const FixedVec3& rotation, const FixedVec3&) override { mistAngle = rotation.y; }
    void setShadowHeight(s32, Fixed32 height) override { shadowHeight = height; }
    void setShadowType(s32, s32) override {}
    void setModelAlpha(s32, s32) override {}
    void setModelShadowAlpha(s32, s32) override {}
    void addMotion(s32, const char*, bool) override {}
    void setSubTexture(s32, const char*, bool) override {}
    bool isSubTextureReady(s32) const override { return true; }
    bool hidden[8] = {};
    // This value and the -1 of mistAngle are ones no test expects, so an assertion that matches
    // proves the call was made.
    Fixed32 shadowHeight = 7;
    Fixed32 mistAngle = -1;
    std::vector<s32> started;
    std::vector<s32> polygonModes;
};

// A main body with two linked arms that share the body's one model. The links are plain pointers
// in both directions, so the three parts are members of the fixture and live equally long.
class ArmPartsTest : public SpecialTest {
protected:
    void SetUp() override
    {
        SpecialTest::SetUp();
        enter(body, 165);
        enter(armA, 166);
        enter(armB, 167);
        // Arm 2 stands first and arm 1 last on purpose: linking by slot order would swap them,
        // linking by monster id does not.
        BattleMonster* formation[] = {&armB, &body, &armA};
        linkArmParts(formation, 3);
        // The shared model is only an index and a state set by hand. Index 5 still in place later
        // means the model was kept, -1 means it was deleted.
        body.modelIndex = 5;
        body.displayState = BattleMonster::kModelReady;
    }
    BattleMotherHalbrick body;
    BattleMotherHalbrickArm armA;  // arm 1 (monster id 166)
    BattleMotherHalbrickArm armB;  // arm 2
};

TEST_F(ArmPartsTest, LinkingFindsArmOneByItsMonsterId)
{
    // Id 166 takes the place of arm 1 although it stands in the last slot, and 167 takes arm 2
    // from the first.
    EXPECT_EQ(body.arm1, &armA);
    EXPECT_EQ(body.arm2, &armB);
    EXPECT_EQ(armA.mainBody, &body);
    EXPECT_EQ(armB.mainBody, &body);
}

// armPartsOnFall tells the caller whether the fallen part should vanish: false while another part
// stands, when only the frame of the shared model changes, and true for the last one.
TEST_F(ArmPartsTest, EachFallShowsTheFrameOfTheStandingParts)
{
    EXPECT_EQ(body.lookFrame(), 0);
    armB.conditions.set(kDeath);
    EXPECT_FALSE(armPartsOnFall(armB));  // no vanishing: the look only
    EXPECT_EQ(body.shownFrame, 1);
    // Arm 2 is already down, so arm 1 alone is left standing, which is frame 5 of the look table.
    body.conditions.set(kDeath);
    EXPECT_FALSE(armPartsOnFall(body));
    EXPECT_EQ(body.shownFrame, 5);
    EXPECT_FALSE(body.allPartsDown());
    EXPECT_EQ(body.modelIndex, 5);
    // The last part vanishes like any monster; releasing it then deletes the shared model.
    armA.conditions.set(kDeath);
    EXPECT_TRUE(armPartsOnFall(armA));
    EXPECT_TRUE(body.allPartsDown());
    // The arm has no model of its own; with no part standing its release reaches through to the
    // body and clears the body's index and state.
    armA.mbReleaseModel();
    EXPECT_EQ(body.modelIndex, -1);
    EXPECT_EQ(body.displayState, 0);
}

// While a part stands the shared model stays, whichever part is asked to release it.
TEST_F(ArmPartsTest, SharedModelOutlivesEveryReleaseWhileAPartStands)
{
    // Arm 2 is the part left standing, and it alone must hold the model against both releases
    // below, the body's own included.
    armA.conditions.set(kDeath);
    body.conditions.set(kDeath);
    body.mbReleaseModel();
    armA.mbReleaseModel();
    EXPECT_EQ(body.modelIndex, 5);
    EXPECT_EQ(body.displayState, BattleMonster::kModelReady);
}

// With two main bodies in a formation the arms join the first in slot order.
TEST_F(SpecialTest, ArmsJoinTheFirstMainBody)
{
    BattleMotherHalbrick first, second;
    BattleMotherHalbrickArm arm;
    enter(first, 165);
    enter(second, 165);
    enter(arm, 167);
    // The arm comes before both bodies, so linking has to look over the whole formation and cannot
    // rely on having met a body first.
    BattleMonster* formation[] = {&arm, &first, &second};
    linkArmParts(formation, 3);
    EXPECT_EQ(arm.mainBody, &first);
    EXPECT_EQ(first.arm2, &arm);
    // The second body gets no arm at all: an arm is given once and not shared between bodies.
    EXPECT_EQ(second.arm2, nullptr);
}

// The frame can be worked out from the fallen parts: arm 2 counts 1, arm 1 counts 2 and the main
// body counts 4. Arm 1 and the body down give 2 + 4 = 6. With all three down the sum would be 7,
// but the answer is -1, no frame at all.
TEST_F(ArmPartsTest, LookTableCoversEveryCombination)
{
    struct Row {
        bool arm1, arm2, main;
        s32 frame;
    };
    const Row rows[] = {{true, true, true, 0},   {true, false, true, 1},  {false, true, true, 2},
                        {false, false, true, 3}, {true, true, false, 4},  {true, false, false, 5},
                        {false, true, false, 6}, {false, false, false, -1}};
    for (const Row& r : rows) {
        // The parts are the same objects in each round, so the conditions of the row before must
        // go first or the fallen parts would add up.
        armA.conditions.clearAll();
        armB.conditions.clearAll();
        body.conditions.clearAll();
        if (!r.arm1) armA.conditions.set(kDeath);
        if (!r.arm2) armB.conditions.set(kDeath);
        if (!r.main) body.conditions.set(kDeath);
        EXPECT_EQ(body.lookFrame(), r.frame) << r.arm1 << r.arm2 << r.main;
    }
    // The last row left all three parts down, so lookFrame is -1 here and the update deletes the
    // model instead of choosing a frame.
    body.updatePartsLook();
    EXPECT_EQ(body.modelIndex, -1);  // no part stands: the model is deleted
}

TEST_F(ArmPartsTest, RevivingAnArmRestoresItsFrameWithoutTouchingTheModel)
{
    // HP and MP start below their maximum, with different maxima, so the values after the revival
    // show that each is filled from its own: 80 and 40.
    armB.hp = {0, 80};
    armB.ownMp = {3, 40};
    armB.setBattleFlag(48);  // standing at HP 0
    armB.conditions.set(kDeath);
    // Puts the look at frame 1 first, so the return to frame 0 below is the work of mbRevive.
    armPartsOnFall(armB);
    EXPECT_EQ(body.shownFrame, 1);
    EXPECT_TRUE(armB.mbRevive());
    EXPECT_EQ(armB.hp.current, 80);
    EXPECT_EQ(armB.ownMp.current, 40);
    EXPECT_FALSE(armB.isBattleFlag(48));
    EXPECT_EQ(body.shownFrame, 0);
    // The body still owns model 5 and the arm still has none: a revival changes which frame is
    // shown and creates nothing.
    EXPECT_EQ(body.modelIndex, 5);
    EXPECT_EQ(armB.modelIndex, -1);
}

TEST_F(ArmPartsTest, ColourTakesTheFirstConditionInOrderWhicheverPartHoldsIt)
{
    // The two conditions sit on different arms and none on the body, so the answer can only come
    // from searching the linked parts. 14 comes before 18 in the order and wins, although arm 2
    // holds it.
    armA.conditions.set(18);
    armB.conditions.set(14);
    EXPECT_TRUE(body.mbHasColourCondition());
    body.mbApplyColourCondition();
    EXPECT_EQ(body.appliedColour, 0x3DFF);
    // With 14 gone the search falls through to 18 on the other arm; the colour is chosen anew at
    // each call and not remembered from the last one.
    armB.conditions.clear(14);
    body.mbApplyColourCondition();
    EXPECT_EQ(body.appliedColour, 0x3EBF);
    armA.conditions.clear(18);
    EXPECT_FALSE(body.mbHasColourCondition());
    // The check alone leaves the old colour in place; it takes another apply to set it back to 0,
    // the value for no colour.
    body.mbApplyColourCondition();
    EXPECT_EQ(body.appliedColour, 0);
}

// Each colour condition added goes before every one already held, whichever part holds it:
// the colour follows the newest through the whole order.
TEST_F(ArmPartsTest, ColourOrderRunsThroughAllSixConditions)
{
    // The rows run from the last condition in the order to the first, which is 14, 17, 18, 20, 21,
    // 22. Each new one therefore has to beat those before it.
    const struct {
        s32 condition;
        BattleMonster* part;
        u32 colour;
    } rows[] = {{22, &armB, 0x7DEF}, {21, &body, 0x7FFF}, {20, &armA, 0x3FEF},
                {18, &armB, 0x3EBF}, {17, &body, 0x3DEF}, {14, &armA, 0x3DFF}};
    for (const auto& r : rows) {
        // Nothing is cleared between rows. In the third, arm 1 gains 20 while the body holds 21
        // and arm 2 holds 22, and the colour becomes that of 20.
        r.part->conditions.set(r.condition);
        body.mbApplyColourCondition();
        EXPECT_EQ(body.appliedColour, r.colour) << "condition " << r.condition;
    }
}

// The shared model is lit (polygon mode 2) for condition 21 alone and drawn plainly for the
// others and for none; each arm plays its own action motion on it, arm 166 motion 202 and the
// other 201.
TEST_F(ArmPartsTest, HighlightForConditionTwentyOneAndEachArmsOwnMotion)
{
    BossOps ops;
    // The setter returns the operations that were in place. They must be put back at the end,
    // because ops is a local object and the global pointer would outlive it.
    MonsterModelOps* beforeModels = setMonsterModelOps(&ops);
    SpecialModelOps* beforeSpecial = setSpecialModelOps(&ops);
    const struct {
        s32 condition;
        s32 mode;
    } rows[] = {{21, 2}, {22, 0}, {20, 0}, {-1, 0}};
    for (const auto& r : rows) {
        armB.conditions.clearAll();
        // The row with -1 sets nothing, which tests the plain drawing of a body without
        // conditions.
        if (r.condition >= 0) armB.conditions.set(r.condition);
        // Emptied for each row so the comparison also proves that one apply sets the polygon mode
        // exactly once.
        ops.polygonModes.clear();
        body.mbApplyColourCondition();
        EXPECT_EQ(ops.polygonModes, std::vector<s32>({r.mode})) << r.condition;
    }
    armA.mbPlayActionMotion();
    armB.mbPlayActionMotion();
    // Both motions start on model 5, the body's, although the arms' own index is -1: model 5 with
    // motion 202 is recorded as 5202, with motion 201 as 5201.
    EXPECT_EQ(ops.started, std::vector<s32>({5202, 5201}));
    setMonsterModelOps(beforeModels);
    setSpecialModelOps(beforeSpecial);
}

// An arm has no model of its own (index -1): its alpha and motion queries are the shared
// model's, and it stands where its home is.
TEST_F(ArmPartsTest, ArmsFadeAndWatchTheSharedModel)
{
    monstertest::FighterModelsDouble models;
    // The double keeps its answers by model index, so these values are found only by a query that
    // arrives with the body's index 5.
    models.alpha[5] = 64;
    models.motion[5] = 203;
    models.ended = {5};
    fighterServices().models = &models;
    // Home and position differ in each coordinate, so the point read back below shows which of the
    // two was used.
    armB.homePosition = {11, 22, 33};
    armB.position = {1, 2, 3};
    armA.setAlpha(40);
    armB.setAlpha(60);
    // Each call is logged as model × 1000 + alpha: 5040 is alpha 40 on model 5.
    EXPECT_EQ(models.alphaCalls, std::vector<s32>({5040, 5060}));
    // Arm 1 set 40 but reads 60, because arm 2 wrote to the same model after it.
    EXPECT_EQ(armA.getAlpha(), 60);
    EXPECT_EQ(armB.getMotionId(), 203);
    EXPECT_TRUE(armA.isMotionEnd());
    models.ended.clear();
    EXPECT_FALSE(armB.isMotionEnd());
    FixedVec3 at{};
    EXPECT_TRUE(armB.getPosition(&at));
    EXPECT_EQ(at.x, 11);
    EXPECT_EQ(at.y, 22);
    EXPECT_EQ(at.z, 33);
    // The service points at a local object, so it is cleared before the test returns.
    fighterServices().models = nullptr;
}

TEST_F(SpecialTest, ArmsWithoutAMainBodyStayUnlinkedAndVanishAlone)
{
    BattleMotherHalbrickArm arm;
    enter(arm, 166);
    BattleMonster* formation[] = {&arm};
    linkArmParts(formation, 1);
    EXPECT_EQ(arm.mainBody, nullptr);
    // With no body there are no other parts to wait for, so the arm's own fall is already the last
    // one and it vanishes like a plain monster.
    arm.conditions.set(kDeath);
    EXPECT_TRUE(armPartsOnFall(arm));
    // There is no shared model to play on. The call must do nothing, and the motion must count as
    // ended, or whoever waits for it would never go on.
    arm.mbPlayActionMotion();
    EXPECT_TRUE(arm.mbIsActionMotionEnd());
}

// eraseLegsFrom takes the number of legs to keep. Speed is one unit of 4096 for each leg, while
// the attack comes from a table and rises as legs are lost.
TEST_F(SpecialTest, LegsSetSpeedAndAttackAndNeverPassTheSlots)
{
    BattleBrumhold boss;
    enter(boss, 168);
    boss.mbCreateModel();  // without model operations every leg slot is taken
    struct Row {
        u32 keep;
        u32 legs;
        Fixed32 rate;
        s32 attack;
    };
    // The rows go downward because erased legs do not come back by themselves. The last row asks
    // to keep none and still finds one leg, with the rate and attack of one.
    const Row rows[] = {{8, 8, 8 * 4096, 3}, {2, 2, 2 * 4096, 17}, {1, 1, 1 * 4096, 20}, {0, 1, 1 * 4096, 20}};
    for (const Row& r : rows) {
        boss.eraseLegsFrom(r.keep);
        EXPECT_EQ(boss.countLegs(), r.legs);
        EXPECT_EQ(boss.mbGetGaugeRate(), r.rate);
        // The pointer is checked before it is followed; a null here ends the test instead of
        // crashing it.
        ASSERT_NE(boss.getBaseAttackBlock(), nullptr);
        EXPECT_EQ(boss.getBaseAttackBlock()->attack, r.attack);
    }
    // Legs follow the share of HP left out of eight: 50 of 100 gives 4. The result does not go
    // under 1, at HP 0 as well as with a maximum of 0, where no share can be worked out.
    EXPECT_EQ(BattleBrumhold::legsForHp(100, 100), 8u);
    EXPECT_EQ(BattleBrumhold::legsForHp(50, 100), 4u);
    EXPECT_EQ(BattleBrumhold::legsForHp(0, 100), 1u);
    EXPECT_EQ(BattleBrumhold::legsForHp(5, 0), 1u);
    // Asked directly about zero legs, both functions answer as for one leg: rate 1.0 and attack
    // 20.
    EXPECT_EQ(BattleBrumhold::gaugeRateFor(0), 4096);
    EXPECT_EQ(BattleBrumhold::attackFor(0), 20);
}

// Losing one leg at a time walks the whole table: speed falls by 1.0 a leg and strength rises
// by the table's steps.
TEST_F(SpecialTest, EveryLegCountHasItsOwnSpeedAndAttack)
{
    BattleBrumhold boss;
    enter(boss, 168);
    boss.mbCreateModel();
    const struct {
        u32 legs;
        Fixed32 rate;
        s32 attack;
    } rows[] = {{8, 8 * 4096, 3}, {7, 7 * 4096, 4}, {6, 6 * 4096, 5}, {5, 5 * 4096, 6},
                {4, 4 * 4096, 10}, {3, 3 * 4096, 14}, {2, 2 * 4096, 17}, {1, 1 * 4096, 20}};
    // Each round starts with the legs the last one left, so after the first row, which erases
    // nothing, exactly one leg goes per round.
    for (const auto& r : rows) {
        boss.eraseLegsFrom(r.legs);
        ASSERT_EQ(boss.countLegs(), r.legs);
        EXPECT_EQ(boss.mbGetGaugeRate(), r.rate) << r.legs << " legs";
        ASSERT_NE(boss.getBaseAttackBlock(), nullptr);
        EXPECT_EQ(boss.getBaseAttackBlock()->attack, r.attack) << r.legs << " legs";
    }
}

// The gauge fills at the boss's own rate, the rate of its leg count, not its record's.
TEST_F(SpecialTest, GaugeFillsAtTheRateOfTheLegCount)
{
    BattleBrumhold boss;
    enter(boss, 168);  // the record's rate is 1.0
    boss.mbCreateModel();
    // Eight legs first, then three: the second round can only erase, so the order cannot be turned
    // round.
    for (const u32 legs : {8u, 3u}) {
        boss.eraseLegsFrom(legs);
        // Gauge and state are set again in each round, so the amount read below is that of a
        // single step. A tick of 4096 is 1.0, so the step adds 8 × 4096 = 32768 with eight legs
        // and 3 × 4096 = 12288 with three.
        boss.gauge = 0;
        boss.actionState = BaseBattleCharacter::kGaugeFilling;
        EXPECT_FALSE(boss.updateGauge(4096));
        EXPECT_EQ(boss.gauge, static_cast<Fixed32>(legs * 4096)) << legs << " legs";
    }
}

TEST_F(SpecialTest, MistRaisesTheTargetPointToTwentySix)
{
    BattleVellicor boss;
    enter(boss, 168);
    // The home height of 3.0 is neither 0 nor 26.0, so it shows that the mist's target height
    // replaces the home height and is not added to it, which would give 29.0.
    boss.homePosition = {4096, 3 * 4096, -2 * 4096};
    FixedVec3 p{};
    boss.hook44(&p);
    // The height on the ground is remembered and not written as a number: the test asks only that
    // leaving the mist brings back the same point.
    const Fixed32 grounded = p.y;
    boss.toMist();
    boss.hook44(&p);
    EXPECT_EQ(p.y, 26 * 4096);
    // Only the height changes in the mist; across the ground the target stays at home.
    EXPECT_EQ(p.x, 4096);
    boss.fromMist();
    boss.hook44(&p);
    EXPECT_EQ(p.y, grounded);
    boss.mbApplyTransform();
    // The mist model has a height of its own, 10.0, apart from the 26.0 of the target point and
    // from the home height of 3.0.
    EXPECT_EQ(boss.mistPosition.y, 10 * 4096);
}

// Into the mist the body and its shadow leave the picture and the mist shows; back out, the
// body and its shadow return. A model state asked for shows the form that flag 30 names, and
// nothing before the model is ready and asked to show.
TEST_F(SpecialTest, MistSwapsTheModelsAndTheShadow)
{
    BossOps ops;
    MonsterModelOps* beforeModels = setMonsterModelOps(&ops);
    SpecialModelOps* beforeSpecial = setSpecialModelOps(&ops);
    {
        // The inner block ends the boss's life while the test's operations are still installed;
        // they are put back only after it.
        BattleVellicor boss;
        enter(boss, 168);
        // Body and mist get different indices, 2 and 3, so the hidden marks of the two can be told
        // apart.
        boss.modelIndex = 2;
        boss.mistModel = 3;
        boss.homeAngle = 0x4000;
        boss.mbApplyTransform();
        EXPECT_EQ(ops.mistAngle, 0x4000) << "the mist faces the home angle";
        boss.toMist();
        EXPECT_TRUE(ops.hidden[2]);
        EXPECT_FALSE(ops.hidden[3]);
        // The shadow is not hidden by a flag: it is moved 100.0 below, and returning from the mist
        // sets its height to 0 again.
        EXPECT_EQ(ops.shadowHeight, -100 * 4096);
        boss.fromMist();
        EXPECT_FALSE(ops.hidden[2]);
        EXPECT_TRUE(ops.hidden[3]);
        EXPECT_EQ(ops.shadowHeight, 0);

        // Flag 30 is set by hand, so what follows depends on the flag and on the model state asked
        // for, not on a call to toMist.
        boss.setBattleFlag(30);
        boss.displayState = BattleMonster::kModelReady;
        boss.pendingModelState = 0;
        boss.onModelStateRequest();
        EXPECT_TRUE(ops.hidden[2]);
        EXPECT_TRUE(ops.hidden[3]) << "not asked to show: both hidden";
        // The same form, now asked to show: only the mist appears, and the body stays hidden
        // because flag 30 is still set.
        boss.pendingModelState = 1;
        boss.onModelStateRequest();
        EXPECT_TRUE(ops.hidden[2]);
        EXPECT_FALSE(ops.hidden[3]);
        // The indices were given by hand, so they are taken back before the boss goes out of
        // scope.
        boss.modelIndex = -1;
        boss.mistModel = -1;
    }
    setMonsterModelOps(beforeModels);
    setSpecialModelOps(beforeSpecial);
}

// Stands in for the effect system and keeps what the boss asks of it: the effect last made, the
// heights it was moved to, whether it shows and which handles were destroyed. Its handle is always
// 4, so auraEffect is 4 while an effect exists and -1 otherwise.
class RecordingAura : public AuraEffects {
public:
    s32 create(u32 effect, u32 sub, const FixedVec3&) override
    {
        // Packs effect and sub number into one value: effect 720 with sub 1 is recorded as 7201.
        created = static_cast<s32>(effect * 10 + sub);
        return 4;
    }
    // Only the height is kept, since sinking is a movement in y.
    void move(s32, const FixedVec3& at) override { heights.push_back(at.y); }
    void setVisible(s32, bool v) override { visible = v; }
    void destroy(s32 h) override { destroyed.push_back(h); }
    s32 created = 0;
    bool visible = false;
    std::vector<Fixed32> heights;
    std::vector<s32> destroyed;
};

TEST_F(SpecialTest, ExpressionsCycleAndReturn)
{
    BattleQuorvel boss;
    enter(boss, 168);
    std::vector<s32> seen;
    // Variable 0 holds the current expression. From 0 four changes give 1, 2, 0, 1: the third
    // wraps round, and the fourth shows the cycle goes on after it.
    for (int i = 0; i < 4; ++i) {
        boss.changeExpression();
        seen.push_back(boss.getCharacterVariable(0));
    }
    EXPECT_EQ(seen, std::vector<s32>({1, 2, 0, 1}));
    // Set to 0 so the step back has to wrap, giving 2 and not -1.
    boss.setCharacterVariable(0, 0);
    boss.returnExpression();
    EXPECT_EQ(boss.getCharacterVariable(0), 2);
    // Variable 1 is set by the return; a plain change of expression is not what the attached
    // effect waits for.
    EXPECT_EQ(boss.getCharacterVariable(1), 1);
}

// The expression boss starts every model at expression 0, built at once or loaded over the
// frames, and a release takes its effect along with the model.
TEST_F(SpecialTest, ExpressionBossModelStartsAtExpressionZeroAndTakesTheEffectAlong)
{
    RecordingAura aura;
    AuraEffects* before = setAuraEffects(&aura);
    {
        BattleQuorvel boss;
        enter(boss, 168);
        // Starts at 2, so the 0 seen after mbCreateModel is the work of that call.
        boss.setCharacterVariable(0, 2);
        ASSERT_TRUE(boss.mbCreateModel());
        EXPECT_EQ(boss.getCharacterVariable(0), 0);
        boss.createAura();
        ASSERT_EQ(boss.auraEffect, 4);
        boss.mbReleaseModel();
        EXPECT_EQ(boss.auraEffect, -1);
        EXPECT_EQ(aura.destroyed, std::vector<s32>({4}));
        EXPECT_EQ(boss.displayState, BattleMonster::kNoModel);
        // The second way to a model, a request followed by updates, gets its own start value other
        // than 0, so the reset is proved for it too.
        boss.setCharacterVariable(0, 1);
        ASSERT_TRUE(boss.mbRequestModel());
        boss.mbUpdateModel();  // without model operations the load ends at once
        EXPECT_EQ(boss.getCharacterVariable(0), 0);
    }
    setAuraEffects(before);
}

TEST_F(SpecialTest, EffectSinksTenUnitsOverItsFramesThenGoes)
{
    RecordingAura aura;
    AuraEffects* before = setAuraEffects(&aura);
    {
        BattleQuorvel boss;
        enter(boss, 168);
        // The home height of 2.0 is where the sinking starts; the heights below are measured from
        // it.
        boss.homePosition = {0, 2 * 4096, 0};
        boss.createAura();
        EXPECT_EQ(aura.created, 7201);
        EXPECT_EQ(boss.auraEffect, 4);
        boss.startSink(30);
        // Each update is one frame: it moves the effect once, and the thirtieth also destroys it
        // and ends the sinking.
        for (int f = 0; f < 30; ++f) boss.mbUpdateModel();
        // One move per frame, checked before the list is indexed, so the reads below stay inside
        // it.
        ASSERT_EQ(aura.heights.size(), 30u);
        EXPECT_EQ(aura.heights[0], 2 * 4096 - 136 * 10);  // (-4096 × 1) / 30 rounds toward zero
        EXPECT_EQ(aura.heights[14], 2 * 4096 - 2048 * 10);
        // The frame number is multiplied in before the division by 30, so the last frame reaches
        // exactly 10 × 4096 = 40960. Adding up the rounded step of 1360 thirty times would stop at
        // 40800.
        EXPECT_EQ(aura.heights[29], 2 * 4096 - 10 * 4096);
        EXPECT_EQ(boss.auraEffect, -1);
        EXPECT_EQ(boss.sinkActive, 0);
        EXPECT_EQ(aura.destroyed, std::vector<s32>({4}));
    }
    setAuraEffects(before);
}

// The attached effect appears with a shown model only after a return of expression, once;
// it is hidden and shown with the model, follows the fighter, and a sinking of 0 frames
// removes it at once.
TEST_F(SpecialTest, EffectComesAfterAReturnAndShowsWithTheModel)
{
    RecordingAura aura;
    AuraEffects* before = setAuraEffects(&aura);
    {
        BattleQuorvel boss;
        enter(boss, 168);
        // State and request are set by hand; only the return of expression is still missing, so
        // the first request must leave the effect unmade.
        boss.displayState = BattleMonster::kModelReady;
        boss.pendingModelState = 1;
        boss.onModelStateRequest();
        EXPECT_EQ(boss.auraEffect, -1) << "no return of expression yet";
        boss.returnExpression();
        boss.pendingModelState = 0;
        boss.onModelStateRequest();
        EXPECT_EQ(boss.auraEffect, -1) << "not while the model is hidden";
        boss.pendingModelState = 1;
        boss.onModelStateRequest();
        EXPECT_EQ(boss.auraEffect, 4);
        EXPECT_TRUE(aura.visible);
        // Cleared so that a second creation would be seen; a request repeated while the effect
        // exists must not make another.
        aura.created = 0;
        boss.onModelStateRequest();
        EXPECT_EQ(aura.created, 0) << "made once";
        boss.pendingModelState = 0;
        boss.onModelStateRequest();
        EXPECT_FALSE(aura.visible);

        boss.position = {4096, 5 * 4096, 0};
        boss.applyPosition();
        // The list holds this one entry, so creating, showing and hiding the effect did not move
        // it; only applyPosition did.
        EXPECT_EQ(aura.heights, std::vector<Fixed32>({5 * 4096}));
        // With no frames to spread the sinking over, the effect is destroyed inside this call,
        // without an update.
        boss.startSink(0);
        EXPECT_EQ(boss.auraEffect, -1);
        EXPECT_EQ(aura.destroyed, std::vector<s32>({4}));
    }
    setAuraEffects(before);
}

TEST_F(SpecialTest, ElementChangesReachTheSharedRecordsAndTheFightersCopy)
{
    BattleQuorvel boss;
    enter(boss, 168);
    boss.addWeakBits(0x0030);
    boss.addAbsorbBits(0x0101);
    // Adding and removing work on single bits: 0x0101 without 0x0001 leaves 0x0100.
    boss.removeAbsorbBits(0x0001);
    // The record is read as raw bytes, low byte first, which checks the place of each field as
    // well as its value: weaknesses at byte 100, absorptions at byte 84.
    const u8* r = reinterpret_cast<const u8*>(MonsterManager::instance().findMonster(168));
    EXPECT_EQ(r[100] | (r[101] << 8), 0x0030);
    EXPECT_EQ(r[84] | (r[85] << 8), 0x0100);
    // The fighter took its copy at setup, so a change to the record alone would not reach it.
    // Weaknesses are kept in the magic block, absorptions in the defence block.
    EXPECT_EQ(boss.baseMagicBlock.weakElements, 0x0030);
    EXPECT_EQ(boss.baseDefenceBlock.absorbElements, 0x0100);
}

// Resistances and weaknesses are taken away bit by bit, in the record and in the fighter's copy;
// the bits not named and the absorptions stay.
TEST_F(SpecialTest, ResistAndWeakBitsAreRemovedFromTheRecordAndTheCopy)
{
    // Each field has more bits than the test takes away: resistances 0x0606 without 0x0202 leave
    // 0x0404, weaknesses 0x0030 without 0x0010 leave 0x0020. Absorptions are set but never named,
    // so they must come through unchanged.
    auto d = monstertest::Monster(168);
    d.resistElements = 0x0606;
    d.weakElements = 0x0030;
    d.absorbElements = 0x0800;
    loadMonsters({d});
    BattleQuorvel boss;
    enter(boss, 168);
    boss.removeResistBits(0x0202);
    boss.removeWeakBits(0x0010);
    const u8* r = reinterpret_cast<const u8*>(MonsterManager::instance().findMonster(168));
    // Resistances lie at byte 86, right after the absorptions at 84.
    EXPECT_EQ(r[86] | (r[87] << 8), 0x0404);
    EXPECT_EQ(r[100] | (r[101] << 8), 0x0020);
    EXPECT_EQ(r[84] | (r[85] << 8), 0x0800);
    EXPECT_EQ(boss.baseDefenceBlock.resistElements, 0x0404);
    EXPECT_EQ(boss.baseMagicBlock.weakElements, 0x0020);
    EXPECT_EQ(boss.baseDefenceBlock.absorbElements, 0x0800);
}

// Builds an item file and a battle parameter pack in memory and loads both through the real
// managers, so characters, hands and heights come from parsed records and not from values put into
// the fighter.
class EnemyPlayerTest : public SpecialTest {
protected:
    static constexpr s16 kSword = 2001, kBow = 2002, kShield = 3001, kPotion = 1;
    void SetUp() override
    {
        SpecialTest::SetUp();
        loadMonsters({monstertest::Monster(165), monstertest::Monster(166), monstertest::Monster(167),
                      monstertest::Monster(168), monstertest::Monster(169)});
        // The index into this array is the item's category: potion in 0, weapons in 1, shield in
        // 2, and 3 stays empty.
        std::vector<orvtool::ItemDesc> items[4];
        auto item = [&](u32 category, u8 kind, s16 id) {
            orvtool::ItemDesc d;
            d.kind = kind;
            d.id = id;
            items[category].push_back(d);
        };
        item(0, 0, kPotion);
        // The kind a fighter reports is two less than the item's kind here: 7 becomes 5 and 9
        // becomes 7. That keeps 0 free for no weapon.
        item(1, 7, kSword);  // kind 7: index 5
        item(1, 9, kBow);    // kind 9: index 7
        item(2, 23, kShield);
        put("item_parameter.pak.lz", orvtool::WriteItemFile(items));
        ItemManager::instance().load();
        // Each enemy player entry is six bytes: the character, a zero, then the right and the left
        // item, each low byte first. The sword, 2001 or 0x07D1, is written as 0xD1, 0x07.
        orvtool::BattleParamDesc d;
        // Monster 166: character 4, shield right, sword left; monster 167: character 2, sword right.
        d.enemyPlayers.push_back({166, {4, 0, static_cast<u8>(kShield & 0xFF), static_cast<u8>(kShield >> 8),
                                        static_cast<u8>(kSword & 0xFF), static_cast<u8>(kSword >> 8)}});
        // The potion's id is 1, so it fits in the low byte and the high byte is 0. It stands in
        // the left hand as an item that is neither weapon nor shield.
        d.enemyPlayers.push_back({167, {2, 0, static_cast<u8>(kSword & 0xFF), static_cast<u8>(kSword >> 8),
                                        static_cast<u8>(kPotion), 0}});
        // Monster 165: character 1, bow right, sword left; monster 169: character 3, potion right,
        // shield left.
        d.enemyPlayers.push_back({165, {1, 0, static_cast<u8>(kBow & 0xFF), static_cast<u8>(kBow >> 8),
                                        static_cast<u8>(kSword & 0xFF), static_cast<u8>(kSword >> 8)}});
        d.enemyPlayers.push_back({169, {3, 0, static_cast<u8>(kPotion), 0, static_cast<u8>(kShield & 0xFF),
                                        static_cast<u8>(kShield >> 8)}});
        // One row of 24 bytes for each character 0 to 4. The first four bytes are the height, low
        // byte first, different for each: character 4 gets 24.0, so a wrong row would show.
        for (s32 i = 0; i <= 4; ++i) {
            orvtool::Bytes row(24, 0);
            const s32 height = (20 + i) * 4096;
            for (int b = 0; b < 4; ++b) row[b] = static_cast<u8>(height >> (8 * b));
            d.characterRows.push_back(row);
        }
        params = orvtool::WriteBattleParamPack(d);
        // The span only points at the bytes, so they are held in a member of the fixture and not
        // in a local of SetUp.
        ASSERT_TRUE(BattleParameter::instance().parse(ByteSpan(params.data(), params.size())));
    }
    // Both managers are shared by the whole program, so they are emptied before the base fixture
    // goes down; otherwise the next test would find this one's records.
    void TearDown() override
    {
        BattleParameter::instance().clear();
        ItemManager::instance().unload();
        SpecialTest::TearDown();
    }
    orvtool::Bytes params;
};

// Hand 0 is the right and hand 1 the left. getWeaponHands gives the hand of a single weapon, -1
// for none; getShieldHand answers in the same way.
TEST_F(EnemyPlayerTest, HandsFollowTheParameterRecord)
{
    BattleEnemyPlayer left;
    enter(left, 166);
    EXPECT_EQ(left.getCharacterId(), 4);
    EXPECT_EQ(left.characterId, 4);
    EXPECT_EQ(left.getEquippedItem(0), kShield);
    EXPECT_EQ(left.getEquippedItem(1), kSword);
    EXPECT_EQ(left.getWeaponHands(), 1);
    EXPECT_EQ(left.getShieldHand(), 0);
    EXPECT_EQ(left.getWeaponKind(), 5);

    BattleEnemyPlayer right;
    enter(right, 167);
    EXPECT_EQ(right.getWeaponHands(), 0);
    // The left hand holds the potion, which does not count as a shield.
    EXPECT_EQ(right.getShieldHand(), -1);

    // Flag 39 makes both hands count as empty although the record still names a shield and a
    // sword, and the weapon kind falls to 0.
    left.setBattleFlag(39);
    EXPECT_EQ(left.getWeaponHands(), -1);
    EXPECT_EQ(left.getShieldHand(), -1);
    EXPECT_EQ(left.getWeaponKind(), 0);
}

// Two weapons: both hands, and the kind of the right one; a shield in the left hand alone is
// found there; a frog holds no weapon kind.
TEST_F(EnemyPlayerTest, TwoWeaponsTakeTheRightHandsKind)
{
    BattleEnemyPlayer both;
    enter(both, 165);
    // -2 stands for a weapon in each hand, distinct from -1 for none. The kind is then the bow's,
    // 7, because the right hand goes first.
    EXPECT_EQ(both.getWeaponHands(), -2);
    EXPECT_EQ(both.getWeaponKind(), 7);
    EXPECT_EQ(both.getShieldHand(), -1);
    both.conditions.set(4);
    EXPECT_EQ(both.getWeaponKind(), 0);

    BattleEnemyPlayer shielded;
    enter(shielded, 169);
    // The potion in the right hand is passed over, so the fighter counts as unarmed and the search
    // for a shield goes on to the left hand.
    EXPECT_EQ(shielded.getWeaponHands(), -1);
    EXPECT_EQ(shielded.getWeaponKind(), 0);
    EXPECT_EQ(shielded.getShieldHand(), 1);
}

TEST_F(EnemyPlayerTest, MonsterSideAndMemberSideAnswers)
{
    BattleEnemyPlayer enemy;
    enter(enemy, 166);
    enemy.homePosition = {4096, 0, 2 * 4096};
    // The calls go through the monster part to the common base, the way code that knows only a
    // BaseBattleCharacter would make them. One object answers both asMonster and asPlayer with a
    // pointer.
    BaseBattleCharacter& base = static_cast<BattleMonster&>(enemy);
    EXPECT_EQ(base.getMonsterId(), 166);
    EXPECT_EQ(base.asMonster(), static_cast<BattleMonster*>(&enemy));
    EXPECT_EQ(base.asPlayer(), static_cast<BattlePlayer*>(&enemy));
    EXPECT_EQ(base.getActorTag(), 0);
    EXPECT_EQ(base.getConditionSet(), &enemy.conditions);
    FixedVec3 p{};
    base.hook44(&p);
    EXPECT_EQ(p.x, 4096);
    EXPECT_EQ(p.y, 24 * 4096);  // the first value of character 4's row
    enemy.conditions.set(18);
    EXPECT_EQ(base.getShownCondition(), 18);
    EXPECT_EQ(base.getConditionColourIndex(18), 3);
    // Condition 0 has no colour for the enemy player, while the NPC below gives it colour 2: the
    // two classes have separate colour tables.
    EXPECT_EQ(base.getConditionColourIndex(0), 0);

    BattleNPC npc;
    enter(npc, 167);
    npc.conditions.set(0);
    EXPECT_EQ(static_cast<BaseBattleCharacter&>(static_cast<BattleMonster&>(npc)).getConditionColourIndex(0), 2);
    // The member's condition marks: the enemy player carries them, the NPC none.
    EXPECT_TRUE(static_cast<BattlePlayer&>(enemy).takesConditionEffect());
    EXPECT_FALSE(static_cast<BattlePlayer&>(npc).takesConditionEffect());
}

// The enemy player is drawn with its character's model; the NPC with the record's NPC model
// and, with a texture variant, its own texture. The monster part answers the home, the facing
// and the MP; the NPC shows its conditions in the monster's order.
TEST_F(EnemyPlayerTest, ModelNamesAndMonsterPartAnswers)
{
    // Two records tell the names apart: model 28 without a texture variant, and model 7 with
    // variant 3. Both ids also have an enemy player entry, without which setup would stop.
    auto plain = monstertest::Monster(165), varied = monstertest::Monster(166);
    plain.modelNumber = 28;
    varied.modelNumber = 7;
    varied.textureVariant = 3;
    varied.mp = 55;
    loadMonsters({plain, varied});
    BattleEnemyPlayer enemy;
    enter(enemy, 166);
    char model[32] = {}, texture[32] = {};
    enemy.makeModelName(model, sizeof model);
    enemy.makeTextureName(texture, sizeof texture);
    // The name comes from character 4; the record's model number 7 plays no part in it.
    EXPECT_STREQ(model, "p04_00");
    EXPECT_STREQ(texture, "p04_00");
    BattleNPC npc, varNpc;
    enter(npc, 165);
    enter(varNpc, 166);
    npc.makeModelName(model, sizeof model);
    npc.makeTextureName(texture, sizeof texture);
    EXPECT_STREQ(model, "n028_00");
    EXPECT_STREQ(texture, "n028_00");
    varNpc.makeModelName(model, sizeof model);
    varNpc.makeTextureName(texture, sizeof texture);
    // The model number is padded to three digits, and the variant is added to the texture name
    // alone: n007_00 for the model, n007_00_03 for the texture.
    EXPECT_STREQ(model, "n007_00");
    EXPECT_STREQ(texture, "n007_00_03");

    enemy.homeAngle = 0x4000;
    BaseBattleCharacter& base = static_cast<BattleMonster&>(enemy);
    EXPECT_EQ(base.getHomePosition(), &enemy.homePosition);
    EXPECT_EQ(base.getHomeRotation(), 0x4000);
    // The record has one MP value, and it becomes both the current and the maximum.
    EXPECT_EQ(base.getCurrentMp(), 55);
    EXPECT_EQ(base.getMaxMp(), 55);
    EXPECT_EQ(base.hook52(nullptr), 0);
    // Both fighters hold the same two conditions. The NPC shows 0 and the enemy player 14, so the
    // difference comes from the order each class searches in.
    for (BattleEnemyPlayer* f : {&enemy, static_cast<BattleEnemyPlayer*>(&npc)}) {
        f->conditions.set(14);
        f->conditions.set(0);
    }
    EXPECT_EQ(static_cast<BaseBattleCharacter&>(static_cast<BattleMonster&>(npc)).getShownCondition(), 0);
    EXPECT_EQ(base.getShownCondition(), 14);
    // The defeat mark and the frog form are the monster's.
    EXPECT_FALSE(base.hook10());
    // The defeat mark belongs to the monster id and not to the fighter, so setting it for 166
    // changes the answer of a fighter that already exists.
    MonsterMania::setBit(166, BattleMonster::kDefeatBit);
    EXPECT_TRUE(base.hook10());
    EXPECT_TRUE(base.toFrog(1));
    EXPECT_TRUE(enemy.conditions.test(4));
}

TEST_F(EnemyPlayerTest, MissingParameterRecordIsFatal)
{
    // Monster 168 has a monster record but no enemy player entry. Initialising stays outside the
    // death check, so the exit can only come from mbSetup. EXPECT_DEATH runs the statement in a
    // child process, and this test goes on after it.
    BattleEnemyPlayer enemy;
    enemy.mbInitialize();
    EXPECT_DEATH(enemy.mbSetup(MonsterManager::instance().findMonster(168)), "not find enemy player parameter\\.");
}

// The pig form is the monster's (condition 12 on its own set); the character index and the
// model-state request are the party member's: its party position, and the player models'
// visibility step.
TEST_F(EnemyPlayerTest, PigIsTheMonstersIndexAndModelStateTheMembers)
{
    class StateLog : public orvtest::QuietPlayerPresentation {
    public:
        void onModelStateRequest(BattlePlayer& p) override { seen.push_back(&p); }
        std::vector<const BattlePlayer*> seen;
    } shown;
    BattleEnemyPlayer enemy;
    enter(enemy, 166);
    BaseBattleCharacter& base = static_cast<BattleMonster&>(enemy);
    // Any value other than 0 would do; it shows that the index is the party position and not a
    // default.
    enemy.partyPosition = 3;
    EXPECT_EQ(base.getCharacterIndex(), 3);
    EXPECT_TRUE(base.toPig(1));
    EXPECT_TRUE(enemy.conditions.test(12));

    // Installed just around the call, as shown is a local object.
    fighterServices().players = &shown;
    // applyModelState acts on this pending flag: it passes the fighter to the player presentation
    // once and then clears the flag, so the same request is not carried out twice.
    base.setBattleFlag(flag::kModelStatePending);
    base.applyModelState();
    fighterServices().players = nullptr;
    EXPECT_EQ(shown.seen, (std::vector<const BattlePlayer*>{&enemy}));
    EXPECT_FALSE(base.isBattleFlag(flag::kModelStatePending));
}

// Before its models are made the boss holds no leg: every slot starts erased.
TEST_F(SpecialTest, ANewManyLeggedBossHasNoLegYet)
{
    BattleBrumhold boss;
    EXPECT_EQ(boss.countLegs(), 0u);
    // Setup from the record alone adds no leg; the eight appear with mbCreateModel.
    enter(boss, 168);
    EXPECT_EQ(boss.countLegs(), 0u);
    boss.mbCreateModel();
    EXPECT_EQ(boss.countLegs(), 8u);
}

TEST_F(SpecialTest, FactoryMakesTheBossClassesThroughTheMaker)
{
    // The factory asks this maker for the boss classes. It is global, so the one found here is put
    // back at the end.
    MonsterClassMaker before = setMonsterClassMaker(makeSpecialMonster);
    std::unique_ptr<BattleMonster> body(createBattleMonster(kClassMainBody));
    std::unique_ptr<BattleMonster> arm(createBattleMonster(kClassArm));
    std::unique_ptr<BattleMonster> expressions(createBattleMonster(kClassExpressions));
    std::unique_ptr<BattleMonster> legs(createBattleMonster(kClassManyLegs));
    std::unique_ptr<BattleMonster> plain(createBattleMonster(kClassPlain));
    std::unique_ptr<BattleMonster> npc(createBattleMonster(kClassNpc));
    EXPECT_NE(dynamic_cast<BattleNPC*>(npc.get()), nullptr);
    EXPECT_EQ(body->mbGetSpecialKind(), BattleMonster::kMainBodyKind);
    EXPECT_EQ(arm->mbGetSpecialKind(), BattleMonster::kArmKind);
    EXPECT_EQ(expressions->mbGetSpecialKind(), BattleMonster::kExpressionKind);
    // This boss is recognised by its type, as the NPC is above; the others are told apart by their
    // special kind.
    EXPECT_NE(dynamic_cast<BattleBrumhold*>(legs.get()), nullptr);
    EXPECT_EQ(plain->mbGetSpecialKind(), BattleMonster::kPlainKind);
    setMonsterClassMaker(before);
}

}  // namespace

namespace {

TEST_F(SpecialTest, FormationWithABossBuildsAndLinksItsParts)
{
    auto boss = [](s16 id, u8 battleClass) {
        orvtool::MonsterDesc d = monstertest::Monster(id);
        d.battleClass = battleClass;
        return d;
    };
    // The battle class in each record decides which class the factory makes, so one main body and
    // two arms come from data alone.
    loadMonsters({boss(165, kClassMainBody), boss(166, kClassArm), boss(167, kClassArm)});
    orvtool::MonsterPartyDesc row{.id = 30};
    // As in the arm tests, arm 2 stands first and arm 1 last, so the links must again follow the
    // ids 166 and 167.
    row.slots[0] = {.monsterId = 167};
    row.slots[1] = {.monsterId = 165};
    row.slots[2] = {.monsterId = 166};
    loadParties({row}, 30);
    // Must be set before setupFrom, which creates the fighters; without it the slots would not
    // hold the boss classes.
    MonsterClassMaker before = setMonsterClassMaker(makeSpecialMonster);
    {
        BattleMonsterParty party;
        party.reset();
        party.setupFrom(*MonsterPartyTable::instance().find(30), nullptr);
        auto* body = dynamic_cast<BattleMotherHalbrick*>(party.getSlot(1));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->arm1, party.getSlot(2));
        EXPECT_EQ(body->arm2, party.getSlot(0));
        // The plain cast relies on slot 0 holding an arm, which the check of arm2 just above has
        // shown.
        EXPECT_EQ(static_cast<BattleMotherHalbrickArm*>(party.getSlot(0))->mainBody, body);
    }
    setMonsterClassMaker(before);
}

}  // namespace

namespace {

// Motion starts of the expression boss, with their loop flag and blend frames.
struct ExpressionOps : BossOps {
    void startMotion(s32 model, u32 motion, bool loop, s32 blend) override
    {
        // Passing the call on keeps the base's list filled; loops and blends grow along with it,
        // so the same position in all three describes one start.
        BossOps::startMotion(model, motion, loop, blend);
        loops.push_back(loop);
        blends.push_back(blend);
    }
    std::vector<bool> loops;
    std::vector<s32> blends;
};

// Each change plays the face of the expression it leaves (301-303) once over 5 frames; each
// return plays 401-403 and steps back, 0 wrapping to 2; a value outside 0-2 plays nothing.
TEST_F(SpecialTest, ExpressionMotionsFollowTheExpressionLeft)
{
    ExpressionOps ops;
    MonsterModelOps* before = setMonsterModelOps(&ops);
    {
        BattleQuorvel boss;
        enter(boss, 168);
        // Model 2 is set by hand, so motion 301 is recorded as 2301.
        boss.modelIndex = 2;
        boss.setCharacterVariable(0, 0);
        for (int i = 0; i < 3; ++i) boss.changeExpression();
        EXPECT_EQ(ops.started, std::vector<s32>({2301, 2302, 2303}));
        EXPECT_EQ(boss.getCharacterVariable(0), 0);
        EXPECT_EQ(ops.loops, std::vector<bool>({false, false, false}));
        EXPECT_EQ(ops.blends, std::vector<s32>({5, 5, 5}));

        ops.started.clear();
        std::vector<s32> left;
        // From 0 the first return plays 401 and wraps to 2, the next plays 403 and goes to 1, the
        // last plays 402 and goes to 0. The motion belongs to the expression being left, not to
        // the new one.
        for (int i = 0; i < 3; ++i) {
            boss.returnExpression();
            left.push_back(boss.getCharacterVariable(0));
        }
        EXPECT_EQ(ops.started, std::vector<s32>({2401, 2403, 2402}));
        EXPECT_EQ(left, std::vector<s32>({2, 1, 0}));
        EXPECT_EQ(ops.blends.back(), 5);
        EXPECT_FALSE(ops.loops.back());

        ops.started.clear();
        // 3 is outside the range. No motion plays, yet the variable is brought back into it as if
        // it had been 0: a change gives 1 and a return gives 2.
        boss.setCharacterVariable(0, 3);
        boss.changeExpression();
        EXPECT_EQ(boss.getCharacterVariable(0), 1);
        boss.setCharacterVariable(0, 3);
        boss.returnExpression();
        EXPECT_EQ(boss.getCharacterVariable(0), 2);
        EXPECT_TRUE(ops.started.empty());
        boss.modelIndex = -1;
    }
    setMonsterModelOps(before);
}

// The element changes reach all four shared records, and no other.
TEST_F(SpecialTest, ElementChangesReachEachOfTheFourSharedRecords)
{
    // 224 lies between two of the shared ids and is there as the control: it must stay untouched.
    loadMonsters({monstertest::Monster(168), monstertest::Monster(199), monstertest::Monster(223),
                  monstertest::Monster(225), monstertest::Monster(224)});
    BattleQuorvel boss;
    enter(boss, 168);
    boss.addAbsorbBits(0x0040);
    boss.addWeakBits(0x0200);
    // Reads a 16-bit field from the raw record at a byte offset, low byte first: 84 for
    // absorptions, 100 for weaknesses.
    auto word = [](s32 id, u32 at) {
        const u8* r = reinterpret_cast<const u8*>(MonsterManager::instance().findMonster(id));
        return r[at] | (r[at + 1] << 8);
    };
    for (s32 id : {168, 199, 223, 225}) {
        EXPECT_EQ(word(id, 84), 0x0040) << id;
        EXPECT_EQ(word(id, 100), 0x0200) << id;
    }
    EXPECT_EQ(word(224, 84), 0);
    EXPECT_EQ(word(224, 100), 0);
    // Taking the bits away must reach the same four records, or they would drift apart after the
    // first change.
    boss.removeAbsorbBits(0x0040);
    boss.removeWeakBits(0x0200);
    for (s32 id : {168, 199, 223, 225}) {
        EXPECT_EQ(word(id, 84), 0) << id;
        EXPECT_EQ(word(id, 100), 0) << id;
    }
}

// The effect is shown only with a ready model asked to be shown (model state 4, request 1).
TEST_F(SpecialTest, EffectWaitsForAReadyModel)
{
    RecordingAura aura;
    AuraEffects* before = setAuraEffects(&aura);
    {
        BattleQuorvel boss;
        enter(boss, 168);
        // Done first, so the model's state and the request are the only things that can still hold
        // the effect back.
        boss.returnExpression();
        boss.pendingModelState = 1;
        // The four states before kModelReady, each tried with a request to show.
        for (s32 state : {0, 1, 2, 3}) {
            boss.displayState = static_cast<decltype(boss.displayState)>(state);
            boss.onModelStateRequest();
            EXPECT_EQ(boss.auraEffect, -1) << state;
        }
        boss.displayState = BattleMonster::kModelReady;
        // The model is ready now, but request 2 is not a request to show; the test is for 1
        // exactly and not for any value other than 0.
        boss.pendingModelState = 2;
        boss.onModelStateRequest();
        EXPECT_EQ(boss.auraEffect, -1) << "request 2";
        boss.pendingModelState = 1;
        boss.onModelStateRequest();
        EXPECT_EQ(boss.auraEffect, 4);
    }
    setAuraEffects(before);
}

// The enemy player's colours of the condition mark, one per condition, 0 for the rest.
TEST_F(EnemyPlayerTest, ConditionColoursOfTheEnemyPlayer)
{
    BattleEnemyPlayer enemy;
    enter(enemy, 166);
    BaseBattleCharacter& base = static_cast<BattleMonster&>(enemy);
    // Conditions 14, 17, 18, 20, 21 and 22 take colours 1 to 6 in that order. The neighbours
    // between and around them must give 0, which a lookup by range would get wrong.
    const std::pair<s32, s32> rows[] = {{14, 1}, {17, 2}, {18, 3}, {20, 4}, {21, 5}, {22, 6},
                                        {13, 0}, {15, 0}, {16, 0}, {19, 0}, {23, 0}, {1, 0}};
    for (auto [condition, colour] : rows) EXPECT_EQ(base.getConditionColourIndex(condition), colour) << condition;
}

// The hand items fade with the body; a fade-in that ends shows the condition mark again, and
// every fade-out step ends the running one. The gauge step also runs the jump time.
TEST_F(EnemyPlayerTest, HandItemsFadeWithTheBodyAndTheGaugeRunsTheJump)
{
    // Counts the mark calls and lists the alpha given to the hand items; building and releasing
    // models is left empty, as this test sets the model by hand.
    struct Models : EnemyPlayerModels {
        void buildNow(BattlePlayer&) override {}
        void createAsync(BattlePlayer&) override {}
        void release(BattlePlayer&) override {}
        void setHandsAlpha(BattlePlayer&, s32 alpha) override { hands.push_back(alpha); }
        void refreshConditionMark(BattlePlayer&) override { ++refreshed; }
        void endConditionMark(BattlePlayer&) override { ++ended; }
        std::vector<s32> hands;
        int refreshed = 0, ended = 0;
    } models;
    EnemyPlayerModels* before = setEnemyPlayerModels(&models);
    {
        BattleEnemyPlayer enemy;
        enter(enemy, 166);
        BaseBattleCharacter& base = static_cast<BattleMonster&>(enemy);
        monstertest::FighterModelsDouble fighterModels;
        fighterServices().models = &fighterModels;
        enemy.modelIndex = 6;
        enemy.displayState = BattleMonster::kModelReady;
        base.setAlpha(0);
        base.setShadowAlpha(0);
        // A step is 100 / 3 = 33 in whole numbers, so a fade over 3 frames stands at 33, 66 and 99
        // after three calls and needs a fourth, held at 100, to finish. Only that one returns true
        // and refreshes the mark.
        EXPECT_FALSE(base.fadeInStep(3));
        EXPECT_FALSE(base.fadeInStep(3));
        EXPECT_EQ(models.refreshed, 0);
        EXPECT_FALSE(base.fadeInStep(3));
        EXPECT_TRUE(base.fadeInStep(3));
        EXPECT_EQ(models.hands, std::vector<s32>({33, 66, 99, 100}));
        EXPECT_EQ(models.refreshed, 1);
        models.hands.clear();
        // 100 / 2 leaves no remainder, so two calls are enough here: 50, then 0. The mark is ended
        // in both, not just in the last.
        EXPECT_FALSE(base.fadeOutStep(2));
        EXPECT_TRUE(base.fadeOutStep(2));
        EXPECT_EQ(models.hands, std::vector<s32>({50, 0}));
        EXPECT_EQ(models.ended, 2);

        // While this flag is set the gauge step also adds its tick to the jump timer, from 0 to
        // 1234.
        enemy.setBattleFlag(flag::kJumping);
        enemy.jumpTimer = 0;
        base.updateGauge(1234);
        EXPECT_EQ(enemy.jumpTimer, 1234);
        // The fighter model service is local to this block and the model index was made up, so
        // both are withdrawn before the fighter goes.
        fighterServices().models = nullptr;
        enemy.modelIndex = -1;
        enemy.displayState = BattleMonster::kNoModel;
    }
    setEnemyPlayerModels(before);
}

}  // namespace
