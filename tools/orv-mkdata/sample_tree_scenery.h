// The scenery of the sample town t00_00: grass with cobbled streets joining the start, the
// townspeople, the save point and the west exit; the shop behind the shopkeeper, the inn behind
// the innkeeper, houses, trees and a fence along the west edge with a gap for the exit road.
// All of it is visual: the town's floor collision stays flat.
#pragma once

#include "tools/orv-mkdata/sample_tree_road.h"
#include "tools/staging/scenery_model.h"

namespace orvtool {

// The places buildings leave free, in whole units: every townsperson stands at least this far
// from a wall, and nothing but paths lies on the street between the west exit and the save point.
inline constexpr int kTownSceneryClearance = 4;
inline constexpr RoadBox kTownMainStreet = {-46, -2, 28, 2};

// The whole town model's description (SceneryModel of it is the stage's model).
stagetool::SceneryDesc TownScenery();

}  // namespace orvtool
