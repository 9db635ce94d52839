/*
 * Makes placeholder character files for the vehicles, each a single coloured quad with motionless
 * riding motions. VehicleFileTable supplies the names and colour, and WriteVehicleFiles builds the
 * three files with the staging writers and compresses each one separately.
 */
#include "tools/vehicle/vehicle_model_writer.h"

#include "tools/lz/lz_writer.h"
#include "tools/staging/staging_writer.h"

namespace vehicletool {

namespace {
// In 4.12 units this is 12288, within the signed 16-bit range of a vertex coordinate.
constexpr s16 kHalf = 3 * 4096;  // a 6 × 6 unit standing quad
constexpr u16 kMotionFrames = 30;
}  // namespace

const std::vector<VehicleFiles>& VehicleFileTable()
{
    // Built on the first call and kept for the whole run, so callers may hold the returned
    // reference.
    static const std::vector<VehicleFiles> table = {
        {"p18_00", "v00", 0x001F}, {"p17_00", "v02", 0x03E0}, {"p20_00", "v05", 0x7C00}, {"p21_00", "v06", 0x7C1F},
        {"p19_00", "v07", 0x03FF}, {"p15_00", "v04", 0x7FE0}, {"p16_00", "v03", 0x4210},
    };
    return table;
}

const std::vector<s32>& VehicleMotionIds()
{
    static const std::vector<s32> ids = {1000, 1001, 1002, 1003, 1004, 1005, 1006};
    return ids;
}

std::vector<std::pair<std::string, std::vector<u8>>> WriteVehicleFiles(const VehicleFiles& vehicle)
{
    using orvtool::LzCompress;
    std::vector<std::pair<std::string, std::vector<u8>>> files;
    files.emplace_back(std::string(vehicle.model) + ".nmdp.lz",
                       LzCompress(stagetool::FlatQuadModel(vehicle.colour, kHalf, 0, false)));
    // The quad is untextured and already has this colour, so the texture set does not change its
    // look.
    files.emplace_back(std::string(vehicle.model) + ".ntxp.lz", LzCompress(stagetool::SolidTextureSet(vehicle.colour)));
    files.emplace_back(std::string(vehicle.motion) + ".ncap.lz",
                       LzCompress(stagetool::WriteStillMotions(VehicleMotionIds(), kMotionFrames)));
    return files;
}

}  // namespace vehicletool
