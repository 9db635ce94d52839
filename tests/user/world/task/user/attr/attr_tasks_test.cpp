// The ground-attribute tasks on a town whose area 0 is ground kind 7 and area 1 kind 9.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "system/ds/device/file/ds_mass_file.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tools/mapparam/mapparam_writer.h"
#include "user/world/object/character_object.h"
#include "user/world/object/map_object.h"
#include "user/world/param/map_parameter.h"
#include "user/world/task/user/attr/attr_tasks.h"

namespace {

using world::WTAttrEffect;
using world::WTAttrSE;

// Replaces the effect emitter and the sound player with recorders, so a test can count what the
// attribute tasks asked for and check the arguments. Each test sets the player's area and movement
// flags, runs a number of frames and reads the two lists. The ground kind comes from map
// parameters loaded from a scratch data tree, with the player's area choosing the entry. The lists
// and the two hooks are shared by all the tests here, so SetUp clears the lists and installs the
// hooks, and TearDown removes them.
struct Emitted {
    u16 id, sub;
    FixedVec3 at;
};
std::vector<Emitted> g_effects;
std::vector<std::vector<s32>> g_sounds;

void recordEffect(u16 id, u16 sub, const FixedVec3& at) { g_effects.push_back({id, sub, at}); }
// All four arguments are widened to s32, so a whole call can be compared with one vector.
void recordSound(s32 archive, s32 index, s8 volume, s8 pan) { g_sounds.push_back({archive, index, volume, pan}); }

constexpr u32 kMoving = object::PCObject::kMoveMoving;
constexpr u32 kDashing = object::PCObject::kMoveDashing;

class AttrTaskTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        world::wtPool().setup();
        orvtool::MapParamTables t;
        // The index into formation is the player's areaAttribute: moving the player from area 0 to
        // area 1 changes the ground under it from kind 7 to kind 9.
        t.battleMap[0].formation[0] = 7;
        t.battleMap[0].formation[1] = 9;
        put("MAPPARAMETER.dat", orvtool::WriteMapParamArchive({{"t05_00.pak", orvtool::WriteMapParamPack(t)}}));
        ds::fs::CMassFile mass;
        mass.open("/MAPPARAMETER.dat");
        ASSERT_TRUE(world::MapParameter::instance().mpLoad("t05_00", &mass));
        mass.close();
        player_ = new object::PCObject("player", -1);
        player_->moSetPosition({4096, 2 * 4096, 3 * 4096});
        player_->areaAttribute = 0;
        g_effects.clear();
        g_sounds.clear();
        WTAttrEffect::setEmitter(recordEffect);
        WTAttrSE::setPlayer(recordSound);
    }
    void TearDown() override
    {
        // Both families are deleted before their hooks are removed, so no task is left that could
        // call through a cleared hook.
        WTAttrEffect::deleteAll();
        WTAttrSE::deleteAll();
        WTAttrEffect::setEmitter(nullptr);
        WTAttrSE::setPlayer(nullptr);
        object::deleteAllMapObjects();
        world::finalizeAllWorldTasks();
        world::wtPool().release();
        world::MapParameter::instance().mpRelease();
        ScratchDataTreeTest::TearDown();
    }
    // The default kind 7 matches area 0, where SetUp puts the player, so a test moves the player
    // off the task's ground by setting the area to 1.
    world::AttrEffectParams effect(s32 interval, s32 kind = 7) const
    {
        return {"attr eff", player_, kind, {0, 4096, -4096}, 31, 2, interval};
    }
    // The values are archive 5, index 12, volume 90 and pan -20, all different so that swapped
    // arguments would show.
    world::AttrSEParams sound(s32 interval, s32 kind = 7) const { return {"attr se", player_, kind, 5, 12, 90, -20, interval}; }
    static void frames(int n)
    {
        for (int i = 0; i < n; ++i) world::updateAllWorldTasks();
    }
    object::PCObject* player_ = nullptr;
};

