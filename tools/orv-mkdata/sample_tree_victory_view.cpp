#include "tools/orv-mkdata/sample_tree_victory_view.h"

namespace orvtool {

namespace {
constexpr s32 kUnit = 4096;
}  // namespace

PlacementDesc SampleVictoryPlacement(s16 id)
{
    PlacementDesc p;
    p.id = id;
    const s32 k = id % kSampleVictoryPresets;
    if (id < kSampleVictoryPresets) {
        // The victory view: the camera in front of the party, looking at it.
        p.camera[0] = (3 + k) * kUnit;
        p.camera[1] = (20 + k) * kUnit;
        p.camera[2] = (90 + 5 * k) * kUnit;
        p.target[0] = (1 + k) * kUnit;
        p.target[1] = (6 + k) * kUnit;
        p.target[2] = -(10 + k) * kUnit;
    } else {
        // Where the camera swings round from: off to the side, higher up.
        p.camera[0] = (-60 + k) * kUnit;
        p.camera[1] = (40 + k) * kUnit;
        p.camera[2] = (61 + k) * kUnit;
        p.target[0] = (7 + k) * kUnit;
        p.target[1] = (2 + k) * kUnit;
        p.target[2] = -(25 + k) * kUnit;
    }
    for (s32 i = 0; i < 5; ++i) {
        p.members[i][0] = (20 * i - 40 + k) * kUnit;
        p.members[i][1] = (i + 1) * kUnit / 8;
        p.members[i][2] = (12 + 2 * i + k) * kUnit;
        p.members[i][3] = (170 + 5 * i + k) * kUnit;  // degrees, turned towards the camera
    }
    return p;
}

std::vector<PlacementDesc> SampleVictoryPlacements()
{
    std::vector<PlacementDesc> all;
    for (s16 id = 0; id < 2 * kSampleVictoryPresets; ++id) all.push_back(SampleVictoryPlacement(id));
    return all;
}

}  // namespace orvtool
