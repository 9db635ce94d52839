// The riding rules the vehicle states share: the per-type table, steering (keys and touch
// to a heading, turning toward it), where a vehicle may land or set the hovercraft down, and
// the nearest copy of a point on a looping field.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "system/ds/device/pad/ds_pad.h"

namespace dgs {
class CRestrictor;
}
namespace object {
class VehicleObject;
}

namespace world {

class WSCVehicle;

// Pad bits the riding states read.
using ds::kPadA;
using ds::kPadB;
using ds::kPadDown;
using ds::kPadLeft;
using ds::kPadR;
using ds::kPadRight;
using ds::kPadUp;
using ds::kPadX;

struct VehicleSound {
    s32 bank;  // -1: none
    s32 index;
};

struct VehicleTypeInfo {
    Fixed32 takeOffHeight;
    VehicleSound engineLoop;
    VehicleSound landing;
    VehicleSound takeOff;
    Fixed32 streamingValue;
};

// Types outside 0..5 are fatal.
const VehicleTypeInfo& vehicleTypeInfo(s32 type);

// The held direction keys with up cancelling down and right cancelling left.
u16 resolveDirectionKeys(u16 hold);
// The heading of the resolved keys (up+left 0xA000 ... down 0); false with no key.
bool headingForKeys(u16 resolved, u16* heading);
// A touch dragged (dx, dy) from its start point: false when the squared distance is 63 or
// less, else the direction as key bits (up/down and/or left/right).
bool touchDirection(s32 dx, s32 dy, u16* keys);
// One frame of turning: the yaw moves toward the heading by *speed the short way and the
// speed then grows by 0x800. A step that would pass the heading stops on it with the speed
// started again (0x800, grown to 0x1000); a yaw already on the heading only resets it to 0x800.
u16 turnTowardHeading(u16 yaw, u16 heading, u16* speed);
inline constexpr u16 kTurnSpeedStart = 0x800;

// The map's landform of a ground area (formation table of the current map parameters),
// -1 without an area or parameters.
s32 landformOfArea(s32 area);
// The landing table by type, landform and the first ground word (bit 20 forbids all but
// the hovercraft).
bool landingAllowed(s32 type, s32 landform, u32 groundWord);
// The hovercraft may be set down on landform 0, 2 or 7 with bit 20 clear.
bool hoverReleaseAllowed(s32 landform, u32 groundWord);

bool canLandHere(const object::VehicleObject* vehicle);
bool canReleaseHoverHere(const object::VehicleObject* vehicle, const WSCVehicle* node);
bool isOverHole(const object::VehicleObject* vehicle);
bool isNearOtherVehicle(const object::VehicleObject* vehicle, const WSCVehicle* node);
bool isHoverInReach(const object::VehicleObject* airship, const object::VehicleObject* hover);
// Squared x-z distance in 64 bits (raw fixed units squared).
s64 planarDistanceSquared(const FixedVec3& a, const FixedVec3& b);

// The landing ray under the vehicle: through the given restrictor, or the field chip that
// holds the vehicle when null. Sets touching, the area and the ground words and groundPoint
// on a hit; answers canLandHere for a hit, false otherwise.
bool probeLandingGround(object::VehicleObject* vehicle, dgs::CRestrictor* restrictor = nullptr);

// The closest of target and its copies one extent over in x, z and both; ties keep the
// earlier one.
void nearestWrappedPoint(const FixedVec3& from, const FixedVec3& target, const FixedVec3& extent, FixedVec3* out);
// The same with the stage manager's field extent.
void nearestWrappedPoint(const FixedVec3& from, const FixedVec3& target, FixedVec3* out);
// A position on a looping field brought back into it (beyond the far corner −extent, below
// the origin +extent, per axis x and z).
void wrapIntoField(FixedVec3* position, const FixedVec3& origin, const FixedVec3& extent);

}  // namespace world
