// CPU time of the staging managers' per-frame work: the character manager's update over a
// full scene layer of 32 characters playing motions, and the stage manager's update while a walker crosses
// a field map and chips are streamed.
#include <benchmark/benchmark.h>

#include <memory>

#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/system/ds/sys3d/anim/anim_fixture.h"
#include "tools/lz/lz_writer.h"
#include "tools/staging/staging_writer.h"
#include "user/egs/character_mng.h"
#include "user/egs/stage_mng.h"

namespace {

const orvtest::ScratchDataTree& Tree()
{
    static orvtest::ScratchDataTree tree("orv-staging-bench");
    static const bool written = [] {
        ds::CHeap::initialize(0x10000);
        for (const char* s : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
            tree.put(s, stagetool::FlatQuadModel(0, 4096, 0));
        tree.put("p001.nmdp.lz", orvtool::LzCompress(stagetool::FlatQuadModel(0x1F, 4096, 4096)));
        tree.put("e01.ncap.lz", orvtool::LzCompress(fixture_sys3d::Ncap({1, 2}, {4096, -4096})));
        tree.put("STAGEMNG_f01.dat", stagetool::WriteFieldArchive(1, 6, 6, 4096));
        tree.put("f01_.ntxp.lz", orvtool::LzCompress(stagetool::SolidTextureSet(0x7FFF)));
        stagetool::StageProfileDesc d;
        d.columns = d.rows = 6;
        d.wrap = 1;
        tree.put("f01.stgprf", stagetool::WriteStageProfile(d));
        return true;
    }();
    (void)written;
    return tree;
}

void BM_CharacterUpdate(benchmark::State& state)
{
    Tree();
    ds::sys3d::Scene scene;
    auto mng = std::make_unique<CCharacterMng>();
    mng->initialize(&scene, nullptr, 38);
    // A scene layer holds 32 render objects.
    for (s32 i = 0; i < 32; ++i) {
        const s32 c = mng->setCharacterSameName("p001", 0);
        mng->addMotion(c, "e01");
        mng->startMotion(c, 1 + (i & 1), true, 8);
    }
    for (auto _ : state) mng->update();
    mng->terminate();
}
BENCHMARK(BM_CharacterUpdate);

void BM_FieldWalk(benchmark::State& state)
{
    Tree();
    ds::g_FileDivideLoader.initialize();
    ds::sys3d::Scene scene;
    auto stage = std::make_unique<CStageMng>();
    stage->initialize(&scene);
    stg::FieldDesc desc;
    desc.setupWithPosition("f01", {0, 0, 0}, stg::FieldDesc::kDefaultChipBufferSize);
    stage->setupField(&desc);
    FixedVec3 walker{0, 0, 0};
    FixedVec3 max{};
    stage->getFieldMaxCorner(&max);
    for (auto _ : state) {
        // A sixteenth of a chip east per frame; past the east border the field puts the walker
        // back by the map's width, as the walking state does on a wrapping map.
        walker.x += 256;
        if (walker.x >= max.x) walker.x -= 6 * 4096;
        stage->trackPosition(&walker);
        stage->update();
    }
    stage->releaseStage();
}
BENCHMARK(BM_FieldWalk);

}  // namespace

BENCHMARK_MAIN();
