// The effect manager over a scratch /EFFECT.dat: package slots and their names, effect slots
// and their handles, effects that end by themselves, and packages unloaded under live effects.
#include <gtest/gtest.h>

#include <vector>

#include "efcfords/eld_manager.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/efcfords/kinds_fixture.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/egs/effect/effect_mng.h"

namespace {

using efptool::ParticleParams;

// Runs the effect manager over an archive built in memory, then over the generated sample tree.
// createEffect takes an id and a variant, looks up a record number in the resident table and needs
// that record in a loaded package, so both must be loaded first. The result is a slot number that
// serves as the handle, or -1. Each frame is an update followed by a flush, and an effect that has
// run out frees its slot during an update. Live effects hold on to their package's memory, so
// packages can be unloaded before the effects end.
ParticleParams Burst(bool loop, u16 life)
{
    ParticleParams p;
    p.flags = loop ? 1 : 0;
    p.groups = 1;
    p.heads = 2;
    p.duration = 1;
    p.life = life;
    p.interval = 1;
    return p;
}

// Builds an archive with the resident table and three packages, two of them usable. Entry order
// matters, because packages can be loaded by index as well as by name: e001 is entry 1.
class EffectMngTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        orvtool::MassWriter mass;
        // Entry 0: the resident table (effect 0 -> record 10, effect 1 -> record 20 or 21).
        mass.add("resident.bin.lz", orvtool::LzCompress(efptool::WriteIdTable({{10}, {20, 21}})));
        // Record 10 loops and record 20 ends after a life of 2. Record 21, which the table names
        // for variant 1 of effect 1, is left out on purpose so that a lookup can fail.
        mass.add("e001.efp.lz", orvtool::LzCompress(efptool::WritePackage(
                                    {eldtest::ParticleRecord(10, Burst(true, 4), eldtest::SolidAnim(31, 0, 0, 31)),
                                     eldtest::ParticleRecord(20, Burst(false, 2), eldtest::SolidAnim(0, 31, 0, 31))})));
        // A package whose only record has number 0, the number asked for when an effect id lies
        // outside the table.
        mass.add("zero.efp.lz", orvtool::LzCompress(efptool::WritePackage(
                                    {eldtest::ParticleRecord(0, Burst(true, 4), eldtest::SolidAnim(1, 1, 1, 1))})));
        // The package is written correctly first and then altered in one byte, so the record count
        // is the only reason to refuse it.
        std::vector<u8> bad = efptool::WritePackage({eldtest::ParticleRecord(30, Burst(true, 4), eldtest::SolidAnim(1, 1, 1, 1))});
        bad[4] = 50;  // a record count the table cannot hold
        mass.add("bad.efp.lz", orvtool::LzCompress(bad));
        // The archive has to be in the tree before the manager loads the resident table from it.
        put("EFFECT.dat", mass.build());
        mng.initialize(&scene);
        mng.loadResident(0);
    }
    void TearDown() override
    {
        // Effects go first because they still use package memory, then the packages, then the
        // manager, and the data tree last.
        mng.destroyAllEffects();
        mng.unloadAll();
        mng.terminate();
        ScratchDataTreeTest::TearDown();
    }
    void frame()
    {
        mng.update();
        mng.flush();
    }

    ds::sys3d::Scene scene;
    eff::CEffectMng mng;
};

TEST_F(EffectMngTest, ThirtyTwoEffectsFitTheThirtyThirdGetsMinusOne)
{
    ASSERT_NE(mng.loadEfp("e001.efp"), nullptr);
    // Slots are handed out in order from 0 to 31, so the loop also fixes which handle each effect
    // gets.
    for (s32 i = 0; i < 32; ++i) EXPECT_EQ(mng.createEffect(0, 0), i);
    EXPECT_EQ(mng.createEffect(0, 0), -1);
    EXPECT_EQ(mng.getObjectCount(), 32u);
    EXPECT_EQ(mng.slot(7).effectId, 0);
    // Slot 7 becomes the only free one, so the next effect must land there. A handle is just a
    // slot number: the old 7 now refers to the new effect.
    mng.destroyEffect(7);
    EXPECT_EQ(mng.slot(7).effectId, eff::CEffectMng::kFreeId);
    EXPECT_EQ(mng.createEffect(1, 0), 7);
    EXPECT_EQ(mng.slot(7).effectId, 1);
}

