// The sample town's scenery leaves the road free: no building, tree or fence stands near a
// townsperson or on the straight ways a player walks between the start, the townspeople, the
// save point and the exit; the save point shows where the floor's save area lies, in its colour.
#include "tools/orv-mkdata/sample_tree_scenery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/orv-mkdata/sample_tree_charcmd.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "tools/orv-mkdata/sample_tree_talk.h"

namespace {

using orvtool::RoadBox;
constexpr double kOne = 4096.0;
// A walker's body: nothing stands closer than this to a way it walks.
constexpr double kWayClearance = 2.0;

struct Rect {
    std::string what;
    double x0, z0, x1, z1;
};

double Distance(const Rect& r, double x, double z)
{
    const double dx = std::max({r.x0 - x, 0.0, x - r.x1});
    const double dz = std::max({r.z0 - z, 0.0, z - r.z1});
    return std::sqrt(dx * dx + dz * dz);
}

// The ground each solid covers, in units.
std::vector<Rect> Footprints(const stagetool::SceneryDesc& d)
{
    std::vector<Rect> out;
    for (const auto& b : d.boxes) out.push_back({"box", b.x0 / kOne, b.z0 / kOne, b.x1 / kOne, b.z1 / kOne});
    for (const auto& r : d.roofs) out.push_back({"roof", r.x0 / kOne, r.z0 / kOne, r.x1 / kOne, r.z1 / kOne});
    for (const auto& p : d.pyramids)
        out.push_back({"pyramid", (p.x - p.half) / kOne, (p.z - p.half) / kOne, (p.x + p.half) / kOne,
                       (p.z + p.half) / kOne});
    return out;
}

struct Place {
    const char* what;
    double x, z;
};
double Mid(int a, int b) { return (a + b) / 2.0; }

std::vector<Place> RoadPlaces()
{
    using namespace orvtool;
    return {
        {"start", 0, 0},
        {"caller", double(kRoadCallerAt[0]), double(kRoadCallerAt[2])},
        {"asker", double(kRoadAskerAt[0]), double(kRoadAskerAt[2])},
        {"innkeeper", double(kRoadInnkeeperAt[0]), double(kRoadInnkeeperAt[2])},
        {"shopkeeper", double(kSampleShopStart[0]), double(kSampleShopStart[2])},
        {"talker", double(kSampleTalkerStart[0]), double(kSampleTalkerStart[2])},
        {"talker after its step", double(kSampleTalkerStep[0]), double(kSampleTalkerStep[2])},
        {"walker at its end", double(kSampleNpcEnd[0]), double(kSampleNpcEnd[2])},
        {"save point", Mid(kRoadSavePlace.x0, kRoadSavePlace.x1), Mid(kRoadSavePlace.z0, kRoadSavePlace.z1)},
        {"bell place", Mid(kRoadBellPlace.x0, kRoadBellPlace.x1), Mid(kRoadBellPlace.z0, kRoadBellPlace.z1)},
        {"town exit", Mid(kRoadTownExit.x0, kRoadTownExit.x1), Mid(kRoadTownExit.z0, kRoadTownExit.z1)},
        {"arrival from the field", double(kRoadTownArrival[0]), double(kRoadTownArrival[2])},
    };
}

TEST(SampleTreeScenery, NothingStandsNearThePeopleOrOnTheWaysBetweenThem)
{
    const std::vector<Rect> solids = Footprints(orvtool::TownScenery());
    ASSERT_FALSE(solids.empty());
    const std::vector<Place> places = RoadPlaces();
    for (const Rect& s : solids) {
        for (const Place& p : places)
            EXPECT_GE(Distance(s, p.x, p.z), orvtool::kTownSceneryClearance) << s.what << " by " << p.what;
        // Every straight way between two places, in steps of a quarter unit.
        for (std::size_t i = 0; i < places.size(); ++i) {
            for (std::size_t j = i + 1; j < places.size(); ++j) {
                const Place& a = places[i];
                const Place& b = places[j];
                const double length = std::hypot(b.x - a.x, b.z - a.z);
                double nearest = 1e9;
                for (double t = 0; t <= length; t += 0.25) {
                    const double f = t / length;
                    nearest = std::min(nearest, Distance(s, a.x + (b.x - a.x) * f, a.z + (b.z - a.z) * f));
                }
                EXPECT_GE(nearest, kWayClearance) << s.what << " (" << s.x0 << ", " << s.z0 << ") on the way from "
                                                  << a.what << " to " << b.what;
            }
        }
        // The main street and the exit box stay open too.
        for (const RoadBox* box : {&orvtool::kTownMainStreet, &orvtool::kRoadTownExit, &orvtool::kRoadBellPlace}) {
            const bool apart = s.x1 <= box->x0 || s.x0 >= box->x1 || s.z1 <= box->z0 || s.z0 >= box->z1;
            EXPECT_TRUE(apart) << s.what << " (" << s.x0 << ", " << s.z0 << ")";
        }
    }
}

TEST(SampleTreeScenery, TheTownIsBuiltUpAndTheSavePointKeepsItsPlaceAndColour)
{
    const stagetool::SceneryDesc d = orvtool::TownScenery();
    EXPECT_EQ(d.groundHalf, orvtool::kRoadTownFloorHalf * 4096);
    // Seven buildings (walls, door; the shop and inn an awning and sign too), each with a roof.
    EXPECT_EQ(d.roofs.size(), 7u);
    EXPECT_GE(d.pyramids.size(), 2 * 10u);  // ten trees or more, two crowns each
    ASSERT_EQ(d.marks.size(), 1u);
    const stagetool::FlatQuad& mark = d.marks[0];
    const RoadBox& save = orvtool::kRoadSavePlace;
    EXPECT_EQ(mark.rgb555, orvtool::kRoadSavePlaceColour);
    EXPECT_EQ(mark.x0, save.x0 * 4096);
    EXPECT_EQ(mark.z0, save.z0 * 4096);
    EXPECT_EQ(mark.x1, save.x1 * 4096);
    EXPECT_EQ(mark.z1, save.z1 * 4096);
    EXPECT_EQ(mark.y, 0);
    // Everything lies on the grass, inside the floor.
    const double half = orvtool::kRoadTownFloorHalf;
    for (const Rect& s : Footprints(d)) {
        EXPECT_GE(s.x0, -half) << s.what;
        EXPECT_LE(s.x1, half) << s.what;
        EXPECT_GE(s.z0, -half) << s.what;
        EXPECT_LE(s.z1, half) << s.what;
    }
}

}  // namespace
