// Writer of map collision files ("MCL ", version 0x500) for tests and data building:
// collision sets with vertices, triangles with materials and the block grid.
#pragma once

#include <array>
#include <vector>

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace orvtool {

struct MclTriangle {
    u16 a = 0, b = 0, c = 0;
    u16 material = 0;
    FixedVec3 normal{};  // zero: computed from the vertices by MclComputeNormals
};

struct MclSet {
    std::vector<FixedVec3> vertices;
    std::vector<MclTriangle> triangles;
    std::vector<std::array<u32, 2>> materials;  // attribute flag words
    FixedVec3 gridMin{}, gridMax{}, blockSize{};
    u16 countX = 0, countY = 0, countZ = 0;
    // Triangle lists of the blocks, x-major (x * Y * Z + y * Z + z); empty lists may be left out.
    std::vector<std::vector<u16>> blocks;
};

// Unit normals ((b - a) x (c - a), in doubles) for triangles whose normal is zero.
void MclComputeNormals(MclSet& set);

// Lays a grid of nx * ny * nz blocks over [min, max] and lists in each block every triangle
// whose bounding box overlaps the block (grown by `margin`).
void MclBuildGrid(MclSet& set, FixedVec3 min, FixedVec3 max, u16 nx, u16 ny, u16 nz, s32 margin = 0);

// The file image: header, set table, then each set's tables and block lists.
std::vector<u8> MclWrite(const std::vector<MclSet>& sets);
// The same, LZ77-compressed as "%s.mcl.lz" files are stored.
std::vector<u8> MclWriteLz(const std::vector<MclSet>& sets);

}  // namespace orvtool
