// The battle's frame on the sample tree: one step of the phase machine while the new game's
// party fights a field encounter (the opening over, the active-time loop running), with the
// battle's presentation (the playback, motion steps, camera, models, effects and sound) each
// frame; and the same frame with the stage and fighters drawn offscreen at 800 × 480.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include "platform/nitro/math/random.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/dgs/fade/dgs_fade.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/part/run_presentation.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/item/data/item_manager.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/param/game_parameter.h"

namespace {

// Clears the GL and emulated 2D and 3D state before drawing, so a frame does not inherit what the
// one before it left set. The main stage is drawn first, then the layers.
void DrawStage(btl::BattleRun& run, GlTestContext& gl)
{
    gl.BeginFrame();
    glDisable(GL_ALPHA_TEST);
    Geo3dResetState();
    Emu3dGlobalReset();
    GxResetAllState();
    Main2dResetBgAffine();
    Set3dDrawEnabled(true);
    run.presentation->drawMain();
    run.presentation->drawLayers();
}

// Shared by both benchmarks: with a null gl the battle is only stepped, otherwise each step is
// also drawn. One iteration is 100 frames of a newly built battle, so the time reported per
// iteration covers 100 frames, not one.
void RunBattleFrames(benchmark::State& state, GlTestContext* gl)
{
    orvtest::ScratchDataTree tree("battle-bench");
    std::string error;
    if (!orvtool::MakeSampleTree(tree.root(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Both benchmarks can run in one process, each on its own tree, so cached files are dropped
    // before the loads below.
    FS_ReleaseFileCache();
    common::AbilityData::instance().load();
    common::EfficacyData::instance().enable();
    common::EfficacyData::instance().load();
    common::ConditionParameter::instance().load();
    ItemManager::instance().load();
    gpGetGameParameter()->initialize();
    pl::PlayerParty& party = pl::PlayerParty::instance();
    party.loadChainData();
    party.initialize();
    party.setupNewGame(false);
    for (auto _ : state) {
        state.PauseTiming();
        btl::BattleOutsideData::reset();
        btl::BattleOutsideData::instance().encounterId = 14;
        // Seeding in each iteration starts the random rolls from the same point every time.
        RandomSeed(3);
        auto run = std::make_unique<btl::BattleRun>();
        run->start();
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i) {
            run->step();
            DGSFadeUpdate();
            if (gl) DrawStage(*run, *gl);
        }
        // Ending and destroying the battle stay out of the measurement. The timer must run again
        // afterwards, because the next iteration opens by pausing it.
        state.PauseTiming();
        run->end();
        run.reset();
        state.ResumeTiming();
    }
    // Counts frames as items: 5 iterations give 500, so the item rate reads as frames per second.
    state.SetItemsProcessed(state.iterations() * 100);
    // Unloads in the reverse order of loading, while the tree still exists.
    party.unloadChainData();
    ItemManager::instance().unload();
    common::ConditionParameter::instance().unload();
    common::EfficacyData::instance().unload();
    common::AbilityData::instance().unload();
}
void BM_BattleFrame(benchmark::State& state) { RunBattleFrames(state, nullptr); }
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);

void BM_BattleFrameDrawn(benchmark::State& state)
{
    // Declared here so the context outlives every battle drawn with it.
    GlTestContext gl(800, 480);
    if (!gl.ok()) {
        state.SkipWithError("no GL context");
        return;
    }
    RunBattleFrames(state, &gl);
}
BENCHMARK(BM_BattleFrameDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