TEST_F(AttrTaskTest, GroundKindComesFromTheBattleMapRowByArea)
{
    EXPECT_EQ(world::attrGroundKind(player_), 7);
    player_->areaAttribute = 1;
    EXPECT_EQ(world::attrGroundKind(player_), 9);
    player_->areaAttribute = -1;
    // An area of -1 and a missing player both give -1 instead of reading the table.
    EXPECT_EQ(world::attrGroundKind(player_), -1);
    EXPECT_EQ(world::attrGroundKind(nullptr), -1);
}

// Interval 0 checks every frame, 10 every 11th; each class fires only on its movement.
TEST_F(AttrTaskTest, EffectIntervalsAndMovementConditions)
{
    enum Kind { Running, Walking, Waiting };
    struct Case {
        Kind kind;
        s32 interval;
        u32 moveFlags;
        int emitted;  // over 22 frames
    };
    // An effect with interval n repeats every n + 1 frames, and the first one does not wait out a
    // full interval. Interval 3 gives six in 22 frames, for example on frames 1, 5, 9, 13, 17 and
    // 21; waiting first would give only five. The rows with 0 emitted show that dashing does not
    // count as walking, nor plain moving as running or waiting.
    const Case cases[] = {
        {Walking, 0, kMoving, 22},         {Walking, 10, kMoving, 2},  {Running, 0, kMoving | kDashing, 22},
        {Running, 0, kMoving, 0},          {Walking, 0, kMoving | kDashing, 0}, {Waiting, 3, 0, 6},
        {Waiting, 0, kMoving, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.kind << " interval " << c.interval << " flags " << c.moveFlags);
        g_effects.clear();
        player_->moveFlags = c.moveFlags;
        // The casts give the three branches one common type, which the conditional operator needs.
        WTAttrEffect* t = c.kind == Running   ? static_cast<WTAttrEffect*>(new world::WTAlarmRunningAttrEffect(effect(c.interval)))
                          : c.kind == Walking ? static_cast<WTAttrEffect*>(new world::WTAlarmWalkingAttrEffect(effect(c.interval)))
                                              : static_cast<WTAttrEffect*>(new world::WTAlarmWaitingAttrEffect(effect(c.interval)));
        frames(22);
        EXPECT_EQ(static_cast<int>(g_effects.size()), c.emitted);
        // Deleted here so that it cannot add its effects to the next case's count.
        world::WorldTask::wtDeleteTask(t);
    }
    EXPECT_EQ(WTAttrEffect::count(), 0u);
}

TEST_F(AttrTaskTest, AnEffectGoesToThePlayerPlusOffsetWithItsIds)
{
    player_->moveFlags = kMoving;
    new world::WTAlarmWalkingAttrEffect(effect(0));
    frames(1);
    ASSERT_EQ(g_effects.size(), 1u);
    EXPECT_EQ(g_effects[0].id, 31);
    EXPECT_EQ(g_effects[0].sub, 2);
    EXPECT_EQ(g_effects[0].at.x, 4096);
    EXPECT_EQ(g_effects[0].at.y, 3 * 4096);
    EXPECT_EQ(g_effects[0].at.z, 2 * 4096);
    // Area 1 is kind 9, so the task for kind 7 stays silent though the player is still moving.
    player_->areaAttribute = 1;  // another ground
    frames(3);
    EXPECT_EQ(g_effects.size(), 1u);
}

// The alarm plays on stepping on, then every interval while the player stays (standing too).
TEST_F(AttrTaskTest, AlarmPlaysAtOnceThenEveryInterval)
{
    // Starts off the alarm's ground, so that stepping on happens at a known frame.
    player_->areaAttribute = 1;
    new world::WTAlarmAttrSE(sound(4));
    frames(3);
    EXPECT_TRUE(g_sounds.empty());
    player_->areaAttribute = 0;  // steps on, standing still
    frames(1);
    ASSERT_EQ(g_sounds.size(), 1u);
    EXPECT_EQ(g_sounds[0], (std::vector<s32>{5, 12, 90, -20}));
    frames(2);
    EXPECT_EQ(g_sounds.size(), 1u);
    frames(1);  // 4 → 3 → 2 → 1 → 0: the fourth frame after stepping on
    EXPECT_EQ(g_sounds.size(), 1u);
    // The second sound comes four frames after the first. Here interval 4 means a period of four,
    // unlike the effect tasks, whose period is one frame longer than their interval.
    frames(1);
    EXPECT_EQ(g_sounds.size(), 2u);
    player_->areaAttribute = 1;  // off, and on again: at once
    // A frame has to run off the ground for the task to notice that the player left. The sound
    // after stepping back on comes only two frames after the last one, so leaving drops the rest
    // of the wait.
    frames(1);
    player_->areaAttribute = 0;
    frames(1);
    EXPECT_EQ(g_sounds.size(), 3u);
}

