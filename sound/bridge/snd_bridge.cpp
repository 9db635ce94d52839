// Set-up, the per-frame passes, and the engine's handle and player calls.
#include "sound/bridge/snd_bridge.h"

#include <cstdio>
#include <cstring>

#include "platform/port/alloc.h"
#include "sound/bridge/snd_bridge_state.h"
#include "sound/system/fenlib.h"
#include "sound/system/sound.h"

using namespace sndbridge;

// Keeps the slot table moving: start calls claim a slot and leave a request in it, SndBridgeUpdate
// turns the request into a file name and a playing sound, and EmuSndMain steps fades and clears
// the flags of sounds that have ended. The next SndBridgeUpdate hands those to the release queue.
// Calls that steer one handle's sound go through OwnedSlot, so a stale handle changes no slot.
// Both per-frame passes return at once until SndBridgeInitialize has run.
void SndBridgeInitialize()
{
    State& st = S();
    if (st.initialized) return;
    st = State{};
    st.libraryUp = fenlibInitialize() == 0;
    for (u32& v : st.playerVolume) v = 127;
    st.initialized = true;
}

void SndBridgeTerminate()
{
    State& st = S();
    if (!st.initialized) return;
    EmuSndPlayerStopSeqAll();
    fenlibRelease();
    // The library has let go of every sound: the images can all go.
    for (SndBridgeSlot& slot : st.slots) OS_Free(slot.image);
    for (ReleaseEntry& e : st.release) OS_Free(e.image);
    st = State{};
}

void SndBridgeUpdate()
{
    State& st = S();
    if (!st.initialized) return;
    fenlibUpdate();
    DrainReleaseQueue();

    bool seStarted = false;
    bool lowIndexSeen[4] = {false, false, false, false};
    char name[64];
    for (SndBridgeSlot& slot : st.slots) {
        const u32 request = slot.request;
        if (request == 0) continue;
        const u32 kind = request & 0xFF000000u;
        if (kind == SND_REQUEST_BGM) {
            std::snprintf(name, sizeof name, "BGM%.2d", static_cast<int>(request & 0xFFFF));
            StartSound(slot, name);
            slot.request = 0;
        } else if (kind == SND_REQUEST_SE) {
            const u32 archive = request & 0xFFFF;
            // Request 0x03020001 is archive 1, index 2 and becomes "SE001_02".
            const u32 index = (request >> 16) & 0xFF;
            if (archive == 0 && index < 4) {
                if (lowIndexSeen[index]) {
                    // The same short system sound twice in one frame: the second is dropped.
                    SlotStopNow(slot);
                    slot.request = 0;
                    continue;
                }
                lowIndexSeen[index] = true;
            }
            if (slot.soundId) {
                fenlibStop(slot.soundId, 0);
                QueueRelease(slot);
            }
            // The request stays set, so the slot tries again in the next pass; its old sound is
            // already stopped.
            if (seStarted) continue;  // at most one sound effect starts per frame
            seStarted = true;
            std::snprintf(name, sizeof name, "SE%.3d_%.2d", static_cast<int>(archive), static_cast<int>(index));
            StartSound(slot, name);
            // StartSound rewrites the flags, so the mark made by EmuSndArcPlayerStartSeqArc has to
            // be set again.
            if (archive == 0) slot.flags |= SND_SLOT_SE_ARCHIVE0;
            slot.request = 0;
        } else {
            SlotStopNow(slot);
            slot.request = 0;
        }
    }
    // A paused sound keeps its playing flag and so stays; QueueRelease does nothing for a slot
    // that holds no sound.
    for (SndBridgeSlot& slot : st.slots)
        if (!IsPlaying(slot)) QueueRelease(slot);
}

