// A ground-attribute effect task with the game's own emitter: the effect of the task's id and
// variant starts in the effect manager at the player's position plus the task's offset.
#include <gtest/gtest.h>

#include <optional>

#include "system/ds/device/file/ds_mass_file.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tests/user/world/state/flow/effect_archive.h"
#include "tools/mapparam/mapparam_writer.h"
#include "user/egs/effect/effect_mng.h"
#include "user/world/object/character_object.h"
#include "user/world/param/map_parameter.h"
#include "user/world/task/user/attr/attr_tasks.h"

namespace {

// Runs one walking effect task without installing a recording emitter, so the effect really
// starts, then searches the effect manager's slots for it. SetUp writes the map parameters and the
// effect archive into a scratch data tree and loads both before it creates the player. The task
// emits only if the player's area gives its ground kind and the player is walking, so SetUp
// arranges both.
class AttrEmitTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        world::wtPool().setup();
        orvtool::MapParamTables t;
        t.battleMap[0].formation[0] = 7;  // area 0: ground kind 7
        put("MAPPARAMETER.dat", orvtool::WriteMapParamArchive({{"t05_00.pak", orvtool::WriteMapParamPack(t)}}));
        ds::fs::CMassFile mass;
        mass.open("/MAPPARAMETER.dat");
        ASSERT_TRUE(world::MapParameter::instance().mpLoad("t05_00", &mass));
        mass.close();
        put("EFFECT.dat", flowtest::EffectArchive());
        // Held in an optional so that the manager's scope opens only now, after the archive has
        // been written, and can be closed in TearDown before the scratch tree goes.
        effects_.emplace();
        ASSERT_NE(eff::CEffectMng::instance().loadEfpByIndex(flowtest::kTownPackage), nullptr);
        player_ = new object::PCObject("player", -1);
        player_->moSetPosition({4096, 2 * 4096, 3 * 4096});
        // Area 0 selects formation[0], whose kind 7 is the one the task is given.
        player_->areaAttribute = 0;
        player_->moveFlags = object::PCObject::kMoveMoving;
    }
    void TearDown() override
    {
        // The tasks and the player go first, while the effect manager and the map parameters they
        // use still exist.
        world::WTAttrEffect::deleteAll();
        object::deleteAllMapObjects();
        world::finalizeAllWorldTasks();
        world::wtPool().release();
        effects_.reset();
        world::MapParameter::instance().mpRelease();
        ScratchDataTreeTest::TearDown();
    }
    std::optional<flowtest::EffectManagerScope> effects_;
    object::PCObject* player_ = nullptr;
};

TEST_F(AttrEmitTest, TheEffectStartsAtThePlayerPlusTheOffset)
{
    new world::WTAlarmWalkingAttrEffect(
        {"attr eff", player_, 7, {0, 4096, -4096}, static_cast<u16>(flowtest::kTownPackage), 0, 0});
    world::updateAllWorldTasks();
    eff::CEffectMng& fx = eff::CEffectMng::instance();
    // Stays -1 if no slot is active, which the assertion below catches before the value is used as
    // an index.
    s32 found = -1;
    for (u32 i = 0; i < eff::CEffectMng::kEffectSlots; ++i)
        if (fx.isEffectActive(i)) found = static_cast<s32>(i);
    ASSERT_GE(found, 0);
    const eff::CEffectMng::EffectInstanceSlot& slot = fx.slot(static_cast<u32>(found));
    EXPECT_EQ(slot.effectId, flowtest::kTownPackage);
    EXPECT_EQ(slot.variant, 0);
    ASSERT_NE(slot.object, nullptr);
    Fixed32 x = 0, y = 0, z = 0;
    slot.object->getPosition(&x, &y, &z);
    // The player at (1, 2, 3) plus the offset (0, 1, -1) gives (1, 3, 2), in units of 4096.
    EXPECT_EQ(x, 4096);
    EXPECT_EQ(y, 3 * 4096);
    EXPECT_EQ(z, 2 * 4096);
}

}  // namespace
