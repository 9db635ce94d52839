// Small hand-made collision meshes written with the file writer.
#pragma once

#include <vector>

#include "system/dgs/mcl/map_collision_data.h"
#include "tools/mcl/mcl_writer.h"

namespace mcltest {

constexpr Fixed32 F(double v) { return static_cast<Fixed32>(v * 4096.0); }
inline FixedVec3 V(double x, double y, double z) { return FixedVec3{F(x), F(y), F(z)}; }

// Flags: the floor's material has flag 5, the wall's flag 33.
constexpr u32 kFloorFlag = 5;
constexpr u32 kWallFlag = 33;

// A floor at y = 0 over [0, 8] x [0, 8] in two triangles (material 0) and a wall at x = 6
// facing -x over y in [0, 4], z in [0, 8] (material 1). Grid [0,-2,0]-[8,6,8] in 4 x 2 x 4
// blocks of 2 x 4 x 2, every triangle listed in every block it overlaps.
inline orvtool::MclSet Room()
{
    orvtool::MclSet set;
    set.vertices = {V(0, 0, 0), V(8, 0, 0), V(8, 0, 8), V(0, 0, 8), V(6, 0, 0), V(6, 4, 0), V(6, 4, 8), V(6, 0, 8)};
    set.triangles = {{0, 2, 1, 0, {}}, {0, 3, 2, 0, {}}, {4, 6, 5, 1, {}}, {4, 7, 6, 1, {}}};
    set.materials = {{1u << kFloorFlag, 0}, {0, 1u << (kWallFlag - 32)}};
    orvtool::MclComputeNormals(set);
    orvtool::MclBuildGrid(set, V(0, -2, 0), V(8, 6, 8), 4, 2, 4);
    return set;
}

inline std::vector<u8> RoomFile() { return orvtool::MclWrite({Room()}); }

}  // namespace mcltest
