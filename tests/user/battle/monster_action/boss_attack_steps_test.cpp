// The attack behaviours' smaller steps: which of the blast's sound groups are loaded, where
// the barrier's effect is attached on the monster, and which way the effects made at the
// monster's home face.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/user/battle/monster_action/boss_attack_fixture.h"
#include "user/battle/monster_action/boss_attack_behaviors.h"
#include "user/rules/battle/fighter/battle_flags.h"

namespace macttest {
namespace {

using btl::BossAttackBehaviors;

// Every sound group of the blast's effects info that is not negative is loaded at the start;
// group 0 is a group like any other.
TEST_F(BossAttackTest, BlastLoadsTheEffectsSoundGroupsThatAreNotNegative)
{
    struct Case {
        s16 first, second;
        std::vector<std::string> loaded, skipped;
    } cases[] = {
        {0, -1, {"loadSE 0"}, {"loadSE -1"}},
        {-1, 6, {"loadSE 6"}, {"loadSE -1"}},
        {12, 0, {"loadSE 12", "loadSE 0"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.second);
        log.lines.clear();
        btl::AbilityEffects groups;
        groups.soundGroups[0] = c.first;
        groups.soundGroups[1] = c.second;
        world.effects[136] = groups;
        act(0, BossAttackBehaviors::kBigbang, 136, {0});
        for (const std::string& l : c.loaded) EXPECT_TRUE(log.has(l)) << l;
        for (const std::string& l : c.skipped) EXPECT_FALSE(log.has(l)) << l;
    }
}

// The barrier's effect is attached at the monster's hit point, in the air where the hit
// point is (a frog keeps the party's hit height of 5.0), not put down on the ground.
TEST_F(BossAttackTest, BarrierEffectIsAttachedAtTheHitPoint)
{
    auto& m = static_cast<playbacktest::TestMonster&>(monster(0));
    m.conditions.set(btl::cond::kFrog);
    m.position = {3 * 4096, 0, 0};
    act(0, BossAttackBehaviors::kBarrierChange, 3028, {});
    ASSERT_GT(updatesUntil("create 10 1", 40), 0);
    const s32 h = handleOf(10, 1);
    ASSERT_GE(h, 0);
    EXPECT_EQ(backend.positions[h].y, 5 * 4096);
}

// A monster that faces a quarter turn at home.
class FacingMonster : public IdMonster {
public:
    using IdMonster::IdMonster;
    u16 getHomeRotation() const override { return 0x4000; }
};

// The approach's dust and the wave's charge are turned to the monster's own facing: angle
// 0x4000, whose sine is 1 and cosine 0.
TEST_F(BossAttackTest, EffectsAtHomeFaceTheMonstersWay)
{
    struct Case {
        s32 action;
        u32 command;
        s16 package, number;
    } cases[] = {{BossAttackBehaviors::kApproach, 3019, 725, 1}, {BossAttackBehaviors::kLazorAll, 3037, 740, 3}};
    replaceMonster<FacingMonster>(0, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        act(0, c.action, c.command, {0});
        s32 h = -1;
        for (s32 n = 0; n < 40 && h < 0; ++n) {
            playback->update();
            h = handleOf(c.package, c.number);
        }
        ASSERT_GE(h, 0);
        ASSERT_EQ(backend.rotations.count(h), 1u);
        EXPECT_EQ(backend.rotations[h].m[0][0], 0);
        EXPECT_EQ(backend.rotations[h].m[0][2], -4096);
    }
}

}  // namespace
}  // namespace macttest
