/*
 * Keeps one sound-bridge handle per channel in file-wide state and passes start, pause and volume
 * on to it. Before egsVoiceInitialize and after egsVoiceTerminate the handles are null, so those
 * calls do nothing and both channels read as idle.
 */
#include "user/egs/voice/egs_voice.h"

#include "platform/nitro/os/message.h"
#include "sound/bridge/snd_bridge.h"

namespace {

EmuSndHandle* g_handles[kEgsVoiceChannels] = {};
u8 g_deferred = 0;
// Set up as the stream layer expects; nothing is ever sent through it.
OSMessageRing g_ring{};
u32 g_ringBuffer[2] = {};

EmuSndHandle* Handle(int channel)
{
    return channel >= 0 && channel < kEgsVoiceChannels ? g_handles[channel] : nullptr;
}

}  // namespace

void egsVoiceInitialize(int, bool deferred)
{
    g_deferred = deferred ? 1 : 0;
    // Replaces the handles without destroying them, so a repeated set-up needs egsVoiceTerminate
    // first.
    for (EmuSndHandle*& h : g_handles) h = SndVoiceCreate();
    OS_InitMessageRing(&g_ring, g_ringBuffer, 2);
}

void egsVoiceStart(const char* name, int channel)
{
    if (EmuSndHandle* h = Handle(channel)) SndVoicePlay(h, name);
}

bool egsVoiceIsPlaying(int channel)
{
    const EmuSndHandle* h = Handle(channel);
    return h && SndVoiceGetStatus(h) == SND_VOICE_BUSY;
}

bool egsVoiceIsIdle(int channel) { return !egsVoiceIsPlaying(channel); }

void egsVoicePause(int channel, bool pause)
{
    if (EmuSndHandle* h = Handle(channel)) EmuSndPlayerPause(h, pause);
}

void egsVoiceSetVolume(int channel, f32 volume)
{
    if (EmuSndHandle* h = Handle(channel)) SndVoiceSetVolume(h, volume);
}

void egsVoiceParamNoOp(int, u32, u32) {}

void egsVoiceTerminate()
{
    for (EmuSndHandle*& h : g_handles) {
        if (h) SndVoiceDestroy(h);
        // Cleared so that later calls, a second terminate included, find no handle.
        h = nullptr;
    }
}

void egsVoiceErrorCallback(const char*) {}

bool egsVoiceDeferred() { return g_deferred != 0; }
