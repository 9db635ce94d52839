/*
 * Holds the rules a vehicle state consults while riding: steering, landing, setting the hovercraft
 * down and wrapping points on a looping field. Input becomes key bits through resolveDirectionKeys
 * or touchDirection, headingForKeys turns those into an angle, and turnTowardHeading moves the yaw
 * one step toward it per call. probeLandingGround casts a ray and stores its result on the
 * vehicle, and canLandHere, canReleaseHoverHere and isOverHole read those stored fields, so a
 * probe has to come before them. The landing tables themselves are plain functions of type,
 * landform and ground word.
 */
#include "user/world/state/user/vehicle/vehicle_rules.h"

#include "platform/base/debug_output.h"
#include "platform/base/panic.h"
#include "user/egs/stage_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/param/map_parameter.h"
#include "user/world/state/wsc_vehicle.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/vehicle/vehicle_rules";
constexpr Fixed32 kOne = 4096;
constexpr s32 kGroundGroup = 1;
constexpr u32 kNoLandingBit = 1u << 20;
constexpr u32 kHoleBit = 1u << 17;
// Kept in 64 bits because the distances are compared squared: 20 units are 81920 raw, and the
// square, 6710886400, does not fit in 32 bits.
constexpr s64 kNearOther = 20 * kOne;   // another vehicle parked this close blocks a landing
constexpr s64 kHoverReach = 10 * kOne;  // the first airship picks the hovercraft up within this
constexpr s32 kFlagHoverPickUp = 903;
constexpr u32 kFormations = 12;

// Indexed directly by vehicle type, so the rows must stay in the order of the type numbers. A bank
// of -1 means no sound: the fifth row has neither an engine loop nor a take-off sound, the sixth
// lacks just the engine loop.
const VehicleTypeInfo kTypes[object::kVehicleTypes] = {
    {2 * kOne, {0, 21}, {5, 2}, {5, 1}, 8192},
    {25 * kOne, {0, 22}, {6, 1}, {6, 0}, 14336},
    {25 * kOne, {0, 22}, {6, 1}, {6, 0}, 14336},
    {25 * kOne, {0, 23}, {7, 1}, {7, 0}, 8192},
    {25 * kOne, {-1, 0}, {2, 0}, {-1, 0}, 8192},
    {20 * kOne, {-1, 0}, {2, 0}, {2, 0}, 8192},
};

// An index that is not valid reads as off, and isOn is not called for it.
bool flag0(s32 index) { return evt::FlagManager::isValid(0, index) && evt::FlagManager::isOn(0, index); }

}  // namespace

const VehicleTypeInfo& vehicleTypeInfo(s32 type)
{
    if (type < 0 || type >= object::kVehicleTypes) ORV_PANIC(kSrc, "Failed assertion vtype < object::VEHICLE_MAX");
    return kTypes[type];
}

u16 resolveDirectionKeys(u16 hold)
{
    // Other buttons are masked away first, so the result holds direction bits alone. With all four
    // directions held, up and right remain.
    u16 keys = hold & (kPadUp | kPadDown | kPadLeft | kPadRight);
    if (keys & kPadUp) keys &= ~kPadDown;
    if (keys & kPadRight) keys &= ~kPadLeft;
    return keys;
}

bool headingForKeys(u16 resolved, u16* heading)
{
    // Angles are 16-bit with 0x10000 as a full turn, so neighbouring directions lie 0x2000 (45
    // degrees) apart. The pairs must be tested before the single keys, or up+left would already
    // match up. With no direction key, *heading is left untouched.
    const bool up = resolved & kPadUp, down = resolved & kPadDown;
    const bool left = resolved & kPadLeft, right = resolved & kPadRight;
    if (up && left) *heading = 0xA000;
    else if (up && right) *heading = 0x6000;
    else if (down && left) *heading = 0xE000;
    else if (down && right) *heading = 0x2000;
    else if (up) *heading = 0x8000;
    else if (down) *heading = 0;
    else if (left) *heading = 0xC000;
    else if (right) *heading = 0x4000;
    else return false;
    return true;
}

bool touchDirection(s32 dx, s32 dy, u16* keys)
{
    const s64 squared = static_cast<s64>(dx) * dx + static_cast<s64>(dy) * dy;
    // A drag of (7, 3) gives 58 and is ignored, while (8, 0) gives 64 and counts. On false, *keys
    // is not written.
    if (squared <= 63) return false;
    u16 out = 0;
    const s64 adx = dx < 0 ? -static_cast<s64>(dx) : dx, ady = dy < 0 ? -static_cast<s64>(dy) : dy;
    // An axis counts when the other one is less than twice as long. A drag of (10, 4) gives right
    // alone, since 10 is not below 8, while (10, 6) gives down and right. A drag this long sets at
    // least one bit, because both tests can fail together only at (0, 0).
    if (adx < 2 * ady) out |= dy < 1 ? kPadUp : kPadDown;
    if (ady < 2 * adx) out |= dx < 0 ? kPadLeft : kPadRight;
    *keys = out;
    return true;
}

