// Writer of the field vehicles' character files: for each model name its NMDP model and
// texture set (LZ-compressed, as the character manager reads them) and for each motion set
// name its NCAP motions, the riding motions 1000-1006 as still motions.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/types.h"

namespace vehicletool {

struct VehicleFiles {
    const char* model;   // "p18_00": <model>.nmdp.lz and <model>.ntxp.lz
    const char* motion;  // "v00": <motion>.ncap.lz
    u16 colour;          // rgb555 of the model's quad
};

// The models and motion sets of the six vehicles (the second airship's second form too).
const std::vector<VehicleFiles>& VehicleFileTable();
// The riding motions a vehicle's motion set holds.
const std::vector<s32>& VehicleMotionIds();
// The files of one vehicle: (name, bytes) pairs.
std::vector<std::pair<std::string, std::vector<u8>>> WriteVehicleFiles(const VehicleFiles& vehicle);

}  // namespace vehicletool
