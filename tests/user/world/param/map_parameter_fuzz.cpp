// Any map parameter entry loads, and every chip and row is read within the entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/support/fuzz_folder.h"
#include "tests/user/support/data_tree.h"
#include "tools/mapparam/mapparam_writer.h"
#include "tools/staging/staging_writer.h"
#include "user/egs/stage_desc.h"
#include "user/egs/stage_mng.h"
#include "user/world/param/map_parameter.h"

namespace {

constexpr s32 kChip = 4096;

// The process-wide stage manager holds map 1, a 6 × 6 field, with the walker on chip (1, 1).
void OpenField(usertest::DataTree& tree)
{
    static ds::sys3d::Scene scene;
    stagetool::StageProfileDesc profile;
    profile.mapNumber = 1;
    profile.columns = 6;
    profile.rows = 6;
    profile.chipWidth = kChip;
    profile.chipDepth = kChip;
    tree.put("f01.stgprf", stagetool::WriteStageProfile(profile));
    tree.put("STAGEMNG_f01.dat", stagetool::WriteFieldArchive(1, 6, 6, kChip));
    tree.putCompressed("f01_.ntxp.lz", stagetool::SolidTextureSet(0x7FFF));
    CStageMng::instance().initialize(&scene);
    stg::FieldDesc desc;
    desc.setupWithPosition("f01", {kChip, 0, kChip}, stg::FieldDesc::kDefaultChipBufferSize);
    CStageMng::instance().setupField(&desc);
    // Released before the engine singletons it uses go at exit (they were made before this).
    std::atexit([] { CStageMng::instance().releaseStage(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::unique_ptr<usertest::DataTree> tree;
    if (!tree) {
        tree = std::make_unique<usertest::DataTree>(orvtest::ScratchDataTree::Folder{orvtest::FuzzScratchFolder("orv-map-parameter-fuzz")});
        ds::CHeap::initialize(0x10000);
        OpenField(*tree);
    }
    const usertest::Bytes entry(data, data + size);
    tree->put("MAPPARAMETER.dat", orvtool::WriteMapParamArchive({{"f01.pak", entry}, {"t01_00.pak", entry}}));
    ds::fs::CMassFile mass;
    mass.open(world::kMapParameterArchive);
    world::MapParameter& params = world::MapParameter::instance();
    auto readAll = [&params] {
        world::BattleMapRow b;
        world::EnemyPartyRow e;
        world::EncountRow c;
        world::EnvEffectRow v;
        for (u32 row = 0; row < 4; ++row) {
            if (params.mpReadEnemyPartyRow(row, &e)) world::mpPickEnemyParty(e, row);
            params.mpReadBattleMapRow(row, &b);
            params.mpReadEncountRow(row, &c);
            params.mpReadEnvEffectRow(row, &v);
            params.mpBattleMapValue(row, 24);
        }
    };
    // A town entry without a whole row in each table is a fatal stop when it is read.
    if (world::MapParameter::mpFirstShortTable(data, static_cast<u32>(size)) < 0) {
        params.mpLoad("t01_00", &mass);
        readAll();
    }
    params.mpLoad("f01_00", &mass);
    const char* chips[] = {"f01_11", "f01_12", "f01_35", "f01_55", nullptr};
    for (const char* chip : chips) {
        params.mpSelectChip(chip);
        readAll();
    }
    params.mpRelease();
    mass.close();
    return 0;
}
