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

// The scene is borrowed: release drops the pointer and frees nothing. The field layout from
// setFieldStage survives both calls.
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

// Must run before chipIndexFromName, which multiplies by the row count stored here.
void CStageMng::setFieldStage(s32 rows, s32 columns, s32 currentChip)
{
    m_rows = rows;
    m_columns = columns;
    m_current = currentChip;
}

// Reads the two hex digits after the first underscore, as column then row, and counts column by
// column: with 8 rows, "f01_A3" gives 8 × 10 + 3 = 83. The result is not checked against the grid
// size.
s32 CStageMng::chipIndexFromName(const char* name) const
{
    const char* cut = name ? std::strchr(name, '_') : nullptr;
    // The tests run left to right, so a name ending at the underscore stops before the second
    // digit is read.
    if (!cut || !std::isxdigit(static_cast<unsigned char>(cut[1])) || !std::isxdigit(static_cast<unsigned char>(cut[2])))
        return -1;
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10); };
    return m_rows * digit(cut[1]) + digit(cut[2]);
}

// A pure translation: the identity with the chip origin in its last row.
void CStageMng::getCurrentChipMatrix(FixedMatrix43* out) const
{
    Matrix43Identity(out);
    out->m[3][0] = m_chipOrigin.x;
    out->m[3][1] = m_chipOrigin.y;
    out->m[3][2] = m_chipOrigin.z;
}

// Negating the origin is a full inverse only while getCurrentChipMatrix holds no rotation or
// scale.
void CStageMng::getCurrentChipInverseMatrix(FixedMatrix43* out) const
{
    Matrix43Identity(out);
    out->m[3][0] = -m_chipOrigin.x;
    out->m[3][1] = -m_chipOrigin.y;
    out->m[3][2] = -m_chipOrigin.z;
}

FixedVec3 CStageMng::getFieldMaxCorner() const
{
    return {m_fieldOrigin.x + m_fieldExtent.x, m_fieldOrigin.y + m_fieldExtent.y, m_fieldOrigin.z + m_fieldExtent.z};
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

// The handle is the slot index, so a stopped effect's handle can come to name a newer one. When
// all slots are taken the result is -1.
s32 CEffectMng::createEffect(u32 id, u32 sub)
{
    for (s32 i = 0; i < kSlots; ++i) {
        if (m_slots[i].used) continue;
        // Rewrites the whole slot, so the previous effect's position does not carry over.
        m_slots[i] = Slot{true, id, sub, {}};
        return i;
    }
    return -1;
}

void CEffectMng::setEffectPosition(s32 handle, const FixedVec3& position)
{
    // Dead handles are ignored, so a failed creation's -1 may be passed straight in.
    if (isAlive(handle)) m_slots[handle].position = position;
}

void CEffectMng::stopLoop(s32 handle)
{
    if (isAlive(handle)) m_slots[handle].used = false;
}

// The range is tested first, which keeps a bad handle from indexing the array.
bool CEffectMng::isAlive(s32 handle) const { return handle >= 0 && handle < kSlots && m_slots[handle].used; }

u32 CEffectMng::liveCount() const
{
    u32 n = 0;
    for (const Slot& s : m_slots) n += s.used ? 1 : 0;
    return n;
}

// Dead handles share one constant, so the reference is valid for them too.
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

// Starts with all records free, whatever an earlier run left; the budget is only traced.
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
