// STAND-IN: see master_data.h.
#include "user/character/standin/master_data.h"

#include "user/common/standin/standin_data.h"
#include "user/common/standin/standin_trace.h"

namespace common {

void AbilityData::load()
{
    standinRequireDataFile("user/character/common/ability_data", "ability.bbd");
    standinRequireDataFile("user/character/common/ability_data", "magic_parameter.bbd");
}

EfficacyData& EfficacyData::instance()
{
    static EfficacyData data;
    return data;
}

void EfficacyData::load()
{
    standinRequireDataFile("user/character/common/efficacy_data", "efficacy.beld.lz");
    m_state |= 2;
}

ConditionParameter& ConditionParameter::instance()
{
    static ConditionParameter table;
    return table;
}

void ConditionParameter::load()
{
    standinRequireDataFile("user/character/condition/condition_parameter", "condition_parameter.bbd");
}

}  // namespace common

namespace pl {

PlayerParty& PlayerParty::instance()
{
    static PlayerParty party;
    return party;
}

bool PlayerParty::loadChainData()
{
    standinRequireDataFile("user/character/player/player_party", "player.chaindata.lz");
    return true;
}

void PlayerParty::initialize() { standinTrace("PlayerParty::initialize"); }
void PlayerParty::setupNewGame(bool keepItems)
{
    standinTrace("PlayerParty::setupNewGame %d", keepItems ? 1 : 0);
}
void PlayerParty::setupDefaultNames() { standinTrace("PlayerParty::setupDefaultNames"); }

}  // namespace pl
