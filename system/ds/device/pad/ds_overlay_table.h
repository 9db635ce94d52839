// Which code overlay each scene would load on the handheld. Loading and unloading do nothing
// here; only the bookkeeping remains.
#pragma once

#include "platform/base/types.h"

namespace ds {

class COverlayTable {
public:
    static constexpr u32 kSlotCount = 24;
    static constexpr u32 kNoOverlay = 255;
    static constexpr u32 FLAG_LOADED = 0x1;

    COverlayTable();
    static COverlayTable& instance();

    // Stores id in the slot; a slot of 24 or more is ignored.
    void setOverlayId(u32 id, u32 slot);
    // Switches to the slot's overlay when slot is not the current one.
    void select(u32 slot);
    // No current slot, nothing loaded.
    void reset();

    u32 getOverlayId(u32 slot) const { return slot < kSlotCount ? m_slots[slot].id : kNoOverlay; }
    s32 getCurrent() const { return m_current; }
    u32 getFlags() const { return m_flags; }

private:
    struct Slot {
        u32 id;
        u32 reserved;
    };
    void load(u32 slot);
    void unload();

    u32 m_flags = 0;
    Slot m_slots[kSlotCount];
    s32 m_current = -1;
};

}  // namespace ds
