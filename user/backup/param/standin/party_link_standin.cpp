// STAND-IN for the party's side of party_link.h until the party is built
// (orv_standin_party_link): the member places hold the character ids tests or start-up put
// there (character 0 at order 1, as the party's set-up joins it), and the creature
// companion's refresh is counted.
#include "user/backup/param/standin/party_link_standin.h"

#include "user/backup/param/party_link.h"

namespace {
s32 g_members[5] = {-1, 0, -1, -1, -1};
u32 g_creatureRefreshes = 0;
}  // namespace

namespace pl {

s32 partyMemberId(u8 order) { return order < 5 ? g_members[order] : -1; }
void refreshCreatureCompanion() { ++g_creatureRefreshes; }

}  // namespace pl

void plStandinSetMember(u8 order, s32 characterId)
{
    if (order < 5) g_members[order] = characterId;
}

u32 plStandinCreatureRefreshes() { return g_creatureRefreshes; }
