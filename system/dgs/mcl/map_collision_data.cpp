/*
 * Checks a map collision file, keeps its set records and answers ray and sphere queries against
 * its triangles. load runs validate first, then copies each set's counts and offsets into m_sets;
 * the tables stay in the file and are read through m_file on use. A query turns probe points into
 * grid blocks, walks the triangle lists of those blocks and filters by attribute, facing and
 * distance around the exact shape test. The readers lean on the checks made at load, so a new
 * table or index needs its check in ReadSet too.
 */
#include "system/dgs/mcl/map_collision_data.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "system/dgs/mcl/mcl_format.h"
#include "system/ds/math/ds_math_shapes.h"

namespace {

constexpr const char* kSrc = "dgs_mcl";

s32 ReadS32(ByteSpan span, u64 offset)
{
    u32 v = 0;
    span.readU32(offset, v);
    return static_cast<s32>(v);
}

FixedVec3 ReadVec(ByteSpan span, u64 offset)
{
    return FixedVec3{ReadS32(span, offset), ReadS32(span, offset + 4), ReadS32(span, offset + 8)};
}

// Returns false so that a check can report and leave in one statement. A format may use up to two
// %u values; text beyond 159 characters is cut.
bool Fail(std::string* why, const char* fmt, u32 a, u32 b = 0)
{
    if (why) {
        char text[160];
        std::snprintf(text, sizeof text, fmt, a, b);
        *why = text;
    }
    return false;
}

// The bytes `load` writes into a file it has not loaded before: the version word and each
// set's Y x Z field. A table over them would change under the check, so none may cover them.
struct LoadMarks {
    bool pending = false;
    u64 setTable = 0;
    u32 setCount = 0;

