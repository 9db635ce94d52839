// How the sample battle's actions look: the action presentation records (with the player
// data's keyed records) and the position records (in the battle parameter pack) of the sample
// items and spell, and of the reflect.
#pragma once

#include <vector>

#include "tools/battle/action_look_writer.h"

namespace orvtool {

// Whole 32-byte records for the player data's entry 32.
std::vector<Bytes> SampleActionLooks();
// The battle parameter pack's table 23.
std::vector<KickDesc> SamplePositionRecords();

}  // namespace orvtool
