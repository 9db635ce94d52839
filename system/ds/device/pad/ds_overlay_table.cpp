#include "system/ds/device/pad/ds_overlay_table.h"

namespace ds {

COverlayTable::COverlayTable()
{
    for (Slot& slot : m_slots) slot = {kNoOverlay, 0};
}

COverlayTable& COverlayTable::instance()
{
    static COverlayTable table;
    return table;
}

void COverlayTable::setOverlayId(u32 id, u32 slot)
{
    if (slot < kSlotCount) m_slots[slot].id = id;
}

void COverlayTable::select(u32 slot)
{
    if (static_cast<s32>(slot) == m_current) return;
    if (m_flags & FLAG_LOADED) {
        unload();
        m_flags &= ~FLAG_LOADED;
    }
    load(slot);
    m_flags |= FLAG_LOADED;
    m_current = static_cast<s32>(slot);
}

void COverlayTable::reset()
{
    m_current = -1;
    load(kNoOverlay);
    unload();
    m_flags &= ~FLAG_LOADED;
}

// Code overlays are linked into the program on this platform: nothing to load or unload.
void COverlayTable::load(u32 /*slot*/) {}
void COverlayTable::unload() {}

}  // namespace ds
