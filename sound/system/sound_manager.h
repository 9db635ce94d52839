// The sound list: owns every live sound, hands out sound ids (serial << 16 | slot), ticks the
// sounds and destroys the finished ones.
#pragma once

#include "platform/base/types.h"
#include "sound/system/fixed_list.h"

namespace KOVA {

class SoundImpl;

// A sound's state as the manager reports it (GetState).
enum SoundManagerState : s32 {
    MANAGER_STATE_NONE = 0,      // no such sound, or not ready
    MANAGER_STATE_READY = 1,
    MANAGER_STATE_ACTIVE = 2,    // waiting to start, playing or stopping
    MANAGER_STATE_FINISHED = 3,
    MANAGER_STATE_PAUSED = 4,
};

class SoundManager {
public:
    static constexpr s32 kInitialCapacity = 32;

    // Replaces any node array by 32 free nodes; count 0.
    static s8 Initialize();
    // Destroys the node array (the sounds themselves are not destroyed).
    static void Release();

    // Creates an in-memory sound over an AKB image of imageSize bytes (checked here) and
    // writes its id. 0, or -1 with a warning.
    static s8 CreateSound(u32* outId, const void* image, u32 imageSize);
    // The sound's SoundManagerState, under the list lock.
    static s32 GetState(u32 soundId);
    // Stops every sound: finished ones stay, unstarted ones finish at once, the rest fade.
    static void StopAll(u32 fadeMs);
    // Ticks every sound and destroys those that finished.
    static void Update(u32 elapsedMs);

    // The live sound with this exact id, or null (slot in range, in use, same id). No lock.
    static SoundImpl* Find(u32 soundId);
    // Number of sounds in the list.
    static s32 Count();
    // The list itself, for passes that walk every sound (pause all, play rules). Callers on
    // the library thread only.
    static FixedList<SoundImpl*>& List();

    // Takes a slot for the sound (growing the list when full). -1 when growth fails.
    static s8 FindSlot(s32* outIndex, SoundImpl* sound);
    // Frees a slot. -1 when out of range or not in use.
    static s8 RemoveSlot(s32 index);

    // The serial counter (u16, skips 0). Exposed so tests can reach the wrap quickly.
    static u16 NextSerial();
    static void SetSerialForTest(u16 serial);
};

}  // namespace KOVA
