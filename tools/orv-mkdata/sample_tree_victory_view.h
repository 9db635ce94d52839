// The sample party's placement presets: for n members, preset n - 1 is the victory view
// (camera and where each member stands and faces) and preset n + 4 the view the camera swings
// round from. Every value differs, so a test can tell which preset and which field it met.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "tools/chaindata/chaindata_writer.h"

namespace orvtool {

inline constexpr s32 kSampleVictoryPresets = 5;

// Preset id `id` (0..9) as the sample writes it.
PlacementDesc SampleVictoryPlacement(s16 id);
std::vector<PlacementDesc> SampleVictoryPlacements();

}  // namespace orvtool
