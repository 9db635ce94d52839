// STAND-IN: see pc_object.h.
#include "user/world/object/standin/pc_object.h"

namespace object {

namespace {
// Kept apart from the player object, so the values do not depend on one existing.
s32 g_area = 0;
s32 g_group = 0;
}  // namespace

PlayerStandin* findPlayerStandin()
{
    return static_cast<PlayerStandin*>(findMapObjectByName("player", PlayerStandin::classTypeId()));
}

PlayerStandin* createPlayerStandin(const FixedVec3& position, const s32 direction[3])
{
    PlayerStandin* player = findPlayerStandin();
    if (!player) player = new PlayerStandin;
    player->moSetPosition(position);
    // A null direction sets all three angles to 0, even on a reused player, rather than keeping
    // its old ones.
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