    // Tests the range from offset up to, but not including, offset + size. An empty range covers
    // nothing, and a file already marked loaded has no writes pending, so nothing is turned down
    // for it.
    bool covers(u64 offset, u64 size) const
    {
        if (!pending || size == 0) return false;
        const u64 end = offset + size;
        if (offset < mcl::kHeaderVersion + 4 && end > mcl::kHeaderVersion) return true;
        // The first Y x Z field that ends after `offset`, then whether it starts before `end`.
        const u64 first = setTable + mcl::kSetBlockYZ;
        // Found by division instead of a walk over the sets. With 128-byte records, offset = first
        // + 2 lies just past field 0 and gives i = 1, while first + 1 still cuts field 0 and gives
        // 0. The guard keeps the unsigned subtraction from wrapping.
        const u64 i = offset < first + 2 ? 0 : (offset - first - 2) / mcl::kSetSize + 1;
        return i < setCount && first + i * mcl::kSetSize < end;
    }
};

// Reads one set record; false (with the reason) when a table or list does not fit the file
// or covers bytes that loading writes.
bool ReadSet(ByteSpan file, u32 index, u64 record, MapCollisionSet& set, std::string* why, const LoadMarks& marks = {})
{
    file.readU32(record + mcl::kSetTriangleTable, set.triangleOffset);
    file.readU32(record + mcl::kSetTriangleCount, set.triangleCount);
    file.readU32(record + mcl::kSetBlockTable, set.blockOffset);
    set.blockSize = ReadVec(file, record + mcl::kSetBlockSize);
    file.readU16(record + mcl::kSetBlockCount, set.blockCountX);
    file.readU16(record + mcl::kSetBlockCount + 2, set.blockCountY);
    file.readU16(record + mcl::kSetBlockCount + 4, set.blockCountZ);
    file.readU32(record + mcl::kSetVertexTable, set.vertexOffset);
    file.readU32(record + mcl::kSetMaterialTable, set.materialOffset);
    file.readU32(record + mcl::kSetMaterialCount, set.materialCount);
    set.gridMin = ReadVec(file, record + mcl::kSetGridMin);
    set.gridMax = ReadVec(file, record + mcl::kSetGridMax);
    set.blockCountYZ = static_cast<u32>(set.blockCountY) * set.blockCountZ;

    const u64 triangleBytes = static_cast<u64>(set.triangleCount) * mcl::kTriangleSize;
    const u64 materialBytes = static_cast<u64>(set.materialCount) * mcl::kMaterialSize;
    if (!file.contains(set.triangleOffset, triangleBytes))
        return Fail(why, "set %u: triangle table outside the file", index);
    if (!file.contains(set.materialOffset, materialBytes))
        return Fail(why, "set %u: material table outside the file", index);
    if (marks.covers(set.triangleOffset, triangleBytes) || marks.covers(set.materialOffset, materialBytes))
        return Fail(why, "set %u: triangle or material table over the bytes loading writes", index);

    // The file gives no vertex count: the triangles' highest index sets how much must fit.
    u32 vertexCount = 0;
    // Must follow the triangle table's own check, as it reads the indices from that table. A
    // highest index of 9 asks for 10 vertices; a set without triangles asks for none. The material
    // index is not checked here: materialsInRange reports on it and getMaterial halts on it.
    for (u32 t = 0; t < set.triangleCount; ++t) {
        const u64 at = set.triangleOffset + static_cast<u64>(t) * mcl::kTriangleSize;
        for (u32 k = 0; k < 3; ++k) {
            u16 vi = 0;
            file.readU16(at + 2 * k, vi);
            if (vi + 1u > vertexCount) vertexCount = vi + 1u;
        }
    }
    if (!file.contains(set.vertexOffset, static_cast<u64>(vertexCount) * mcl::kVertexSize))
        return Fail(why, "set %u: vertex table outside the file (%u vertices used)", index, vertexCount);
    if (marks.covers(set.vertexOffset, static_cast<u64>(vertexCount) * mcl::kVertexSize))
        return Fail(why, "set %u: vertex table over the bytes loading writes", index);

    // Multiplied in 64 bits, since X times Y x Z can pass 32 bits and a wrapped product would let
    // too small a table through.
    const u64 blocks = static_cast<u64>(set.blockCountX) * set.blockCountYZ;
    if (!file.contains(set.blockOffset, blocks * mcl::kBlockSize))
        return Fail(why, "set %u: block table outside the file", index);
    if (marks.covers(set.blockOffset, blocks * mcl::kBlockSize))
        return Fail(why, "set %u: block table over the bytes loading writes", index);
    // Each block names its own list by file offset, so the lists are checked one by one, and each
    // entry against the triangle count. Queries can then pass a list entry straight to
    // getTriangle.
    for (u64 b = 0; b < blocks; ++b) {
        const u64 at = set.blockOffset + b * mcl::kBlockSize;
        u32 listOffset = 0;
        u16 count = 0;
        file.readU32(at, listOffset);
        file.readU16(at + 4, count);
        if (!file.contains(listOffset, static_cast<u64>(count) * 2))
            return Fail(why, "set %u: triangle list of block %u outside the file", index, static_cast<u32>(b));
        if (marks.covers(listOffset, static_cast<u64>(count) * 2))
            return Fail(why, "set %u: triangle list of block %u over the bytes loading writes", index,
                        static_cast<u32>(b));
        for (u32 i = 0; i < count; ++i) {
            u16 tri = 0;
            file.readU16(listOffset + 2ull * i, tri);
            if (tri >= set.triangleCount)
                return Fail(why, "set %u: block %u lists a triangle outside the table", index, static_cast<u32>(b));
        }
    }
    return true;
}

// Probes that fall in the same block are tested once.
struct BlockList {
    MapCollisionBlock blocks[8];
    u32 count = 0;

    // Eight entries are enough for both callers: a ray makes six probes and a sphere eight.
    void add(const MapCollisionBlock& block)
    {
        for (u32 i = 0; i < count; ++i)
            if (blocks[i].index == block.index) return;
        if (count < 8) blocks[count++] = block;
    }
};

// The shift rounds toward negative infinity, so -1 stays -1 instead of becoming 0.
FixedVec3 Scaled(const FixedVec3& v, s32 shift)
{
    return FixedVec3{v.x >> shift, v.y >> shift, v.z >> shift};
}

}  // namespace

