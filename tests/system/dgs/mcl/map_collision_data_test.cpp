// Map collision files: loading, the checks of every offset and index, block lookup, and the
// ray and sphere queries on small meshes with hand-worked answers.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/nitro/lz/lz77.h"
#include "system/dgs/mcl/mcl_format.h"
#include "tests/system/dgs/mcl/mcl_fixture.h"
#include "tools/common/byte_writer.h"

using namespace mcltest;

namespace {

u32 Read32(const std::vector<u8>& f, std::size_t at)
{
    return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (static_cast<u32>(f[at + 3]) << 24);
}
using orvtool::le::PutU16;
using orvtool::le::PutU32;

struct Loaded {
    std::vector<u8> bytes;
    MapCollisionData data;
    explicit Loaded(std::vector<u8> b) : bytes(std::move(b)) { data.load(bytes.data(), bytes.size(), "room"); }
    const MapCollisionSet* set() const { return data.getSet(0); }
};

void ExpectVec(const FixedVec3& v, Fixed32 x, Fixed32 y, Fixed32 z, const char* what)
{
    EXPECT_EQ(v.x, x) << what;
    EXPECT_EQ(v.y, y) << what;
    EXPECT_EQ(v.z, z) << what;
}

const FixedVec3 kDown{0, -4096, 0};
const FixedVec3 kUp{0, 4096, 0};
const FixedVec3 kEast{4096, 0, 0};

}  // namespace

TEST(MapCollisionLoad, MarksTheFileOnceAndKeepsOffsets)
{
    std::vector<u8> bytes = RoomFile();
    const std::vector<u8> original = bytes;
    MapCollisionData data;
    data.load(bytes.data(), bytes.size(), "room");
    const u32 table = Read32(bytes, mcl::kHeaderSetTable);
    EXPECT_EQ(Read32(bytes, mcl::kHeaderVersion), 0x80000500u);
    EXPECT_EQ(bytes[table + mcl::kSetBlockYZ] | (bytes[table + mcl::kSetBlockYZ + 1] << 8), 2 * 4);
    // Offsets stay offsets: nothing else in the file changed.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (i < 4 || i >= 8) {
            if (i == table + mcl::kSetBlockYZ || i == table + mcl::kSetBlockYZ + 1) continue;
            ASSERT_EQ(bytes[i], original[i]) << "byte " << i;
        }
    const std::vector<u8> once = bytes;
    MapCollisionData again;
    again.load(bytes.data(), bytes.size(), "room");
    EXPECT_EQ(bytes, once);
    EXPECT_EQ(again.getSetCount(), 1u);
    EXPECT_EQ(again.getSet(0)->triangleCount, 4u);
}

TEST(MapCollisionLoad, CompressedFileExpandsAndLoads)
{
    const std::vector<u8> packed = orvtool::MclWriteLz({Room(), Room()});
    std::vector<u8> bytes(Lz77UncompressedSize(packed.data()));
    ASSERT_EQ(Lz77Uncompress(packed.data(), packed.size(), bytes.data(), bytes.size()), 0);
    MapCollisionData data;
    data.load(bytes.data(), bytes.size(), "room.mcl.lz");
    EXPECT_EQ(data.getSetCount(), 2u);
}