TEST_F(EffectMngTest, ANegativeIdLiesBeyondTheTableAndAsksForRecordZero)
{
    ASSERT_NE(mng.loadEfp("e001.efp"), nullptr);
    // The table has two rows, so -1 finds no record number and falls back to record 0. e001 does
    // not contain it, and the call fails until zero.efp is loaded.
    EXPECT_EQ(mng.createEffect(-1, 0), -1);
    ASSERT_NE(mng.loadEfp("zero.efp"), nullptr);
    const s32 slot = mng.createEffect(-1, 0);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(mng.slot(0).object->record().id(), 0u);
    // The stored id is the unsigned 16-bit form of -1, which is 0xFFFF.
    EXPECT_EQ(mng.slot(0).effectId, 0xFFFF);
}

TEST_F(EffectMngTest, AnEffectThatEndsByItselfFreesItsSlotOnTheNextUpdate)
{
    ASSERT_NE(mng.loadEfp("e001.efp"), nullptr);
    const s32 slot = mng.createEffect(1, 0);  // record 20, not looping
    ASSERT_EQ(slot, 0);
    // The variant picks the column of the table row: effect 1 is {20, 21}, so variant 1 asks for
    // record 21.
    EXPECT_EQ(mng.createEffect(1, 1), -1);  // record 21 does not exist
    int frames = 0;
    // The limit of 20 frames keeps an effect that never ends from hanging the test; the exact
    // frame count is checked afterwards.
    while (mng.isEffectActive(0) && frames < 20) {
        EXPECT_TRUE(mng.isEffectRunning(0));
        frame();
        ++frames;
    }
    EXPECT_FALSE(mng.isEffectActive(0));
    EXPECT_EQ(frames, 4);  // spawn, life 2, one frame past it, then drained
    EXPECT_EQ(mng.getObjectCount(), 0u);
    // Operations on the free slot do nothing.
    mng.setEffectPosition(0, 1, 2, 3);
    EXPECT_FALSE(mng.isEffectVisible(0));
    EXPECT_EQ(mng.createEffect(0, 0), 0);
}

TEST_F(EffectMngTest, UnloadingAPackageUnderALiveEffectKeepsItsMemoryUntilTheEffectEnds)
{
    void* pkg = mng.loadEfp("e001.efp");
    ASSERT_NE(pkg, nullptr);
    const s32 slot = mng.createEffect(0, 0);
    ASSERT_GE(slot, 0);
    // Two references to the package memory: one from its registration, one from the running
    // effect. Unloading drops the first and leaves 1.
    EXPECT_EQ(mng.server().blockCount(pkg), 2u);
    mng.unloadEfp(pkg);
    EXPECT_EQ(mng.countLoaded(), 0);
    EXPECT_EQ(mng.server().blockCount(pkg), 1u);
    EXPECT_EQ(mng.createEffect(0, 0), -1);  // no longer registered
    for (int i = 0; i < 5; ++i) frame();   // the effect still runs over the kept bytes
    EXPECT_TRUE(mng.isEffectRunning(slot));
    // The heap count is taken just before the effect is destroyed, so the drop that follows
    // belongs to the effect and the package memory it was the last to hold.
    const s32 blocks = ds::CHeap::get_block_count_app();
    mng.destroyEffect(static_cast<u32>(slot));
    EXPECT_EQ(mng.server().blockCount(pkg), 0u);
    EXPECT_LT(ds::CHeap::get_block_count_app(), blocks);
}