bool MapCollisionAttribute::isEnableFlag(s32 index) const
{
    // The cast turns a negative index into a huge one, so one comparison catches both ends. Index
    // 37 is bit 5 of word 1.
    if (static_cast<u32>(index) >= 64)
        OS_PanicHalt(kSrc, __LINE__, "[CAttribute::isEnableFlag] ERROR:インデックスが無効です。\n");
    return (flags[index / 32] >> (index % 32)) & 1u;
}

// Works from the outside in: header, version, set table, then each set, so that a record is read
// only once its bytes are known to lie in the file. The first failure ends the check.
MapCollisionData::Error MapCollisionData::validate(ByteSpan file, std::string* why)
{
    if (!file.contains(0, mcl::kHeaderSize) || std::memcmp(file.data, mcl::kMagic, 4) != 0) {
        if (why) *why = "not a map collision file";
        return Error::FileType;
    }
    u32 version = 0, setTable = 0, setCount = 0;
    file.readU32(mcl::kHeaderVersion, version);
    file.readU32(mcl::kHeaderSetTable, setTable);
    file.readU32(mcl::kHeaderSetCount, setCount);
    // The loaded bit is masked out so that a file that has been through load before passes again.
    if ((version & ~mcl::kLoadedBit) != mcl::kVersion) {
        if (why) *why = "unknown version";
        return Error::FileVersion;
    }
    if (!file.contains(setTable, static_cast<u64>(setCount) * mcl::kSetSize)) {
        Fail(why, "set table outside the file (%u sets)", setCount);
        return Error::Layout;
    }
    LoadMarks marks;
    marks.pending = (version & mcl::kLoadedBit) == 0;
    marks.setTable = setTable;
    marks.setCount = setCount;
    for (u32 i = 0; i < setCount; ++i) {
        const u64 record = setTable + static_cast<u64>(i) * mcl::kSetSize;
        u16 y = 0, z = 0;
        file.readU16(record + mcl::kSetBlockCount + 2, y);
        file.readU16(record + mcl::kSetBlockCount + 4, z);
        // load stores this product in two bytes of the record, so it has to fit 16 bits.
        if (static_cast<u32>(y) * z >= 0xFFFF) {
            if (why) *why = "grid too large";
            return Error::GridTooLarge;
        }
        MapCollisionSet set;
        if (!ReadSet(file, i, record, set, why, marks)) return Error::Layout;
    }
    return Error::None;
}