TEST(MapCollisionLoad, ValidateRejectsEveryOutOfFileReference)
{
    const std::vector<u8> good = RoomFile();
    const u32 table = Read32(good, mcl::kHeaderSetTable);
    const u32 tris = Read32(good, table + mcl::kSetTriangleTable);
    const u32 blocks = Read32(good, table + mcl::kSetBlockTable);
    struct Case {
        const char* name;
        void (*corrupt)(std::vector<u8>&, u32 table, u32 tris, u32 blocks);
        MapCollisionData::Error want;
    } cases[] = {
        {"magic", [](std::vector<u8>& f, u32, u32, u32) { f[3] = 'X'; }, MapCollisionData::Error::FileType},
        {"short", [](std::vector<u8>& f, u32, u32, u32) { f.resize(10); }, MapCollisionData::Error::FileType},
        {"version", [](std::vector<u8>& f, u32, u32, u32) { PutU32(f, 4, 0x501); }, MapCollisionData::Error::FileVersion},
        {"set count", [](std::vector<u8>& f, u32, u32, u32) { PutU32(f, 12, 0x40000000); }, MapCollisionData::Error::Layout},
        {"set table", [](std::vector<u8>& f, u32, u32, u32) { PutU32(f, 8, 0xFFFFFFF0); }, MapCollisionData::Error::Layout},
        {"triangle count", [](std::vector<u8>& f, u32 t, u32, u32) { PutU32(f, t + 28, 100000); },
         MapCollisionData::Error::Layout},
        {"vertex index", [](std::vector<u8>& f, u32, u32 tr, u32) { PutU16(f, tr + 2, 60000); },
         MapCollisionData::Error::Layout},
        {"vertex table", [](std::vector<u8>& f, u32 t, u32, u32) { PutU32(f, t + 56, static_cast<u32>(f.size()) - 8); },
         MapCollisionData::Error::Layout},
        {"material table", [](std::vector<u8>& f, u32 t, u32, u32) { PutU32(f, t + 68, 0x20000000); },
         MapCollisionData::Error::Layout},
        {"block counts", [](std::vector<u8>& f, u32 t, u32, u32) { PutU16(f, t + 48, 4000); },
         MapCollisionData::Error::Layout},
        {"grid Y x Z", [](std::vector<u8>& f, u32 t, u32, u32) { PutU16(f, t + 50, 256); PutU16(f, t + 52, 256); },
         MapCollisionData::Error::GridTooLarge},
        {"block list offset", [](std::vector<u8>& f, u32, u32, u32 b) { PutU32(f, b + 8, 0xFFFFFFFF); },
         MapCollisionData::Error::Layout},
        {"block list count", [](std::vector<u8>& f, u32, u32, u32 b) { PutU16(f, b + 4, 0xFFFF); },
         MapCollisionData::Error::Layout},
        {"block list triangle", [](std::vector<u8>& f, u32, u32, u32 b) { PutU16(f, Read32(f, b), 4); },
         MapCollisionData::Error::Layout},
    };
    std::string why;
    EXPECT_EQ(MapCollisionData::validate(ByteSpan(good.data(), good.size()), &why), MapCollisionData::Error::None);
    for (const Case& k : cases) {
        std::vector<u8> f = good;
        k.corrupt(f, table, tris, blocks);
        why.clear();
        EXPECT_EQ(MapCollisionData::validate(ByteSpan(f.data(), f.size()), &why), k.want) << k.name;
        EXPECT_FALSE(why.empty()) << k.name;
    }
}

TEST(MapCollisionLoad, ATableOverTheBytesLoadingWritesIsRefusedBeforeLoading)
{
    // Block 0's list moved onto bytes that read as triangle 0 now, but that loading
    // overwrites with the grid's Y x Z (8) or with the loaded bit (0x8000): both would name a
    // triangle outside the table of 4 once the file is in use.
    const std::vector<u8> good = RoomFile();
    const u32 table = Read32(good, mcl::kHeaderSetTable);
    const u32 blocks = Read32(good, table + mcl::kSetBlockTable);
    struct Case {
        const char* name;
        u32 listOffset;
    };
    for (const Case& k : {Case{"a set's Y x Z", table + mcl::kSetBlockYZ}, Case{"the version word", 6}}) {
        std::vector<u8> f = good;
        ASSERT_EQ(f[k.listOffset] | (f[k.listOffset + 1] << 8), 0) << k.name;
        PutU32(f, blocks, k.listOffset);
        PutU16(f, blocks + 4, 1);
        std::string why;
        EXPECT_EQ(MapCollisionData::validate(ByteSpan(f.data(), f.size()), &why), MapCollisionData::Error::Layout)
            << k.name;
        EXPECT_NE(why.find("over the bytes loading writes"), std::string::npos) << k.name << ": " << why;
    }
    // Once loaded (nothing more is written) a list there is read as it stands.
    std::vector<u8> loaded = good;
    PutU32(loaded, mcl::kHeaderVersion, mcl::kVersion | mcl::kLoadedBit);
    PutU32(loaded, blocks, table + mcl::kSetBlockYZ);
    PutU16(loaded, blocks + 4, 1);
    PutU16(loaded, table + mcl::kSetBlockYZ, 3);
    EXPECT_EQ(MapCollisionData::validate(ByteSpan(loaded.data(), loaded.size())), MapCollisionData::Error::None);
}

