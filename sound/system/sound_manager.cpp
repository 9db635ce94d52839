/*
 * Keeps the live sounds in one slot list and finds them again by ids that join a serial number to
 * a slot index. CreateSound takes a slot, forms the id and sets the sound up; Update ticks the
 * sounds and deletes a finished one once its voice can be destroyed. The list and the serial
 * counter are shared state. Find, StopAll and NextSerial do not take the list lock themselves, so
 * their callers must see to it that the list is not changed meanwhile.
 */
#include "sound/system/sound_manager.h"

#include "platform/os/sync.h"
#include "sound/system/delegate_manager.h"
#include "sound/system/library_locks.h"
#include "sound/mixer/sound_impl.h"
#include "sound/system/sound_impl_access.h"
#include "sound/system/sound_log.h"

namespace KOVA {
namespace {

FixedList<SoundImpl*> g_list;
u16 g_serial = 0;

// Frees the list's nodes at exit, whatever state the library was left in.
struct ExitCleanup {
    // Making the lock first makes it outlive this handler (statics end in reverse order).
    ExitCleanup() { SoundListLock(); }
    ~ExitCleanup()
    {
        os::ScopedLock lock(SoundListLock());
        g_list.Release();
    }
} g_exitCleanup;

}  // namespace

s8 SoundManager::Initialize()
{
    os::ScopedLock lock(SoundListLock());
    return g_list.Initialize(kInitialCapacity) ? 0 : -1;
}

void SoundManager::Release()
{
    os::ScopedLock lock(SoundListLock());
    g_list.Release();
}

u16 SoundManager::NextSerial()
{
    // Wraps from 65535 to 1. As the serial is never 0, the smallest id is 0x00010000, and 0 can
    // never name a sound.
    if (++g_serial == 0) g_serial = 1;
    return g_serial;
}

void SoundManager::SetSerialForTest(u16 serial) { g_serial = serial; }

s8 SoundManager::FindSlot(s32* outIndex, SoundImpl* sound)
{
    os::ScopedLock lock(SoundListLock());
    return g_list.Append(sound, outIndex);
}

s8 SoundManager::RemoveSlot(s32 index)
{
    os::ScopedLock lock(SoundListLock());
    return g_list.Remove(index);
}

s8 SoundManager::CreateSound(u32* outId, const void* image, u32 imageSize)
{
    // Held for the whole creation, so GetState on another thread cannot see a half-built sound.
    // FindSlot and RemoveSlot enter the same lock again, so it has to be re-entrant.
    os::ScopedLock lock(SoundListLock());
    SoundImpl* sound = SoundCreateOnMemory();
    if (!sound) {
        Warn("create OnMemorySound failed!! heap memory insufficient");
        return -1;
    }
    s32 slot = 0;
    // The slot comes before the set-up because its index is part of the id. Each later failure
    // must therefore free the slot as well as the sound.
    if (FindSlot(&slot, sound) < 0) {
        SoundDelete(sound);
        Warn("sound list append failed");
        return -1;
    }
    // The id has 16 bits for the slot; a larger index would spill into the serial.
    if (slot > 0xFFFF) {
        Warn("sound list full!!");
        RemoveSlot(slot);
        SoundDelete(sound);
        return -1;
    }
    // Serial 3 in slot 5 gives 0x00030005.
    const u32 id = static_cast<u32>(NextSerial()) << 16 | static_cast<u32>(slot);
    if (SoundSetup(*sound, id, image, imageSize) < 0) {
        RemoveSlot(slot);
        SoundDelete(sound);
        Warn("SoundManager::CreateSound OnMemorySound initialize failed");
        return -1;
    }
    if (outId) *outId = id;
    return 0;
}

SoundImpl* SoundManager::Find(u32 soundId)
{
    const auto* n = g_list.At(static_cast<s32>(soundId & 0xFFFF));
    if (!n || !n->inUse() || !n->value) return nullptr;
    // Comparing the whole id rejects a stale one whose slot was reused: 0x00030005 no longer
    // matches once slot 5 holds 0x00070005.
    return SoundId(*n->value) == soundId ? n->value : nullptr;
}

s32 SoundManager::GetState(u32 soundId)
{
    os::ScopedLock lock(SoundListLock());
    SoundImpl* s = Find(soundId);
    if (!s) return MANAGER_STATE_NONE;
    const s32 state = SoundState(*s);
    // The order of the tests decides: a sound that finished while paused reports finished, and a
    // paused one reports paused whether or not it has started.
    if (state == SOUND_FINISHED) return MANAGER_STATE_FINISHED;
    if (SoundPauseState(*s) == SOUND_PAUSED) return MANAGER_STATE_PAUSED;
    if (state == SOUND_READY) return MANAGER_STATE_READY;
    if (state == SOUND_NOT_READY) return MANAGER_STATE_NONE;
    return MANAGER_STATE_ACTIVE;
}

void SoundManager::StopAll(u32 fadeMs)
{
    for (auto* n = g_list.Head(); n; n = n->next) {
        SoundImpl& s = *n->value;
        const s32 state = SoundState(s);
        if (state == SOUND_FINISHED) continue;
        // Relies on the numeric order of the states: those up to SOUND_PLAY_WAITING have not
        // started, so there is nothing to fade.
        if (state <= SOUND_PLAY_WAITING) SoundSetFinished(s);
        else SoundStop(s, fadeMs);
    }
}

void SoundManager::Update(u32 elapsedMs)
{
    // The lock covers only the steps along the list, not the ticking or deleting of a sound.
    os::CriticalSection& cs = SoundListLock();
    cs.enter();
    auto* n = g_list.Head();
    cs.leave();
    while (n) {
        SoundImpl* s = n->value;
        SoundUpdate(*s, elapsedMs);
        bool destroy = SoundState(*s) == SOUND_FINISHED;
        // A streaming sound that a delegate job still refers to must outlive that job, so it stays
        // listed and is tried again next tick.
        if (destroy && SoundKind(*s) == SOUND_KIND_STREAMING && DelegateManager::HasJobFor(s)) destroy = false;
        if (destroy && SoundDestroyVoice(*s) == 0) {
            cs.enter();
            // The successor is read before Remove gives the node up. The slot is freed before the
            // sound is deleted, so the list holds no pointer to a dead sound.
            auto* next = n->next;
            g_list.Remove(n->index);
            cs.leave();
            SoundDelete(s);
            n = next;
            continue;
        }
        cs.enter();
        n = n->next;
        cs.leave();
    }
}

s32 SoundManager::Count()
{
    os::ScopedLock lock(SoundListLock());
    return g_list.Count();
}

FixedList<SoundImpl*>& SoundManager::List() { return g_list; }

}  // namespace KOVA