// The buffer must be writable and must stay in place while queries run, as m_file keeps pointing
// into it. Loading again clears m_sets, so pointers got from getSet before that must not be used
// any more.
void MapCollisionData::load(void* file, std::size_t size, const char* name)
{
    const ByteSpan span(file, size);
    std::string why;
    // Only None has a break: the other cases rely on OS_PanicHalt not returning.
    switch (validate(span, &why)) {
    case Error::None: break;
    case Error::FileType: OS_PanicHalt(kSrc, __LINE__, "[MapCollisionData] FileTypeError (%s)", name);
    case Error::FileVersion: OS_PanicHalt(kSrc, __LINE__, "[MapCollisionData] FileVersionError (%s)", name);
    case Error::GridTooLarge:
        OS_PanicHalt(kSrc, __LINE__,
                     "Failed assertion static_cast<u32>( m_usvBlockNum.y ) * m_usvBlockNum.z < 0xFFFF (%s)", name);
    case Error::Layout: OS_PanicHalt(kSrc, __LINE__, "[MapCollisionData] %s: %s", name, why.c_str());
    }
    m_file = span;
    m_name = name ? name : "";
    m_sets.clear();
    u32 version = 0, setTable = 0, setCount = 0;
    span.readU32(mcl::kHeaderVersion, version);
    span.readU32(mcl::kHeaderSetTable, setTable);
    span.readU32(mcl::kHeaderSetCount, setCount);
    u8* bytes = static_cast<u8*>(file);
    const bool first = (version & mcl::kLoadedBit) == 0;
    for (u32 i = 0; i < setCount; ++i) {
        const u64 record = setTable + static_cast<u64>(i) * mcl::kSetSize;
        MapCollisionSet set;
        // The result can be dropped because validate has passed the same bytes. Records are
        // written while later sets are still unread, which works because validate turned down
        // tables lying over the written bytes.
        ReadSet(span, i, record, set, nullptr);
        if (first) {
            // The grid's Y x Z, kept in the file as the original loader wrote it.
            bytes[record + mcl::kSetBlockYZ] = static_cast<u8>(set.blockCountYZ);
            bytes[record + mcl::kSetBlockYZ + 1] = static_cast<u8>(set.blockCountYZ >> 8);
        }
        m_sets.push_back(set);
    }
    if (first) {
        version |= mcl::kLoadedBit;
        // Written after the set records, lowest byte first: 0x500 becomes 0x80000500, stored as 00
        // 05 00 80.
        for (int k = 0; k < 4; ++k) bytes[mcl::kHeaderVersion + k] = static_cast<u8>(version >> (8 * k));
    }
}

u32 MapCollisionData::getSetCount() const { return static_cast<u32>(m_sets.size()); }

const MapCollisionSet* MapCollisionData::getSet(u32 index) const
{
    if (index >= m_sets.size()) OS_PanicHalt(kSrc, __LINE__, "uiIndex over!!");
    return &m_sets[index];
}

MapCollisionAttribute MapCollisionData::getMaterial(const MapCollisionSet* set, u32 index) const
{
    if (index >= set->materialCount) OS_PanicHalt(kSrc, __LINE__, "Failed assertion uiIndex < m_uiMaterialNum");
    MapCollisionAttribute attribute;
    const u64 at = set->materialOffset + static_cast<u64>(index) * mcl::kMaterialSize;
    m_file.readU32(at, attribute.flags[0]);
    m_file.readU32(at + 4, attribute.flags[1]);
    return attribute;
}

MapCollisionBlock MapCollisionData::getBlock(const MapCollisionSet* set, u16 x, u16 y, u16 z) const
{
    if (x >= set->blockCountX) OS_PanicHalt(kSrc, __LINE__, "Failed assertion x < m_usvBlockNum.x");
    if (y >= set->blockCountY) OS_PanicHalt(kSrc, __LINE__, "Failed assertion y < m_usvBlockNum.y");
    if (z >= set->blockCountZ) OS_PanicHalt(kSrc, __LINE__, "Failed assertion z < m_usvBlockNum.z");
    MapCollisionBlock block;
    // z runs fastest. With Y = 4 and Z = 5, block (2, 3, 1) is 2 * 20 + 3 * 5 + 1 = 56.
    block.index = x * set->blockCountYZ + static_cast<u32>(y) * set->blockCountZ + z;
    const u64 at = set->blockOffset + static_cast<u64>(block.index) * mcl::kBlockSize;
    m_file.readU32(at, block.listOffset);
    m_file.readU16(at + 4, block.count);
    return block;
}

