// Voice handles for effects and events: play a named voice file at once.
#include <cstring>
#include <new>

#include "platform/port/data_tree.h"
#include "sound/bridge/snd_bridge.h"
#include "sound/bridge/snd_bridge_state.h"

using namespace sndbridge;

namespace {

// Names come from event and effect data: only plain relative names that fit the slot.
bool IsAcceptableVoiceName(const char* name)
{
    if (!name || !name[0]) return false;
    // A name of exactly the field's size is refused too, because the terminating zero needs the
    // last byte.
    if (std::strlen(name) >= sizeof(SndBridgeSlot::name)) return false;
    if (std::strchr(name, '\\')) return false;
    return OS_IsSafeDataName(name);
}

u32 PlayerOfVoice(const char* name)
{
    // Only the prefix is compared, so voice/song01 goes to the music player and voice/event/a to
    // the effects player.
    if (std::strncmp(name, "voice/song", 10) == 0) return SND_PLAYER_MUSIC;
    if (std::strncmp(name, "voice/ev", 8) == 0) return SND_PLAYER_EFFECTS;
    return SND_PLAYER_OTHER_VOICES;
}

}  // namespace

EmuSndHandle* SndVoiceCreate()
{
    EmuSndHandle* handle = new (std::nothrow) EmuSndHandle;
    if (handle) EmuSndHandleInit(handle);
    return handle;
}

bool SndVoicePlay(EmuSndHandle* handle, const char* name)
{
    if (!handle) return false;
    // The old sound stops before the new name is checked, so a refused name leaves the handle
    // silent.
    if (SndBridgeSlot* old = OwnedSlot(handle)) SlotStopNow(*old);
    if (!IsAcceptableVoiceName(name)) return false;
    SndBridgeSlot* slot = TakeSlot(handle);
    slot->player = PlayerOfVoice(name);
    slot->request = 0;
    return StartSound(*slot, name);
}

void SndVoiceSetVolume(EmuSndHandle* handle, f32 volume)
{
    if (!handle) return;
    if (!(volume > 0.0f)) volume = 0.0f;  // also NaN
    if (volume > 1.0f) volume = 1.0f;
    // The product is truncated: 0.5 gives 63.5 and so 63, while 1.0 gives 127. The clamps above
    // keep the conversion to unsigned in range.
    EmuSndPlayerSetVolume(handle, static_cast<u32>(volume * 127.0f));
}

s32 SndVoiceGetStatus(const EmuSndHandle* handle)
{
    const SndBridgeSlot* slot = OwnedSlot(handle);
    if (!slot || !IsBusy(*slot)) return SND_VOICE_IDLE;
    return SND_VOICE_BUSY;
}

void SndVoiceDestroy(EmuSndHandle* handle)
{
    if (!handle) return;
    // The slot is looked up through the handle, so this has to come before the delete.
    if (SndBridgeSlot* slot = OwnedSlot(handle)) SlotStopNow(*slot);
    delete handle;
}
