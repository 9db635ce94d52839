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

}  // namespace eff
