// STAND-IN for the effect manager the field calls (orv_standin_effect_mng) until the effect
// subsystem builds it: the set-up, the resident load, the frame calls and the end. It loads
// and draws nothing; set-up, resident load and end are traced.
#pragma once

#include "platform/base/types.h"

namespace ds::sys3d {
class Scene;
}

namespace eff {

class CEffectMng {
public:
    static CEffectMng& instance();
    void initialize(ds::sys3d::Scene* scene);
    void loadResident(u32 count);
    void flush() {}
    void update() {}
    void terminate();
};

}  // namespace eff
