// The shared lookups of the field commands that reach map objects: a map-object id or a
// cast id to its object, a cast member's position, the event sprites, a party member's look
// after a change of condition, and the map-jump objects scripts place.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace object {
class MapObject;
class CharacterObject;
}  // namespace object
namespace pl {
class Player;
}
namespace sys2d {
class Sprite3d;
}

namespace evt {

// Object id 0 is the player ("player"), 200-205 the vehicles, any other id a non-player
// character or a structure. Nothing found is fatal.
object::MapObject* morvoGetCastObject(s32 objectId);
// The character a cast id names: null when the id resolves to none; an object id without
// an object is fatal (as above), and so is an object that is not a character.
object::CharacterObject* morvoGetCastCharacter(u32 castId);
// The position of a cast member ("invalid player index" when the id resolves to none,
// "character not found!!" when its object is missing).
FixedVec3 morvoGetCastPosition(u32 castId);
// Event sprite 0-7 of the "wsces" node, marked as taken by an event command.
sys2d::Sprite3d* morvoGetEventSprite(u32 index);
// After a change of condition: the field look of a member with or without the small form.
void morvoRefreshCharacterLook(pl::Player* member);
// A map-jump object over the box between corners a and b that sends the party to the map
// at the destination. rotation is the destination facing (three angle words).
void morvoCreateMapJumpObject(const char* objectName, const char* mapName, const FixedVec3& destination,
                              const FixedVec3& a, const FixedVec3& b, const s32 rotation[3], u8 inside);

// The field model scale of a character (1.12 for character 14) and the field shadow scale.
FixedVec3 morvoDefaultCharacterScale(s32 characterId);
FixedVec3 morvoDefaultShadowScale();

}  // namespace evt
