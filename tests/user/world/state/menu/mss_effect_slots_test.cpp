// The field's effects behind a menu page: hidden while it shows, each given back the
// visibility it had (a hidden one stays hidden, an empty slot stays empty).
#include <gtest/gtest.h>

#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/efcfords/kinds_fixture.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/egs/effect/effect_mng.h"
#include "user/world/state/user/menu/mss_effect_slots.h"

namespace {

class MenuEffectSlotsTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        efptool::ParticleParams looping;
        looping.flags = 1;
        looping.groups = 1;
        looping.heads = 1;
        looping.duration = 1;
        looping.life = 8;
        looping.interval = 1;
        orvtool::MassWriter mass;
        mass.add("resident.bin.lz", orvtool::LzCompress(efptool::WriteIdTable({{10}})));
        mass.add("e001.efp.lz", orvtool::LzCompress(efptool::WritePackage(
                                    {eldtest::ParticleRecord(10, looping, eldtest::SolidAnim(31, 0, 0, 31))})));
        put("EFFECT.dat", mass.build());
        mng.initialize(&scene);
        mng.loadResident(0);
        ASSERT_NE(mng.loadEfp("e001.efp"), nullptr);
    }
    void TearDown() override
    {
        mng.destroyAllEffects();
        mng.unloadAll();
        mng.terminate();
        ScratchDataTreeTest::TearDown();
    }

    ds::sys3d::Scene scene;
    eff::CEffectMng mng;
};

TEST_F(MenuEffectSlotsTest, EveryEffectHiddenThenEachGivenBackItsOwnVisibility)
{
    // Slots 0 and 31 shown, slot 1 hidden by the field, slots 2..30 empty but for 5.
    for (s32 i = 0; i < 32; ++i) ASSERT_EQ(mng.createEffect(0, 0), i);
    for (u32 slot = 2; slot < 31; ++slot) {
        if (slot != 5) mng.destroyEffect(slot);
    }
    mng.setEffectVisible(0, true);
    mng.setEffectVisible(1, false);
    mng.setEffectVisible(5, true);
    mng.setEffectVisible(31, true);

    world::MenuEffectSlotMemory memory;
    memory.saveAndHide(mng);
    for (u32 slot = 0; slot < 32; ++slot) EXPECT_FALSE(mng.isEffectVisible(slot)) << slot;

    memory.restore(mng);
    EXPECT_TRUE(mng.isEffectVisible(0));
    EXPECT_FALSE(mng.isEffectVisible(1));
    EXPECT_TRUE(mng.isEffectVisible(5));
    EXPECT_TRUE(mng.isEffectVisible(31));
    EXPECT_FALSE(mng.isEffectActive(2));

    // A second restore without a save changes nothing (a page that never hid the field).
    mng.setEffectVisible(0, false);
    memory.restore(mng);
    EXPECT_FALSE(mng.isEffectVisible(0));
}

}  // namespace