u16 turnTowardHeading(u16 yaw, u16 heading, u16* speed)
{
    if (yaw == heading) {
        *speed = kTurnSpeedStart;
        return yaw;
    }
    // Wrapping the difference to 16 bits and reading it as signed picks the short way round: from
    // 0xF000 to 0x1000 it is +0x2000, not a long turn back. An exact half turn reads as negative,
    // so the yaw then decreases.
    const s32 diff = static_cast<s16>(static_cast<u16>(heading - yaw));
    const s32 magnitude = diff < 0 ? -diff : diff;
    // The cast lets the yaw wrap past 0xFFFF or 0. With 0x1800 to go and a speed of 0x800, the
    // first call turns 0x800 and raises the speed to 0x1000. The second turns the remaining 0x1000
    // and lands exactly on the heading, and the third finds them equal and resets the speed.
    u16 turned = static_cast<u16>(diff < 0 ? yaw - *speed : yaw + *speed);
    // A step that would pass the heading stops on it and starts again from the first speed;
    // either way the speed grows after the step.
    if (magnitude < *speed) {
        turned = heading;
        *speed = kTurnSpeedStart;
    }
    *speed = static_cast<u16>(*speed + kTurnSpeedStart);
    return turned;
}

s32 landformOfArea(s32 area)
{
    // The -1 given for an area outside 0..11 matches no landform in the landing tables, so such
    // ground refuses a landing.
    if (area < 0 || static_cast<u32>(area) >= kFormations) return -1;
    return MapParameter::instance().mpBattleMapValue(0, static_cast<u32>(area));
}

bool landingAllowed(s32 type, s32 landform, u32 groundWord)
{
    if (type != object::kHover && (groundWord & kNoLandingBit)) return false;
    // Landform 0 is open to all types but the black wayfowl, which accepts landform 1 alone. The
    // other numbers depend on the type.
    switch (type) {
    case object::kHover: return landform == 0 || landform == 2;
    case object::kDrennel:
    case object::kTessik: return landform == 0 || landform == 7;
    case object::kOmbrask: return landform == 0 || landform == 8;
    case object::kWayfowl: return landform == 0 || landform == 1 || landform == 2;
    case object::kBlackWayfowl: return landform == 1;
    default: return false;
    }
}

bool hoverReleaseAllowed(s32 landform, u32 groundWord)
{
    if (groundWord & kNoLandingBit) return false;
    return landform == 0 || landform == 2 || landform == 7;
}

bool canLandHere(const object::VehicleObject* vehicle)
{
    // touching has to be tested first: after a missed ray the ground words still hold the values
    // of an earlier hit.
    if (!vehicle || !vehicle->touching) return false;
    return landingAllowed(vehicle->type, landformOfArea(vehicle->areaAttribute), vehicle->groundWords[0]);
}

s64 planarDistanceSquared(const FixedVec3& a, const FixedVec3& b)
{
    // The coordinates are widened before subtracting, so neither the difference nor its square
    // overflows 32 bits. Height is ignored, which lets a flying vehicle be compared with a parked
    // one.
    const s64 dx = static_cast<s64>(a.x) - b.x, dz = static_cast<s64>(a.z) - b.z;
    return dx * dx + dz * dz;
}

bool canReleaseHoverHere(const object::VehicleObject* vehicle, const WSCVehicle* node)
{
    if (!vehicle || !node || !vehicle->touching) return false;
    // Just these two types block the release here; a slot without an object is skipped.
    for (s32 type : {object::kOmbrask, object::kTessik}) {
        const object::MapObject* other = node->wscGetVehicleObject(type);
        if (other && planarDistanceSquared(other->moGetPosition(), vehicle->moGetPosition()) < kNearOther * kNearOther)
            return false;
    }
    // Ground without an area counts as landform 0, which permits the release, whereas canLandHere
    // turns the same ground into -1 and refuses. Bit 20 can still forbid it.
    const s32 landform = vehicle->areaAttribute < 0 ? 0 : landformOfArea(vehicle->areaAttribute);
    return hoverReleaseAllowed(landform, vehicle->groundWords[0]);
}

bool isOverHole(const object::VehicleObject* vehicle) { return vehicle && (vehicle->groundWords[0] & kHoleBit); }

bool isNearOtherVehicle(const object::VehicleObject* vehicle, const WSCVehicle* node)
{
    if (!vehicle || !node) return false;
    for (s32 type = 0; type < object::kVehicleTypes; ++type) {
        const object::MapObject* other = node->wscGetVehicleObject(type);
        // The vehicle has to skip itself, since its distance to itself is 0 and would always count
        // as near.
        if (!other || other == vehicle) continue;
        if (planarDistanceSquared(other->moGetPosition(), vehicle->moGetPosition()) < kNearOther * kNearOther) return true;
    }
    return false;
}

