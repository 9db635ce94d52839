// The integer parameters of a frame's behaviour: the `parameter` children of its `behavior`
// record, in order; the first 32 are read and missing ones count as -1.
#pragma once

#include "platform/base/types.h"
#include "user/menu/xbn/xbn.h"

namespace layout {

class Frame;

struct FbParameters {
    static constexpr u32 kCount = 32;
    s32 values[kCount];
    s32 count = 0;  // parameters present
    s32 operator[](u32 i) const { return i < kCount ? values[i] : -1; }
    bool present(u32 i) const { return static_cast<s32>(i) < count; }
};

FbParameters fbReadParameters(const Frame* frame);

}  // namespace layout
