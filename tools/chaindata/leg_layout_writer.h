// Writer of the many-legged boss's leg layout records (28 bytes each), the raw bytes of
// entry 6 of "monster.chaindata.lz".
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace orvtool {

struct LegLayoutDesc {
    u8 legs = 0;
    u8 leg = 0;
    s32 offset[3] = {};   // x, y, z from the boss's home position (20.12)
    s32 degrees[3] = {};  // rotation about x, y, z in degrees (20.12)
};

std::vector<u8> WriteLegLayoutRecord(const LegLayoutDesc& d);
std::vector<u8> WriteLegLayoutRecords(const std::vector<LegLayoutDesc>& records);

}  // namespace orvtool
