// The sample tree's summon: a spell (ability 1505) a party member casts on one monster, whose
// cut-scene is the sample's battle scene, with the face archive the battle cast opens for it.
#pragma once

#include "tools/battle/battle_param_writer.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/tables/tables_writer.h"

namespace orvtool {

inline constexpr s16 kSampleSummonSpell = 1505;
inline constexpr u8 kSampleSummonCost = 3;
inline constexpr s16 kSampleSummonPower = 8;

// The summon's ability record (one opponent) and its spell record.
AbilityDesc SummonSpellAbility();
MagicDesc SummonSpellMagic();
// The summon's record: its cut-scene's event id.
void AddSummonBattleParams(BattleParamDesc& params);
// The face archive the summon's cut-scene opens.
void AddSummonFiles(SampleTree& tree);

}  // namespace orvtool