// The queries call this only for points that pass insideGrid and for grids with blocks on each
// axis. With a count of 0 the index would clamp to 0 and getBlock would halt on it.
MapCollisionBlock MapCollisionData::blockAt(const MapCollisionSet* set, const FixedVec3* p) const
{
    auto axis = [](Fixed32 max, Fixed32 v, Fixed32 size, u16 count) -> u16 {
        // Blocks are counted back from the maximum face. With maximum 100, size 10 and 10 blocks,
        // 95 gives k = 0 and block 9; 90 gives k = 1 and block 8, so a shared face belongs to the
        // lower block. At 0, k = 10 gives -1, which is clamped to 0.
        const Fixed32 d = FixedSub(max, v);
        if (d <= 0) return 0;  // on (or beyond) the maximum face: block 0, as the game had it
        const u16 k = static_cast<u16>(FixedToInt(FixedDiv(d, size)));
        const s32 index = static_cast<s32>(count) - 1 - k;
        return index < 0 ? 0 : static_cast<u16>(index);
    };
    return getBlock(set, axis(set->gridMax.x, p->x, set->blockSize.x, set->blockCountX),
                    axis(set->gridMax.y, p->y, set->blockSize.y, set->blockCountY),
                    axis(set->gridMax.z, p->z, set->blockSize.z, set->blockCountZ));
}

// A record holds three u16 vertex indices, the u16 material at 6 and the normal at 8. The vertex
// indices need no check here, since ReadSet sized the vertex table by the highest one.
MapCollisionTriangle MapCollisionData::getTriangle(const MapCollisionSet* set, u32 index) const
{
    MapCollisionTriangle tri;
    if (index >= set->triangleCount) OS_PanicHalt(kSrc, __LINE__, "Failed assertion uiIndex < m_uiTriangleNum");
    const u64 at = set->triangleOffset + static_cast<u64>(index) * mcl::kTriangleSize;
    u16 v[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) m_file.readU16(at + 2 * k, v[k]);
    m_file.readU16(at + 6, tri.material);
    tri.normal = ReadVec(m_file, at + 8);
    tri.a = ReadVec(m_file, set->vertexOffset + static_cast<u64>(v[0]) * mcl::kVertexSize);
    tri.b = ReadVec(m_file, set->vertexOffset + static_cast<u64>(v[1]) * mcl::kVertexSize);
    tri.c = ReadVec(m_file, set->vertexOffset + static_cast<u64>(v[2]) * mcl::kVertexSize);
    return tri;
}

u16 MapCollisionData::getBlockTriangle(const MapCollisionBlock& block, u32 i) const
{
    u16 tri = 0;
    if (i >= block.count || !m_file.readU16(block.listOffset + 2ull * i, tri))
        OS_PanicHalt(kSrc, __LINE__, "index over.");
    return tri;
}

bool MapCollisionData::materialsInRange() const
{
    for (const MapCollisionSet& set : m_sets)
        for (u32 t = 0; t < set.triangleCount; ++t)
            if (getTriangle(&set, t).material >= set.materialCount) return false;
    return true;
}

// -1 answers before the material is looked up, so it does not notice an index outside the table;
// both queries make their own getMaterial call as well.
bool MapCollisionData::accepts(const MapCollisionSet* set, const MapCollisionTriangle& tri, s32 attribute) const
{
    if (attribute == -1) return true;
    return getMaterial(set, tri.material).isEnableFlag(attribute);
}

// Both ends count as inside, so a point on the maximum face passes and meets the d <= 0 case of
// blockAt.
bool MapCollisionData::insideGrid(const MapCollisionSet* set, const FixedVec3& p) const
{
    return set->gridMin.x <= p.x && p.x <= set->gridMax.x && set->gridMin.y <= p.y && p.y <= set->gridMax.y &&
           set->gridMin.z <= p.z && p.z <= set->gridMax.z;
}

