// "vehicle": the vehicle to enter the map on, the ridden vehicle, each vehicle's object and
// where each stays, the moon ship's stored positions and the black riding bird's home.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "system/ds/sound/ds_sound.h"
#include "user/world/state/world_state_context.h"

namespace world {

class WSCVehicle : public WorldStateContextNode {
public:
    static constexpr u32 kVehicleCount = 6;
    static constexpr s32 kOnFoot = -1;
    static constexpr u8 kNoChip = 255;

    WSCVehicle();

    s32 wscGetVehicleType() const { return m_entryVehicleType; }
    void wscSetVehicleType(s32 type) { m_entryVehicleType = type; }
    object::MapObject* wscGetRidingVehicle() const { return m_ridingVehicle; }
    void wscSetRidingVehicle(object::MapObject* vehicle) { m_ridingVehicle = vehicle; }
    // Types outside 0-5 are fatal ("invalid vtype") in every per-vehicle accessor.
    object::MapObject* wscGetVehicleObject(s32 type) const;
    void wscSetVehicleObject(s32 type, object::MapObject* vehicle);
    const FixedVec3& wscGetVehiclePosition(s32 type) const;
    void wscSetVehiclePosition(s32 type, const FixedVec3& position);
    const s32* wscGetVehicleRotation(s32 type) const;
    void wscSetVehicleRotation(s32 type, const s32 rotation[3]);
    s32 wscVehicleStayingMap(s32 type) const;
    // Map 0-2, else fatal.
    void wscSetVehicleStayingMap(s32 type, s32 map);
    // 0, 1 or 2 for "f" names whose third character is that digit; -1 otherwise.
    static s32 wscStayingMapOfName(const char* name);

    s32 wscGetHoleTransition() const { return m_holeTransition; }
    void wscSetHoleTransition(s32 value) { m_holeTransition = value; }
    void wscGetMoonShipFirstPosition(FixedVec3* out) const { *out = m_moonShipPositions[0]; }
    void wscGetMoonShipSecondPosition(FixedVec3* out) const { *out = m_moonShipPositions[1]; }
    void wscSetMoonShipFirstPosition(const FixedVec3& position) { m_moonShipPositions[0] = position; }
    void wscSetMoonShipSecondPosition(const FixedVec3& position) { m_moonShipPositions[1] = position; }
    const FixedVec3& wscGetMoonShipOffset() const { return m_moonShipOffset; }
    void wscSetMoonShipOffset(const FixedVec3& offset) { m_moonShipOffset = offset; }
    u8 wscGetMoonShipChip(u32 axis) const { return m_moonShipChip[axis & 1]; }
    void wscSetMoonShipChip(u8 x, u8 y)
    {
        m_moonShipChip[0] = x;
        m_moonShipChip[1] = y;
    }
    void wscGetParkedPosition(FixedVec3* out) const { *out = m_parkedPosition; }
    void wscSetParkedPosition(const FixedVec3& position) { m_parkedPosition = position; }
    bool wscIsHoverOnboard() const { return m_onboard != 0; }
    void wscSetHoverOnboard(bool on) { m_onboard = on ? 1 : 0; }
    bool wscIsRiding() const { return m_riding != 0; }
    void wscSetRiding(bool on) { m_riding = on ? 1 : 0; }
    bool wscIsBlackWayfowlPlaced() const { return m_blackWayfowl != 0; }
    void wscSetBlackWayfowlPlaced(bool on) { m_blackWayfowl = on ? 1 : 0; }
    ds::snd::SeHandle* wscGetSound(u32 index) { return &m_sounds[index & 1]; }

    // Objects null, staying maps {0, 0, 1, 0, 0, 0}, moon-ship positions and offset zero,
    // parked position (-1071.0, 0, -790.0); the entry type, stay positions and rotations
    // stay.
    void wscResetVehicles();

private:
    static u32 checkType(s32 type);

    s32 m_entryVehicleType = kOnFoot;
    object::MapObject* m_ridingVehicle = nullptr;
    object::MapObject* m_vehicleObject[kVehicleCount] = {};
    s32 m_stayRotation[kVehicleCount][3] = {};
    FixedVec3 m_stayPosition[kVehicleCount] = {};
    s32 m_stayingMap[kVehicleCount] = {};
    s32 m_holeTransition = -1;
    FixedVec3 m_moonShipPositions[2] = {};
    FixedVec3 m_moonShipOffset = {};
    u8 m_moonShipChip[2] = {kNoChip, kNoChip};
    FixedVec3 m_parkedPosition = {};
    u8 m_onboard = 0;
    u8 m_riding = 0;
    u8 m_blackWayfowl = 0;
    ds::snd::SeHandle m_sounds[2];
};

}  // namespace world
