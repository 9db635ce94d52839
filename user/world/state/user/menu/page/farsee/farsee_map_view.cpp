/*
 * Borrows the running navigation map to show whole fields, towns' positions and dungeon floors for
 * the far-sight page, then puts it back. farseeBuildMapView saves the flags it is about to change,
 * loads the map and adds icons; farseeShowFloor and farseeShowWorldMark change what is shown as
 * the list selection moves; farseeRestoreMap needs the saved flags to finish. Loading deletes all
 * icons, so they are created again after each load. Icons are reached through a global linked
 * list, not through pointers kept here.
 */
#include "user/world/state/user/menu/page/farsee/farsee_map_view.h"

#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "user/world/object/character_object.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/user/flow/prepare_navi_map.h"
#include "user/world/state/user/menu/page/farsee/mss_farsee.h"
#include "user/world/state/user/vehicle/vehicle_setup.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_vehicle.h"
#include "user/world/task/user/map2d/navi_map.h"
#include "user/world/task/user/map2d/navi_map_icon.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_farsee";
constexpr s32 kVehicleTypes = 6;
constexpr s32 kTownMarkIcon = map2d::kIconSheet;

bool isDungeon(const FarseePlaces& places) { return places.kind == kFarseeKindDungeon; }

// Gives null when there is no context or the object is not a PCObject; callers that need the icon
// panic on that.
object::PCObject* partyPlayer(WorldStateContext* context)
{
    if (!context) return nullptr;
    return static_cast<object::PCObject*>(
        object::asMapObjectOf(context->player, object::PCObject::classTypeId(), true));
}

WSCVehicle* vehicleNode(WorldStateContext* context)
{
    auto* node = context ? static_cast<WSCVehicle*>(context->wscFindNode("vehicle")) : nullptr;
    if (!node) ORV_PANIC(kSrc, "Pointer must not be NULL (wscv)");
    return node;
}

// The vehicle of a type when it is made, may be used and stays on the world field.
object::VehicleObject* vehicleOnField(WSCVehicle* node, s32 type, s32 field)
{
    auto* v = static_cast<object::VehicleObject*>(node->wscGetVehicleObject(type));
    // All three conditions must hold. The field number compared here is the place kind, which also
    // forms the field's map name.
    if (!v || !object::isVehicleAvailable(type) || node->wscVehicleStayingMap(type) != field) return nullptr;
    return v;
}

// The map of `name` on the navigation map anew, shown whole: every cell counts as visited,
// the picture is placed for the list's left side, and the visits are never stored.
void loadWhole(map2d::NaviMap* map, const char* name)
{
    map2d::deleteAllIcons();
    // The map must be finalized before it is loaded again. The new setup reads its extents from
    // the same task afterwards, so extent has to keep its value through that call.
    map->wtFinalizeTask();
    map2d::NaviMapSetUp setUp;
    setUp.extentX = static_cast<f32>(map->extent[0]);
    setUp.extentZ = static_cast<f32>(map->extent[1]);
    std::snprintf(setUp.mapName, sizeof setUp.mapName, "%s", name);
    setUp.gatedBoxesAllowed = 1;
    map->load(&setUp);
    map->revealAll();
    // Set after the load and the reveal, so the cells revealed for viewing are not taken for real
    // visits.
    map->visitsFrozen = 1;
}

void showLowerScreen()
{
    GX_SetSubVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG1 | GX_PLANEMASK_BG2 | GX_PLANEMASK_BG3 |
                           GX_PLANEMASK_OBJ);
    Sub2dSetBg0Priority(1);
    Sub2dSetBg1Priority(2);
    Sub2dSetBg2Priority(3);
    // Lower numbers are drawn in front on this hardware, so BG3 covers BG0, which covers BG1 and
    // then BG2.
    Sub2dSetBg3Priority(0);
    map2d::setWorldMarkSuppress(false);
}

bool isPlayerIcon(map2d::INaviMapIcon* i) { return dynamic_cast<map2d::NMIPlayer*>(i) != nullptr; }
bool isVehicleIcon(map2d::INaviMapIcon* i) { return dynamic_cast<map2d::NMIVehicle*>(i) != nullptr; }
bool isWorldMark(map2d::INaviMapIcon* i) { return dynamic_cast<map2d::NMICommonWorld*>(i) != nullptr; }
// An exact type match, unlike the dynamic_cast tests above: an icon of a class derived from
// NMICommon does not count as plain.
bool isPlainCommon(map2d::INaviMapIcon* i) { return typeid(*i) == typeid(map2d::NMICommon); }

