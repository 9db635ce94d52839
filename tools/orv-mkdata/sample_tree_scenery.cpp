// The sample town's scenery: where its houses, shop, inn, trees, fences and paths stand.
#include "tools/orv-mkdata/sample_tree_scenery.h"

#include "tools/orv-mkdata/sample_tree_shop.h"

namespace orvtool {
namespace {
constexpr s32 kOne = 4096;

constexpr u16 Rgb(u32 r, u32 g, u32 b) { return static_cast<u16>(r | (g << 5) | (b << 10)); }
constexpr u16 kPlaster = Rgb(28, 26, 20), kTimber = Rgb(20, 14, 9), kStone = Rgb(21, 21, 20);
constexpr u16 kRedRoof = Rgb(22, 7, 5), kSlateRoof = Rgb(9, 11, 17), kBrownRoof = Rgb(16, 9, 5);
constexpr u16 kDoor = Rgb(11, 6, 3), kAwning = Rgb(5, 12, 25), kSign = Rgb(30, 24, 6);

stagetool::SceneryRect Units(const RoadBox& b) { return {b.x0 * kOne, b.z0 * kOne, b.x1 * kOne, b.z1 * kOne}; }

// A building in whole units, its door on side 0 north, 1 east, 2 south or 3 west.
stagetool::HouseDesc Building(int x0, int z0, int x1, int z1, int eaves, int ridge, u16 wall, u16 roof, int door)
{
    return {x0 * kOne, z0 * kOne, x1 * kOne, z1 * kOne, eaves * kOne, ridge * kOne, wall, roof, kDoor, door};
}
}  // namespace

stagetool::SceneryDesc TownScenery()
{
    using namespace stagetool;
    SceneryDesc d;
    d.groundHalf = kRoadTownFloorHalf * kOne;
    // The main street from the west exit past the start to the save point, the lanes to the
    // shop, the talker, the inn and a small square under the bell place.
    d.paths = {
        Units(kTownMainStreet),
        Units({-1, 2, 3, 12}),      // to the shop's door
        Units({-1, -18, 3, -2}),    // north to the talker
        Units({-26, 2, -22, 22}),   // south to the inn
        Units({-30, 18, -26, 22}),  // the inn's door
        Units({-25, -20, -21, -2}), // north to the bell place
        Units({-28, -28, -18, -20}),
    };
    // The save point exactly as the floor's save area lies, in its own colour.
    const RoadBox& save = kRoadSavePlace;
    d.marks.push_back({kRoadSavePlaceColour, save.x0 * kOne, save.z0 * kOne, save.x1 * kOne, save.z1 * kOne});

    // The shop south of its keeper, its door and awning facing north up the lane.
    AddShop(d, Building(-5, 12, 7, 20, 4, 7, kPlaster, kRedRoof, 0), kAwning, kSign);
    // The inn west of its keeper, its door facing east.
    AddShop(d, Building(-40, 14, -30, 26, 5, 9, kStone, kSlateRoof, 1), kTimber, kSign);
    // Houses.
    AddHouse(d, Building(8, -30, 18, -22, 4, 7, kPlaster, kBrownRoof, 2));
    AddHouse(d, Building(12, 10, 22, 18, 4, 7, kTimber, kRedRoof, 0));
    AddHouse(d, Building(-14, -38, -4, -30, 4, 7, kStone, kRedRoof, 2));
    AddHouse(d, Building(32, -14, 42, -6, 4, 7, kPlaster, kSlateRoof, 3));
    AddHouse(d, Building(32, 8, 42, 16, 4, 7, kStone, kBrownRoof, 3));
    // Trees round the town's edge.
    const int trees[][2] = {{-52, -24}, {-50, 26}, {-36, 36}, {-12, 30}, {10, 32}, {28, 30}, {48, 26},
                            {52, -22}, {44, -40}, {26, -44}, {-26, -46}, {-42, -38}, {54, 2}, {-8, 44}};
    for (const auto& t : trees) AddTree(d, t[0] * kOne, t[1] * kOne, 8 * kOne);
    // A fence along the west edge, open where the exit road leaves; a garden fence south of a house.
    AddFence(d, -48 * kOne, -32 * kOne, -48 * kOne, -8 * kOne);
    AddFence(d, -48 * kOne, 8 * kOne, -48 * kOne, 32 * kOne);
    AddFence(d, 12 * kOne, 22 * kOne, 22 * kOne, 22 * kOne);
    return d;
}

}  // namespace orvtool
