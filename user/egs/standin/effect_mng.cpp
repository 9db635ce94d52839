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

s32 CEffectMng::createEffect(u32 id, u32 sub)
{
    for (s32 i = 0; i < kSlots; ++i) {
        if (m_slots[i].used) continue;
        m_slots[i] = Slot{true, id, sub, {}};
        return i;
    }
    return -1;
}

void CEffectMng::setEffectPosition(s32 handle, const FixedVec3& position)
{
    if (isAlive(handle)) m_slots[handle].position = position;
}

void CEffectMng::stopLoop(s32 handle)
{
    if (isAlive(handle)) m_slots[handle].used = false;
}

bool CEffectMng::isAlive(s32 handle) const { return handle >= 0 && handle < kSlots && m_slots[handle].used; }

u32 CEffectMng::liveCount() const
{
    u32 n = 0;
    for (const Slot& s : m_slots) n += s.used ? 1 : 0;
    return n;
}

const FixedVec3& CEffectMng::effectPosition(s32 handle) const
{
    static const FixedVec3 kNone{};
    return isAlive(handle) ? m_slots[handle].position : kNone;
}

void CEffectMng::resetEffects()
{
    for (Slot& s : m_slots) s = Slot{};
}

}  // namespace eff
