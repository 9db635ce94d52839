// Slots, the release queue and starting sounds by name.
#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "platform/os/clock.h"
#include "platform/port/alloc.h"
#include "platform/port/sound_file.h"
#include "sound/bridge/snd_bridge_state.h"
#include "sound/system/fenlib.h"
#include "sound/system/sound.h"

namespace sndbridge {

// Gives slots to handles, starts sounds by name and gets rid of them again. StartSound loads a
// file image and creates a library sound from it; when that sound is stopped or over, QueueRelease
// moves both out of the slot, and DrainReleaseQueue frees the image once the library reports the
// sound gone. The slot can therefore be reused straight away while the memory waits in the queue.
// The state is a function-local static, one for all callers.
State& S()
{
    static State state{};
    return state;
}

bool IsPlaying(const SndBridgeSlot& slot) { return (slot.flags & SND_SLOT_PLAYING) != 0; }
bool IsBusy(const SndBridgeSlot& slot) { return IsPlaying(slot) || slot.request != 0; }

// The low five bits pick the slot: handle id 37 means slot 5, and once id 69 has taken that slot,
// id 37 gets null.
SndBridgeSlot* OwnedSlot(const EmuSndHandle* handle)
{
    if (!handle || handle->id == 0) return nullptr;
    SndBridgeSlot& slot = S().slots[handle->id & 31];
    return slot.handleId == handle->id ? &slot : nullptr;
}

SndBridgeSlot* TakeSlot(EmuSndHandle* handle)
{
    State& st = S();
    for (u32 k = 0; k < kSndBridgeSlotCount; ++k) {
        // With the counter at 40 and slots 9 and 10 busy, the result is id 43 in slot 11; the
        // counter moves to 43, past the skipped 41 and 42.
        const u32 id = st.handleCounter + 1 + k;
        SndBridgeSlot& slot = st.slots[id & 31];
        if (IsBusy(slot)) continue;
        st.handleCounter = id;
        slot.handleId = id;
        slot.flags = 0;  // whatever a free slot kept describes a sound that is gone
        slot.fadeFrames = 0;
        slot.volume = handle->volume;
        handle->id = id;
        return &slot;
    }
    OS_PanicHalt("include\\nnsys\\fnd", 5699, "Failed assertion 0");
}

f32 LibraryVolume(const SndBridgeSlot& slot, u32 volume)
{
    const u32 player = slot.player < kPlayerCount ? S().playerVolume[slot.player] : 127;
    // 16129 is 127 * 127, so two full volumes give 1.0; volume 64 with a full player gives about
    // 0.5.
    return static_cast<f32>(volume * player) * (1.0f / 16129.0f);
}

void DrainReleaseQueue()
{
    for (ReleaseEntry& e : S().release) {
        if (e.soundId != 0 && fenlibGetStatus(e.soundId) == KOVA::SOUND_STATUS_NONE) {
            OS_Free(e.image);
            e = ReleaseEntry{};
        }
    }
}

void QueueRelease(SndBridgeSlot& slot)
{
    if (!slot.image && slot.soundId == 0) return;
    State& st = S();
    for (int attempt = 0;; ++attempt) {
        for (ReleaseEntry& e : st.release) {
            if (e.soundId != 0) continue;
            e.image = slot.image;
            e.soundId = slot.soundId;
            // The queue entry now owns the image; clearing the slot keeps it from being freed
            // twice.
            slot.image = nullptr;
            slot.imageSize = 0;
            slot.soundId = 0;
            return;
        }
        // All eight wait for the library: tick it until one of their sounds is gone.
        if (attempt > 0) os::SleepMs(1);
        fenlibUpdate();
        DrainReleaseQueue();
    }
}

void ClearSlotSound(SndBridgeSlot& slot)
{
    slot.flags = 0;
    slot.fadeFrames = 0;
    slot.fadeFrame = 0;
    slot.name[0] = '\0';
}

void SlotStopNow(SndBridgeSlot& slot)
{
    if (slot.soundId) fenlibStop(slot.soundId, 0);
    // Comes after the stop because it zeroes soundId. The request is left alone, so
    // SndBridgeUpdate clears it itself.
    QueueRelease(slot);
    ClearSlotSound(slot);
}

bool StartSound(SndBridgeSlot& slot, const char* name)
{
    // Leaves the flags at 0, so a failure below ends with a slot that is not playing.
    SlotStopNow(slot);
    if (!name || std::strlen(name) >= sizeof slot.name) return false;
    std::memcpy(slot.name, name, std::strlen(name) + 1);
    if (!S().libraryUp) return false;

    u32 size = 0;
    void* image = OS_LoadSoundFile(slot.name, &size);
    if (!image || size == 0) {
        // A missing file is passed over in silence; an empty one is damage and says so.
        if (image) std::fprintf(stderr, "sound file of %s is empty, not played\n", slot.name);
        OS_Free(image);
        return false;
    }
    u32 id = 0;
    if (fenlibCreateSound(&id, image, size) != 0 || id == 0) {
        // The library refused the image and holds nothing of it.
        std::fprintf(stderr, "sound file of %s is damaged, not played\n", slot.name);
        OS_Free(image);
        return false;
    }
    slot.image = image;
    slot.imageSize = size;
    slot.soundId = id;
    // Set before playing so that the sound does not begin at another level.
    fenlibSetVolume(id, LibraryVolume(slot, slot.volume), 0);
    fenlibPlay(id, 0, 0);
    slot.flags = SND_SLOT_PLAYING;
    return true;
}

void SlotPause(SndBridgeSlot& slot, bool pause)
{
    if (!IsPlaying(slot)) return;
    if (!pause && !(slot.flags & SND_SLOT_PAUSED)) {
        // Resuming a sound the game never paused starts it again from its beginning.
        char name[sizeof slot.name];
        std::memcpy(name, slot.name, sizeof name);
        StartSound(slot, name);
        return;
    }
    slot.flags = (pause ? SND_SLOT_PAUSED : 0u) | (slot.flags & ~(SND_SLOT_PAUSED | SND_SLOT_RESTORE_MARK));
    if (pause) fenlibPause(slot.soundId, 0);
    else fenlibResume(slot.soundId, 0);
}

void SlotStop(SndBridgeSlot& slot, u32 frames)
{
    if (frames == 0) {
        slot.request = SND_REQUEST_STOP;
        return;
    }
    slot.fadeFrames = frames;
    slot.fadeFrame = 0;
    slot.fadeFrom = slot.volume;
    slot.fadeTo = 0;
    // EmuSndMain turns the finished fade into a stop request when it sees this flag.
    slot.flags |= SND_SLOT_STOPPING;
}

}  // namespace sndbridge
