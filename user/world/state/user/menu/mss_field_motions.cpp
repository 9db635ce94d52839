/*
 * Takes the field motions of the members' and vehicles' models away and asks for them again. Both
 * directions build the names with the same helpers at the time of the call, so a release has to
 * run before a member's form changes, or it would name a motion other than the one requested. The
 * ridden vehicle is handled apart: a caller can read its motion id, keep it, and hand it back to
 * restart the motion.
 */
#include "user/world/state/user/menu/mss_field_motions.h"

#include <cstdio>

#include "user/character/player/player_party.h"
#include "user/character/player/weapon_model.h"
#include "user/egs/character_mng.h"
#include "user/world/object/character_object.h"
#include "user/world/object/map_object.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_vehicle.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"

namespace world {

namespace {
constexpr s32 kConditionFrog = 4;
constexpr s32 kConditionPig = 12;

void memberMotionName(pl::Player* p, char* out, unsigned size)
{
    const common::ConditionSet& c = p->getConditions();
    mssFieldMotionName(out, size, p->getCharacterId(), c.test(kConditionFrog), c.test(kConditionPig));
}
s32 modelOf(object::MapObject* o)
{
    // The kind check guards the cast below; an absent object and one that is no character both
    // give -1.
    if (!o || !o->moIsKindOf(object::CharacterObject::classTypeId())) return -1;
    return static_cast<object::CharacterObject*>(o)->getModelIndex();
}

WSCVehicle* vehicleNode(WorldStateContext* context)
{
    // A null context and a missing node both end as null, which the callers treat as having no
    // vehicles.
    return context ? static_cast<WSCVehicle*>(context->wscFindNode("vehicle")) : nullptr;
}

// Each vehicle type with an object and a model, with its motion's name.
template <typename F>
void forEachVehicle(WorldStateContext* context, F f)
{
    WSCVehicle* node = vehicleNode(context);
    if (!node) return;
    for (s32 type = 0; type < static_cast<s32>(WSCVehicle::kVehicleCount); ++type) {
        const s32 model = modelOf(node->wscGetVehicleObject(type));
        const char* name = object::getVehicleMotionName(type);
        // A type is skipped unless it has both a model and a motion name, so f never sees -1 or
        // null.
        if (model >= 0 && name) f(model, name);
    }
}
}  // namespace

int mssRiddenVehicleModel(WorldStateContext* context)
{
    WSCVehicle* node = vehicleNode(context);
    return node ? modelOf(node->wscGetRidingVehicle()) : -1;
}

int mssRiddenVehicleMotion(WorldStateContext* context)
{
    const s32 model = mssRiddenVehicleModel(context);
    return model >= 0 ? CCharacterMng::instance().getMotionId(model) : -1;
}

void mssRestartRiddenVehicleMotion(WorldStateContext* context, int motion)
{
    const s32 model = mssRiddenVehicleModel(context);
    // An id of -1, as read on foot, must stop here, because the cast to unsigned would turn it
    // into a huge motion number.
    if (model >= 0 && motion >= 0) CCharacterMng::instance().startMotion(model, static_cast<u32>(motion), true, 0);
}

void mssFieldMotionName(char* out, unsigned size, int characterId, bool frog, bool pig)
{
    char name[32];
    // Frog goes before pig, the same precedence as mssMotionCharacter, so field and menu motions
    // agree on a member's form.
    if (frog)
        pl::plGetFrogFieldModelName(name);
    else if (pig)
        pl::plGetPigFieldModelName(name);
    else
        pl::plGetFieldModelName(name, characterId);
    std::snprintf(out, size, "%s", name);
}

void mssRequestFieldMotions(WorldStateContext* context)
{
    CCharacterMng& characters = CCharacterMng::instance();
    for (u32 order = 0; order < kPartyOrders; ++order) {
        pl::Player* p = mssPresentMember(order);
        // An empty order, or a member without a model, has nothing to attach a motion to.
        if (!p || p->getModelId() < 0) continue;
        char name[32];
        memberMotionName(p, name, sizeof name);
        characters.addMotionAsyncFromDir(p->getModelId(), name, kFieldMotionFolder);
    }
    forEachVehicle(context, [&](s32 model, const char* name) { characters.addMotionAsyncFromDir(model, name, kFieldMotionFolder); });
}

void mssReleaseFieldMotions(WorldStateContext* context)
{
    CCharacterMng& characters = CCharacterMng::instance();
    // The vehicles go first here and last in the request, so the two run in opposite order.
    forEachVehicle(context, [&](s32 model, const char* name) { characters.removeMotion(model, name); });
    for (u32 order = 0; order < kPartyOrders; ++order) {
        pl::Player* p = mssPresentMember(order);
        if (!p || p->getModelId() < 0) continue;
        char name[32];
        // The name is worked out afresh from the member's present conditions, not remembered from
        // the request.
        memberMotionName(p, name, sizeof name);
        characters.removeMotion(p->getModelId(), name);
    }
}

}  // namespace world
