// STAND-IN for the effect manager the field calls (orv_standin_effect_mng) until the effect
// subsystem builds it: the set-up, the resident load, the frame calls and the end. It loads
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

    // What the field's flow calls: package loads by archive index, one-shot effects and the
    // tear-down at a map jump. Traced; the loads are remembered for the tests.
    void loadEfpByIndex(u32 index);
    s32 createEffect(u32 id, u32 sub);
    void setEffectPosition(s32 handle, const FixedVec3& position);
    void destroyAllEffects();
    void unloadAll();
    void reset();
    u32 loadedCount() const { return m_loadedCount; }
    u32 loaded(u32 i) const { return i < kMaxLoaded ? m_loaded[i] : 0; }
    u32 createdCount() const { return m_created; }
    u32 lastCreated() const { return m_lastCreated; }

private:
    static constexpr u32 kMaxLoaded = 16;
    u32 m_loaded[kMaxLoaded] = {};
    u32 m_loadedCount = 0;
    u32 m_created = 0;
    u32 m_lastCreated = 0;
};

}  // namespace eff
