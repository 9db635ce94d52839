// What the party asks of its models when a line-up is restored (installed by user/main as
// the party's LineupModelHooks).
#pragma once

namespace pl {
class Player;
}

namespace egs {

// Puts the member's model into the character manager.
void buildMemberModel(pl::Player* member);
// Releases the member's weapon and shield models and loads them again at once.
void reloadMemberWeaponModels(pl::Player* member);

}  // namespace egs
