/*
 * Turns the ids that event scripts use into live map objects, and applies the default field look
 * to character models. A cast id first goes through morvoResolveCastId to an object id; that id
 * then picks the class the object registry is searched with. A negative object id means the cast
 * id names nobody, which the character lookup reports as null and the position lookup treats as
 * fatal. The remaining functions claim event sprites, reset a party member's model after a
 * condition change, and place map-jump objects.
 */
#include "user/event/cast/cast_objects.h"

#include "platform/base/panic.h"
#include "user/character/player/condition_ids.h"
#include "user/character/player/player.h"
#include "user/event/cast/morvo_commands.h"
#include "user/event/cast/field_nodes.h"
#include "user/script/cast_list.h"
#include "user/world/map_jump/map_jump_object.h"
#include "user/world/object/character_models.h"
#include "user/world/object/character_object.h"
#include "user/world/object/vehicle_object.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/cast/cast_objects";
constexpr s32 kPlayerObjectId = 0;
constexpr s32 kFirstVehicleObject = CastList::kVehicleObjectFirst;
// The last vehicle id is inclusive: the range tests below use <=, so first + 5 covers six ids.
constexpr s32 kLastVehicleObject = CastList::kVehicleObjectFirst + 5;
constexpr s32 kLargeCharacter = 14;
constexpr Fixed32 kOne = 4096;
constexpr Fixed32 kLargeScale = 4588;        // 1.12
constexpr Fixed32 kShadowWidth = 5325;       // 1.3
constexpr Fixed32 kShadowDepth = 819;        // 0.2
constexpr Fixed32 kLookShadowHeight = kOne;  // the shadow's height after a change of look
constexpr u8 kSpriteTaken = '2';
constexpr Fixed32 kSmallFormScale = 2048;  // 0.5
}  // namespace

object::MapObject* morvoGetCastObject(s32 objectId)
{
    object::MapObject* found = nullptr;
    if (objectId == kPlayerObjectId) {
        // The player is searched by name, not by id, and must be a PCObject.
        found = object::findMapObjectByName("player", object::PCObject::classTypeId());
    } else if (objectId >= kFirstVehicleObject && objectId <= kLastVehicleObject) {
        found = object::findMapObjectById(objectId, object::VehicleObject::classTypeId());
    } else {
        // Structures are a kind of non-player character, so one lookup finds either.
        found = object::findMapObjectById(objectId, object::NPCObject::classTypeId());
    }
    if (!found) ORV_PANIC(kSrc, "cast object %d not found", static_cast<int>(objectId));
    return found;
}

object::CharacterObject* morvoGetCastCharacter(u32 castId)
{
    const s32 id = morvoResolveCastId(castId);
    // An unresolved id has to leave here, since passing a negative id on to morvoGetCastObject
    // would end in its panic.
    if (id < 0) return nullptr;
    object::MapObject* o = morvoGetCastObject(id);
    // The static_cast below checks nothing at run time, so the class has to be tested first.
    if (!o->moIsKindOf(object::CharacterObject::classTypeId()))
        ORV_PANIC(kSrc, "cast object %d is not a character", static_cast<int>(id));
    return static_cast<object::CharacterObject*>(o);
}

FixedVec3 morvoGetCastPosition(u32 castId)
{
    const s32 id = morvoResolveCastId(castId);
    if (id < 0) ORV_PANIC(kSrc, "invalid player index");
    object::MapObject* o = nullptr;
    // The same id ranges as morvoGetCastObject, repeated so that a missing object stops with this
    // function's own message. A new id range has to be added in both places.
    if (id == kPlayerObjectId)
        o = object::findMapObjectByName("player", object::PCObject::classTypeId());
    else if (id >= kFirstVehicleObject && id <= kLastVehicleObject)
        o = object::findMapObjectById(id, object::VehicleObject::classTypeId());
    else
        o = object::findMapObjectById(id, object::NPCObject::classTypeId());
    if (!o) ORV_PANIC(kSrc, "character not found!!");
    return o->moGetPosition();
}

sys2d::Sprite3d* morvoGetEventSprite(u32 index)
{
    auto* node = static_cast<world::WSCEventSprite*>(morvoRoot().wscFindNode("wsces"));
    if (!node) ORV_PANIC(kSrc, "Pointer must not be NULL (wsces)");
    sys2d::Sprite3d* sprite = node->wscGetSprite(index);  // fatal above 7
    // Marked only after wscGetSprite has accepted the index, so the write stays inside the eight
    // states.
    node->spriteStates[index] = kSpriteTaken;
    return sprite;
}

FixedVec3 morvoDefaultCharacterScale(s32 characterId)
{
    // In 20.12 fixed point 4096 is 1.0, so character 14 gets 4588 / 4096 = 1.12 on all three axes.
    const Fixed32 s = characterId == kLargeCharacter ? kLargeScale : kOne;
    return {s, s, s};
}

FixedVec3 morvoDefaultShadowScale() { return {kShadowWidth, kShadowDepth, kShadowWidth}; }

void morvoRefreshCharacterLook(pl::Player* member)
{
    if (!member) return;
    // A member without a field model has a negative index and nothing to refresh.
    const s32 model = member->getModelId();
    if (model < 0) return;
    object::CharacterModels& models = object::characterModels();
    if (!member->getConditions().test(pl::cond::kDwarf)) {
        const FixedVec3 scale = morvoDefaultCharacterScale(member->getCharacterId());
        const FixedVec3 shadow = morvoDefaultShadowScale();
        models.setScale(model, &scale);
        models.setShadowScale(model, &shadow);
    } else {
        // The small form: half size (the member's own rule), through the same models the
        // other field characters use.
        const FixedVec3 half{kSmallFormScale, kSmallFormScale, kSmallFormScale};
        // Only the model scale changes in this branch; the shadow scale keeps its earlier value,
        // while the shadow height below is set for both forms.
        models.setScale(model, &half);
    }
    models.setShadowHeight(model, kLookShadowHeight);
}

void morvoCreateMapJumpObject(const char* objectName, const char* mapName, const FixedVec3& destination,
                              const FixedVec3& a, const FixedVec3& b, const s32 rotation[3], u8 inside)
{
    world::MapJumpRecord record;
    record.initWithName(nullptr);
    // A map name that does not fit its record leaves no object to make.
    if (!mapName || !record.setMapName(mapName)) ORV_PANIC(kSrc, "p is NULL!!");
    record.position = destination;
    // A null rotation is allowed and gives a facing of zero on all three axes.
    for (int i = 0; i < 3; ++i) record.direction[i] = rotation ? rotation[i] : 0;
    new object::MapJumpObject(record, object::JumpArea::fromCorners(a, b), objectName, inside);
}

}  // namespace evt
