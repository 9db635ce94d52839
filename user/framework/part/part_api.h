// The game's calls into the part system and the overlay bookkeeping of the parts.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "user/framework/part/game_part.h"

namespace ds {
class COverlayTable;
}

// parts[id] = part. An id outside 0-47 is a fatal check.
void gmRegisterPart(s32 id, sys::MorvoGamePart* part);
// Asks for part id as the successor of the current part; the caller then marks itself
// finished (or suspended). An id that is not registered is a fatal check.
s32 gmRequestPart(s32 id);
// receiveMessage of registered part id (current or not) and its answer. The parameters
// are pointer-sized: parts pass pointers through them.
u32 gmSendPartMessage(s32 id, u32 message, uintptr_t p1, uintptr_t p2);
s32 gmGetCurrentPartId();
s32 gmGetPreviousPartId();
// The requested id, else the top of the suspend stack, else -1.
s32 gmGetNextPartId();
void gmSetSoftResetDisabled(bool disabled);
void gmSetDebugMenuEnabled(u8 enabled);
// When reset is true every system observer is notified with 1.
void gmNotifyReset(bool reset);

bool sysIsUpdateWhileDebugMenu();
void sysSetUpdateWhileDebugMenu(bool on);
bool sysIsDebugMenuOpen();

// Selects an overlay slot at the start of a part; leaving the battle's slot (1) first
// calls the battle's leave hook (which resets the battle work area).
void partSelectOverlay(ds::COverlayTable* table, u32 slot);
// The battle lies above the part system: user/main installs what leaving its overlay slot
// does (null: nothing).
using PartBattleLeaveHook = void (*)();
void partSetBattleLeaveHook(PartBattleLeaveHook hook);
// Overlay id 0 for slots 0-8, table reset, slot 0 selected.
void partInitOverlays(ds::COverlayTable* table);
