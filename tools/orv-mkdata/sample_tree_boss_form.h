// The sample tree's boss that changes form: a door (monster 117, monster party 31, picked with
// the debug lobby's battle test) whose one action lets one of two monsters in, re-formed in
// its place behind a white fade (monster 120 or 118, even chance).
#pragma once

#include <vector>

#include "tools/chaindata/chaindata_writer.h"

namespace orvtool {

inline constexpr s16 kSampleDoorParty = 31;
inline constexpr s16 kSampleDoor = 117;
inline constexpr s16 kSampleDoorComers[2] = {120, 118};
inline constexpr s32 kSampleDoorHp = 40;
inline constexpr s32 kSampleComerHp[2] = {3, 4};

// Appends the door's and its comers' monster records, AI records and the door's action list.
void AddBossFormMonsters(MonsterChainDesc& chain);
// Appends the door's monster party.
void AddBossFormParties(std::vector<MonsterPartyDesc>& parties);

}  // namespace orvtool