bool MapCollisionData::rayTest(const MapCollisionSet* set, const FixedVec3* origin, const FixedVec3* unitDir,
                               Fixed32 length, s32 attribute, MapCollisionResult* result) const
{
    *result = MapCollisionResult{};
    // Doubles as the limit a hit has to beat, and is what the caller finds here after a miss.
    result->distance = length;
    // A grid without blocks has nothing to test (and no block a probe could name).
    if (set->blockCountX == 0 || set->blockCountYZ == 0) return false;

    BlockList blocks;
    // Six probes run from the origin to the end of the ray; a length of 10.0 puts them 2.0 apart.
    // Only blocks that hold a probe are searched. The product is taken in 64 bits so that length *
    // i cannot overflow.
    for (s64 i = 0; i <= 5; ++i) {
        const Fixed32 along = static_cast<Fixed32>(static_cast<s64>(length) * i / 5);
        FixedVec3 q;
        VectorMultAdd(along, unitDir, origin, &q);
        if (insideGrid(set, q)) blocks.add(blockAt(set, &q));
    }

    FixedVec3 full;
    VectorSet(&full, FixedMul(unitDir->x, length), FixedMul(unitDir->y, length), FixedMul(unitDir->z, length));
    bool hit = false;
    for (u32 b = 0; b < blocks.count; ++b) {
        const MapCollisionBlock& block = blocks.blocks[b];
        for (u32 i = block.count; i-- > 0;) {
            const MapCollisionTriangle tri = getTriangle(set, getBlockTriangle(block, i));
            // Every triangle the ray walks must name a material of the table, hit or not.
            getMaterial(set, tri.material);
            if (!accepts(set, tri, attribute)) continue;
            if (tri.normal.x == 0 && tri.normal.y == 0 && tri.normal.z == 0) continue;
            FixedVec3 n;
            VectorNormalize(&tri.normal, &n);
            // Keeps only triangles that face the ray. Parallel ones go too, as they would bring a
            // divisor of zero, or nearly so, into the division below.
            if (VectorDot(unitDir, &n) >= 0) continue;
            FixedVec3 toA;
            VectorSub(&tri.a, origin, &toA);
            // s is the fraction of the ray at which it meets the triangle's plane. From height 5
            // straight down with length 10 onto a floor at 0, the dot products are -5 and -10, so
            // s = 0.5 and t = 5.
            const s64 s = FixedDivWide(VectorDot(&toA, &n), VectorDot(&full, &n));
            const Fixed32 t = FixedMulWide(length, s);
            // A negative t lies behind the origin. Only a strictly nearer hit replaces the result,
            // so at equal distance the triangle met first stays, and a hit at exactly the full
            // length does not count.
            if (t < 0 || t >= result->distance) continue;
            FixedVec3 q;
            VectorMultAdd(t, unitDir, origin, &q);
            if (!ds::math::isPointInTriangle(&q, ds::math::Triangle(&tri.a, &tri.b, &tri.c))) continue;
            result->hit = 1;
            result->normal = n;
            result->point = q;
            result->a = tri.a;
            result->b = tri.b;
            result->c = tri.c;
            result->distance = t;
            result->attribute = getMaterial(set, tri.material);
            hit = true;
        }
    }
    return hit;
}

bool MapCollisionData::sphereTest(const MapCollisionSet* set, const FixedVec3* center, const FixedVec3* moveDir,
                                  Fixed32 radius, s32 attribute, MapCollisionResult* result) const
{
    // One and a half times the radius: 2.0 is 8192, the second term comes to 4096, and reach is
    // 12288 or 3.0.
    const Fixed32 reach =
        FixedAdd(radius, static_cast<Fixed32>(((static_cast<s64>(radius) + 1) * 2048) >> 12));
    BlockList blocks;
    if (set->blockCountX != 0 && set->blockCountYZ != 0) {
        static constexpr s8 kCorners[8][3] = {{1, 1, 1},  {1, 1, -1},  {-1, 1, 1},  {-1, 1, -1},
                                              {1, -1, 1}, {1, -1, -1}, {-1, -1, 1}, {-1, -1, -1}};
        for (const auto& k : kCorners) {
            // 2365 / 4096 is about 1 / sqrt(3), so each diagonal has a length near 1.0 and its
            // probe lies reach away from the centre. A reach of 3.0 moves it about 1.73 along each
            // axis.
            const FixedVec3 dir{k[0] * 2365, k[1] * 2365, k[2] * 2365};
            FixedVec3 q;
            VectorMultAdd(reach, &dir, center, &q);
            if (insideGrid(set, q)) blocks.add(blockAt(set, &q));
        }
    }
    *result = MapCollisionResult{};
    // Stops at the first block with a contact, so the averages cover the triangles of that block
    // alone, and the order of kCorners decides which block is tried first.
    for (u32 b = 0; b < blocks.count; ++b)
        if (sphereBlockTest(set, &blocks.blocks[b], center, moveDir, radius, attribute, result)) return true;
    return false;
}

