// The bridge's process-wide state and the slot operations its files share.
#pragma once

#include "platform/base/types.h"
#include "sound/bridge/snd_bridge.h"

namespace sndbridge {

constexpr int kReleaseQueueSize = 8;
constexpr int kPlayerCount = 3;

struct ReleaseEntry {
    void* image;
    u32 soundId;
};

struct State {
    SndBridgeSlot slots[kSndBridgeSlotCount];
    u32 handleCounter;
    u32 playerVolume[kPlayerCount];
    ReleaseEntry release[kReleaseQueueSize];
    u32 pollCounter;
    bool initialized;
    bool libraryUp;  // fenlibInitialize succeeded: sounds may be created
};

State& S();

// The slot the handle owns, or null when the slot has moved on to another handle.
SndBridgeSlot* OwnedSlot(const EmuSndHandle* handle);
// Takes a free slot for the handle (fatal when all 32 are busy).
SndBridgeSlot* TakeSlot(EmuSndHandle* handle);
bool IsBusy(const SndBridgeSlot& slot);
bool IsPlaying(const SndBridgeSlot& slot);

// Library volume of the slot at `volume` (0-127) for its player: a float 0-1.
f32 LibraryVolume(const SndBridgeSlot& slot, u32 volume);

bool StartSound(SndBridgeSlot& slot, const char* name);
void QueueRelease(SndBridgeSlot& slot);
// Stops the slot's sound at once, queues its release, clears flags, fade and name.
void SlotStopNow(SndBridgeSlot& slot);
void SlotPause(SndBridgeSlot& slot, bool pause);
void DrainReleaseQueue();
// The stop rule of the engine's stop calls: at once for 0 frames, else a fade to silence.
void SlotStop(SndBridgeSlot& slot, u32 frames);

}  // namespace sndbridge