TEST(MapCollisionLoadDeathTest, BadFilesStopNamingTheFile)
{
    std::vector<u8> f = RoomFile();
    f[0] = 'X';
    MapCollisionData data;
    EXPECT_EXIT(data.load(f.data(), f.size(), "m01"), testing::ExitedWithCode(1),
                "\\[MapCollisionData\\] FileTypeError \\(m01\\)");
    f = RoomFile();
    PutU32(f, 4, 0x400);
    EXPECT_EXIT(data.load(f.data(), f.size(), "m01"), testing::ExitedWithCode(1), "FileVersionError");
    f = RoomFile();
    const u32 table = Read32(f, mcl::kHeaderSetTable);
    PutU16(f, table + 50, 0xFFFF);
    PutU16(f, table + 52, 1);
    EXPECT_EXIT(data.load(f.data(), f.size(), "m01"), testing::ExitedWithCode(1),
                "static_cast<u32>\\( m_usvBlockNum.y \\) \\* m_usvBlockNum.z < 0xFFFF");
    f = RoomFile();
    PutU16(f, Read32(f, table + mcl::kSetTriangleTable), 9999);
    EXPECT_EXIT(data.load(f.data(), f.size(), "m01"), testing::ExitedWithCode(1), "m01: set 0: vertex table");
    f = RoomFile();
    PutU32(f, Read32(f, table + mcl::kSetBlockTable), 6);
    EXPECT_EXIT(data.load(f.data(), f.size(), "m01"), testing::ExitedWithCode(1),
                "m01: set 0: triangle list of block 0 over the bytes loading writes");
}

TEST(MapCollisionLoadDeathTest, IndexChecks)
{
    Loaded room(RoomFile());
    EXPECT_EXIT(room.data.getSet(1), testing::ExitedWithCode(1), "uiIndex over!!");
    EXPECT_EXIT(room.data.getMaterial(room.set(), 2), testing::ExitedWithCode(1),
                "Failed assertion uiIndex < m_uiMaterialNum");
    EXPECT_EXIT(room.data.getBlock(room.set(), 4, 0, 0), testing::ExitedWithCode(1), "x < m_usvBlockNum.x");
    EXPECT_EXIT(room.data.getBlock(room.set(), 0, 2, 0), testing::ExitedWithCode(1), "y < m_usvBlockNum.y");
    EXPECT_EXIT(room.data.getBlock(room.set(), 0, 0, 4), testing::ExitedWithCode(1), "z < m_usvBlockNum.z");
    MapCollisionResult result;
    FixedVec3 origin = V(3, 3, 3);
    EXPECT_EXIT(room.data.rayTest(room.set(), &origin, &kDown, F(5), 64, &result), testing::ExitedWithCode(1),
                "\\[CAttribute::isEnableFlag\\] ERROR:");
}

TEST(MapCollisionBlocks, BlockOfAPoint)
{
    Loaded room(RoomFile());
    struct Case {
        FixedVec3 p;
        u32 x, y, z;
    } cases[] = {
        {V(1, -1, 1), 0, 0, 0},     {V(7, 5, 7), 3, 1, 3},  {V(3, 1, 5), 1, 0, 2},
        {V(8, 6, 8), 0, 0, 0},      // on the maximum faces: index 0 (kept as the game had it)
        {V(0, -2, 0), 0, 0, 0},     // on the minimum faces
        {V(7.99, 5.99, 0.01), 3, 1, 0},
    };
    for (const Case& k : cases) {
        const MapCollisionBlock b = room.data.blockAt(room.set(), &k.p);
        EXPECT_EQ(b.index, k.x * 8 + k.y * 4 + k.z) << k.p.x << "," << k.p.y << "," << k.p.z;
    }
}

