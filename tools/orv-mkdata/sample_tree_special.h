// The special battles of the sample data tree: a boss fought as a main body with two arms
// (monster party 30), a person fighting on the monster side with a party member's model and
// motions (monster party 32), both picked with the debug lobby's battle test, and the battle
// scene "s01_00" that a battle's event staging plays.
#pragma once

#include <vector>

#include "tools/battle/battle_param_writer.h"
#include "tools/chaindata/chaindata_writer.h"

namespace orvtool {

class MassWriter;

inline constexpr s16 kSampleBossParty = 30;
inline constexpr s16 kSampleBossBody = 165;
inline constexpr s16 kSampleBossArm1 = 166;  // the arm whose monster id makes it arm 1
inline constexpr s16 kSampleBossArm2 = 167;
inline constexpr s16 kSampleEnemyPlayerParty = 32;
inline constexpr s16 kSampleEnemyPlayer = 170;
// The party member whose model and motions the enemy player takes.
inline constexpr s16 kSampleEnemyPlayerCharacter = 1;
inline constexpr unsigned kSampleBattleSceneA = 1;
inline constexpr unsigned kSampleBattleSceneB = 0;

// Appends the boss's three monster records, the enemy player's record and their action
// records to the sample chain.
void AddSpecialMonsters(MonsterChainDesc& chain);
// Appends the boss's and the enemy player's monster parties.
void AddSpecialParties(std::vector<MonsterPartyDesc>& parties);
// The enemy player's parameter record (its character, empty hands).
void AddSpecialBattleParams(BattleParamDesc& params);
// Adds the battle scene's script and cast list to the event archives.
void AddBattleSceneEventFiles(MassWriter& scripts, MassWriter& cast);

}  // namespace orvtool
