#include "system/debug/dg_edit_value.h"

#include <algorithm>

#include "system/debug/dg_pad.h"

namespace {

template <typename Wide, typename T>
bool editValue(const debug::IDGPad* pad, T* value, T step, T min, T max, bool wrap)
{
    const bool right = pad->isRight(debug::IDGPad::kRepeat);
    const bool left = pad->isLeft(debug::IDGPad::kRepeat);
    if (!right && !left) return false;
    // Wide arithmetic: a step near the type's limits must not overflow.
    Wide v = *value;
    if (right) v += step;
    if (left) v -= step;
    const Wide span = static_cast<Wide>(max) - static_cast<Wide>(min);
    if (wrap && span > 0) {
        if (v > max) v -= span;
        if (v < min) v += span;
    }
    v = std::clamp<Wide>(v, min, std::max<Wide>(min, max));
    *value = static_cast<T>(v);
    return true;
}

}  // namespace

bool dgEditValue(const debug::IDGPad* pad, s32* value, s32 step, s32 min, s32 max, bool wrap)
{
    return editValue<s64>(pad, value, step, min, max, wrap);
}

bool dgEditValueF(const debug::IDGPad* pad, f32* value, f32 step, f32 min, f32 max, bool wrap)
{
    return editValue<f64>(pad, value, step, min, max, wrap);
}
