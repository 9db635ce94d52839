// STAND-IN: see debug_parts.h.
#include "user/debug/standin/debug_parts.h"

#include "user/debug/sound/sound_debug_part.h"

// Returns the part as its MorvoGamePart base, so callers need not know the concrete class.
sys::MorvoGamePart& part::soundDebugPart() { return SoundDebugPart::instance(); }
