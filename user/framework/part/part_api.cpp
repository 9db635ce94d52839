/*
 * Gives the parts plain functions for reaching the one part system, the debug menu and the overlay
 * table. A part request is only recorded here; the switch happens later, in the part system's
 * update, once the current part is finished or suspended.
 */
#include "user/framework/part/part_api.h"

#include "system/ds/device/pad/ds_overlay_table.h"
#include "system/debug/dg_menu_system.h"
#include "user/framework/part/part_system.h"
#include "user/framework/part/system_observer.h"

namespace {
bool g_updateWhileDebugMenu = false;
PartBattleLeaveHook g_battleLeaveHook = nullptr;
constexpr u32 kBattleOverlaySlot = 1;
constexpr u32 kGameOverlaySlots = 9;

sys::MorvoPartSystem& parts() { return sys::MorvoPartSystem::instance(); }
}  // namespace

void gmRegisterPart(s32 id, sys::MorvoGamePart* part) { parts().registerPart(id, part); }

s32 gmRequestPart(s32 id) { return parts().request(id); }

u32 gmSendPartMessage(s32 id, u32 message, uintptr_t p1, uintptr_t p2)
{
    // The message is handled before this call returns. registered halts on an id without a part,
    // so its result needs no null test.
    return parts().registered(id)->receiveMessage(message, p1, p2);
}

s32 gmGetCurrentPartId() { return parts().currentId(); }
s32 gmGetPreviousPartId() { return parts().previousId(); }
s32 gmGetNextPartId() { return parts().nextId(); }
void gmSetSoftResetDisabled(bool disabled) { parts().setSoftResetDisabled(disabled); }
void gmSetDebugMenuEnabled(u8 enabled) { dgSetEnabled(enabled); }

void gmNotifyReset(bool reset)
{
    if (reset) sys::SystemObserver::notifyAll(1);
}

bool sysIsUpdateWhileDebugMenu() { return g_updateWhileDebugMenu; }
void sysSetUpdateWhileDebugMenu(bool on) { g_updateWhileDebugMenu = on; }
bool sysIsDebugMenuOpen() { return dgIsOpen(); }

void partSelectOverlay(ds::COverlayTable* table, u32 slot)
{
    // The current slot must be read before select replaces it. Selecting slot 1 again while it is
    // current also runs the hook.
    if (table->getCurrent() == static_cast<s32>(kBattleOverlaySlot) && g_battleLeaveHook) g_battleLeaveHook();
    table->select(slot);
}

void partSetBattleLeaveHook(PartBattleLeaveHook hook) { g_battleLeaveHook = hook; }

void partInitOverlays(ds::COverlayTable* table)
{
    for (u32 slot = 0; slot < kGameOverlaySlots; ++slot) table->setOverlayId(0, slot);
    table->reset();
    table->select(0);
}
