// STAND-IN for the effect manager the field calls (orv_standin_effect_mng) until the effect
// subsystem builds it: the set-up, the resident load, the frame calls and the end, and effects that are only
// counted and placed. It loads
// and draws nothing; set-up, resident load and end are traced.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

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
    // Effects are counted, not drawn: a handle, or -1 when all are taken.
    s32 createEffect(u32 id, u32 sub);
    void setEffectPosition(s32 handle, const FixedVec3& position);
    void stopLoop(s32 handle);
    bool isAlive(s32 handle) const;
    u32 liveCount() const;
    const FixedVec3& effectPosition(s32 handle) const;
    void resetEffects();

private:
    static constexpr s32 kSlots = 16;
    struct Slot {
        bool used;
        u32 id, sub;
        FixedVec3 position;
    };
    Slot m_slots[kSlots] = {};
};

}  // namespace eff
