/*
 * Turns collision sets into a file image. MclComputeNormals and MclBuildGrid fill in derived parts
 * of a set in place, and MclWrite stores whatever the set then holds, so they must run before it
 * if their results are wanted. MclWrite reserves the set records first, appends each table through
 * Grow and then patches the offsets, counted from the start of the image, into the records. In
 * normals, 4096 stands for 1.0.
 */
#include "tools/mcl/mcl_writer.h"

#include <algorithm>
#include <cmath>

#include "system/dgs/mcl/mcl_format.h"
#include "tools/common/byte_writer.h"
#include "tools/lz/lz_writer.h"

namespace orvtool {
namespace {

using le::PutU16;
using le::PutU32;

// Overwrites twelve bytes at `at`, so the space must have been reserved with Grow.
void PutVec(std::vector<u8>& out, std::size_t at, const FixedVec3& v)
{
    PutU32(out, at, static_cast<u32>(v.x));
    PutU32(out, at + 4, static_cast<u32>(v.y));
    PutU32(out, at + 8, static_cast<u32>(v.z));
}
std::size_t Grow(std::vector<u8>& out, std::size_t bytes)
{
    // Rounds the end up to a multiple of 4 and returns that as the start of the new zeroed bytes:
    // size 10 grown by 6 returns 12 and leaves size 18. Callers keep offsets, since the resize may
    // move the buffer and would invalidate pointers.
    const std::size_t at = (out.size() + 3) & ~std::size_t{3};
    out.resize(at + bytes, 0);
    return at;
}

}  // namespace

void MclComputeNormals(MclSet& set)
{
    for (MclTriangle& t : set.triangles) {
        // A normal that was given is kept, so running this twice changes nothing.
        if (t.normal.x || t.normal.y || t.normal.z) continue;
        // at() throws for a vertex index outside the set.
        const FixedVec3 &a = set.vertices.at(t.a), &b = set.vertices.at(t.b), &c = set.vertices.at(t.c);
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        // The direction follows the winding: swapping b and c flips the normal. Doubles hold
        // products that could exceed 32 bits.
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        // A triangle without area has no direction; it keeps its zero normal and the division by
        // zero is avoided.
        if (len == 0) continue;
        // Scales the unit vector to fixed point: the corners (0, 0, 0), (4096, 0, 0) and (0, 4096,
        // 0) give the normal (0, 0, 4096).
        t.normal = FixedVec3{static_cast<s32>(std::lround(nx / len * 4096)), static_cast<s32>(std::lround(ny / len * 4096)),
                             static_cast<s32>(std::lround(nz / len * 4096))};
    }
}

void MclBuildGrid(MclSet& set, FixedVec3 min, FixedVec3 max, u16 nx, u16 ny, u16 nz, s32 margin)
{
    set.gridMin = min;
    set.gridMax = max;
    set.countX = nx;
    set.countY = ny;
    set.countZ = nz;
    // Integer division drops a remainder, so the blocks end exactly at max only when the span is a
    // multiple of the count, as with 4096 over 4 blocks of 1024. A count of 0 gives size 0 and a
    // grid without blocks.
    set.blockSize = FixedVec3{nx ? (max.x - min.x) / nx : 0, ny ? (max.y - min.y) / ny : 0, nz ? (max.z - min.z) / nz : 0};
    // Drops the lists of an earlier call, so the grid can be rebuilt with other bounds or counts.
    set.blocks.assign(static_cast<std::size_t>(nx) * ny * nz, {});
    for (std::size_t t = 0; t < set.triangles.size(); ++t) {
        const MclTriangle& tri = set.triangles[t];
        const FixedVec3 v[3] = {set.vertices.at(tri.a), set.vertices.at(tri.b), set.vertices.at(tri.c)};
        s64 lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            // Reads x, y and z as components 0, 1 and 2, which relies on FixedVec3 keeping them
            // next to each other in that order.
            const s32 c0 = (&v[0].x)[k], c1 = (&v[1].x)[k], c2 = (&v[2].x)[k];
            // The margin widens the triangle's box instead of the block, which gives the same
            // overlap test. The 64-bit type keeps the sum from overflowing near the ends of the
            // s32 range.
            lo[k] = static_cast<s64>(std::min({c0, c1, c2})) - margin;
            hi[k] = static_cast<s64>(std::max({c0, c1, c2})) + margin;
        }
        for (u16 x = 0; x < nx; ++x)
            for (u16 y = 0; y < ny; ++y)
                for (u16 z = 0; z < nz; ++z) {
                    const s64 b0[3] = {static_cast<s64>(min.x) + static_cast<s64>(x) * set.blockSize.x,
                                       static_cast<s64>(min.y) + static_cast<s64>(y) * set.blockSize.y,
                                       static_cast<s64>(min.z) + static_cast<s64>(z) * set.blockSize.z};
                    const s64 b1[3] = {b0[0] + set.blockSize.x, b0[1] + set.blockSize.y, b0[2] + set.blockSize.z};
                    bool overlap = true;
                    // Both comparisons include equality, so a triangle touching a shared face is
                    // listed on both sides: with blocks of 1024 from 0, one spanning 1024 to 1100
                    // in x is in x blocks 0 and 1. Only boxes are compared, so a listed triangle
                    // need not cross the block itself.
                    for (int k = 0; k < 3; ++k) overlap = overlap && lo[k] <= b1[k] && hi[k] >= b0[k];
                    if (overlap)
                        set.blocks[static_cast<std::size_t>(x) * ny * nz + static_cast<std::size_t>(y) * nz + z].push_back(
                            static_cast<u16>(t));
                }
    }
}