TEST(MapCollisionRay, NearestHitOnTheFloorWithEverything)
{
    Loaded room(RoomFile());
    FixedVec3 origin = V(3, 4, 3);
    MapCollisionResult r;
    ASSERT_TRUE(room.data.rayTest(room.set(), &origin, &kDown, F(8), -1, &r));
    EXPECT_EQ(r.hit, 1u);
    EXPECT_EQ(r.distance, F(4));
    ExpectVec(r.point, F(3), 0, F(3), "point");
    ExpectVec(r.normal, 0, 4096, 0, "normal");
    ExpectVec(r.a, 0, 0, 0, "a");
    EXPECT_EQ(r.attribute.flags[0], 1u << kFloorFlag);
    EXPECT_TRUE(r.attribute.isEnableFlag(kFloorFlag));

    // The wall is nearer going east.
    origin = V(1, 2, 3);
    ASSERT_TRUE(room.data.rayTest(room.set(), &origin, &kEast, F(7), -1, &r));
    EXPECT_EQ(r.distance, F(5));
    ExpectVec(r.normal, -4096, 0, 0, "wall normal");
    EXPECT_EQ(r.attribute.flags[1], 1u << (kWallFlag - 32));

    // Too short: no hit, the distance stays the length.
    ASSERT_FALSE(room.data.rayTest(room.set(), &origin, &kEast, F(4.5), -1, &r));
    EXPECT_EQ(r.hit, 0u);
    EXPECT_EQ(r.distance, F(4.5));
}

TEST(MapCollisionRay, AlongTheNormalPassesThrough)
{
    Loaded room(RoomFile());
    FixedVec3 origin = V(3, -1, 3);
    MapCollisionResult r;
    EXPECT_FALSE(room.data.rayTest(room.set(), &origin, &kUp, F(4), -1, &r));
    origin = V(7, 2, 4);  // behind the wall, moving west (the wall faces -x)
    FixedVec3 west{-4096, 0, 0};
    EXPECT_FALSE(room.data.rayTest(room.set(), &origin, &west, F(0.9), -1, &r));
    EXPECT_FALSE(room.data.rayTest(room.set(), &origin, &west, F(6.5), -1, &r));
}

TEST(MapCollisionRay, AttributeFilter)
{
    Loaded room(RoomFile());
    FixedVec3 origin = V(3, 4, 3);
    MapCollisionResult r;
    EXPECT_TRUE(room.data.rayTest(room.set(), &origin, &kDown, F(8), kFloorFlag, &r));
    EXPECT_FALSE(room.data.rayTest(room.set(), &origin, &kDown, F(8), kWallFlag, &r));
    origin = V(1, 2, 3);
    EXPECT_FALSE(room.data.rayTest(room.set(), &origin, &kEast, F(7), kFloorFlag, &r));
    EXPECT_TRUE(room.data.rayTest(room.set(), &origin, &kEast, F(7), kWallFlag, &r));
}

