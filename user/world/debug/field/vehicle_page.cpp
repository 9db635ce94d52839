#include <climits>
#include <cstdio>

#include "platform/base/panic.h"
#include "system/debug/dg_menu_system.h"
#include "user/egs/character_mng.h"
#include "user/world/debug/field/field_pages.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_vehicle.h"

namespace world {
namespace {

constexpr const char* kSrc = "user/world/debug/field/vehicle_page";

object::VehicleObject* vehicleOfType(s32 type)
{
    char name[object::MapObject::kNameBytes];
    // Two digits at least: type 3 looks for "vehicle_03". The class id given to the lookup is what
    // the cast below relies on.
    std::snprintf(name, sizeof name, "vehicle_%02d", static_cast<int>(type));
    return static_cast<object::VehicleObject*>(
        object::findMapObjectByName(name, object::VehicleObject::classTypeId()));
}

}  // namespace

void WDMVehicle::input(s32 line, debug::IDGPad* pad)
{
    if (line == 0) dgEditValue(pad, &type_, 1, 0, kTypeMax, true);
    object::VehicleObject* vehicle = vehicleOfType(type_);
    if (!vehicle) return;
    if (line == 18) dgEditValue(pad, &vehicle->walkStep, kSpeedStep, INT_MIN, INT_MAX, true);
    CCharacterMng& mng = CCharacterMng::instance();
    const s32 model = vehicle->getModelIndex();
    FixedVec3 shadow{};
    // From here on the code runs whatever the line is: the shadow scale is written back as it was
    // read, and the object's position is copied to the model.
    mng.getShadowScale(model, &shadow);
    mng.setShadowScale(model, &shadow);
    const FixedVec3 position = vehicle->moGetPosition();
    mng.setPosition(model, &position);
    vehicle->moSetPosition(position);
}

void WDMVehicle::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    using debug::DGMenuSystem;
    WorldStateContext* context = wdmContext();
    WSCVehicle* wscv = context ? static_cast<WSCVehicle*>(context->wscFindNode("vehicle")) : nullptr;
    object::VehicleObject* vehicle = vehicleOfType(type_);
    if (!vehicle) return;
    // Reached only when a vehicle was found, so a missing context or node halts only then; the
    // node is needed for the WORLD line.
    if (!wscv) OS_PanicHalt(kSrc, __LINE__, "Pointer must not be NULL (wscv)");
    const s32 model = vehicle->getModelIndex();
    FixedVec3 shadow{};
    CCharacterMng::instance().getShadowScale(model, &shadow);
    const FixedVec3 p = vehicle->moGetPosition();
    const FixedVec3 land = vehicle->groundPoint;
    DGMenuSystem::printLine(0, 2, "NAME [ %s ]", vehicle->moGetName());
    DGMenuSystem::printLine(1, 2, "MAPOBJ ID [ %d ]", vehicle->moGetId());
    DGMenuSystem::printLine(2, 2, "POS");
    const Fixed32 pos[3] = {p.x, p.y, p.z};
    const Fixed32 shd[3] = {shadow.x, shadow.y, shadow.z};
    const Fixed32 lnd[3] = {land.x, land.y, land.z};
    for (s32 i = 0; i < 3; ++i) {
        DGMenuSystem::printLine(3 + i, 2, "  %f", pos[i] / 4096.0);
        DGMenuSystem::printLine(7 + i, 2, "  %x", static_cast<u32>(vehicle->rotation[i]));
        DGMenuSystem::printLine(11 + i, 2, "  %f", shd[i] / 4096.0);
        DGMenuSystem::printLine(15 + i, 2, "  %f", lnd[i] / 4096.0);
    }
    DGMenuSystem::printLine(6, 2, "ROT");
    DGMenuSystem::printLine(10, 2, "SHADOW SCALE");
    DGMenuSystem::printLine(14, 2, "LANDING");
    DGMenuSystem::printLine(18, 2, "SPEED [ %f ]", vehicle->walkStep / 4096.0);
    static constexpr const char* kWorlds[3] = {"GROUND", "UNDERGROUND", "MOON"};
    const s32 stay = wscv->wscVehicleStayingMap(type_);
    // The range test also guards the index into kWorlds; a value outside 0-2 prints "_".
    DGMenuSystem::printLine(19, 2, "WORLD [ %d:%s ]", stay, stay >= 0 && stay <= 2 ? kWorlds[stay] : "_");
    DGMenuSystem::printLine(20, 2, "VISIBLE [ %s ]", CCharacterMng::instance().isHidden(model) ? "FALSE" : "TRUE");
}

}  // namespace world
