// STAND-IN for the cut-scene request record until the cut-scene event part is built
// (orv_standin_event): the record through which a cut-scene is requested and through which
// it says where to return. Only the fields the field's commands write are here.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace evt {

struct ContEventRequest {
    static constexpr u32 kMapNameBytes = 32;
    static constexpr u32 kOptionCount = 3;

    static ContEventRequest& instance();
    // At most 31 characters are kept; the field stays terminated.
    void setReturnMapName(const char* name);

    u8 group = 0;
    u8 number = 0;
    char returnMap[kMapNameBytes] = {};
    FixedVec3 returnPosition = {};
    u8 options[kOptionCount] = {};
};

}  // namespace evt
