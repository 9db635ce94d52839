// The opening movie's player: FFmpeg demuxes and decodes, pictures go through the SDL
// renderer as IYUV textures (ten decoded ahead), and the sound reaches SDL_mixer's music
// hook through a ring that the decode step writes and the mixer's audio thread reads.
// All calls but MoviePlayerAudioHook belong to the main thread.
#pragma once

#include "platform/base/types.h"

struct SDL_Window;
struct SDL_Renderer;

// Lists the playback devices, starts SDL_mixer (48 kHz, 16-bit, stereo) and reads the tick
// frequency. Safe to call again for a later movie.
void MoviePlayerInit();
// Keeps the renderer that presents the pictures (the window and contexts are only kept).
void MoviePlayerSetRenderer(SDL_Window* window, SDL_Renderer* renderer, void* rendererContext,
                            void* gameContext);
// Window size; the destination rectangle becomes the whole window until the next open.
void MoviePlayerSetWindowSize(s32 width, s32 height);
// Opens a movie by its name in the data tree (a missing, damaged or unsupported file leaves
// the player without input: the first step then ends the movie).
void MoviePlayerOpen(const char* name);
bool MoviePlayerResume();
bool MoviePlayerPause();
// Pauses, releases the decoders, textures and ring, and closes the movie's mixer audio.
void MoviePlayerStop();
bool MoviePlayerIsPlaying();
// One frame of a playing movie; false once it has ended (the player is then stopped).
bool MoviePlayerStep();
// Decodes until one picture is shown and paces it; false when every picture has been shown.
bool MoviePlayerDecodeStep();
// Uploads one planar YUV 4:2:0 picture into the next ring texture; a negative yPitch
// uploads nothing.
void MoviePlayerUploadFrame(const u8* y, const u8* u, const u8* v, s32 yPitch, s32 uPitch,
                            s32 vPitch);
// Clears to black and draws ring texture `index` into the destination rectangle.
void MoviePlayerPresent(s32 index);
// SDL_mixer's music hook (audio thread): fills `stream` from the ring.
void MoviePlayerAudioHook(void* user, u8* stream, int length);
void MoviePlayerOnMusicFinished();
// Removes the music hook, closes the decoders and input, frees the ring and textures.
void MoviePlayerRelease();
