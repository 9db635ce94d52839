// Where the effect manager's live effects stand, for the pages that place a use effect on the
// members: every active effect's position, highest first, and the place a member's effect takes
// on the menu's stage, (-20, -8 - 11 x place, -160).
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "user/egs/effect/effect_mng.h"

namespace menutest {

using EffectPlace = std::array<Fixed32, 3>;

inline std::vector<EffectPlace> activeEffectPlaces()
{
    std::vector<EffectPlace> out;
    eff::CEffectMng& m = eff::CEffectMng::instance();
    for (u32 i = 0; i < eff::CEffectMng::kEffectSlots; ++i) {
        if (!m.slot(i).active || !m.slot(i).object) continue;
        Fixed32 x = 0, y = 0, z = 0;
        m.slot(i).object->getPosition(&x, &y, &z);
        out.push_back({x, y, z});
    }
    std::sort(out.begin(), out.end(), [](const EffectPlace& l, const EffectPlace& r) { return l[1] > r[1]; });
    return out;
}

inline EffectPlace memberEffectPlace(s32 place) { return {-20 * 4096, (-8 - 11 * place) * 4096, -160 * 4096}; }

}  // namespace menutest