TEST_F(AttrTaskTest, TrapsPlayOnceOnTheWayInAndOnceOnTheWayOut)
{
    new world::WTTrapInAttrSE(sound(0));
    // Same ground kind as the other trap but sound index 13 instead of 12, which tells the two
    // apart in the list.
    new world::WTTrapOutAttrSE({"attr se", player_, 7, 6, 13, 80, 0, 0});
    frames(10);  // standing on the trap from the start
    // Starting on the trap counts as entering it. The nine further frames add nothing, and the
    // way-out trap is silent while the player stays.
    ASSERT_EQ(g_sounds.size(), 1u);
    EXPECT_EQ(g_sounds[0][1], 12);
    player_->areaAttribute = 1;
    frames(10);
    ASSERT_EQ(g_sounds.size(), 2u);
    EXPECT_EQ(g_sounds[1][1], 13);
}

TEST_F(AttrTaskTest, MovingSoundWaitsForMovementAndItsInterval)
{
    // Standing on the right ground is not enough for this class, while the alarm above plays for a
    // standing player.
    new world::WTActionMovingAttrSE(sound(2));
    frames(6);
    EXPECT_TRUE(g_sounds.empty());
    player_->moveFlags = kMoving;
    frames(6);  // countdown 2: every third frame
    EXPECT_EQ(g_sounds.size(), 2u);
}

TEST_F(AttrTaskTest, FamiliesPauseResumeAndDeleteAsAWhole)
{
    player_->moveFlags = kMoving;
    new world::WTAlarmWalkingAttrEffect(effect(0));
    // Two tasks with the same name and parameters live side by side; both are counted and both
    // emit.
    new world::WTAlarmWalkingAttrEffect(effect(0));
    new world::WTActionMovingAttrSE(sound(0));
    EXPECT_EQ(WTAttrEffect::count(), 2u);
    EXPECT_EQ(WTAttrSE::count(), 1u);
    // Each family has its own pause, resume and delete, so each call is made twice.
    WTAttrEffect::pauseAll();
    WTAttrSE::pauseAll();
    frames(2);
    EXPECT_TRUE(g_effects.empty());
    EXPECT_TRUE(g_sounds.empty());
    WTAttrEffect::resumeAll();
    WTAttrSE::resumeAll();
    frames(1);
    EXPECT_EQ(g_effects.size(), 2u);
    EXPECT_EQ(g_sounds.size(), 1u);
    WTAttrEffect::deleteAll();
    WTAttrSE::deleteAll();
    EXPECT_EQ(WTAttrEffect::count(), 0u);
    EXPECT_EQ(WTAttrSE::count(), 0u);
    // Deleting a family also removes its tasks from the world's task list, not just from the
    // family's count.
    EXPECT_EQ(world::countWorldTasks(), 0u);
}

TEST_F(AttrTaskTest, AlarmAndTrapsNeedAPlayer)
{
    // The expected text is the name in the failed assertion, so a crash for another reason would
    // not pass.
    EXPECT_DEATH(new world::WTAlarmAttrSE({"attr se", nullptr, 7, 0, 0, 0, 0, 0}), "pc_");
    EXPECT_DEATH(new world::WTTrapInAttrSE({"attr se", nullptr, 7, 0, 0, 0, 0, 0}), "pc_");
}

}  // namespace