TEST_F(EffectMngTest, PackagesAreNamedByTheirFirstFourCharacters)
{
    ASSERT_NE(mng.loadEfp("e001.efp"), nullptr);
    EXPECT_STREQ(mng.packageName(0), "e001");
    // Loading takes the entry name, but the table keeps only "e001". Unloading by "e001.efp"
    // therefore matches nothing and the count stays at 1.
    mng.unloadEfpByName("e001.efp");
    EXPECT_EQ(mng.countLoaded(), 1);
    mng.unloadEfpByName("e001");
    EXPECT_EQ(mng.countLoaded(), 0);
}

TEST_F(EffectMngTest, MissingEntriesBadPackagesAndAFullTableLoadNothing)
{
    EXPECT_EQ(mng.loadEfp("none"), nullptr);
    // This entry exists but is rejected by the package check. Like the missing one it gives null
    // and takes up no package slot.
    EXPECT_EQ(mng.loadEfp("bad.efp"), nullptr);
    EXPECT_EQ(mng.countLoaded(), 0);
    // The same entry by index fills every slot (each its own copy, shadowed by the first).
    for (int i = 0; i < 32; ++i) ASSERT_NE(mng.loadEfpByIndex(1), nullptr) << i;
    // The thirty-third load fails whether it is asked for by index or by name, even for a package
    // that is not loaded yet.
    EXPECT_EQ(mng.loadEfpByIndex(1), nullptr);
    EXPECT_EQ(mng.loadEfp("zero.efp"), nullptr);
    // Only the package in the highest slot goes: 31 is empty afterwards while 30 is still there.
    mng.unloadLast();
    EXPECT_EQ(mng.package(31), nullptr);
    EXPECT_NE(mng.package(30), nullptr);
}

TEST_F(EffectMngTest, AnAsynchronousLoadRegistersWhenTheLoaderHasReadIt)
{
    // The asynchronous path needs the file loader running, so it is started before the first
    // request and shut down at the end.
    ds::g_FileDivideLoader.initialize();
    // The pointer comes back before the bytes have been read. Until the read is done the package
    // is not registered, and creating an effect from it fails.
    void* pkg = mng.loadEfpAsync("e001.efp");
    ASSERT_NE(pkg, nullptr);
    EXPECT_TRUE(mng.isLoading());
    EXPECT_EQ(mng.createEffect(0, 0), -1);
    // Flushing the loader completes the registration by itself; no update of the manager is needed
    // before the effect can be made.
    ds::g_FileDivideLoader.flush();
    EXPECT_FALSE(mng.isLoading());
    EXPECT_TRUE(mng.server().manager()->isRegistered(pkg));
    EXPECT_EQ(mng.createEffect(0, 0), 0);
    // Unloading a package whose read is still queued lets the read finish first.
    void* second = mng.loadEfpAsync("zero.efp");
    ASSERT_NE(second, nullptr);
    // Only e001 is still counted after this, so the package whose read was pending is gone and
    // nothing is left loading.
    mng.unloadEfp(second);
    EXPECT_FALSE(mng.isLoading());
    EXPECT_EQ(mng.countLoaded(), 1);
    ds::g_FileDivideLoader.destroy();
}

}  // namespace

#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_effects.h"