bool isHoverInReach(const object::VehicleObject* airship, const object::VehicleObject* hover)
{
    // Flag 903 must be on before any distance is measured; until then the hovercraft is out of
    // reach wherever it stands.
    if (!airship || !hover || !flag0(kFlagHoverPickUp)) return false;
    return planarDistanceSquared(airship->moGetPosition(), hover->moGetPosition()) < kHoverReach * kHoverReach;
}

bool probeLandingGround(object::VehicleObject* vehicle, dgs::CRestrictor* restrictor)
{
    if (!vehicle) return false;
    FixedVec3 p = vehicle->moGetPosition();
    // A field map: the ray goes through the built chip under the vehicle, in that chip's space.
    FixedVec3 centre{};
    if (!restrictor) {
        CStageMng& stage = CStageMng::instance();
        CStageMng::Chip* under = nullptr;
        if (stage.isFieldStage()) {
            // The search ends at the first built chip that contains the position. The state is
            // checked before contains, so chips that are not built are passed over.
            for (u32 i = 0; i < CStageMng::kChipCount && !under; ++i) {
                CStageMng::Chip& c = stage.chip(i);
                if (c.state == CStageMng::CHIP_BUILT && c.contains(&p)) under = &c;
            }
        }
        if (!under) {
            OS_OutputDebugString("not found chip!!\n");
            return false;
        }
        restrictor = &under->collision;
        under->getPosition(&centre);
        // The chip's collision is in its own space, so the ray is shifted by the chip's position
        // and the hit shifted back below. A vehicle at x 100 over a chip at 80 casts at 20, and a
        // hit at 20 is stored as 100. With a restrictor passed in, centre stays zero and nothing
        // shifts.
        p = {p.x - centre.x, p.y - centre.y, p.z - centre.z};
    }
    // Cleared before the cast, so a miss leaves the vehicle marked as not touching and without an
    // area.
    vehicle->touching = 0;
    vehicle->areaAttribute = -1;
    FixedVec3 start;
    vehicle->vehicleLandingRayStart(p, &start);
    MapCollisionResult hit;
    if (!vehicle->pcCastGroundRay(restrictor, &hit, kGroundGroup, &start, vehicle->vehicleLandingRayLength()))
        return false;
    vehicle->touching = 1;
    vehicle->areaAttribute = object::decodeAreaAttribute(hit);
    vehicle->groundWords[0] = hit.attribute.flags[0];
    vehicle->groundWords[1] = hit.attribute.flags[1];
    vehicle->groundPoint = {hit.point.x + centre.x, hit.point.y + centre.y, hit.point.z + centre.z};
    // Must come last, because canLandHere reads the fields just written.
    return canLandHere(vehicle);
}

void nearestWrappedPoint(const FixedVec3& from, const FixedVec3& target, const FixedVec3& extent, FixedVec3* out)
{
    // The copies lie on the plus side, so the result may fall outside the field. With an extent of
    // 1000, a start at x 950 and a target at 20, the copy at 1020 wins, being 70 away instead of
    // 930. Height is equal in all four and does not affect the choice.
    const FixedVec3 candidates[4] = {target,
                                     {target.x + extent.x, target.y, target.z},
                                     {target.x, target.y, target.z + extent.z},
                                     {target.x + extent.x, target.y, target.z + extent.z}};
    u32 best = 0;
    s64 bestDistance = -1;
    for (u32 i = 0; i < 4; ++i) {
        const s64 dx = static_cast<s64>(candidates[i].x) - from.x;
        const s64 dy = static_cast<s64>(candidates[i].y) - from.y;
        const s64 dz = static_cast<s64>(candidates[i].z) - from.z;
        const s64 d = dx * dx + dy * dy + dz * dz;
        // A negative bestDistance means nothing has been measured yet, so the first candidate is
        // always taken.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    *out = candidates[best];
}

void nearestWrappedPoint(const FixedVec3& from, const FixedVec3& target, FixedVec3* out)
{
    FixedVec3 extent{};
    CStageMng::instance().getFieldExtent(&extent);
    nearestWrappedPoint(from, target, extent, out);
}

void wrapIntoField(FixedVec3* position, const FixedVec3& origin, const FixedVec3& extent)
{
    // One extent is added or taken per axis, so the position may be at most one extent outside.
    // With origin -500 and extent 1000, an x of 510 becomes -490, while exactly 500 stays. Height
    // is untouched.
    const Fixed32 farX = origin.x + extent.x, farZ = origin.z + extent.z;
    if (position->x > farX) position->x -= extent.x;
    else if (position->x < origin.x) position->x += extent.x;
    if (position->z > farZ) position->z -= extent.z;
    else if (position->z < origin.z) position->z += extent.z;
}

}  // namespace world
