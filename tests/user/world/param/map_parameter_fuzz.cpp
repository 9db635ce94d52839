// Any map parameter entry loads, and every chip and row is read within the entry.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/user/support/data_tree.h"
#include "tools/mapparam/mapparam_writer.h"
#include "user/egs/standin/field_staging.h"
#include "user/world/param/map_parameter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::unique_ptr<usertest::DataTree> tree;
    if (!tree) {
        tree = std::make_unique<usertest::DataTree>();
        ds::CHeap::initialize(0x10000);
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
    params.mpLoad("t01_00", &mass);
    readAll();
    CStageMng::instance().setFieldStage(4, 4, 0);
    params.mpLoad("f01_00", &mass);
    const char* chips[] = {"f01_00", "f01_12", "f01_33", "f01_FF", nullptr};
    for (const char* chip : chips) {
        params.mpSelectChip(chip);
        readAll();
    }
    params.mpRelease();
    mass.close();
    return 0;
}
