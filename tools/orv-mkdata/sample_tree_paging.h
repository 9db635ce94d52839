// The sample tree's paging: a monster (monster 50, alone in monster party 33, picked with the
// debug lobby's battle test) whose one action is the paging (ability 82). Its side steps aside
// while the visitor ("n028_00", a figure in pale blue, arms raised) comes in and plays its paging
// motion ("b_paging", motion 117) under the name "Paging"; then the monster comes back. The
// paging hurts nobody, so the party wins by fighting the reader down.
#pragma once

#include <vector>

#include "tools/chaindata/chaindata_writer.h"
#include "tools/tables/tables_writer.h"

namespace orvtool {

inline constexpr s16 kSamplePagingParty = 33;
inline constexpr s16 kSampleReader = 50;
inline constexpr s32 kSampleReaderHp = 6;
inline constexpr s16 kSamplePagingAbility = 82;
inline constexpr u32 kSamplePagingName = 62082;  // "Paging" of morvo_ability.msd
inline constexpr const char* kSampleVisitorModel = "n028_00";
inline constexpr const char* kSampleVisitorMotions = "b_paging";
inline constexpr s32 kSampleVisitorMotion = 117;
inline constexpr u16 kSampleVisitorColour = 0x7E10;

// Appends the reader's monster record, AI record and action list.
void AddPagingMonsters(MonsterChainDesc& chain);
// Appends the reader's monster party.
void AddPagingParties(std::vector<MonsterPartyDesc>& parties);
// The paging's ability record: its name, and no target check (it is aimed at nobody).
AbilityDesc PagingAbility();

}  // namespace orvtool
