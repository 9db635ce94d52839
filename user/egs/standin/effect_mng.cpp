// STAND-IN: see effect_mng.h.
#include "user/egs/standin/effect_mng.h"

#include "user/common/standin/standin_trace.h"

namespace eff {

CEffectMng& CEffectMng::instance()
{
    static CEffectMng mng;
    return mng;
}

void CEffectMng::initialize(ds::sys3d::Scene*) { standinTrace("CEffectMng initialize"); }
void CEffectMng::loadResident(u32 count) { standinTrace("CEffectMng resident %u", count); }
void CEffectMng::terminate() { standinTrace("CEffectMng terminate"); }

// Each request is traced, but only the first 16 are remembered. Duplicates are stored again.
void CEffectMng::loadEfpByIndex(u32 index)
{
    standinTrace("CEffectMng load efp %u", index);
    if (m_loadedCount < kMaxLoaded) m_loaded[m_loadedCount++] = index;
}

// Handles count up from 1 and are not reused, as no call lowers the count.
s32 CEffectMng::createEffect(u32 id, u32 sub)
{
    standinTrace("CEffectMng effect %u (%u)", id, sub);
    ++m_created;
    m_lastCreated = id;
    return static_cast<s32>(m_created);
}

void CEffectMng::setEffectPosition(s32, const FixedVec3&) {}
void CEffectMng::destroyAllEffects() { standinTrace("CEffectMng destroy all"); }

// Only the count goes back; loaded() still returns old entries until new loads overwrite them.
void CEffectMng::unloadAll()
{
    standinTrace("CEffectMng unload all");
    m_loadedCount = 0;
}

// Leaves the remembered loads and the creation count untouched.
void CEffectMng::reset() { standinTrace("CEffectMng reset"); }

}  // namespace eff