TEST(MapCollisionRay, NearerTriangleWinsAcrossBlocksAndOnlyProbedBlocksCount)
{
    // Two walls facing -x, at x = 4 and x = 6; the far one is listed in the first block on the
    // ray, the near one only in the last.
    orvtool::MclSet set;
    set.vertices = {V(4, 0, 0), V(4, 4, 0), V(4, 4, 8), V(6, 0, 0), V(6, 4, 0), V(6, 4, 8)};
    set.triangles = {{0, 2, 1, 0, {}}, {3, 5, 4, 0, {}}};
    set.materials = {{1, 0}};
    orvtool::MclComputeNormals(set);
    orvtool::MclBuildGrid(set, V(0, 0, 0), V(8, 8, 8), 4, 1, 1);
    for (auto& list : set.blocks) list.clear();
    set.blocks[0] = {1};  // far wall, found first
    set.blocks[3] = {0};  // near wall, found last
    Loaded walls(orvtool::MclWrite({set}));
    FixedVec3 origin = V(0.5, 1, 1);
    MapCollisionResult r;
    ASSERT_TRUE(walls.data.rayTest(walls.set(), &origin, &kEast, F(7), -1, &r));
    EXPECT_EQ(r.distance, F(3.5));
    EXPECT_EQ(r.point.x, F(4));

    // From x = -8, length 15: probes at x = -8, -5, -2 (outside), 1, 4, 7 (blocks 0, 1, 3).
    origin = V(-8, 1, 1);
    ASSERT_TRUE(walls.data.rayTest(walls.set(), &origin, &kEast, F(15), -1, &r));
    EXPECT_EQ(r.distance, F(12));
}

TEST(MapCollisionRay, RayFromOutsideTheBoxTestsOnlyTheBlocksOfInsideProbes)
{
    // One wall at x = 4 facing -x, listed in block `listed` of a 4 x 1 x 1 grid over [0, 8].
    auto make = [](u32 listed) {
        orvtool::MclSet set;
        set.vertices = {V(4, 0, 0), V(4, 4, 0), V(4, 4, 8)};
        set.triangles = {{0, 2, 1, 0, {}}};
        set.materials = {{1, 0}};
        orvtool::MclComputeNormals(set);
        orvtool::MclBuildGrid(set, V(0, 0, 0), V(8, 8, 8), 4, 1, 1);
        for (auto& list : set.blocks) list.clear();
        set.blocks[listed] = {0};
        return orvtool::MclWrite({set});
    };
    // From x = -8, length 13: probes at x = -8, -5.4, -2.8, -0.2 lie outside; 2.4 and 5 fall
    // in blocks 1 and 2.
    const FixedVec3 origin = V(-8, 1, 1);
    MapCollisionResult r;
    for (u32 listed = 0; listed < 4; ++listed) {
        Loaded wall(make(listed));
        const bool hit = wall.data.rayTest(wall.set(), &origin, &kEast, F(13), -1, &r);
        EXPECT_EQ(hit, listed == 1 || listed == 2) << "listed in block " << listed;
        if (hit) {
            EXPECT_EQ(r.distance, F(12));
        }
    }
}

TEST(MapCollisionSphere, CoplanarTrianglesAverageNormalAndDepth)
{
    Loaded room(RoomFile());
    // On the floor's diagonal: both floor triangles are touched, each 0.5 below the centre.
    FixedVec3 center = V(4, 0.5, 4);
    MapCollisionResult r;
    ASSERT_TRUE(room.data.sphereTest(room.set(), &center, &kDown, F(1), -1, &r));
    EXPECT_EQ(r.hit, 1u);
    EXPECT_EQ(r.distance, F(0.5));
    ExpectVec(r.normal, 0, 4096, 0, "normal");
    ExpectVec(r.point, 0, 0, 0, "no point");
    EXPECT_EQ(r.attribute.flags[0], 1u << kFloorFlag);

    // The floor triangle under the centre (0.25 below) and both wall triangles (0.5 away; the
    // upper one's diagonal edge lies 0.84 from the centre) are touched; the other floor
    // triangle is 2.5 away. Depth: (1024 + 2048 + 2048) x 4096 / (3 x 4096) = 1706.67 -> 1706.
    // Normal: (-8192, 4096, 0) / 3 = (-2730, 1365, 0), length 3052 (sqrt 9316125, truncated),
    // normalised to (-2730 x 4096 / 3052, 1365 x 4096 / 3052) = (-3663, 1831).
    center = V(5.5, 0.25, 2);
    ASSERT_TRUE(room.data.sphereTest(room.set(), &center, &kDown, F(1), -1, &r));
    EXPECT_EQ(r.distance, 1706);
    ExpectVec(r.normal, -3663, 1831, 0, "floor and wall");
    // The walk runs from the block list's last entry to its first: the floor, listed first, is
    // the last hit and gives the flags.
    EXPECT_EQ(r.attribute.flags[0], 1u << kFloorFlag);
    EXPECT_EQ(r.attribute.flags[1], 0u);

    // Floor alone, off the diagonal: the depth is the plane distance itself.
    center = V(3, 0.75, 1.5);
    ASSERT_TRUE(room.data.sphereTest(room.set(), &center, &kDown, F(1), -1, &r));
    EXPECT_EQ(r.distance, 3072);
    ExpectVec(r.normal, 0, 4096, 0, "floor");
}