void EmuSndMain()
{
    State& st = S();
    if (!st.initialized) return;
    bool poll = false;
    if (++st.pollCounter >= 30) {
        st.pollCounter = 0;
        poll = true;
    }
    for (SndBridgeSlot& slot : st.slots) {
        if (!IsPlaying(slot)) continue;
        if (slot.fadeFrames != 0) {
            slot.fadeFrame += 1;
            // Weighted average in unsigned arithmetic, with no negative step when fading down:
            // from 100 to 0 in 4 frames gives 75, 50, 25, 0.
            const u32 faded =
                ((slot.fadeFrames - slot.fadeFrame) * slot.fadeFrom + slot.fadeTo * slot.fadeFrame) / slot.fadeFrames;
            fenlibSetVolume(slot.soundId, LibraryVolume(slot, faded), 0);
            if (slot.fadeFrame >= slot.fadeFrames) {
                slot.fadeFrames = 0;
                if (slot.flags & SND_SLOT_STOPPING) slot.request = SND_REQUEST_STOP;
            }
        }
        const u8 status = fenlibGetStatus(slot.soundId);
        if (status == KOVA::SOUND_STATUS_FINISHED || status == KOVA::SOUND_STATUS_NONE) {
            slot.flags = 0;  // the next SndBridgeUpdate releases the sound
        } else if (status == KOVA::SOUND_STATUS_PAUSED && poll && !(slot.flags & SND_SLOT_PAUSED)) {
            fenlibResume(slot.soundId, 0);
        }
    }
}

void SndBridgeSuspendAll(bool suspend)
{
    for (SndBridgeSlot& slot : S().slots) {
        if (suspend) {
            // Saved before the pause mark is added, so resuming brings back the flags from before
            // the suspension.
            slot.savedFlags = slot.flags;
            if (IsPlaying(slot)) {
                slot.flags |= SND_SLOT_PAUSED;
                fenlibPause(slot.soundId, 0);
            }
            continue;
        }
        if (IsPlaying(slot)) {
            if (slot.flags & SND_SLOT_PAUSED) {
                fenlibResume(slot.soundId, 0);
            } else {
                char name[sizeof slot.name];
                // StartSound empties slot.name before it copies the new name, so the name must be
                // passed from a separate buffer.
                std::memcpy(name, slot.name, sizeof name);
                StartSound(slot, name);
            }
        }
        slot.flags = slot.savedFlags;
    }
}

void EmuSndHandleInit(EmuSndHandle* handle)
{
    handle->id = 0;
    handle->volume = 127;
}

// Refuses with false, leaving the handle as it was, while a track is playing or waiting to start;
// one that is paused or fading out to a stop does not block the new one.
bool EmuSndArcPlayerStartSeq(EmuSndHandle* handle, u32 musicNo)
{
    for (const SndBridgeSlot& slot : S().slots) {
        if (slot.player != SND_PLAYER_MUSIC) continue;
        const bool active = IsPlaying(slot) || (slot.request & 0xFF000000u) == SND_REQUEST_BGM;
        if (active && !(slot.flags & (SND_SLOT_STOPPING | SND_SLOT_PAUSED))) return false;
    }
    SndBridgeSlot* slot = TakeSlot(handle);
    slot->request = SND_REQUEST_BGM | (musicNo & 0xFFFF);
    slot->volume = handle->volume;
    slot->player = SND_PLAYER_MUSIC;
    slot->fadeFrames = 0;
    return true;
}

bool EmuSndArcPlayerStartSeqArc(EmuSndHandle* handle, u32 archive, u32 index)
{
    SndBridgeSlot* slot = TakeSlot(handle);
    slot->request = SND_REQUEST_SE | (index & 0xFF) << 16 | (archive & 0xFFFF);
    slot->volume = handle->volume;
    slot->player = SND_PLAYER_EFFECTS;
    slot->fadeFrames = 0;
    // Set already at the request so that EmuSndHeapClear spares the slot before its sound has
    // started.
    if (archive == 0) slot->flags |= SND_SLOT_SE_ARCHIVE0;
    return true;
}

// A sound told to stop counts as gone for its handle at once, even while its fade-out can still be
// heard.
bool EmuSndHandleIsValid(const EmuSndHandle* handle)
{
    const SndBridgeSlot* slot = OwnedSlot(handle);
    if (!slot) return false;
    if (slot->flags & (SND_SLOT_STOPPING | SND_SLOT_RESTORE_MARK)) return false;
    if (slot->request == SND_REQUEST_STOP) return false;
    return IsBusy(*slot);
}

