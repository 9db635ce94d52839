// The debug menus' number editors: RIGHT (with repeat) adds the step, LEFT subtracts it.
#pragma once

#include "platform/base/types.h"

namespace debug {
class IDGPad;
}

// With wrap, a value that leaves [min, max] is brought back by adding or subtracting
// (max - min); otherwise it is clamped. True while LEFT or RIGHT is active.
bool dgEditValue(const debug::IDGPad* pad, s32* value, s32 step, s32 min, s32 max, bool wrap);
bool dgEditValueF(const debug::IDGPad* pad, f32* value, f32 step, f32 min, f32 max, bool wrap);
