// The two voice channels of cut-scenes: channel numbers 0 and 1 mapped onto two voice
// handles of the sound bridge. Other channel numbers are ignored (idle, never playing).
#pragma once

#include "platform/base/types.h"

inline constexpr int kEgsVoiceChannels = 2;

// Creates the two handles (channel 0 first). The first argument is not used; the deferred
// flag is kept.
void egsVoiceInitialize(int unused, bool deferred);
// The channel's previous voice stops and the named one starts.
void egsVoiceStart(const char* name, int channel);
bool egsVoiceIsPlaying(int channel);
bool egsVoiceIsIdle(int channel);
void egsVoicePause(int channel, bool pause);
// Volume 0.0-1.0.
void egsVoiceSetVolume(int channel, f32 volume);
void egsVoiceParamNoOp(int channel, u32, u32);
// Destroys channel 0's handle, then channel 1's.
void egsVoiceTerminate();
void egsVoiceErrorCallback(const char* message);
bool egsVoiceDeferred();
