/*
 * Turns calls on a sound id into queued actions: Make fills in the code, id and first argument,
 * and PostLocked posts the action under the queue lock. The result therefore tells whether posting
 * worked, not whether the sound obeyed. GetStatus skips the queue and translates the manager's
 * state at once.
 */
#include "sound/system/sound.h"

#include "platform/os/sync.h"
#include "sound/system/action_manager.h"
#include "sound/system/library_locks.h"
#include "sound/system/sound_log.h"
#include "sound/system/sound_manager.h"

namespace KOVA {
namespace {

s8 PostLocked(const ACTION& a)
{
    os::ScopedLock lock(ActionQueueLock());
    return ActionManager::Post(a);
}

ACTION Make(u32 code, u32 id, u32 arg0 = 0)
{
    ACTION a{};
    a.code = code;
    a.soundId = id;
    a.arg[0] = arg0;
    return a;
}

}  // namespace

s8 Sound::Play(u32 fadeMs, u32 startMs)
{
    ACTION a = Make(ACTION_PLAY, m_id, fadeMs);
    a.arg[1] = startMs;
    return PostLocked(a);
}

s8 Sound::Stop(u32 fadeMs) { return PostLocked(Make(ACTION_STOP, m_id, fadeMs)); }

s8 Sound::Pause(u32 fadeMs) { return PostLocked(Make(ACTION_PAUSE, m_id, fadeMs)); }

s8 Sound::Resume(u32 fadeMs) { return PostLocked(Make(ACTION_RESUME, m_id, fadeMs)); }

s8 Sound::SetVolume(f32 volume, u32 fadeMs)
{
    ACTION a = Make(ACTION_SET_VOLUME, m_id);
    // The volume's float takes argument 0 here and the fade moves to argument 1, unlike the other
    // commands, which carry the fade in argument 0.
    a.setFloat(0, volume);
    a.arg[1] = fadeMs;
    return PostLocked(a);
}

u8 Sound::GetStatus() const
{
    const s32 state = SoundManager::GetState(m_id);
    switch (state) {
    case MANAGER_STATE_NONE: return SOUND_STATUS_NONE;
    case MANAGER_STATE_READY: return SOUND_STATUS_READY;
    case MANAGER_STATE_ACTIVE: return SOUND_STATUS_PLAYING;
    case MANAGER_STATE_FINISHED: return SOUND_STATUS_FINISHED;
    case MANAGER_STATE_PAUSED: return SOUND_STATUS_PAUSED;
    default:
        Warn("Sound::GetStatus unkown status %d !!", static_cast<int>(state));
        return SOUND_STATUS_NONE;
    }
}

}  // namespace KOVA
