// The sample tree's monsters that change the monster party in the running battle, each alone
// with its victims in a monster party of its own, all quick enough to act before the party
// can fight them down:
// - the grower (monster 52, party 35) grows into the giant: formation 954 replaces its party
//   and the giant (monster 234) keeps the grower's HP, up to its own maximum;
// - the commander (monster 53, party 36) orders every monster 162 standing beside it to cast
//   at once, ahead of the queue;
// - the summoner (monster 54, party 37) calls a slime into the party, placed by the party
//   row's third entry (which names no monster of its own);
// - the purse (monster 55, party 38) is slow and carries a potion a thief always finds;
// - the approacher (monster 56, party 39) steps towards the party, moving its home;
// - the counter (monster 205, party 40) counts down, standing ready from its first count;
// - the doll (monster 57, party 41) fuses: formation 929 (the fused doll, monster 58) replaces
//   its party, the party takes layout 1 and the music changes.
#pragma once

#include <vector>

#include "tools/battle/battle_param_writer.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/tables/tables_writer.h"

namespace orvtool {

inline constexpr s16 kSampleGrowerParty = 35, kSampleCommanderParty = 36, kSampleSummonerParty = 37;
inline constexpr s16 kSamplePurseParty = 38, kSampleApproacherParty = 39, kSampleCounterParty = 40;
inline constexpr s16 kSampleGrower = 52, kSampleCommander = 53, kSampleSummoner = 54, kSamplePurse = 55;
inline constexpr s16 kSampleApproacher = 56, kSampleCounter = 205;
inline constexpr s16 kSampleDollParty = 41, kSampleDoll = 57, kSampleFusedDoll = 58;
inline constexpr s16 kSampleFusedFormation = 929;
inline constexpr s32 kSampleApproacherHome[3] = {-3 * 4096, 0, -10 * 4096};
inline constexpr s32 kSampleGrowerHp = 40;
// The formation the grower's action brings in, and the giant it holds.
inline constexpr s16 kSampleGiantFormation = 954;
inline constexpr s16 kSampleGiant = 234;
inline constexpr s32 kSampleGiantHp = 30;
inline constexpr s16 kSampleOrdered = 162;
inline constexpr s16 kSampleOrderedSpell = 4524;  // the spell the order makes monster 162 cast
inline constexpr s16 kSampleSummonAbility = 111;
inline constexpr s16 kSampleSummoned = 1;  // the slime
// The summoner's party row: the summoner in entry 0, the newcomer's place in entry 2.
inline constexpr u8 kSampleSummonPlacement = 2;
inline constexpr s32 kSampleSummonPlace[3] = {6 * 4096, 1 * 4096, -11 * 4096};
inline constexpr s32 kSampleSummonFacing = 45 * 4096;  // degrees, 20.12

// Appends the monsters' records, AI records and action lists.
void AddFormationMonsters(MonsterChainDesc& chain);
// Appends their monster parties and the giant's formation.
void AddFormationParties(std::vector<MonsterPartyDesc>& parties);
// The summoner's summon record.
void AddFormationBattleParams(BattleParamDesc& params);
// The summon's ability record: aimed at nobody.
AbilityDesc SummonAbility();
// The ordered spell's ability record: one opponent.
AbilityDesc OrderedSpellAbility();

}  // namespace orvtool
