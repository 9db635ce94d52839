// The road's places: a player arriving through an exit stands out of reach of every exit box
// of the map it arrives on, or it would be sent straight back (and forth, until the program
// runs out of images); the bell place and the townspeople stay clear of the exits too. The
// save point lies on the town's floor, away from the places a party arrives at, out of every
// townsperson's talk reach and every exit's touch reach.
#include "tools/orv-mkdata/sample_tree_road.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/orv-mkdata/sample_tree_charcmd.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "tools/orv-mkdata/sample_tree_talk.h"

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

// The gap between two boxes (0 when they overlap).
double Gap(const RoadBox& a, const RoadBox& b)
{
    const double dx = std::max({a.x0 - b.x1, 0, b.x0 - a.x1});
    const double dz = std::max({a.z0 - b.z1, 0, b.z0 - a.z1});
    return std::sqrt(dx * dx + dz * dz);
}

// A player anywhere on the save point neither talks to a townsperson (its talk sphere 6 and the
// player's touch sphere 4, plus a running frame) nor touches an exit.
TEST(SampleTreeRoad, TheSavePointIsOutOfEveryonesReach)
{
    const double talkReach = 6.0 + 4.0 + 2.0;
    struct Person {
        const char* who;
        int x, z;
    };
    const Person people[] = {
        {"caller", orvtool::kRoadCallerAt[0], orvtool::kRoadCallerAt[2]},
        {"asker", orvtool::kRoadAskerAt[0], orvtool::kRoadAskerAt[2]},
        {"innkeeper", orvtool::kRoadInnkeeperAt[0], orvtool::kRoadInnkeeperAt[2]},
        {"shopkeeper", orvtool::kSampleShopStart[0], orvtool::kSampleShopStart[2]},
        {"talker", orvtool::kSampleTalkerStart[0], orvtool::kSampleTalkerStart[2]},
        {"talker after its step", orvtool::kSampleTalkerStep[0], orvtool::kSampleTalkerStep[2]},
        {"walker at its start", 2, 2},
        {"walker at its turn", 6, 2},
        {"walker at its end", orvtool::kSampleNpcEnd[0], orvtool::kSampleNpcEnd[2]},
    };
    for (const Person& p : people) EXPECT_GT(Distance(orvtool::kRoadSavePlace, p.x, p.z), talkReach) << p.who;
    EXPECT_GT(Gap(orvtool::kRoadSavePlace, orvtool::kRoadTownExit), kReach) << "town exit";
    EXPECT_GT(Gap(orvtool::kRoadSavePlace, orvtool::kRoadBellPlace), kReach) << "bell place";
}

// The save point lies on the town's floor, and nobody arrives on it: a new game's start and an
// arrival from the field stand off it (or the message would show before the player moved).
TEST(SampleTreeRoad, TheSavePointLiesOnTheFloorAwayFromTheArrivals)
{
    const RoadBox& save = orvtool::kRoadSavePlace;
    const int half = orvtool::kRoadTownFloorHalf;
    EXPECT_GT(save.x0, -half);
    EXPECT_LT(save.x1, half);
    EXPECT_GT(save.z0, -half);
    EXPECT_LT(save.z1, half);
    for (const RoadBox* box : {&orvtool::kRoadBellPlace, &orvtool::kRoadTownExit}) {
        EXPECT_GT(box->x0, -half);
        EXPECT_LT(box->z1, half);
    }
    EXPECT_GT(Distance(save, 0, 0), 4.0) << "new game start";
    EXPECT_GT(Distance(save, orvtool::kRoadTownArrival[0], orvtool::kRoadTownArrival[2]), 4.0) << "arrival";
    EXPECT_NE(orvtool::kRoadSaveArea, orvtool::kRoadTownArea);
}

TEST(SampleTreeRoad, BoxesAreGivenLowCornerFirst)
{
    for (const RoadBox* box : {&orvtool::kRoadBellPlace, &orvtool::kRoadTownExit, &orvtool::kRoadFieldExit,
                               &orvtool::kRoadSavePlace}) {
        EXPECT_LT(box->x0, box->x1);
        EXPECT_LT(box->z0, box->z1);
    }
}

}  // namespace
