// The preparation steps around the lower screen's navigation map and the dungeon fog, kept
// beside the preparation state so that an event command can run the map's set-up alone.
#pragma once

#include "platform/base/types.h"

namespace world {

class WorldStateContext;

// Sets up the navigation map of the root's map (only while the root's navigation-map flag is
// set): templates of the map kind, the shown name, the "NaviMap" task (made or set up again),
// the player's icon and, on field maps, the icons of the available vehicles staying there.
// Answers 0 when done.
s32 wsPrepareNaviMap(WorldStateContext* context);

// The name the navigation map shows for a map: "field_" and characters 1-2 for field maps,
// the map name for towns and dungeons ("d12_17" is "d12_99" while flag 255 of bank 0 is on),
// "t00_00" for any other letter. `out` holds 32 bytes.
void wsNaviMapName(const char* mapName, char out[32]);

// The 3D fog of a dungeon: on (range 128.0 to 512.0, colour 0x73F5) in the dungeons numbered
// 00, off in the others.
void wsApplyDungeonFog(const char* mapName);

}  // namespace world
