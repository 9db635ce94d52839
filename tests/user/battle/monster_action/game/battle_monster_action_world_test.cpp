// The monsters' actions' world reads the monster data exactly: the attack records written by
// the tool (indexed by number, none past the table), the ability's effects info with its
// fallback, a monster's casting motion and the size record's effect scale; the leg layouts,
// the legs of the many-legged boss, the barrier's element words and the bestiary's bits; the
// revival's redraw of a body of separate parts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/chaindata/leg_layout_writer.h"
#include "user/battle/monster_action/game/battle_monster_action_world.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/special/expressions.h"
#include "user/rules/battle/special/many_legs.h"
#include "user/state/param/game_parameter.h"
#include "user/rules/battle/special/arm_parts.h"

namespace {

void Put16(orvtool::Bytes& b, u32 at, s32 v)
{
    const s16 x = static_cast<s16>(v);
    std::memcpy(b.data() + at, &x, 2);
}
void Put32(orvtool::Bytes& b, u32 at, s32 v) { std::memcpy(b.data() + at, &v, 4); }

class MonsterActionWorldTest : public orvtest::ScratchDataTreeTest {
protected:
    void TearDown() override
    {
        MonsterManager::instance().unload();
        orvtest::ScratchDataTreeTest::TearDown();
    }
    void parse(const orvtool::MonsterChainDesc& chain)
    {
        const orvtool::Bytes pack = orvtool::WriteMonsterPack(chain);
        ASSERT_TRUE(MonsterManager::instance().parse(ByteSpan(pack.data(), pack.size())));
    }
    btl::BattleMonsterActionWorld world{nullptr, nullptr};
};

TEST_F(MonsterActionWorldTest, AttackRecordsAreReadFieldByFieldByNumber)
{
    orvtool::MonsterChainDesc chain;
    const orvtool::AttackRecordDesc second{.hitFrame = 11, .hitPackage = 212, .hitNumber = 3, .soundFrame = 14,
                                           .soundGroup = 115, .soundNumber = 6, .settleFrame = 17, .resultFrame = 19};
    chain.raw[2] = orvtool::WriteAttackRecords({orvtool::AttackRecordDesc{}, second});
    ASSERT_EQ(chain.raw[2].size(), 56u);
    parse(chain);

    btl::AttackRecord r;
    ASSERT_TRUE(world.attackRecord(1, &r));
    EXPECT_EQ(r.hitFrame, 11);
    EXPECT_EQ(r.hitPackage, 212);
    EXPECT_EQ(r.hitNumber, 3);
    EXPECT_EQ(r.soundFrame, 14);
    EXPECT_EQ(r.soundGroup, 115);
    EXPECT_EQ(r.soundNumber, 6);
    EXPECT_EQ(r.settleFrame, 17);
    EXPECT_EQ(r.resultFrame, 19);
    ASSERT_TRUE(world.attackRecord(0, &r));
    EXPECT_EQ(r.hitPackage, 0);
    EXPECT_FALSE(world.attackRecord(2, &r));  // past the table
    EXPECT_FALSE(world.attackRecord(-1, &r));
}

TEST_F(MonsterActionWorldTest, AbilityEffectsInfoAndItsFallback)
{
    orvtool::MonsterChainDesc chain;
    orvtool::Bytes info = orvtool::VariantRecord(700, 42);
    const std::pair<u32, s32> fields[] = {{2, 301}, {4, 302}, {6, 4}, {8, 77}, {24, 303}, {26, 9}, {44, 90}, {46, 91}};
    for (const auto& [at, v] : fields) Put16(info, at, v);
    chain.raw[11] = info;
    orvtool::Bytes fallback = orvtool::IdRecord(68, 700);
    Put16(fallback, 8, 55);
    Put16(fallback, 44, -1);
    chain.raw[5] = fallback;
    parse(chain);

    btl::AbilityEffects e;
    ASSERT_TRUE(world.abilityEffects(700, 42, &e));
    EXPECT_EQ(e.motion, 301);
    EXPECT_EQ(e.triggerMotion[0], 302);
    EXPECT_EQ(e.triggerFrame[0], 4);
    EXPECT_EQ(e.package, 77);
    EXPECT_EQ(e.triggerMotion[1], 303);
    EXPECT_EQ(e.triggerFrame[1], 9);
    EXPECT_EQ(e.soundGroups[0], 90);
    EXPECT_EQ(e.soundGroups[1], 91);
    ASSERT_TRUE(world.abilityEffects(700, 43, &e));  // another monster: the fallback
    EXPECT_EQ(e.package, 55);
    EXPECT_EQ(e.soundGroups[0], -1);
    EXPECT_FALSE(world.abilityEffects(701, 42, &e));
}

TEST_F(MonsterActionWorldTest, CastingMotionAndEffectScale)
{
    orvtool::MonsterChainDesc chain;
    orvtool::MonsterDesc caster;
    caster.id = 30;
    caster.castingMotion = 207;
    orvtool::MonsterDesc plain;
    plain.id = 31;
    plain.castingMotion = -1;
    chain.monsters = {caster, plain};
    orvtool::Bytes size = orvtool::IdRecord(84, 30);
    Put32(size, 80, 6144);
    chain.raw[4] = size;
    parse(chain);

    btl::BattleMonster m;
    m.record = MonsterManager::instance().findMonster(30);
    ASSERT_NE(m.record, nullptr);
    EXPECT_EQ(world.castingMotion(m), 207);
    EXPECT_EQ(world.effectScale(m), 6144);
    m.record = MonsterManager::instance().findMonster(31);
    EXPECT_EQ(world.castingMotion(m), -1);
    EXPECT_EQ(world.effectScale(m), 4096);  // no size record: 1.0
}

TEST_F(MonsterActionWorldTest, LegLayoutsByCountAndIndex)
{
    orvtool::MonsterChainDesc chain;
    orvtool::LegLayoutDesc first{.legs = 3, .leg = 1, .offset = {4096, -2048, 12288}, .degrees = {0, 90 * 4096, -4096}};
    orvtool::LegLayoutDesc second{.legs = 3, .leg = 2, .offset = {-5, 6, -7}, .degrees = {180 * 4096, 0, 45 * 4096}};
    chain.raw[6] = orvtool::WriteLegLayoutRecords({first, second});
    parse(chain);

    btl::LegLayout l;
    ASSERT_TRUE(world.legLayout(3, 1, &l));
    EXPECT_EQ(l.offset.x, 4096);
    EXPECT_EQ(l.offset.y, -2048);
    EXPECT_EQ(l.offset.z, 12288);
    EXPECT_EQ(l.rotation.x, 0);
    EXPECT_EQ(l.rotation.y, 16384);
    EXPECT_EQ(l.rotation.z, -182);
    ASSERT_TRUE(world.legLayout(3, 2, &l));
    EXPECT_EQ(l.offset.z, -7);
    EXPECT_EQ(l.rotation.x, 32768);
    EXPECT_EQ(l.rotation.z, 8192);
    EXPECT_FALSE(world.legLayout(3, 0, &l));
    EXPECT_FALSE(world.legLayout(2, 1, &l));
    EXPECT_FALSE(world.legLayout(259, 1, &l));  // not read as leg count 3
    EXPECT_FALSE(world.legLayout(-1, 1, &l));
}

TEST_F(MonsterActionWorldTest, LegModelsOfTheManyLeggedBossOnly)
{
    btl::BattleBrumhold boss;
    for (s32 i = 0; i < 8; ++i) boss.legModels[i] = 60 + i;
    EXPECT_EQ(world.legModel(boss, 0), 60);
    EXPECT_EQ(world.legModel(boss, 7), 67);
    EXPECT_EQ(world.legModel(boss, 8), -1);
    EXPECT_EQ(world.legModel(boss, -1), -1);
    world.releaseLegsFrom(boss, 5);
    EXPECT_EQ(world.legModel(boss, 4), 64);
    EXPECT_EQ(world.legModel(boss, 5), -1);
    EXPECT_EQ(boss.countLegs(), 5u);

    btl::BattleMonster plain;
    EXPECT_EQ(world.legModel(plain, 0), -1);
    world.releaseLegsFrom(plain, 1);  // nothing to release
}

// The barrier's words go to the record the monster keeps (the master copy) and to the
// monster's own blocks that its defence is computed from.
TEST_F(MonsterActionWorldTest, BarrierWordsOnTheRecordAndTheMonster)
{
    orvtool::MonsterChainDesc chain;
    orvtool::MonsterDesc d;
    d.id = 40;
    d.weakElements = 0x28;
    d.absorbElements = 0x01;
    chain.monsters = {d};
    parse(chain);
    btl::BattleMonster m;
    m.record = MonsterManager::instance().findMonster(40);
    ASSERT_NE(m.record, nullptr);
    EXPECT_EQ(world.weakElements(m), 0x28);

    world.setBarrierElements(m, 0x10, 0xFEF);
    const u8* bytes = reinterpret_cast<const u8*>(MonsterManager::instance().findMonster(40));
    EXPECT_EQ(bytes[100] | (bytes[101] << 8), 0x10);
    EXPECT_EQ(bytes[84] | (bytes[85] << 8), 0xFEF);
    EXPECT_EQ(m.baseMagicBlock.weakElements, 0x10);
    EXPECT_EQ(m.baseDefenceBlock.absorbElements, 0xFEF);
    EXPECT_EQ(world.weakElements(m), 0x10);
}

TEST_F(MonsterActionWorldTest, BestiaryBitsClearedWithinTheBook)
{
    u16* book = mmGetMonsterMania();
    book[7] = 0x7;
    book[255] = 0x5;
    world.clearBestiaryBits(7, 0x4);
    world.clearBestiaryBits(255, 0x4);
    world.clearBestiaryBits(256, 0x4);
    world.clearBestiaryBits(-1, 0x4);
    EXPECT_EQ(book[7], 0x3);
    EXPECT_EQ(book[255], 0x1);
    book[7] = book[255] = 0;
}

// After the revival brought its parts back, the body shows the frame of the parts standing
// now; a part or a plain monster has no look of its own to redraw.
TEST(MonsterActionWorldRevival, RedrawShowsTheFrameOfThePartsNowStanding)
{
    btl::BattleMotherHalbrick body;
    btl::BattleMotherHalbrickArm arm1, arm2;
    body.arm1 = &arm1;
    body.arm2 = &arm2;
    arm1.mainBody = arm2.mainBody = &body;
    body.active = arm1.active = arm2.active = 1;
    arm2.conditions.set(9);
    btl::BattleMonsterActionWorld world{nullptr, nullptr};

    world.redrawParts(body);
    EXPECT_EQ(body.shownFrame, 1);  // arm 2 down
    arm2.conditions.clearAll();     // the revival's own step
    world.redrawParts(arm1);
    EXPECT_EQ(body.shownFrame, 1);  // a part redraws nothing
    world.redrawParts(body);
    EXPECT_EQ(body.shownFrame, 0);

    btl::BattleMonster plain;
    plain.active = 1;
    world.redrawParts(plain);  // no look to redraw, and no fault
}

// The water form, the barrier's break and the end of the class's shape change rewrite the
// water-form class's element words, on the four master records the class shares and on the
// fighter's own blocks; each bit the steps name moves, the others stay. The shape change also
// starts the body effect's 15-frame sinking and clears counter slot 1.
TEST_F(MonsterActionWorldTest, WaterFormAndBarrierBreakRewriteTheClassWords)
{
    struct Words {
        u16 absorb, resist, weak;
    };
    enum Step { kWater, kBreak, kShapeChange };
    struct Case {
        Step step;
        Words before, after;
    } cases[] = {
        {kWater, {0x0F08, 0x0FFF, 0x0F50}, {0x0F50, 0x0FA7, 0x0F08}},
        {kBreak, {0x0F10, 0x0FFF, 0x0F48}, {0x0F40, 0x0FAF, 0x0F10}},
        {kShapeChange, {0x0E10, 0x0EFF, 0x0E48}, {0x0E40, 0x0EAF, 0x0E10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        MonsterManager::instance().unload();
        orvtool::MonsterChainDesc chain;
        for (s16 id : {168, 199, 223, 225}) {
            orvtool::MonsterDesc d;
            d.id = id;
            d.absorbElements = c.before.absorb;
            d.resistElements = c.before.resist;
            d.weakElements = c.before.weak;
            chain.monsters.push_back(d);
        }
        parse(chain);
        btl::BattleQuorvel q;
        q.baseDefenceBlock.absorbElements = c.before.absorb;
        q.baseDefenceBlock.resistElements = c.before.resist;
        q.baseMagicBlock.weakElements = c.before.weak;
        q.setCharacterVariable(1, 1);
        switch (c.step) {
        case kWater: world.enterWaterForm(q); break;
        case kBreak: world.breakBarrier(q); break;
        case kShapeChange: world.completeShapeChange(q); break;
        }
        auto word = [](s32 id, u32 at) {
            const u8* r = reinterpret_cast<const u8*>(MonsterManager::instance().findMonster(id));
            return r[at] | (r[at + 1] << 8);
        };
        for (s32 id : {168, 199, 223, 225}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(word(id, 84), c.after.absorb);
            EXPECT_EQ(word(id, 86), c.after.resist);
            EXPECT_EQ(word(id, 100), c.after.weak);
        }
        EXPECT_EQ(q.baseDefenceBlock.absorbElements, c.after.absorb);
        EXPECT_EQ(q.baseDefenceBlock.resistElements, c.after.resist);
        EXPECT_EQ(q.baseMagicBlock.weakElements, c.after.weak);
        EXPECT_EQ(q.getCharacterVariable(1), c.step == kShapeChange ? 0 : 1);
        EXPECT_EQ(q.sinkActive, c.step == kShapeChange ? 1 : 0);
        EXPECT_EQ(q.sinkFrames, c.step == kShapeChange ? 15 : 0);
    }
}

// The class's body effect is made only when it is missing, and says so; destroying it lets
// the next charge make it again.
TEST_F(MonsterActionWorldTest, BodyEffectIsMadeOnlyWhenMissing)
{
    class Aura : public btl::AuraEffects {
    public:
        s32 create(u32 effect, u32 sub, const FixedVec3&) override
        {
            made.push_back(static_cast<s32>(effect * 10 + sub));
            return 6;
        }
        void move(s32, const FixedVec3&) override {}
        void setVisible(s32, bool) override {}
        void destroy(s32 h) override { destroyed.push_back(h); }
        std::vector<s32> made, destroyed;
    } aura;
    btl::AuraEffects* before = btl::setAuraEffects(&aura);
    {
        btl::BattleQuorvel q;
        btl::BattleMonster plain;
        EXPECT_TRUE(world.createBodyEffect(q));
        EXPECT_FALSE(world.createBodyEffect(q));
        EXPECT_FALSE(world.createBodyEffect(plain));
        EXPECT_EQ(aura.made, std::vector<s32>({7201}));
        world.destroyBodyEffect(q);
        EXPECT_EQ(aura.destroyed, std::vector<s32>({6}));
        EXPECT_TRUE(world.createBodyEffect(q));
        EXPECT_EQ(aura.made.size(), 2u);
    }
    btl::setAuraEffects(before);
}

// The countdown's new idle motion and the approach's new home are the monster's own; the class
// type is the monster's special kind (7 for the water-form class).
TEST_F(MonsterActionWorldTest, IdleMotionHomeAndClassAreTheMonstersOwn)
{
    btl::BattleMonster plain;
    btl::BattleQuorvel q;
    world.setIdleMotion(plain, 102);
    world.moveHome(plain, {4 * 4096, 0, -3 * 4096});
    EXPECT_EQ(plain.idleMotionId, 102);
    EXPECT_EQ(plain.homePosition.x, 4 * 4096);
    EXPECT_EQ(plain.homePosition.z, -3 * 4096);
    EXPECT_EQ(world.classType(plain), 0);
    EXPECT_EQ(world.classType(q), 7);
}

}  // namespace
