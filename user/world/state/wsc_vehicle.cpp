/*
 * Keeps what is known about each vehicle in arrays indexed by vehicle type, and checkType guards
 * each of those lookups. The constructor takes its starting values from wscResetVehicles, so a
 * reset puts the objects, staying maps, moon-ship positions and parked position back to those of a
 * new node. wscStayingMapOfName can return -1, which wscSetVehicleStayingMap refuses, so a caller
 * has to sort that out in between.
 */
#include "user/world/state/wsc_vehicle.h"

#include "platform/base/panic.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/wsc_vehicle";
constexpr s32 kResetStayingMap[WSCVehicle::kVehicleCount] = {0, 0, 1, 0, 0, 0};
constexpr s32 kWorldMapCount = 3;
constexpr FixedVec3 kParkedHome = {-1071 * 4096, 0, -790 * 4096};
}  // namespace

WSCVehicle::WSCVehicle() { wscResetVehicles(); }

u32 WSCVehicle::checkType(s32 type)
{
    // The negative test has to come before the cast, which would turn -1 into a huge index.
    if (type < 0 || type >= static_cast<s32>(kVehicleCount)) ORV_PANIC(kSrc, "invalid vtype");
    return static_cast<u32>(type);
}

object::MapObject* WSCVehicle::wscGetVehicleObject(s32 type) const { return m_vehicleObject[checkType(type)]; }
void WSCVehicle::wscSetVehicleObject(s32 type, object::MapObject* vehicle) { m_vehicleObject[checkType(type)] = vehicle; }
const FixedVec3& WSCVehicle::wscGetVehiclePosition(s32 type) const { return m_stayPosition[checkType(type)]; }
void WSCVehicle::wscSetVehiclePosition(s32 type, const FixedVec3& position) { m_stayPosition[checkType(type)] = position; }
const s32* WSCVehicle::wscGetVehicleRotation(s32 type) const { return m_stayRotation[checkType(type)]; }

void WSCVehicle::wscSetVehicleRotation(s32 type, const s32 rotation[3])
{
    s32* out = m_stayRotation[checkType(type)];
    for (int i = 0; i < 3; ++i) out[i] = rotation[i];
}

s32 WSCVehicle::wscVehicleStayingMap(s32 type) const { return m_stayingMap[checkType(type)]; }

void WSCVehicle::wscSetVehicleStayingMap(s32 type, s32 map)
{
    const u32 index = checkType(type);
    ORV_ASSERT(kSrc, map >= 0 && map < kWorldMapCount);
    m_stayingMap[index] = map;
}

s32 WSCVehicle::wscStayingMapOfName(const char* name)
{
    // The terminator test on name[1] keeps the read of name[2] inside the string. A name such as
    // "fx2" gives 2, and a two-character name reads its own terminator and gives -1.
    if (!name || name[0] != 'f' || name[1] == '\0') return -1;
    const char c = name[2];
    return (c >= '0' && c <= '2') ? c - '0' : -1;
}

void WSCVehicle::wscResetVehicles()
{
    for (u32 i = 0; i < kVehicleCount; ++i) {
        m_vehicleObject[i] = nullptr;
        m_stayingMap[i] = kResetStayingMap[i];
    }
    m_moonShipPositions[0] = m_moonShipPositions[1] = FixedVec3{};
    m_moonShipOffset = FixedVec3{};
    m_parkedPosition = kParkedHome;
}

}  // namespace world
