// STAND-IN: see debug_parts.h.
#include "user/debug/standin/debug_parts.h"

#include "user/debug/sound/sound_debug_part.h"
#include "user/debug/test_parts/test_part_a.h"

sys::MorvoGamePart& part::soundDebugPart() { return SoundDebugPart::instance(); }
sys::MorvoGamePart& debug::testPartA() { return TestPartA::instance(); }