namespace {

// The sample tree's effects: the packages the field loads by index and the named ones, every
// effect id of the resident table made and run until the effects that end have ended.
TEST(SampleEffects, EveryResidentEffectOfTheSampleTreeRuns)
{
    const orvtest::ScratchDataTree tree("orv-sample-effects");
    ASSERT_TRUE(orvtest::UseSampleTree(tree.root()));
    FS_ReleaseFileCache();
    // There is no fixture behind this test, so it sets up its own tree, heap and scene before the
    // manager is initialized.
    ds::CHeap::initialize(0x10000);
    ds::sys3d::Scene scene;
    eff::CEffectMng mng;
    mng.initialize(&scene);
    mng.loadResident(orvtool::kSampleResidentTable);
    // All packages are loaded before any effect is made, because an effect can be created only if
    // its record is in a loaded package.
    for (int index : {orvtool::kSampleFieldPackages[0], orvtool::kSampleFieldPackages[1], orvtool::kSampleTownPackage,
                      orvtool::kSampleJumpPackage})
        EXPECT_NE(mng.loadEfpByIndex(static_cast<u32>(index)), nullptr) << index;
    EXPECT_NE(mng.loadEfp("e900.efp"), nullptr);
    EXPECT_NE(mng.loadEfp("e950.efp"), nullptr);
    for (s16 id = 0; id < 8; ++id) EXPECT_GE(mng.createEffect(id, 0), 0) << id;
    // Effect 7 is made a second time with another variant, so eight ids plus this one give the
    // nine objects counted next.
    EXPECT_GE(mng.createEffect(7, 1), 0);
    EXPECT_EQ(mng.getObjectCount(), 9u);
    mng.update();
    mng.flush();
    EXPECT_EQ(mng.getObjectCount(), 10u);  // the sequence's first child
    for (int i = 0; i < 120; ++i) {
        mng.update();
        mng.flush();
    }
    EXPECT_TRUE(mng.isEffectActive(2));  // the looping swirl
    mng.destroyAllEffects();
    mng.unloadAll();
    mng.terminate();
}

// The effects the field starts by itself play from the one package the scene has loaded.
TEST(SampleEffects, TheFieldsOwnEffectsPlayFromTheirScenesPackage)
{
    const orvtest::ScratchDataTree tree("orv-sample-field-effects");
    ASSERT_TRUE(orvtest::UseSampleTree(tree.root()));
    FS_ReleaseFileCache();
    ds::CHeap::initialize(0x10000);
    ds::sys3d::Scene scene;
    // One row per effect: the id and variant to create, the packages to load for it, and a label
    // for failure messages.
    struct Case {
        s16 id, variant;
        std::vector<int> packages;
        const char* what;
    };
    const Case cases[] = {
        {orvtool::kSampleWarpEffect, 1, {orvtool::kSampleJumpPackage}, "map jump"},
        {orvtool::kSampleBoxEffect, 1, {orvtool::kSampleTownPackage}, "box opening in a town"},
        {orvtool::kSampleHovercraftEffect, 1, {orvtool::kSampleFieldPackages[0], orvtool::kSampleFieldPackages[1]},
         "hovercraft dust"},
        {orvtool::kSampleHovercraftEffect, 2, {orvtool::kSampleFieldPackages[0], orvtool::kSampleFieldPackages[1]},
         "hovercraft spray"},
    };
    for (const Case& c : cases) {
        // Each case gets a new manager, so no package from an earlier row can supply the record.
        // The scene is shared and outlives them all.
        eff::CEffectMng mng;
        mng.initialize(&scene);
        mng.loadResident(orvtool::kSampleResidentTable);
        // The resident table is loaded and knows the id, but without a package there is no record
        // to play, so the call must fail.
        EXPECT_LT(mng.createEffect(c.id, c.variant), 0) << c.what << ": nothing loaded yet";
        for (int index : c.packages) ASSERT_NE(mng.loadEfpByIndex(static_cast<u32>(index)), nullptr) << c.what;
        // The refused attempt above used no slot, so the first successful effect gets slot 0.
        EXPECT_EQ(mng.createEffect(c.id, c.variant), 0) << c.what;
        for (int i = 0; i < 4; ++i) {
            mng.update();
            mng.flush();
        }
        EXPECT_TRUE(mng.isEffectActive(0)) << c.what;
        // The manager is emptied and terminated before it goes out of scope, because the next case
        // attaches a new one to the same scene.
        mng.destroyAllEffects();
        mng.unloadAll();
        mng.terminate();
    }
}

}  // namespace
