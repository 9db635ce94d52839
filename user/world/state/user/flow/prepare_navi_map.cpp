/*
 * Turns a map name into the navigation map's set-up and the dungeon fog setting. The first letter
 * of the name decides which templates are loaded, which name is shown and whether vehicle icons
 * are made. wsPrepareNaviMap loads the templates, fills one set-up record for the task, and then
 * adds and positions the icons. The fog function stands apart and works on the stage and the 3D
 * registers' settings alone.
 */
#include "user/world/state/user/flow/prepare_navi_map.h"


#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "user/egs/stage_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/object/character_object.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/user/vehicle/vehicle_setup.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"
#include "user/world/task/user/map2d/navi_map.h"
#include "user/world/task/user/map2d/navi_map_icon.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/flow/prepare_navi_map";
constexpr s32 kFlagLastDungeonShown = 255;
constexpr Fixed32 kFogNear = 128 * 4096, kFogFar = 512 * 4096;
constexpr u16 kFogColour = 0x73F5;
constexpr u32 kFogMode = 0, kFogShift = 2, kFogOffset = 0x5EEC;

// Validity is tested first, so an index outside the bank reads as off instead of reaching isOn.
bool flagOn(u32 bank, s32 index) { return evt::FlagManager::isValid(bank, index) && evt::FlagManager::isOn(bank, index); }

// Towns need the field templates besides their own. An unknown letter loads nothing.
void loadTemplatesOfKind(char letter)
{
    if (letter == 'f') {
        map2d::loadFieldTemplates();
    } else if (letter == 't') {
        map2d::loadFieldTemplates();
        map2d::loadTownTemplates();
    } else if (letter == 'd') {
        map2d::loadDungeonTemplates();
    }
}

}  // namespace

void wsNaviMapName(const char* mapName, char out[32])
{
    std::memset(out, 0, 32);
    switch (mapName[0]) {
    case 'f':
        // The second character is read only if the first is not the terminator, so a short name is
        // not overrun. "f12_03" gives "field_12", and "f" alone gives "field_".
        std::snprintf(out, 32, "field_%c%c", mapName[1], mapName[1] ? mapName[2] : '\0');
        break;
    case 't':
        std::snprintf(out, 32, "%s", mapName);
        break;
    case 'd':
        std::snprintf(out, 32, "%s", std::strcmp(mapName, "d12_17") == 0 && flagOn(0, kFlagLastDungeonShown) ? "d12_99" : mapName);
        break;
    default:
        std::printf("warning!! invalid map prefix.\n");
        std::snprintf(out, 32, "%s", "t00_00");
        break;
    }
}

// A missing context answers 1, which the prepare state treats as fatal. A disabled navigation map
// answers 0, so it counts as done although nothing was loaded.
s32 wsPrepareNaviMap(WorldStateContext* context)
{
    if (!context) return 1;
    if (!context->naviMapEnabled) return 0;
    auto* sprites = static_cast<WSCEventSprite*>(context->wscFindNode("wsces"));
    if (!sprites) ORV_PANIC(kSrc, "Failed assertion NULL != wsces");
    sprites->wscSaveCarriedValue();

    loadTemplatesOfKind(context->mapName[0]);
    map2d::NaviMapSetUp setUp;
    FixedVec3 extent{};
    CStageMng::instance().getFieldExtent(&extent);
    // The extent is fixed point with 4096 to the unit, so 1048576 becomes 256.0.
    setUp.extentX = static_cast<f32>(extent.x) / 4096.0f;
    setUp.extentZ = static_cast<f32>(extent.z) / 4096.0f;
    wsNaviMapName(context->mapName, setUp.mapName);
    setUp.gatedBoxesAllowed = 1;

    // The set-up can also run while the task is alive, so an existing task is loaded again rather
    // than joined by a second one.
    if (auto* existing = map2d::findNaviMapTask()) {
        existing->reload(&setUp);
    } else {
        // From the application heap; a failed allocation stops the program there.
        auto* map = new map2d::NaviMap();
        map->load(&setUp);
    }
    if (map2d::isPlayerIconShown()) {
        // The icon follows the built player; a player of another class has none.
        if (auto* player = static_cast<object::PCObject*>(
                object::asMapObjectOf(context->player, object::PCObject::classTypeId(), true))) {
            new map2d::NMIPlayer(player);
        }
    }
    if (context->mapName[0] == 'f') wsCreateVehicleIcons(context);
    map2d::updateAllIconPositions();
    return 0;
}

void wsApplyDungeonFog(const char* mapName)
{
    // Characters 1 and 2 hold the dungeon number: "d00_05" turns the fog on, "d12_01" turns it
    // off.
    const bool on = mapName[1] == '0' && mapName[2] == '0';
    // The off case is written too, so fog from an earlier dungeon does not carry over. The range
    // and colour are set only when the fog is on.
    CStageMng::instance().setFog(on ? 1 : 0, kFogMode, kFogShift, kFogOffset);
    if (!on) return;
    Geo3dSetFogRange(kFogNear, kFogFar);
    Geo3dSetFogColor(kFogColour);
}

}  // namespace world
