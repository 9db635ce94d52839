// STAND-IN: see pc_object.h.
#include "user/world/object/standin/pc_object.h"

namespace object {

namespace {
s32 g_area = 0;
s32 g_group = 0;
}  // namespace

PCObject* findPlayerObject()
{
    return static_cast<PCObject*>(findMapObjectByName("player", PCObject::classTypeId()));
}

PCObject* createPlayerObject(const FixedVec3& position, const s32 direction[3])
{
    PCObject* player = findPlayerObject();
    if (!player) player = new PCObject;
    player->moSetPosition(position);
    for (int i = 0; i < 3; ++i) player->direction[i] = direction ? direction[i] : 0;
    return player;
}

s32 pcGetAreaIndex() { return g_area; }
s32 pcGetEncountGroup() { return g_group; }

void pcSetGroundValues(s32 area, s32 group)
{
    g_area = area;
    g_group = group;
}

}  // namespace object
