// Start-up, shut-down and the per-frame tick of the sound library.
#pragma once

#include "platform/base/types.h"

namespace KOVA {

// What Initialize gives the mixer core as its output.
enum class SoundOutput {
    Device,  // the audio device, or the silent output when there is none
    None,    // no output: nothing renders unless the mixer is driven by hand (tests)
};

class SoundSystem {
public:
    // Builds the mixer core, worker, action queue, sound list and categories. 0, or -1 when
    // already initialised or when a step fails (what earlier steps built stays in place).
    static s8 Initialize();
    // Drops queued actions, stops and drains every sound, then releases everything. 0, or -1
    // when not initialised.
    static s8 Release();
    // One tick: executes queued actions, advances categories, sounds and the master fade, and
    // lets the audio output recover. Runs whether or not the library is initialised.
    static void Update();
    static bool IsInitialized();

    // The library clock in milliseconds (0 when the counter cannot be read).
    static u64 CurrentTimeMs();
    // Tests replace the clock (milliseconds) to step fades without waiting; null restores it.
    static void SetTimeSourceForTests(u64 (*source)());

    // Chooses the output for the next Initialize (Device by default).
    static void SetOutput(SoundOutput output);
    static SoundOutput GetOutput();
};

}  // namespace KOVA