void EmuSndHandleReleaseSeq(EmuSndHandle* handle)
{
    if (SndBridgeSlot* slot = OwnedSlot(handle)) SlotStopNow(*slot);
}

void EmuSndPlayerSetVolume(EmuSndHandle* handle, u32 volume)
{
    // Kept in the handle even without a slot, because the next start takes its volume from there.
    handle->volume = volume;
    SndBridgeSlot* slot = OwnedSlot(handle);
    if (!slot) return;
    slot->volume = volume;
    if (IsPlaying(*slot)) fenlibSetVolume(slot->soundId, LibraryVolume(*slot, volume), 0);
}

void EmuSndPlayerMoveVolume(EmuSndHandle* handle, u32 target, u32 frames)
{
    handle->volume = target;
    SndBridgeSlot* slot = OwnedSlot(handle);
    if (!slot || (slot->flags & SND_SLOT_STOPPING)) return;
    if (frames == 0) {
        // A fade of no frames would never run: the volume applies at once.
        EmuSndPlayerSetVolume(handle, target);
        return;
    }
    slot->fadeFrames = frames;
    slot->fadeFrame = 0;
    // Has to be read before slot->volume becomes the target. If the sound has not started yet,
    // StartSound drops the fade and begins at the target.
    slot->fadeFrom = slot->volume;
    slot->fadeTo = target;
    slot->volume = target;
}

void EmuSndPlayerStopSeq(EmuSndHandle* handle, u32 frames)
{
    if (SndBridgeSlot* slot = OwnedSlot(handle)) SlotStop(*slot, frames);
    // The next sound on this handle starts at full volume unless the caller sets another first.
    handle->volume = 127;
}

// With 0 frames the stop request overwrites a start still pending, since a slot holds one request,
// and that sound is never heard.
void EmuSndPlayerStopSeqByPlayerNo(u32 player, u32 frames)
{
    for (SndBridgeSlot& slot : S().slots)
        if (slot.player == player && IsBusy(slot)) SlotStop(slot, frames);
}

void EmuSndPlayerStopBgm(u32 frames) { EmuSndPlayerStopSeqByPlayerNo(0, frames); }

void EmuSndPlayerStopSeqArcIndex(u32 archive, u32 index, u32 frames)
{
    char name[64];
    std::snprintf(name, sizeof name, "SE%.3d_%.2d", static_cast<int>(archive), static_cast<int>(index));
    for (SndBridgeSlot& slot : S().slots)
        if (IsPlaying(slot) && std::strcmp(slot.name, name) == 0) SlotStop(slot, frames);
}

void EmuSndPlayerStopSeqAll()
{
    for (SndBridgeSlot& slot : S().slots)
        if (IsPlaying(slot)) SlotStop(slot, 0);
}

void EmuSndPlayerPause(EmuSndHandle* handle, bool pause)
{
    if (SndBridgeSlot* slot = OwnedSlot(handle)) SlotPause(*slot, pause);
}

// Passing false also restarts from the beginning the playing sounds that were not paused, as
// SlotPause does for a single one.
void EmuSndPlayerPauseAll(bool pause)
{
    for (SndBridgeSlot& slot : S().slots) SlotPause(slot, pause);
}

void EmuSndPlayerSetPlayerVolume(u32 player, u32 volume)
{
    if (player >= kPlayerCount) return;
    S().playerVolume[player] = volume;
    for (SndBridgeSlot& slot : S().slots)
        if (slot.player == player && IsPlaying(slot)) fenlibSetVolume(slot.soundId, LibraryVolume(slot, slot.volume), 0);
}

// The pointer goes into the live table, so what it shows changes with later calls; an index
// outside 0 to 31 gives null.
const SndBridgeSlot* SndBridgeGetSlot(int index)
{
    if (index < 0 || index >= kSndBridgeSlotCount) return nullptr;
    return &S().slots[index];
}

u32 SndBridgeGetPlayerVolume(u32 player) { return player < kPlayerCount ? S().playerVolume[player] : 0; }
