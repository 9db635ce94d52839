// Heap levels: each push saves the handle-id counter, and a restore stops every sound of the
// heap's player whose handle id is newer than the counter saved for that level.
#include <new>

#include "sound/bridge/snd_bridge.h"
#include "sound/bridge/snd_bridge_state.h"
#include "sound/system/fenlib.h"

using namespace sndbridge;

struct EmuSndHeap {
    u32 saved[32];
    s32 level;
    u32 player;
};

namespace {
constexpr u32 kSeHeapSize = 0x28800;
constexpr s32 kMaxLevel = 31;
}  // namespace

EmuSndHeap* EmuSndHeapCreate(void* memory, u32 size)
{
    (void)memory;  // the handheld's heap memory holds nothing on the PC
    EmuSndHeap* heap = new (std::nothrow) EmuSndHeap{};
    if (!heap) return nullptr;
    heap->level = 1;
    heap->player = size == kSeHeapSize ? SND_PLAYER_EFFECTS : SND_PLAYER_MUSIC;
    return heap;
}

void EmuSndHeapDestroy(EmuSndHeap* heap) { delete heap; }

s32 EmuSndHeapSaveState(EmuSndHeap* heap)
{
    if (!heap) return 0;
    heap->saved[heap->level] = S().handleCounter;
    if (heap->level < kMaxLevel) ++heap->level;
    return heap->level;
}

void EmuSndHeapLoadState(EmuSndHeap* heap, s32 level)
{
    fenlibUpdate();
    // The level indexes a 32-entry stack: anything else restores nothing.
    if (!heap || level < 0 || level > kMaxLevel) return;
    heap->saved[heap->level] = S().handleCounter;
    heap->level = level;
    const s32 mark = static_cast<s32>(heap->saved[level]);
    for (SndBridgeSlot& slot : S().slots) {
        if (slot.player != heap->player || !IsBusy(slot)) continue;
        if (static_cast<s32>(slot.handleId) <= mark) continue;
        if (slot.flags & SND_SLOT_PAUSED) slot.flags |= SND_SLOT_RESTORE_MARK;
        else SlotStopNow(slot);
        slot.request = 0;
    }
}

s32 EmuSndHeapClear(void* memory, EmuSndHeap* heap)
{
    (void)memory;
    if (!heap || heap->player != SND_PLAYER_EFFECTS) return 1;
    for (SndBridgeSlot& slot : S().slots) {
        if (slot.player != SND_PLAYER_EFFECTS || !IsBusy(slot) || (slot.flags & SND_SLOT_SE_ARCHIVE0)) continue;
        slot.fadeFrames = 0;
        slot.request = SND_REQUEST_STOP;
    }
    return 1;
}