std::vector<u8> MclWrite(const std::vector<MclSet>& sets)
{
    std::vector<u8> out(mcl::kHeaderSize, 0);
    std::copy(mcl::kMagic, mcl::kMagic + 4, out.begin());
    PutU32(out, mcl::kHeaderVersion, mcl::kVersion);
    // All set records are reserved together before any set's tables, which keeps them contiguous
    // and lets record s be found at table + s * kSetSize.
    const std::size_t table = Grow(out, sets.size() * mcl::kSetSize);
    PutU32(out, mcl::kHeaderSetTable, static_cast<u32>(table));
    PutU32(out, mcl::kHeaderSetCount, static_cast<u32>(sets.size()));
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const MclSet& set = sets[s];
        const std::size_t rec = table + s * mcl::kSetSize;

        const std::size_t verts = Grow(out, set.vertices.size() * mcl::kVertexSize);
        for (std::size_t i = 0; i < set.vertices.size(); ++i) PutVec(out, verts + i * mcl::kVertexSize, set.vertices[i]);
        const std::size_t tris = Grow(out, set.triangles.size() * mcl::kTriangleSize);
        for (std::size_t i = 0; i < set.triangles.size(); ++i) {
            const MclTriangle& t = set.triangles[i];
            const std::size_t at = tris + i * mcl::kTriangleSize;
            PutU16(out, at, t.a);
            PutU16(out, at + 2, t.b);
            PutU16(out, at + 4, t.c);
            PutU16(out, at + 6, t.material);
            PutVec(out, at + 8, t.normal);
        }
        const std::size_t mats = Grow(out, set.materials.size() * mcl::kMaterialSize);
        for (std::size_t i = 0; i < set.materials.size(); ++i) {
            PutU32(out, mats + i * mcl::kMaterialSize, set.materials[i][0]);
            PutU32(out, mats + i * mcl::kMaterialSize + 4, set.materials[i][1]);
        }
        // The counts decide how many block records are written, not blocks.size(): a 2 x 2 x 2
        // grid gets 8, with missing lists written as empty and surplus ones ignored.
        const std::size_t blockCount = static_cast<std::size_t>(set.countX) * set.countY * set.countZ;
        const std::size_t blocks = Grow(out, blockCount * mcl::kBlockSize);
        for (std::size_t b = 0; b < blockCount; ++b) {
            const std::vector<u16> empty;
            const std::vector<u16>& list = b < set.blocks.size() ? set.blocks[b] : empty;
            // The lists follow the whole block table, each from a multiple of 4: three entries
            // take 6 bytes and the next list starts 8 after this one. An empty list still gets an
            // offset, with count 0.
            const std::size_t at = Grow(out, list.size() * 2);
            for (std::size_t i = 0; i < list.size(); ++i) PutU16(out, at + 2 * i, list[i]);
            PutU32(out, blocks + b * mcl::kBlockSize, static_cast<u32>(at));
            PutU16(out, blocks + b * mcl::kBlockSize + 4, static_cast<u16>(list.size()));
        }

        // The record is filled in last because the offsets are known only once the tables have
        // been appended.
        PutU32(out, rec + mcl::kSetTriangleTable, static_cast<u32>(tris));
        PutU32(out, rec + mcl::kSetTriangleCount, static_cast<u32>(set.triangles.size()));
        PutU32(out, rec + mcl::kSetBlockTable, static_cast<u32>(blocks));
        PutVec(out, rec + mcl::kSetBlockSize, set.blockSize);
        PutU16(out, rec + mcl::kSetBlockCount, set.countX);
        PutU16(out, rec + mcl::kSetBlockCount + 2, set.countY);
        PutU16(out, rec + mcl::kSetBlockCount + 4, set.countZ);
        PutU32(out, rec + mcl::kSetVertexTable, static_cast<u32>(verts));
        PutU32(out, rec + mcl::kSetVertexTable + 4, static_cast<u32>(set.vertices.size()));  // unused by the game
        PutU32(out, rec + mcl::kSetMaterialTable, static_cast<u32>(mats));
        PutU32(out, rec + mcl::kSetMaterialCount, static_cast<u32>(set.materials.size()));
        PutVec(out, rec + mcl::kSetGridMin, set.gridMin);
        PutVec(out, rec + mcl::kSetGridMax, set.gridMax);
    }
    return out;
}

// The whole image is compressed at once, so its offsets apply to the decompressed data.
std::vector<u8> MclWriteLz(const std::vector<MclSet>& sets) { return LzCompress(MclWrite(sets)); }

}  // namespace orvtool
