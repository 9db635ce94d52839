// The debug lobby's jump files: map jumps to the sample town and field, and two event
// jumps (a prepared start in the town, then an empty entry).
#include "tools/debugjump/debugjump_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_statecmd.h"

namespace orvtool {

void AddDebugJumpSample(SampleTree& tree)
{
    // The town starts where a new game starts; the field where the town's warp leads.
    const std::vector<MapJumpSpec> maps = {
        {"t00_00.mj", "t00_00", 0, 0, 0},
        {"f01_00.mj", kSampleWarpMap, static_cast<s16>(kSampleWarpX), 0, static_cast<s16>(kSampleWarpZ)},
    };
    tree.putFile("DEBUGJUMP.dat", MapJumpArchive(maps));

    EventJumpSpec town;
    town.mapFirst = "t00";
    town.mapSecond = "00";
    town.money = 1200;
    town.members.push_back({0, 5, {-1, -1, -1, -1, -1}});
    town.members.push_back({1, -1, {-1, -1, -1, -1, -1}});
    town.flags = {10, 11};
    tree.putFile("EVENTJUMP.dat", EventJumpArchive({EventJumpEntryBytes(town), {}}));
}

}  // namespace orvtool
