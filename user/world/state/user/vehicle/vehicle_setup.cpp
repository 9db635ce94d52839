/*
 * Builds the vehicle objects of a field map and, separately, their navigation-map icons.
 * wsSetupFieldVehicles walks the vehicle types, creates objects from the positions and rotations
 * kept in the vehicle node and stores them back in its slots. If the player arrives in a vehicle,
 * it then makes that one the ridden vehicle and hands it to the camera and the stage.
 * wsCreateVehicleIcons reads the same slots, so it has to run after the setup.
 */
#include "user/world/state/user/vehicle/vehicle_setup.h"

#include "platform/base/panic.h"
#include "user/egs/stage_mng.h"
#include "user/world/object/character_models.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"
#include "user/world/task/user/map2d/navi_map_icon.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/vehicle/vehicle_setup";
constexpr Fixed32 kOne = 4096;
constexpr u32 kMotionIdle = 1001;
constexpr u32 kMotionRun = 1002;
constexpr u32 kMotionCarry = 1004;
// Indexed by vehicle type, so the order must match the type numbers.
constexpr const char* kNullTexts[object::kVehicleTypes] = {
    "Pointer must not be NULL (hover)",   "Pointer must not be NULL (drennel)",
    "Pointer must not be NULL (tessik)",  "Pointer must not be NULL (ombrask)",
    "Pointer must not be NULL (wayfowl)", "Pointer must not be NULL (black wayfowl)"};

// Null for a missing root or node: the setup treats that as fatal, while the icon function simply
// returns.
WSCVehicle* vehicleNode(WorldStateContext* root)
{
    return root ? static_cast<WSCVehicle*>(root->wscFindNode("vehicle")) : nullptr;
}
}  // namespace

void wsSetupFieldVehicles(WorldStateContext* root)
{
    WSCVehicle* node = vehicleNode(root);
    if (!node) ORV_PANIC(kSrc, "vehicle character setup failed.");
    const s32 entry = node->wscGetVehicleType();
    const s32 stay = WSCVehicle::wscStayingMapOfName(root->mapName);
    object::CharacterModels& cm = object::characterModels();
    for (s32 type = 0; type < object::kVehicleTypes; ++type) {
        const bool available = object::isVehicleAvailable(type);
        const bool here = node->wscVehicleStayingMap(type) == stay;
        // By default a vehicle is made even when it is not shown, so its slot is filled and it is
        // merely hidden. The two wayfowl differ: the wayfowl is made just when it is the entry
        // vehicle, and the black wayfowl when it is the entry vehicle or available.
        bool make = true, shown = available && here;
        if (type == object::kWayfowl) {
            make = entry == type;
            shown = available;
        } else if (type == object::kBlackWayfowl) {
            make = entry == type || available;
            shown = here;
        }
        if (!make) continue;
        object::VehicleObject* v =
            object::createVehicleObject(type, node->wscGetVehiclePosition(type), node->wscGetVehicleRotation(type));
        if (!v) ORV_PANIC(kSrc, "%s", kNullTexts[type]);
        node->wscSetVehicleObject(type, v);
        if (type == object::kBlackWayfowl) {
            cm.startMotion(v->modelIndex, kMotionRun, true, 0);
            // Marks a black wayfowl that stands on the map by itself; one the player arrives on is
            // not marked.
            if (entry != type) node->wscSetBlackWayfowlPlaced(true);
        }
        // The entry vehicle stays visible whatever the availability and map tests say.
        cm.setHidden(v->modelIndex, !shown && type != entry);
    }
    // A negative entry type means nobody arrives riding, so the player, the camera and the stage
    // are left as they are.
    if (entry < 0) return;
    auto* ridden = static_cast<object::VehicleObject*>(node->wscGetVehicleObject(entry));
    node->wscSetRidingVehicle(ridden);
    if (!ridden) return;
    auto* mj = static_cast<WSCMapJump*>(root->wscFindNode("wscmj"));
    // The ombrask starts in the air only for map jump directions 0 and 1; without the map jump
    // node it does not.
    const bool moonTravel = entry == object::kOmbrask && mj && (mj->travelDirection == 0 || mj->travelDirection == 1);
    if (entry == object::kDrennel || entry == object::kTessik || moonTravel) {
        const FixedVec3 p = ridden->moGetPosition();
        // 25 units is also the take-off height these three types have in the type table. Just the
        // height changes; x and z come from the stored position.
        const FixedVec3 flying{p.x, 25 * kOne, p.z};
        ridden->moSetPosition(flying);
        // The previous position and the model follow the new position too; otherwise the lift
        // would remain as a difference between them.
        ridden->previousPosition = flying;
        cm.setPosition(ridden->modelIndex, &flying);
        root->camera.setCameraOffset({0, 110 * kOne, 135 * kOne});
        root->camera.setTargetOffset({0, -66 * kOne, -80 * kOne});
    }
    ridden->airborne = entry == object::kBlackWayfowl ? 0 : 1;
    // The carry motion goes with a drennel that has the hovercraft aboard. Other cases use the
    // idle motion, and only if the model has it registered.
    if (entry == object::kDrennel && node->wscIsHoverOnboard()) cm.startMotion(ridden->modelIndex, kMotionCarry, true, 0);
    else if (cm.isMotionRegistered(ridden->modelIndex, kMotionIdle)) cm.startMotion(ridden->modelIndex, kMotionIdle, true, 0);
    if (!root->player) ORV_PANIC(kSrc, "Pointer must not be NULL (pc)");
    auto* pc = static_cast<object::CharacterObject*>(
        object::asMapObjectOf(root->player, object::CharacterObject::classTypeId(), true));
    // The player object is kept and merely made fully transparent while riding.
    if (pc && pc->modelIndex >= 0) cm.setAlpha(pc->modelIndex, 0);
    // Camera and stage both follow the ridden vehicle from here on, so it must outlive their use
    // of it.
    root->camera.setHandler(ridden);
    CStageMng::instance().setFootPosHandler(ridden);
}

void wsCreateVehicleIcons(WorldStateContext* root)
{
    WSCVehicle* node = vehicleNode(root);
    if (!node || !root->naviMapEnabled) return;
    const s32 stay = WSCVehicle::wscStayingMapOfName(root->mapName);
    for (s32 type = 0; type < object::kVehicleTypes; ++type) {
        auto* v = static_cast<object::VehicleObject*>(node->wscGetVehicleObject(type));
        // These tests apply to the entry vehicle as well: being ridden does not earn an icon if
        // the vehicle is unavailable or recorded as staying on another map.
        if (!v || !object::isVehicleAvailable(type) || node->wscVehicleStayingMap(type) != stay) continue;
        map2d::INaviMapIcon* icon = nullptr;
        switch (type) {
        case object::kHover: icon = new map2d::NMIVehicleHover(v, node); break;
        case object::kWayfowl: icon = new map2d::NMIVehicleWayfowl(v); break;
        case object::kBlackWayfowl: icon = new map2d::NMIVehicleBlackWayfowl(v); break;
        default: icon = new map2d::NMIVehicle(v); break;
        }
        if (!icon) ORV_PANIC(kSrc, "Pointer must not be NULL (nmi)");
    }
}

}  // namespace world
