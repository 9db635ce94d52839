// The battle's frame on the sample tree: one step of the phase machine while the new game's
// party fights a field encounter (the opening over, the active-time loop running).
#include <benchmark/benchmark.h>

#include "platform/nitro/math/random.h"
#include "system/dgs/fade/dgs_fade.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "user/battle/part/battle_run.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/item/data/item_manager.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/param/game_parameter.h"

namespace {

void BM_BattleFrame(benchmark::State& state)
{
    orvtest::ScratchDataTree tree("battle-bench");
    std::string error;
    if (!orvtool::MakeSampleTree(tree.root(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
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
        RandomSeed(3);
        auto run = std::make_unique<btl::BattleRun>();
        run->start();
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i) {
            run->step();
            DGSFadeUpdate();
        }
        state.PauseTiming();
        run->end();
        run.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100);
    party.unloadChainData();
    ItemManager::instance().unload();
    common::ConditionParameter::instance().unload();
    common::EfficacyData::instance().unload();
    common::AbilityData::instance().unload();
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);

}  // namespace