// Which icons show when the view opens.
void applyOpeningVisibility(const FarseePlaces& places)
{
    for (map2d::INaviMapIcon* i = map2d::INaviMapIcon::dgsllHead(); i; i = i->dgsllGetNext()) {
        bool shown;
        // A dungeon hides just the vehicles, a town shows just the plain icons added for it, and a
        // field shows the party and its vehicles.
        if (isDungeon(places)) shown = !isVehicleIcon(i);
        else if (places.town) shown = isPlainCommon(i);
        else shown = isPlayerIcon(i) || isVehicleIcon(i);
        i->setHidden(!shown);
    }
    map2d::updateAllIconPositions();
    map2d::updateAllIconVisibility();
}

void addFieldIcons(WorldStateContext* context, const FarseePlaces& places)
{
    WSCVehicle* node = vehicleNode(context);
    object::PCObject* player = partyPlayer(context);
    if (!player) ORV_PANIC(kSrc, "Pointer must not be NULL (nmip)");
    // The pointer is not kept: later code finds the icon by walking the icon list, and
    // deleteAllIcons removes it.
    new map2d::NMIPlayer(player);
    for (s32 type = 0; type < kVehicleTypes; ++type) {
        object::VehicleObject* v = vehicleOnField(node, type, static_cast<s32>(places.kind));
        // An icon the full pool cannot take is left out.
        if (v && map2d::iconPoolFreeUnits() > 0) new map2d::NMIVehicle(v);
    }
}

void addTownIcons(WorldStateContext* context, const FarseePlaces& places)
{
    WSCVehicle* node = vehicleNode(context);
    if (map2d::iconPoolFreeUnits() == 0) ORV_PANIC(kSrc, "Pointer must not be NULL (nmicPlr)");
    // A town view stands the party at the town's mark instead of following the player object, and
    // its vehicles below are likewise plain icons at fixed positions.
    new map2d::NMICommon(kTownMarkIcon, places.townMark, 0, -1);
    for (s32 type = 0; type < kVehicleTypes; ++type) {
        if (!vehicleOnField(node, type, static_cast<s32>(places.kind))) continue;
        if (map2d::iconPoolFreeUnits() == 0) ORV_PANIC(kSrc, "Pointer must not be NULL (nmicVehicle)");
        new map2d::NMICommon(map2d::vehicleIconType(type), node->wscGetVehiclePosition(type), 0, -1);
    }
}
}  // namespace

void farseeViewMapName(const FarseePlaces& places, const char* mapName, char out[32])
{
    if (isDungeon(places)) std::snprintf(out, 32, "%s", mapName ? mapName : "");
    else std::snprintf(out, 32, "field_%02u", places.kind);
}

FarseeMapKeep farseeBuildMapView(WorldStateContext* context, const FarseePlaces& places, u32 floor)
{
    map2d::NaviMap* map = map2d::findNaviMapTask();
    if (!map) ORV_PANIC(kSrc, "\nMiss! Not Exist NaviMap\n");
    // The flags are saved before loadWhole freezes the visits and showLowerScreen lifts the mark
    // suppression. The caller has to hold the result until farseeRestoreMap.
    FarseeMapKeep keep;
    keep.markSuppress = map2d::isWorldMarkSuppressed() ? 1 : 0;
    keep.visitsFrozen = map->visitsFrozen;
    keep.positionKnown = map->positionKnown;
    char name[32];
    farseeViewMapName(places, context ? context->wscGetMapName() : nullptr, name);
    loadWhole(map, name);
    if (isDungeon(places)) {
        // An index past the list, or an empty list, leaves the map loaded above on screen;
        // farseeShowFloor itself would panic on it.
        if (floor < places.listed.size()) farseeShowFloor(context, places, floor);
    } else if (places.town) {
        addTownIcons(context, places);
    } else {
        addFieldIcons(context, places);
    }
    showLowerScreen();
    applyOpeningVisibility(places);
    return keep;
}

