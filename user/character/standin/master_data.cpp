// STAND-IN: see master_data.h.
#include "user/character/standin/master_data.h"

#include "user/common/standin/standin_data.h"
#include "user/common/standin/standin_trace.h"

namespace pl {

PlayerParty& PlayerParty::instance()
{
    static PlayerParty party;
    return party;
}

// The result is true whenever the call returns at all: a missing file stops the program inside
// standinRequireDataFile, so a caller has no false case to handle.
bool PlayerParty::loadChainData()
{
    standinRequireDataFile("user/character/player/player_party", "player.chaindata.lz");
    return true;
}

void PlayerParty::initialize() { standinTrace("PlayerParty::initialize"); }
void PlayerParty::setupNewGame(bool keepItems)
{
    // The flag is logged as 1 or 0.
    standinTrace("PlayerParty::setupNewGame %d", keepItems ? 1 : 0);
}
void PlayerParty::setupDefaultNames() { standinTrace("PlayerParty::setupDefaultNames"); }

}  // namespace pl