TEST(MapCollisionSphere, MissesAndSkippedFaces)
{
    Loaded room(RoomFile());
    MapCollisionResult r;
    FixedVec3 center = V(3, 2, 3);
    r.hit = 7;
    EXPECT_FALSE(room.data.sphereTest(room.set(), &center, &kDown, F(1), -1, &r));
    EXPECT_EQ(r.hit, 0u);
    EXPECT_EQ(r.distance, 0);
    // Moving away from the face (along its normal) skips it.
    center = V(3, 0.5, 3);
    EXPECT_FALSE(room.data.sphereTest(room.set(), &center, &kUp, F(1), -1, &r));
    // Filtered out by the attribute.
    EXPECT_FALSE(room.data.sphereTest(room.set(), &center, &kDown, F(1), kWallFlag, &r));
    EXPECT_TRUE(room.data.sphereTest(room.set(), &center, &kDown, F(1), kFloorFlag, &r));
    // Outside the grid entirely: no block, no hit.
    center = V(-20, 0, 0);
    EXPECT_FALSE(room.data.sphereTest(room.set(), &center, &kDown, F(1), -1, &r));
}

TEST(MapCollisionQueries, EmptyGridAndEmptySets)
{
    orvtool::MclSet set = Room();
    orvtool::MclBuildGrid(set, V(0, -2, 0), V(8, 6, 8), 0, 2, 4);  // no blocks at all
    Loaded empty(orvtool::MclWrite({set, orvtool::MclSet{}}));
    FixedVec3 origin = V(3, 4, 3);
    MapCollisionResult r;
    EXPECT_FALSE(empty.data.rayTest(empty.set(), &origin, &kDown, F(8), -1, &r));
    EXPECT_FALSE(empty.data.sphereTest(empty.set(), &origin, &kDown, F(8), -1, &r));
    EXPECT_FALSE(empty.data.rayTest(empty.data.getSet(1), &origin, &kDown, F(8), -1, &r));
}

TEST(MapCollisionQueriesDeathTest, MaterialOutsideItsTableStops)
{
    orvtool::MclSet set = Room();
    set.triangles[0].material = 7;
    set.triangles[1].material = 7;
    Loaded room(orvtool::MclWrite({set}));
    EXPECT_FALSE(room.data.materialsInRange());
    FixedVec3 origin = V(3, 4, 3);
    MapCollisionResult r;
    EXPECT_EXIT(room.data.rayTest(room.set(), &origin, &kDown, F(8), -1, &r), testing::ExitedWithCode(1),
                "uiIndex < m_uiMaterialNum");

    // The ray checks every triangle it walks, also one it does not hit: here the wall, listed
    // in the blocks the ray down at x = 5 probes while the ray hits the floor.
    set = Room();
    set.triangles[2].material = 7;
    Loaded wall(orvtool::MclWrite({set}));
    origin = V(5, 4, 3);
    EXPECT_EXIT(wall.data.rayTest(wall.set(), &origin, &kDown, F(8), -1, &r), testing::ExitedWithCode(1),
                "uiIndex < m_uiMaterialNum");
    // The sphere checks only the filter and its hits: touching the floor alone passes.
    FixedVec3 center = V(2, 0.5, 2);
    EXPECT_TRUE(wall.data.sphereTest(wall.set(), &center, &kDown, F(1), -1, &r));
}
