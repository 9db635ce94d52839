// The linear ramp of every fading quantity of the sound library.
#pragma once

#include "platform/base/types.h"

namespace KOVA {

struct FadeValue {
    f32 start = 0.0f;
    f32 target = 0.0f;
    s32 elapsed = 0;   // ms
    s32 duration = 0;  // ms
    u32 flags = 0;     // bit 0: running

    // A fade resting at `value`.
    static FadeValue At(f32 value)
    {
        FadeValue f;
        f.start = value;
        f.target = value;
        return f;
    }

    f32 Value() const
    {
        if (duration == 0) return target;
        return start + (target - start) * static_cast<f32>(elapsed) / static_cast<f32>(duration);
    }
    bool Active() const { return (flags & 1u) != 0; }

    // Starts from the current value toward `newTarget` over `durationMs`.
    void Start(s32 durationMs, f32 newTarget)
    {
        start = Value();
        target = newTarget;
        duration = durationMs;
        elapsed = 0;
        flags = durationMs != 0 ? (flags | 1u) : (flags & ~1u);
    }

    // Advances a running fade; it stops on reaching its duration.
    void Advance(s32 ms)
    {
        if (!Active()) return;
        elapsed += ms;
        if (elapsed >= duration) {
            elapsed = duration;
            flags &= ~1u;
        }
    }
};

}  // namespace KOVA
