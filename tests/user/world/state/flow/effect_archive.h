// An effect archive for the flow's tests, and the one effect manager set up over it. Each
// package the field loads by index holds one record whose id is that index; the resident
// table makes effect id N play record N, except the warp effect, whose second variant plays
// the record of the jump package. So a test learns which packages are loaded by asking
// which effects can start.
#pragma once

#include <string>
#include <vector>

#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/efcfords/kinds_fixture.h"
#include "tools/efp/efp_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/egs/effect/effect_mng.h"

namespace flowtest {

inline constexpr u32 kJumpPackage = 350;
inline constexpr u32 kWarpEffect = 489;
inline constexpr u32 kTownPackage = 518;
inline constexpr u32 kFieldPackages[2] = {521, 522};
inline constexpr u32 kResidentEntry = 523;

inline std::vector<u8> EffectArchive()
{
    efptool::ParticleParams burst;
    burst.flags = 1;  // loops, so a started effect stays for the test to see
    burst.groups = 1;
    burst.heads = 1;
    burst.duration = 1;
    burst.life = 4;
    burst.interval = 1;
    auto package = [&](u32 record) {
        return orvtool::LzCompress(
            efptool::WritePackage({eldtest::ParticleRecord(record, burst, eldtest::SolidAnim(31, 31, 31, 31))}));
    };
    std::vector<std::vector<u32>> table;
    for (u32 id = 0; id < kResidentEntry; ++id) table.push_back({id});
    table[kWarpEffect] = {kWarpEffect, kJumpPackage};
    orvtool::MassWriter mass;
    for (u32 index = 0; index < kResidentEntry; ++index) {
        const bool loaded = index == kJumpPackage || index == kTownPackage || index == kFieldPackages[0] ||
                            index == kFieldPackages[1];
        mass.add("e" + std::to_string(index) + ".lz", loaded ? package(index) : orvtool::LzCompress({0, 0, 0, 0}));
    }
    mass.add("resident.lz", orvtool::LzCompress(efptool::WriteIdTable(table)));
    return mass.build();
}

// Sets the one effect manager up over the archive (which must be in the data tree already)
// and tears it down again.
class EffectManagerScope {
public:
    EffectManagerScope()
    {
        eff::CEffectMng& effects = eff::CEffectMng::instance();
        effects.initialize(&scene_);
        effects.loadResident(kResidentEntry);
    }
    ~EffectManagerScope()
    {
        eff::CEffectMng& effects = eff::CEffectMng::instance();
        effects.destroyAllEffects();
        effects.unloadAll();
        effects.terminate();
    }
    EffectManagerScope(const EffectManagerScope&) = delete;
    EffectManagerScope& operator=(const EffectManagerScope&) = delete;

    // Whether effect `id` can start now (it is stopped again at once).
    static bool canStart(u32 id)
    {
        eff::CEffectMng& effects = eff::CEffectMng::instance();
        const s32 handle = effects.createEffect(static_cast<s16>(id), 0);
        if (handle < 0) return false;
        effects.destroyEffect(static_cast<u32>(handle));
        return true;
    }

private:
    ds::sys3d::Scene scene_;
};

}  // namespace flowtest
