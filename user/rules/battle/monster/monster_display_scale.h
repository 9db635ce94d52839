// A monster's size on screen from its display record: the model's scale on all three axes and
// its shadow's (x, 1.0, z) scale; 1.0 for a monster without a display record.
#pragma once

#include "platform/nitro/math/vector.h"

struct MonsterParameter;

namespace btl {

struct MonsterDisplayScale {
    FixedVec3 model;
    FixedVec3 shadow;
};

MonsterDisplayScale DisplayScaleOf(const MonsterParameter* record);

}  // namespace btl
