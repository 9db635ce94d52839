// The six vehicles of the field maps: a player-character object each, with its own model,
// shadow, ground and wall rules, boarding reach and flight height; the factory, the
// availability rule and the two riding tasks (the hovercraft carried under the first
// airship, the hovercraft's spray).
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/world/object/character_object.h"
#include "user/world/task/world_task.h"

namespace world {
class WSCVehicle;
}

namespace object {

enum VehicleType : s32 {
    kHover = 0,
    kDrennel = 1,
    kTessik = 2,
    kOmbrask = 3,
    kWayfowl = 4,
    kBlackWayfowl = 5,
    kVehicleTypes = 6,
};

class VehicleObject : public PCObject {
    ORV_MAP_OBJECT_KIND(VehicleObject, PCObject)
public:
    static constexpr Fixed32 kBoardingReach = 40960;  // 10.0
    static constexpr Fixed32 kShadowLift = 6144;      // 1.5
    static constexpr u32 kMaxWallGroups = 5;

    VehicleObject(s32 type, const char* name, s32 id);

    void moUpdate() override;
    bool moContact(MapObject* other) override;
    void onRestrict(dgs::CRestrictor* restrictor) override;
    bool pcProbeWalls(dgs::CRestrictor* restrictor, FixedVec3* newPosition, const FixedVec3* previous) override;
    virtual Fixed32 vehicleLandingRayLength() const { return 262144; }  // 64.0
    virtual void vehicleLandingRayStart(const FixedVec3& in, FixedVec3* out) const;

    void updateShadow();
    s32 getType() const { return type; }

    s32 type;
    Fixed32 boardingReach = kBoardingReach;
    u8 airborne = 0;
    FixedVec3 groundPoint{};
    u8 groundStepEnabled = 0;
    // The two attribute words of the last ground hit.
    u32 groundWords[2] = {};
    s32 fifthAttribute = -1;

protected:
    // Wall groups probed for this type; at most kMaxWallGroups.
    virtual u32 wallGroups(s32 out[kMaxWallGroups]) const = 0;
};

class VOHover : public VehicleObject {
    ORV_MAP_OBJECT_TYPE(VOHover, VehicleObject)
public:
    VOHover(const char* name, s32 id);

private:
    u32 wallGroups(s32 out[kMaxWallGroups]) const override;
};

class VODrennel : public VehicleObject {
    ORV_MAP_OBJECT_TYPE(VODrennel, VehicleObject)
public:
    VODrennel(const char* name, s32 id);

private:
    u32 wallGroups(s32 out[kMaxWallGroups]) const override;
};

class VOTessik : public VehicleObject {
    ORV_MAP_OBJECT_TYPE(VOTessik, VehicleObject)
public:
    VOTessik(const char* name, s32 id);

private:
    u32 wallGroups(s32 out[kMaxWallGroups]) const override;
};

class VOOmbrask : public VehicleObject {
    ORV_MAP_OBJECT_TYPE(VOOmbrask, VehicleObject)
public:
    VOOmbrask(const char* name, s32 id);

private:
    u32 wallGroups(s32 out[kMaxWallGroups]) const override;
};

class VOWayfowl : public VehicleObject {
    ORV_MAP_OBJECT_TYPE(VOWayfowl, VehicleObject)
public:
    VOWayfowl(const char* name, s32 id);
    Fixed32 vehicleLandingRayLength() const override { return 200704; }  // 49.0

private:
    u32 wallGroups(s32 out[kMaxWallGroups]) const override;
};

class VOBlackWayfowl : public VehicleObject {
    ORV_MAP_OBJECT_TYPE(VOBlackWayfowl, VehicleObject)
public:
    VOBlackWayfowl(const char* name, s32 id);
    void moUpdate() override;

private:
    u32 wallGroups(s32 out[kMaxWallGroups]) const override;
};

// Null for a type the factory does not know; a type outside 0..5 is fatal.
VehicleObject* createVehicleObject(s32 type, const FixedVec3& position, const s32 rotation[3]);
bool isVehicleAvailable(s32 type);
const char* getVehicleModelName(s32 type);
const char* getVehicleMotionName(s32 type);
void getVehicleScale(s32 type, FixedVec3* out);
void getVehicleShadowScale(FixedVec3* out, s32 type);

}  // namespace object

namespace world {

// Keeps the hovercraft under the first airship while it is aboard; runs after every other
// task of the frame.
class WTSynchronizeDrennelHover : public WorldTask {
public:
    static constexpr Fixed32 kBelow = 17555;  // 4.286

    explicit WTSynchronizeDrennelHover(WSCVehicle* node);
    void wtUpdateTask() override;

private:
    WSCVehicle* wscv_;
    object::VehicleObject* m_drennel;
    object::VehicleObject* m_hover;
};

// The hovercraft's spray while a direction is held or the screen touched.
class WTVehicleMoveEffecter : public WorldTask {
public:
    static constexpr s16 kSprayEffect = 807;
    static constexpr s16 kSprayIndex = 2;
    using InputProbe = bool (*)();

    explicit WTVehicleMoveEffecter(object::VehicleObject* vehicle);
    void wtUpdateTask() override;
    void wtFinalizeTask() override;
    s32 effectHandle() const { return m_effect; }

    // The direction keys and the touch panel by default; tests put their own probe in.
    static void setInputProbe(InputProbe probe);

private:
    object::VehicleObject* vp_;
    s32 m_effect = -1;
};

}  // namespace world
