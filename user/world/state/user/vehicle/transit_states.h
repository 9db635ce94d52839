// Vehicle transits: the first airship picking the hovercraft up and setting it down, the
// airships diving into and rising through the holes between the surface and the underground
// map with their arrivals, and the moon ship's descent on arrival.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/world/state/world_state.h"

namespace object {
class VehicleObject;
}

namespace world {

class WSCVehicle;
class WSCSound;

// Fixed places of the holes (raw Fixed32).
inline constexpr FixedVec3 kSurfaceHolePoint{-784261, 102400, 4574823};
inline constexpr FixedVec3 kUndergroundHolePoint{2308915, 102400, -2700780};
inline constexpr FixedVec3 kUndergroundArrivalStart{2308915, 163840, -2700780};
inline constexpr FixedVec3 kSurfaceArrivalStart{-784261, 40960, 4574823};
inline constexpr FixedVec3 kUndergroundStay{2308915, 0, -2700780};
inline constexpr s32 kHoleFacing[3] = {0, 0xC000, 0};
inline constexpr FixedVec3 kSinkOffset{0, -15 * 4096, 0};
inline constexpr FixedVec3 kRiseOffset{0, 15 * 4096, 0};
inline constexpr Fixed32 kHoleSpeed = 1024;  // 0.25 a frame
inline constexpr const char* kCarryJoint = "locator4";

class WSHoverLiftUp : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;

private:
    WSCSound* m_sound = nullptr;
    object::VehicleObject* m_airship = nullptr;
    object::VehicleObject* m_hover = nullptr;
    s32 m_step = 0;
    s32 m_counter = 0;
};

class WSHoverLiftOff : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;

private:
    WSCVehicle* m_vehicles = nullptr;
    WSCSound* m_sound = nullptr;
    object::VehicleObject* m_airship = nullptr;
    object::VehicleObject* m_hover = nullptr;
    s32 m_step = 0;
};

// The dive and the rise differ only in their places and the map they lead to.
class WSHolePassage : public WorldState {
public:
    static constexpr s32 kStepApproach = 0x100;
    static constexpr s32 kStepTurn = 0x101;
    static constexpr s32 kStepSink = 0x102;

    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

protected:
    explicit WSHolePassage(bool dive) : m_dive(dive) {}

private:
    bool m_dive;
    s32 m_step = 255;
    WSCVehicle* m_vehicles = nullptr;
    object::VehicleObject* m_vehicle = nullptr;
};

class WSDiveToHole : public WSHolePassage {
public:
    WSDiveToHole() : WSHolePassage(true) {}
};

class WSRiseToHole : public WSHolePassage {
public:
    WSRiseToHole() : WSHolePassage(false) {}
};

class WSHoleArrival : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

protected:
    explicit WSHoleArrival(bool dive) : m_dive(dive) {}

private:
    bool m_dive;
    object::VehicleObject* m_vehicle = nullptr;
};

class WSDiveFromHole : public WSHoleArrival {
public:
    WSDiveFromHole() : WSHoleArrival(true) {}
};

class WSRiseFromHole : public WSHoleArrival {
public:
    WSRiseFromHole() : WSHoleArrival(false) {}
};

// The moon ship's arrival: shown 60 units up, then it descends at 2.0 a frame.
class WSMoonArrival : public WorldState {
public:
    static constexpr Fixed32 kDrop = 60 * 4096;
    static constexpr Fixed32 kSpeed = 2 * 4096;

    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;

private:
    WSCVehicle* m_vehicles = nullptr;
    object::VehicleObject* m_ship = nullptr;
    s32 m_step = 0;
};

class WSFromEarthToMoon : public WSMoonArrival {};
class WSFromMoonToEarth : public WSMoonArrival {};

}  // namespace world
