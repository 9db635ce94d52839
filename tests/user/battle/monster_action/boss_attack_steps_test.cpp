// The attack behaviours' smaller steps: which of the blast's sound groups are loaded, where
// the barrier's effect is attached on the monster, which way the effects made at the
// monster's home face and how large they are, where the area effects stand, and the
// condition changes the blast applies with its results.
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

// The effect over a monster using an ability is made at its home at the monster's own
// effect scale.
TEST_F(BossAttackTest, CommonEffectTakesTheMonstersEffectScale)
{
    world.scale = 6144;
    act(0, BossAttackBehaviors::kLazorSingle, 3036, {0});
    playback->update();
    const s32 h = handleOf(286, 1);
    ASSERT_GE(h, 0);
    EXPECT_TRUE(log.has("scale " + std::to_string(h) + " 6144 6144 6144"));
}

// The wave, the blast and the gas stand where their command's position record puts them
// for the side of the first target.
TEST_F(BossAttackTest, AreaEffectsStandAtTheirCommandsPositionRecord)
{
    struct Case {
        s32 action;
        u32 command;
        s16 package, number;
        Fixed32 x;
    } cases[] = {
        {BossAttackBehaviors::kLazorAll, 3037, 740, 4, 11 * 4096},
        {BossAttackBehaviors::kBigbang, 136, 321, 4, 12 * 4096},
        {BossAttackBehaviors::kReverseGassing, 3029, 730, 1, 13 * 4096},
    };
    btl::MonsterEffectInfo info;
    info.package = 321;
    info.number = 4;
    records.monsterLooks[136] = info;
    for (const Case& c : cases) {
        records.positions[c.command * 100 + 0 * 10 + 0] = {{c.x, 2 * 4096, 3 * 4096}, 0};
        records.positions[c.command * 100 + 0 * 10 + 1] = {{-c.x, 0, 0}, 0};
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        act(0, c.action, c.command, {0});
        s32 h = -1;
        for (s32 n = 0; n < 80 && h < 0; ++n) {
            effects.destroyAll();  // whatever runs has ended
            jointModels.at(modelOf(0), 202, 40, true);
            playback->update();
            h = handleOf(c.package, c.number);
        }
        ASSERT_GE(h, 0);
        EXPECT_EQ(backend.positions[h].x, c.x);
        EXPECT_EQ(backend.positions[h].y, 2 * 4096);
        EXPECT_EQ(backend.positions[h].z, 3 * 4096);
    }
}

// With the results, every fighter's pending condition changes are applied.
TEST_F(BossAttackTest, BlastAppliesEveryFightersConditionChanges)
{
    player(0).actionConditions.set(btl::cond::kFrog);
    monster(1).actionConditions.set(btl::cond::kFrog);
    act(0, BossAttackBehaviors::kBigbang, 136, {0});
    for (s32 n = 0; n < 120 && !playback->isFinished(); ++n) {
        backend.running.clear();
        playback->update();
    }
    ASSERT_TRUE(playback->isFinished());
    EXPECT_TRUE(log.has("frog 0"));
    EXPECT_TRUE(log.has("frog 6"));
}

}  // namespace
}  // namespace macttest
