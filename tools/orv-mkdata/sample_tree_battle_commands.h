// What the sample party's member brings to a battle beyond Attack: Defend, Item and Row in its
// command list from the start, two spells it knows from level 1 (Cure, white magic that heals
// one member; Fire, black magic that burns one monster; the member sets a magic command from
// the field menu's abilities page), and an experience table whose level 11 lies just above
// the level 10 a new game starts at, so the first won battle brings a level-up.
#pragma once

#include "platform/base/types.h"

namespace orvtool {

// Command abilities (the ids the battle gives these commands).
inline constexpr u32 kSampleDefend = 3, kSampleItemCommand = 4, kSampleBlackMagic = 5, kSampleRowCommand = 46;
// The spells: ids, MP costs and powers.
inline constexpr s16 kSampleCure = 4001, kSampleFire = 4501;
inline constexpr u8 kSampleCureCost = 4, kSampleFireCost = 5;
inline constexpr s16 kSampleCurePower = 20, kSampleFirePower = 12;
// Names (morvo_ability.msd) and help lines (the field menu's in morvo_ability.msd, the
// battle status display's in morvo_battle.msd).
inline constexpr u32 kSampleDefendName = 62030, kSampleItemName = 62031, kSampleRowName = 62032,
                     kSampleBlackMagicName = 62033, kSampleCureName = 62034, kSampleFireName = 62035,
                     kSampleCureHelp = 62036, kSampleFireHelp = 62037, kSampleDefendHelp = 62038,
                     kSampleRowHelp = 62039, kSampleItemHelp = 62040;
inline constexpr u32 kSampleCureBattleHelp = 70706, kSampleFireBattleHelp = 70707;
// Total experience for level `level` (1-99) in the sample's table: L*L*10 - 10 up to level 10,
// then 990 + 10 (L - 10)^2 (level 11 at 1000).
constexpr s32 SampleExpForLevel(s32 level)
{
    return level <= 10 ? level * level * 10 - 10 : 990 + 10 * (level - 10) * (level - 10);
}

}  // namespace orvtool
