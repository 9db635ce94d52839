/*
 * Passes the party's model requests on to Player; weapon models are released, then reloaded
 * synchronously.
 */
#include "user/egs/party/party_models.h"

#include "user/character/player/player.h"

namespace egs {

void buildMemberModel(pl::Player* member) { member->buildModel(); }

void reloadMemberWeaponModels(pl::Player* member)
{
    member->releaseWeaponModels();
    member->loadWeaponModels(false);
}

}  // namespace egs
