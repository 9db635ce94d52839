// The mixer core: the list of mixer sources, one float render buffer and two 16-bit output
// buffers. The audio output calls Render once per 512-frame block (on its thread); the core
// mixes every source and submits the block. It also keeps the library's clock base and the
// master volume fade.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "sound/mixer/fade_value.h"

namespace KOVA {

class CoreSource;
class CoreAudioOutXA2;
class AudioEngine;
class ICoreSourceCallback;

enum CoreOutputMode {
    CORE_OUTPUT_DEVICE,  // the audio device, or the silent output without one
    CORE_OUTPUT_NONE,    // no output object: nothing renders unless Render is called (tests)
};

class CoreSystem {
public:
    static constexpr s32 kSampleRate = 32000;
    static constexpr u32 kBlockFrames = 512;

    // Once, with 2. -1 (with a warning) when the buffers cannot be made.
    static s8 Initialize(u32 channels, CoreOutputMode mode = CORE_OUTPUT_DEVICE);
    // The same over a given device layer (tests give fakes).
    static s8 Initialize(u32 channels, std::unique_ptr<AudioEngine> engine);

    // One block: mix, convert, submit, switch output buffers. The render callback.
    static void Render();
    // Fills the render buffer with the sum of every live source, in sample units (a sample
    // at unity gain adds its own value); deletes destroyed ones. Render then leaves each
    // value clamped and scaled to [-1, 1] there.
    static void MixSources();

    static s8 CreateSource(CoreSource** out, u32 rate, s32 channels, ICoreSourceCallback* callback);
    static s8 AppendSource(CoreSource* source);
    // Destroys every node and its source (program exit; the output must be stopped).
    static void ClearSources();
    static s32 SourceCount();

    static f32 GetMasterVolume();
    // The master fade, read-only: change it through AdvanceMasterFade and StartMasterFade,
    // which hold the fade's lock and publish its value to GetMasterVolume (audio thread).
    static const FadeValue& MasterFade();
    static void AdvanceMasterFade(s32 ms);
    static void StartMasterFade(s32 durationMs, f32 target);
    // The library clock in milliseconds; 0 when the counter cannot be read.
    static u64 GetTimeMs();

    static CoreAudioOutXA2* Output();
    static s32 Channels();
    static s32 SampleRate();
    static bool Initialized();
    // Buffers, for tests and diagnostics (null before Initialize).
    static const f32* RenderBuffer();
    static const s16* OutputBuffer(int index);
    static int NextOutputIndex();
};

class Audio {
public:
    // Stops and destroys the output, then frees the core's buffers.
    static void Release();
};

}  // namespace KOVA
