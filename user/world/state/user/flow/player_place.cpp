/*
 * Copies the player's position and facing from the live objects into the root context. The
 * character manager's model is the preferred source, and the map object stands in when there is no
 * model. wsPlayerModelIndex makes that choice for both store functions by a type-checked cast of
 * the root's player.
 */
#include "user/world/state/user/flow/player_place.h"

#include "user/egs/character_mng.h"
#include "user/world/object/map_object.h"
#include "user/world/object/character_object.h"
#include "user/world/state/world_state_context.h"

namespace world {

s32 wsPlayerModelIndex(const WorldStateContext* root)
{
    if (!root) return -1;
    auto* pc = static_cast<object::PCObject*>(object::asMapObjectOf(root->player, object::PCObject::classTypeId(), true));
    return pc ? pc->getModelIndex() : -1;
}

void wsStorePlayerDirection(WorldStateContext* root)
{
    if (!root) return;
    if (const s32 model = wsPlayerModelIndex(root); model >= 0) {
        u16 x = 0, y = 0, z = 0;
        CCharacterMng::instance().getRotation(model, &x, &y, &z);
        root->direction[0] = x;
        root->direction[1] = y;
        root->direction[2] = z;
        return;
    }
    auto* pc = static_cast<object::PCObject*>(object::asMapObjectOf(root->player, object::PCObject::classTypeId(), true));
    if (pc)
        for (int i = 0; i < 3; ++i) root->direction[i] = pc->rotation[i];
}

void wsStorePlayerPlace(WorldStateContext* root)
{
    if (!root) return;
    // The fallback accepts a player object of any class, whereas the facing needs a PCObject; for
    // another class the position is stored and the direction stays as it was.
    if (const s32 model = wsPlayerModelIndex(root); model >= 0) CCharacterMng::instance().getPosition(model, &root->position);
    else if (root->player) root->position = root->player->moGetPosition();
    wsStorePlayerDirection(root);
}

}  // namespace world
