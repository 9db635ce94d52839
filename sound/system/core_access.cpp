/*
 * Forwards start-up, master fade, output and shut-down calls to the mixer core and audio output,
 * choosing the core's output mode from the system setting and updating the output only when its
 * engine exists.
 */
#include "sound/system/core_access.h"

#include "sound/mixer/core_system.h"
#include "sound/output/audio_out.h"
#include "sound/system/sound_system.h"

namespace KOVA {

s8 CoreInitialize(u32 channels)
{
    const CoreOutputMode mode =
        SoundSystem::GetOutput() == SoundOutput::None ? CORE_OUTPUT_NONE : CORE_OUTPUT_DEVICE;
    return CoreSystem::Initialize(channels, mode);
}

void CoreAdvanceMasterFade(u32 elapsedMs) { CoreSystem::AdvanceMasterFade(static_cast<s32>(elapsedMs)); }

void CoreUpdateOutput()
{
    CoreAudioOutXA2* out = CoreSystem::Output();
    if (out && out->HasEngine()) out->Update();
}

void CoreAudioRelease() { Audio::Release(); }

}  // namespace KOVA
