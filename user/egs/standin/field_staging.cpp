// STAND-IN: see field_staging.h.
#include "user/egs/standin/field_staging.h"

#include <cctype>
#include <cstring>

#include "user/common/standin/standin_trace.h"
#include "user/egs/standin/character_mng.h"

CStageMng& CStageMng::instance()
{
    static CStageMng mng;
    return mng;
}

void CStageMng::initialize(ds::sys3d::Scene* scene)
{
    m_scene = scene;
    m_updates = 0;
    standinTrace("CStageMng initialize");
}

void CStageMng::update() { ++m_updates; }

void CStageMng::release()
{
    m_scene = nullptr;
    standinTrace("CStageMng release");
}

void CStageMng::setFieldStage(s32 rows, s32 columns, s32 currentChip)
{
    m_rows = rows;
    m_columns = columns;
    m_current = currentChip;
}

s32 CStageMng::chipIndexFromName(const char* name) const
{
    const char* cut = name ? std::strchr(name, '_') : nullptr;
    if (!cut || !std::isxdigit(static_cast<unsigned char>(cut[1])) || !std::isxdigit(static_cast<unsigned char>(cut[2])))
        return -1;
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10); };
    return m_rows * digit(cut[1]) + digit(cut[2]);
}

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

void characterMngInitialize(ds::sys3d::Scene*, ds::sys3d::Scene*, u32 budget)
{
    CCharacterMng::instance().reset();
    standinTrace("CCharacterMng initialize %u", budget);
}

void characterMngUpdate() {}

void characterMngTerminate()
{
    CCharacterMng::instance().reset();
    standinTrace("CCharacterMng terminate");
}
