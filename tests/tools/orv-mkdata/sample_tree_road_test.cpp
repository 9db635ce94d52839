// The road's places: a player arriving through an exit stands out of reach of every exit box
// of the map it arrives on, or it would be sent straight back (and forth, until the program
// runs out of images); the bell place and the townspeople stay clear of the exits too.
#include "tools/orv-mkdata/sample_tree_road.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using orvtool::RoadBox;

// The player's touch sphere: radius 4 with its centre 4 above the feet, against boxes 2 high
// above and below the ground, reaches sqrt(4^2 - 2^2) units beyond a box's edge; a running
// player covers under 2 units a frame.
const double kReach = std::sqrt(16.0 - 4.0) + 2.0;

double Distance(const RoadBox& box, double x, double z)
{
    const double dx = std::max({static_cast<double>(box.x0) - x, 0.0, x - static_cast<double>(box.x1)});
    const double dz = std::max({static_cast<double>(box.z0) - z, 0.0, z - static_cast<double>(box.z1)});
    return std::sqrt(dx * dx + dz * dz);
}

TEST(SampleTreeRoad, ArrivalsAndTownspeopleStandOutOfTheExitsReach)
{
    struct Case {
        const char* what;
        const int* at;
        const RoadBox* box;
    };
    const Case cases[] = {
        {"town arrival from the field / town exit", orvtool::kRoadTownArrival, &orvtool::kRoadTownExit},
        {"town arrival from the field / bell place", orvtool::kRoadTownArrival, &orvtool::kRoadBellPlace},
        {"field arrival from the town / field exit", orvtool::kRoadFieldArrival, &orvtool::kRoadFieldExit},
        {"new game start / town exit", nullptr, &orvtool::kRoadTownExit},
        {"new game start / bell place", nullptr, &orvtool::kRoadBellPlace},
        {"caller / town exit", orvtool::kRoadCallerAt, &orvtool::kRoadTownExit},
        {"asker / town exit", orvtool::kRoadAskerAt, &orvtool::kRoadTownExit},
        {"innkeeper / town exit", orvtool::kRoadInnkeeperAt, &orvtool::kRoadTownExit},
        {"caller / bell place", orvtool::kRoadCallerAt, &orvtool::kRoadBellPlace},
        {"innkeeper / bell place", orvtool::kRoadInnkeeperAt, &orvtool::kRoadBellPlace},
    };
    const int origin[3] = {0, 0, 0};
    for (const Case& c : cases) {
        const int* at = c.at ? c.at : origin;
        EXPECT_GT(Distance(*c.box, at[0], at[2]), kReach) << c.what;
    }
}

TEST(SampleTreeRoad, BoxesAreGivenLowCornerFirst)
{
    for (const RoadBox* box : {&orvtool::kRoadBellPlace, &orvtool::kRoadTownExit, &orvtool::kRoadFieldExit}) {
        EXPECT_LT(box->x0, box->x1);
        EXPECT_LT(box->z0, box->z1);
    }
}

}  // namespace
