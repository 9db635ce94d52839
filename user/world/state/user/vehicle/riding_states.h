// Riding: walking into a vehicle, taking off, steering, landing (plain, after the black
// wayfowl's flight home, and the moon ship's), getting off, the wayfowl running off and the
// black wayfowl flying home.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/world/state/world_state.h"

namespace dgs {
// Forward declarations are enough here because these types are only used through pointers; a
// member held by value would need the full header.
class CRestrictor;
}
namespace menu {
class LowerScreenPanel;
}
namespace object {
class VehicleObject;
}

namespace world {

class WSCVehicle;
class WSCSound;
class WSCMenu;
class WorldTask;

// Per-type steps of the riding chain.
class WSIntoVehicle : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

private:
    // These initialisers run once, when the object is constructed. If the same object is entered
    // again, nothing resets the step or counter unless wsInitialize does.
    s32 m_step = 0;
    s32 m_counter = 0;
    WSCSound* m_sound = nullptr;
    WSCVehicle* m_vehicles = nullptr;
};

class WSVehicleTakeOff : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

private:
    WSCVehicle* m_vehicles = nullptr;
    WSCSound* m_sound = nullptr;
    object::VehicleObject* m_vehicle = nullptr;
    s32 m_step = 0;
    s32 m_counter = 0;
    u8 m_bankLoaded = 0;
};

class WSVehicleMove : public WorldState {
public:
    // The ids are neither in declaration order nor contiguous: cancel is 21 and 22 has no name
    // here, so test them one by one and not as a range.
    static constexpr s32 kMenuWidget = 23;
    static constexpr s32 kMapWidget = 24;
    static constexpr s32 kActionWidget = 25;
    static constexpr s32 kCancelWidget = 21;

    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;
    // One frame of steering from the pad and the touch panel.
    void moveVehicle(WorldStateContext* context);

private:
    bool action(WorldStateContext* context);
    // Reports through two channels, the return value and *endFrame, so a caller has to look at
    // both.
    bool lift(WorldStateContext* context, bool* endFrame);
    void toMenu(WorldStateContext* context);
    void refuseLanding(WorldStateContext* context);
    // Static, so it can work only from the context and cannot depend on the pointers cached below.
    static menu::LowerScreenPanel* panel(WorldStateContext* context);

    WSCVehicle* m_vehicles = nullptr;
    WSCMenu* m_menu = nullptr;
    WSCSound* m_sound = nullptr;
    WorldTask* m_spray = nullptr;
    WorldTask* m_synchronizer = nullptr;
    object::VehicleObject* m_vehicle = nullptr;
    object::VehicleObject* m_hover = nullptr;
    u8 m_moved = 0;
    u8 m_movedLast = 0;
    u8 m_wayfowlIdle = 0;
    u8 m_toMenu = 0;
    u8 m_landing = 0;
    u8 m_lift = 0;
    u8 m_diveMarker = 0;
    s32 m_idle = 0;
};

// The four protected virtuals are the variation points of a landing. None is pure, so this class
// works by itself and also supplies the default for each hook a subclass leaves alone.
class WSVehicleLanding : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

protected:
    virtual void startDescent(WorldStateContext* context);
    virtual void waitMusic(WorldStateContext* context);
    virtual void startMusic(WorldStateContext* context);
    virtual void finish(WorldStateContext* context);

    object::VehicleObject* m_vehicle = nullptr;
    WSCSound* m_sound = nullptr;
    WSCVehicle* m_vehicles = nullptr;
    // Protected like the pointers above, so an overriding hook can read or move the shared step
    // and counter; a change to their meaning reaches both subclasses.
    s32 m_step = 0;
    s32 m_counter = 0;
    u8 m_bankLoaded = 0;
};

// Replaces just the two music hooks. startDescent and finish come from the base, so edits to those
// change this landing too.
class WSVehicleLandingBWHomeComming : public WSVehicleLanding {
protected:
    void waitMusic(WorldStateContext* context) override;
    void startMusic(WorldStateContext* context) override;
};

// Also replaces finish, which leaves startDescent as the one hook shared with the plain landing.
class WSVehicleLandingOmbrask : public WSVehicleLanding {
protected:
    void waitMusic(WorldStateContext* context) override;
    void startMusic(WorldStateContext* context) override;
    void finish(WorldStateContext* context) override;
};

class WSGetOffVehicle : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

private:
    object::VehicleObject* m_vehicle = nullptr;
    WSCVehicle* m_vehicles = nullptr;
    s32 m_step = 0;
};

class WSWayfowlEscape : public WorldState {
public:
    // Fixed point with 12 fraction bits: 150 * 4096 = 614400 stands for 150.0 units.
    static constexpr Fixed32 kRunDistance = 150 * 4096;

    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;
    // Apart from WSVehicleMove, this is the one state in the header that overrides wsFinalize; the
    // others keep the inherited one.
    void wsFinalize(WorldStateContext* context) override;

private:
    object::VehicleObject* m_vehicle = nullptr;
    WSCVehicle* m_vehicles = nullptr;
    WSCSound* m_sound = nullptr;
    s32 m_counter = 0;
    s32 m_step = 0;
    u8 m_bankLoaded = 0;
};

class WSBWHomeComming : public WorldState {
public:
    // In the same fixed point format, 3 * 4096 = 12288 is 3.0.
    static constexpr Fixed32 kSpeed = 3 * 4096;

    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;


private:
    bool legsRunning() const;
    void startLeg(const FixedVec3& offset);

    object::VehicleObject* m_vehicle = nullptr;
    s32 m_step = 0;
    WSCVehicle* m_vehicles = nullptr;
    // The braces zero the vector, so it never holds indeterminate values before the first
    // assignment.
    FixedVec3 m_target{};
};

// The riding module's values: the target heading and the turn speed.
u16 wsTargetHeading();
// A free function like the one above, so the value can be read without holding a state object.
u16 wsTurnSpeed();
// The stage manager's chip-change callback while riding: the ridden vehicle's ground words
// are cleared.
void clearRiddenVehicleGround();

// Tests set the landing ray's restrictor (null: the field chip under the vehicle).
void wsSetLandingRestrictor(dgs::CRestrictor* restrictor);

}  // namespace world
