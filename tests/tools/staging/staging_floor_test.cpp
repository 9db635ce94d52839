// The patched floor as the walkers' ground rays read it: every point of the floor has the
// floor's words except those on the patch, which have the patch's, at height 0; nothing lies
// beyond the floor's edge. The rimmed floor keeps those words and stands a wall on each edge
// that stops a walker's probe moving outwards and pushes it back inside.
#include <gtest/gtest.h>

#include <vector>

#include "system/dgs/mcl/map_collision_data.h"
#include "tools/staging/staging_writer.h"

namespace {

constexpr s32 kOne = 4096;
constexpr s32 kBit = kOne / 16;  // a sixteenth of a unit
const FixedVec3 kDown{0, -kOne, 0};

struct Floor {
    std::vector<u8> bytes;
    MapCollisionData data;
    explicit Floor(std::vector<u8> b) : bytes(std::move(b)) { data.load(bytes.data(), bytes.size(), "floor"); }
    // What a ray from one unit above (x, z) straight down, two units long, finds.
    bool under(s32 x, s32 z, MapCollisionResult* hit) const
    {
        const FixedVec3 from{x, kOne, z};
        return data.rayTest(data.getSet(0), &from, &kDown, 2 * kOne, -1, hit);
    }
};

TEST(PatchedFloorCollision, EachPointHasTheWordsOfWhatLiesUnderIt)
{
    // A floor of 24 units each way; the patch [5, 9] × [-3, 2], off the centre and not square,
    // so a swapped axis or edge shows.
    const stagetool::FloorPatch patch{5 * kOne, -3 * kOne, 9 * kOne, 2 * kOne, 0x1002, 0x0300};
    const Floor floor(stagetool::PatchedFloorCollision(24 * kOne, 0x0802, 0x0040, patch));
    ASSERT_TRUE(floor.data.isLoaded());
    struct Case {
        const char* what;
        s32 x, z;
        bool onPatch;
    };
    const Case cases[] = {
        {"patch centre", 7 * kOne, -kOne / 2, true},
        {"patch, inside its low corner", 5 * kOne + kBit, -3 * kOne + kBit, true},
        {"patch, inside its high corner", 9 * kOne - kBit, 2 * kOne - kBit, true},
        {"west of the patch", 5 * kOne - kBit, 0, false},
        {"east of the patch", 9 * kOne + kBit, 0, false},
        {"north of the patch", 7 * kOne, -3 * kOne - kBit, false},
        {"south of the patch", 7 * kOne, 2 * kOne + kBit, false},
        {"diagonally past the patch's corner", 9 * kOne + kBit, 2 * kOne + kBit, false},
        {"the patch's x band, far south", 7 * kOne, 20 * kOne, false},
        {"the patch's z band, far west", -20 * kOne, 0, false},
        {"the origin", 0, 0, false},
        {"inside the floor's far corner", 24 * kOne - kBit, -24 * kOne + kBit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapCollisionResult hit;
        ASSERT_TRUE(floor.under(c.x, c.z, &hit));
        EXPECT_EQ(hit.point.y, 0);
        EXPECT_EQ(hit.attribute.flags[0], c.onPatch ? 0x1002u : 0x0802u);
        EXPECT_EQ(hit.attribute.flags[1], c.onPatch ? 0x0300u : 0x0040u);
    }
    MapCollisionResult hit;
    EXPECT_FALSE(floor.under(24 * kOne + kBit, 0, &hit)) << "beyond the floor's east edge";
    EXPECT_FALSE(floor.under(0, -24 * kOne - kBit, &hit)) << "beyond the floor's north edge";
}

TEST(RimmedFloorCollision, EachEdgeStopsAWalkerGoingOutAndTheFloorStaysGround)
{
    constexpr s32 kHalf = 24 * kOne;
    constexpr s32 kGroundGroup = 1, kWallGroup = 2;
    constexpr s32 kRadius = 3 * kOne;
    const stagetool::FloorPatch patch{5 * kOne, -3 * kOne, 9 * kOne, 2 * kOne, 0x1002, 0x0300};
    const stagetool::FloorRim rim{1u << kWallGroup, 0x0010, 16 * kOne, 4 * kOne};
    const Floor floor(stagetool::RimmedFloorCollision(kHalf, 0x0802, 0x0040, patch, rim, 8 * kOne));
    ASSERT_TRUE(floor.data.isLoaded());
    const MapCollisionSet* set = floor.data.getSet(0);
    // The ground ray of the walkers (group 1) finds the floor next to a wall, at height 0, with
    // the floor's words, not the wall's.
    {
        const FixedVec3 from{kHalf - kOne, 9 * kOne, 0};
        MapCollisionResult hit;
        ASSERT_TRUE(floor.data.rayTest(set, &from, &kDown, 49 * kOne, kGroundGroup, &hit));
        EXPECT_EQ(hit.point.y, 0);
        EXPECT_EQ(hit.attribute.flags[0], 0x0802u);
        MapCollisionResult onPatch;
        ASSERT_TRUE(floor.under(7 * kOne, 0, &onPatch));
        EXPECT_EQ(onPatch.attribute.flags[0], 0x1002u);
    }
    // A probe of radius 3 standing 2 units inside an edge and moving outwards meets that wall:
    // its normal points back inside, its distance is the 2 units, its words are the rim's.
    struct Case {
        const char* edge;
        FixedVec3 at, out, normal;
    };
    const Case cases[] = {
        {"north", {4 * kOne, 0, -kHalf + 2 * kOne}, {0, 0, -kOne}, {0, 0, kOne}},
        {"east", {kHalf - 2 * kOne, 0, -6 * kOne}, {kOne, 0, 0}, {-kOne, 0, 0}},
        {"south", {-5 * kOne, 0, kHalf - 2 * kOne}, {0, 0, kOne}, {0, 0, -kOne}},
        {"west", {-kHalf + 2 * kOne, 0, 7 * kOne}, {-kOne, 0, 0}, {kOne, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        MapCollisionResult hit;
        ASSERT_TRUE(floor.data.sphereTest(set, &c.at, &c.out, kRadius, kWallGroup, &hit));
        EXPECT_EQ(hit.normal.x, c.normal.x);
        EXPECT_EQ(hit.normal.y, 0);
        EXPECT_EQ(hit.normal.z, c.normal.z);
        EXPECT_EQ(hit.distance, 2 * kOne);
        EXPECT_EQ(hit.attribute.flags[0], 1u << kWallGroup);
        EXPECT_EQ(hit.attribute.flags[1], 0x0010u);
        // Moving back inside, it stops nothing.
        const FixedVec3 in{-c.out.x, 0, -c.out.z};
        EXPECT_FALSE(floor.data.sphereTest(set, &c.at, &in, kRadius, kWallGroup, &hit));
    }
    // Away from the edges nothing is in the way.
    const FixedVec3 centre{0, 0, 0}, west{-kOne, 0, 0};
    MapCollisionResult hit;
    EXPECT_FALSE(floor.data.sphereTest(set, &centre, &west, kRadius, kWallGroup, &hit));
}

}  // namespace
