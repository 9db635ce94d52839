// The map view's picture on the navigation map: the whole map of the area shown on the lower
// screen with the party's and the vehicles' icons (a world field), the town's mark (a town)
// or a dungeon floor with its icons; one world mark at a time for a chosen place; and the
// navigation map of the party's own map put back when the view closes.
#pragma once

#include "platform/base/types.h"

namespace world {

class WorldStateContext;
struct FarseePlaces;

// What the view changes of the navigation map and gives back on closing.
struct FarseeMapKeep {
    u8 markSuppress = 0;   // the world-mark suppression at opening
    u8 visitsFrozen = 0;   // the map's visit freeze at opening
    u8 positionKnown = 0;  // whether the map had received the party's position
};

// The navigation map shown for an area: "field_%02d" with the world field for a field or a
// town, the current map for a dungeon.
void farseeViewMapName(const FarseePlaces& places, const char* mapName, char out[32]);

// Builds the view at opening (fatal "\nMiss! Not Exist NaviMap\n" without the "NaviMap"
// task): the area's map shown whole, its world marks hidden, the party's and the vehicles'
// icons on a field, the town's mark and the vehicles' marks in a town, the floor the party
// stands on in a dungeon (`floor`, an index into the listed places).
FarseeMapKeep farseeBuildMapView(WorldStateContext* context, const FarseePlaces& places, u32 floor);

// A dungeon floor of the list shown whole with its icons, the party's icon on the party's own
// floor.
void farseeShowFloor(WorldStateContext* context, const FarseePlaces& places, u32 listedIndex);

// A world place of the list: the party's and the vehicles' icons and the place's world mark
// (the n-th created, n its record's number) shown, every other world mark hidden.
void farseeShowWorldMark(const FarseePlaces& places, u32 listedIndex);

// The navigation map of the party's map again, with the icons the field gives it, shown on
// the lower screen (fatal "\nMiss! Not Exist NaviMap.\n" without the task).
void farseeRestoreMap(WorldStateContext* context, const FarseePlaces& places, const FarseeMapKeep& keep);

}  // namespace world
