// The sample tree's stinger: a big red hornet (monster 51, alone in monster party 34, picked
// with the debug lobby's battle test) whose blow is strong enough that a defending member
// plainly takes half of it. Level 8, strength 5, attack 4: against the sample's member of level
// 10 (vitality 14, no armour) a blow's base is 160 / 24 = 6, 6 or 7 after the random multiplier,
// 4 after a monster's blow in normal difficulty (x 7 / 10), 2 when the member defends. It is
// slow (agility 2), so it never strikes a critical hit on the member and every blow lands.
#pragma once

#include <vector>

#include "tools/chaindata/chaindata_writer.h"

namespace orvtool {

inline constexpr s16 kSampleStingerParty = 34;
inline constexpr s16 kSampleStinger = 51;
inline constexpr u8 kSampleStingerLevel = 8, kSampleStingerStrength = 5, kSampleStingerAgility = 2;
inline constexpr s32 kSampleStingerAttack = 4;
inline constexpr s32 kSampleStingerHp = 3;
inline constexpr u32 kSampleStingerName = 70003;  // "Stinger" of morvo_battle.msd

// Appends the stinger's monster record, AI record and action list.
void AddStingerMonsters(MonsterChainDesc& chain);
// Appends the stinger's monster party.
void AddStingerParties(std::vector<MonsterPartyDesc>& parties);

}  // namespace orvtool