// Adds into the normal and distance of result, so the caller must hand it over cleared, as
// sphereTest does just before its loop. A block without contact leaves result untouched, ready for
// the next one.
bool MapCollisionData::sphereBlockTest(const MapCollisionSet* set, const MapCollisionBlock* block,
                                       const FixedVec3* center, const FixedVec3* moveDir, Fixed32 radius,
                                       s32 attribute, MapCollisionResult* result) const
{
    if (!block) OS_PanicHalt(kSrc, __LINE__, "Pointer must not be NULL (pBlock)");
    Fixed32 weight = 0;
    bool hit = false;
    const ds::math::Sphere sphere{*center, radius};
    const ds::math::Sphere small{Scaled(*center, 5), radius >> 5};
    for (u32 i = block->count; i-- > 0;) {
        const MapCollisionTriangle tri = getTriangle(set, getBlockTriangle(*block, i));
        if (!accepts(set, tri, attribute)) continue;
        if (tri.normal.x == 0 && tri.normal.y == 0 && tri.normal.z == 0) continue;
        FixedVec3 n;
        VectorNormalize(&tri.normal, &n);
        // Drops triangles the movement leads away from. Unlike in the ray test, a dot product of 0
        // stays in, so a sphere moving along a wall, or with a zero moveDir, can still touch it.
        if (VectorDot(moveDir, &n) > 0) continue;
        const ds::math::Plane plane(&tri.a, &tri.b, &tri.c);
        // The plane comes from the vertices, not the stored normal: three vertices in a line span
        // no plane even when the file gives a normal.
        if (plane.normal.x == 0 && plane.normal.y == 0 && plane.normal.z == 0) continue;
        const Fixed32 dist = ds::math::planeDistance(&plane, center);
        // Widened before the sign change, as the lowest 32-bit value has no positive counterpart.
        const s64 absDist = dist < 0 ? -static_cast<s64>(dist) : dist;
        if (absDist > radius || !ds::math::isHitSpherePlane(&sphere, &plane)) continue;
        // At 1/32 scale 1.0 is 128 units and squared terms are 1/1024 as large. Centre, radius and
        // vertices must be shifted by the same amount, or the test would compare different scales.
        const FixedVec3 a = Scaled(tri.a, 5), b = Scaled(tri.b, 5), c = Scaled(tri.c, 5);
        if (!ds::math::isHitSphereTriangle(&small, ds::math::Triangle(&a, &b, &c), nullptr, nullptr)) continue;
        weight = FixedAdd(weight, kFixedOne);
        hit = true;
        result->hit = 1;
        VectorAdd(&result->normal, &n, &result->normal);
        result->distance = FixedAdd(result->distance, dist);
        // Overwritten at each contact. The list is walked from its end, so the flags left in
        // result belong to the touching triangle nearest the list's start.
        result->attribute = getMaterial(set, tri.material);
    }
    if (hit) {
        // weight holds 1.0 per contact, which makes these averages: distances 1.0 and 2.0 give 3.0
        // / 2.0 = 1.5. Normals (0, 1, 0) and (1, 0, 0) average to (0.5, 0.5, 0), which is shorter
        // than 1.0, so it is normalised again to about (0.71, 0.71, 0).
        result->distance = FixedDiv(result->distance, weight);
        result->normal.x = FixedDiv(result->normal.x, weight);
        result->normal.y = FixedDiv(result->normal.y, weight);
        result->normal.z = FixedDiv(result->normal.z, weight);
        VectorNormalize(&result->normal, &result->normal);
    }
    return hit;
}
