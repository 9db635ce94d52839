// The master tables the party reads (ability and magic, efficacy, items, conditions), loaded
// from files/ of the data tree served at the time, and all of them emptied again together
// with the party's own tables.
#pragma once

#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/item/data/item_manager.h"

namespace partytest {

inline void LoadMasterTables()
{
    common::AbilityData::instance().load();
    common::EfficacyData::instance().enable();
    common::EfficacyData::instance().load();
    ItemManager::instance().load();
    common::ConditionParameter::instance().load();
}

inline void UnloadAllTables()
{
    pl::PlayerParty::instance().unloadChainData();
    ItemManager::instance().unload();
    common::ConditionParameter::instance().unload();
    common::EfficacyData::instance().unload();
    common::AbilityData::instance().unload();
}

}  // namespace partytest
