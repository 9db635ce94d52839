#include "system/debug/dg_edit_value.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "system/debug/dg_pad.h"

namespace {

bool rightPulse(const debug::IDGPad* pad) { return pad && pad->isRight(debug::IDGPad::kRepeat); }
bool leftPulse(const debug::IDGPad* pad) { return pad && pad->isLeft(debug::IDGPad::kRepeat); }

// Brings v into [min, max] by whole spans of max - min + 1; the same result as adding or
// subtracting one span at a time, without looping over a huge step. An empty range (max <
// min) is left alone.
s64 wrapInteger(s64 v, s64 min, s64 max)
{
    const s64 span = max - min + 1;
    if (span <= 0) return v;
    if (v < min || v > max) {
        s64 offset = (v - min) % span;
        if (offset < 0) offset += span;
        v = min + offset;
    }
    return v;
}

s64 clampInteger(s64 v, s64 min, s64 max) { return max < min ? v : std::clamp(v, min, max); }

}  // namespace

bool dgEditValue(const debug::IDGPad* pad, s32* value, s32 step, s32 min, s32 max, bool wrap)
{
    s64 v = *value;  // wide, so a step near the limits cannot overflow
    if (rightPulse(pad)) v += step;
    if (leftPulse(pad)) v -= step;
    v = wrap ? wrapInteger(v, min, max) : clampInteger(v, min, max);
    // A range the value cannot be held in (max < min) keeps it inside s32 all the same.
    *value = static_cast<s32>(std::clamp<s64>(v, INT32_MIN, INT32_MAX));
    return rightPulse(pad) || leftPulse(pad);
}

bool dgEditValue(const debug::IDGPad* pad, u32* value, u32 step, u32 min, u32 max, bool wrap)
{
    s64 v = *value;
    if (rightPulse(pad)) v += step;
    if (leftPulse(pad)) {
        if (!wrap) {
            v = v < step ? 0 : v - step;
        } else {
            const s64 span = static_cast<s64>(max) - min + 1;
            if (v < step && span > 0) v += ((step - v + span - 1) / span) * span;
            v -= step;
        }
    }
    v = wrap ? wrapInteger(v, min, max) : clampInteger(v, min, max);
    *value = static_cast<u32>(std::clamp<s64>(v, 0, UINT32_MAX));
    return rightPulse(pad) || leftPulse(pad);
}

bool dgEditValue(const debug::IDGPad* pad, f32* value, f32 step, f32 min, f32 max, bool wrap)
{
    f32 v = *value;
    if (rightPulse(pad)) v += step;
    if (leftPulse(pad)) v -= step;
    if (wrap) {
        const f32 span = max - min;
        if (span > 0.0f && std::isfinite(v)) {
            // One span at a time, as a person stepping would; far outside, whole spans at once.
            if (v < min - 16 * span || v > max + 16 * span) v = min + std::fmod(v - min, span);
            while (v < min) v += span;
            while (v > max) v -= span;
        }
    } else if (min <= max) {
        v = std::clamp(v, min, max);
    }
    *value = v;
    return rightPulse(pad) || leftPulse(pad);
}
