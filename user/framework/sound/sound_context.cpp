/*
 * Creates the shared sound handles on the first call.
 */
#include "user/framework/sound/sound_context.h"

namespace sys {

SoundContext& gmSoundContext()
{
    static SoundContext context;
    return context;
}

}  // namespace sys
