// The sample tree's summon: a spell (ability 1505) a party member casts on one monster, whose
// cut-scene is the sample's battle scene, with the face archive the battle cast opens for it;
// and the monster party of the game's last battle (two slimes, as party 12), where a summon's
// cut-scene ends the battle.
#pragma once

#include <vector>

#include "tools/battle/battle_param_writer.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/tables/tables_writer.h"

namespace orvtool {

inline constexpr s16 kSampleSummonSpell = 1505;
inline constexpr u8 kSampleSummonCost = 3;
inline constexpr s16 kSampleSummonPower = 8;
inline constexpr s16 kSampleEndingParty = 902;

// The summon's ability record (one opponent) and its spell record.
AbilityDesc SummonSpellAbility();
MagicDesc SummonSpellMagic();
// The summon's record: its cut-scene's event id.
void AddSummonBattleParams(BattleParamDesc& params);
// Appends the last battle's monster party.
void AddSummonParties(std::vector<MonsterPartyDesc>& parties);
// The face archive the summon's cut-scene opens.
void AddSummonFiles(SampleTree& tree);

}  // namespace orvtool
