// The debug menus' number editors, called from a page's line input: RIGHT (repeat pulse)
// adds the step, then LEFT (repeat pulse) subtracts it, so both in one frame cancel out.
// Without wrap the value is then clamped to [min, max]; with wrap a value past one end comes
// back from the other (integers by max - min + 1, so 8 + 1 in [0, 8] gives 0; floats by
// max - min, so 1.0 + 0.5 in [0.0, 1.0] gives 0.5). The range is applied every call.
// Returns true when LEFT or RIGHT gives a repeat pulse this frame.
#pragma once

#include "platform/base/types.h"

namespace debug {
class IDGPad;
}

bool dgEditValue(const debug::IDGPad* pad, s32* value, s32 step, s32 min, s32 max, bool wrap);
// Unsigned: a subtraction never goes below 0 (without wrap it stops at 0; with wrap the value
// first gains whole ranges until the step can be taken).
bool dgEditValue(const debug::IDGPad* pad, u32* value, u32 step, u32 min, u32 max, bool wrap);
bool dgEditValue(const debug::IDGPad* pad, f32* value, f32 step, f32 min, f32 max, bool wrap);