void farseeShowFloor(WorldStateContext* context, const FarseePlaces& places, u32 listedIndex)
{
    if (listedIndex >= places.listed.size()) ORV_PANIC(kSrc, "\nMiss! Invalid Index : %d", static_cast<int>(listedIndex));
    char floor[16];
    farseeFloorName(places.list, places.list.records[places.listed[listedIndex]], floor);
    // A name shorter than two characters means the record gave no usable map, so this stops before
    // the load.
    if (std::strlen(floor) < 2) ORV_PANIC(kSrc, "\nMiss! Wrong Data.\n");
    map2d::NaviMap* map = map2d::findNaviMapTask();
    if (!map) return;
    loadWhole(map, floor);
    map2d::setWorldMarkSuppress(false);
    map2d::setAllIconsHidden(false);
    // The party's icon belongs on the floor whose name equals the current map. The load has
    // removed all icons, so other floors go without it.
    if (context && std::strcmp(floor, context->wscGetMapName()) == 0) {
        object::PCObject* player = partyPlayer(context);
        if (!player) ORV_PANIC(kSrc, "Pointer must not be NULL (nmip)");
        (new map2d::NMIPlayer(player))->setHidden(false);
    }
    map2d::updateAllIconPositions();
    map2d::updateAllIconVisibility();
}

void farseeShowWorldMark(const FarseePlaces& places, u32 listedIndex)
{
    if (listedIndex >= places.listed.size()) ORV_PANIC(kSrc, "\nMiss! Invalid Index : %d", static_cast<int>(listedIndex));
    const u32 number = places.list.records[places.listed[listedIndex]].number;
    // The list runs from the newest icon: the marks in the order they were created.
    std::vector<map2d::INaviMapIcon*> marks;
    for (map2d::INaviMapIcon* i = map2d::INaviMapIcon::dgsllHead(); i; i = i->dgsllGetNext()) {
        if (isPlayerIcon(i) || isVehicleIcon(i)) i->setHidden(false);
        if (isWorldMark(i)) {
            i->setHidden(true);
            // Inserting at the front reverses the walk. If marks A, B and C were created in that
            // order, the list yields C, B, A and the vector holds A, B, C.
            marks.insert(marks.begin(), i);
        }
    }
    // Numbers count from 1, so 0 is rejected as well as anything beyond the marks found. Number 2
    // picks marks[1], the second mark created.
    if (number < 1 || number > marks.size())
        ORV_PANIC(kSrc, "\nMiss! Can't Find Out. NaviMapNo : %d\n", static_cast<int>(number));
    marks[number - 1]->setHidden(false);
    map2d::updateAllIconVisibility();
}

void farseeRestoreMap(WorldStateContext* context, const FarseePlaces& places, const FarseeMapKeep& keep)
{
    map2d::NaviMap* map = map2d::findNaviMapTask();
    if (!map) ORV_PANIC(kSrc, "\nMiss! Not Exist NaviMap.\n");
    // Without a context the name is empty, which also fails the field test on its first letter
    // further down.
    const char* current = context ? context->wscGetMapName() : "";
    // Back to the panel's placement and the saved visits before the map is loaded again.
    map->endReveal();
    map2d::deleteAllIcons();
    map->wtFinalizeTask();
    map2d::NaviMapSetUp setUp;
    setUp.extentX = static_cast<f32>(map->extent[0]);
    setUp.extentZ = static_cast<f32>(map->extent[1]);
    wsNaviMapName(current, setUp.mapName);
    setUp.gatedBoxesAllowed = 1;
    map->load(&setUp);
    // The party's icon where the field gives the map one.
    if (map2d::isPlayerIconShown()) {
        object::PCObject* player = partyPlayer(context);
        if (!player) ORV_PANIC(kSrc, "Pointer must not be NULL (nmip)");
        new map2d::NMIPlayer(player);
    }
    // Field map names start with "f", as in "field_03", and vehicle icons are made for those maps
    // alone.
    if (current[0] == 'f') {
        // Called for its check: the node is dropped, but a missing one panics before the vehicle
        // icons are created.
        vehicleNode(context);
        wsCreateVehicleIcons(context);
    }
    map2d::setAllIconsHidden(true);
    map2d::updateAllIconPositions();
    map2d::updateAllIconVisibility();
    map->refreshMasks();
    if (isDungeon(places)) map2d::setWorldMarkSuppress(keep.markSuppress != 0);
    map->showOnLowerScreen();
    // Visits stay frozen if either the reloaded map or the saved state says so: a saved 1 and a
    // loaded 0 give 1.
    map->visitsFrozen = (map->visitsFrozen || keep.visitsFrozen) ? 1 : 0;
    map->positionKnown = keep.positionKnown;
}

}  // namespace world
