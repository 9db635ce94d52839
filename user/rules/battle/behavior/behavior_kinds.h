// Behaviour kinds: the contract between an action's rule step and the way the presentation
// acts it out. Each command id maps to one kind (or none), and a few kinds come without a
// command (the manager's periodic effects and the active-time loop's requests).
#pragma once

#include "platform/base/types.h"

namespace btl {

struct BattleAction;

namespace kind {
inline constexpr s32 kNone = -1;
inline constexpr s32 kFight = 1;
inline constexpr s32 kEscape = 2;
inline constexpr s32 kSpecial = 4;
inline constexpr s32 kMagic = 5;
inline constexpr s32 kMagicAlt = 6;
inline constexpr s32 kItem = 7;
inline constexpr s32 kDefend = 8;
inline constexpr s32 kDefendMark = 14;
inline constexpr s32 kJump = 16;
inline constexpr s32 kLand = 17;
inline constexpr s32 kCondition23 = 18;
inline constexpr s32 kApplySpellOfAbility = 20;
inline constexpr s32 kCharge = 21;
inline constexpr s32 kThrow = 22;
inline constexpr s32 kNoEffect26 = 26;
inline constexpr s32 kEscapeRefused = 31;
inline constexpr s32 kPoison = 32;
inline constexpr s32 kPartySong = 35;
inline constexpr s32 kPartyHeal = 37;
inline constexpr s32 kSpell66 = 38;
inline constexpr s32 kBoost = 39;
inline constexpr s32 kRandomSpell = 40;
inline constexpr s32 kPairMagic = 41;
inline constexpr s32 kSpecial42 = 42;
inline constexpr s32 kNeedsMonster162 = 44;
inline constexpr s32 kApplyPhysical = 57;
inline constexpr s32 kStartPartyMp = 72;
inline constexpr s32 kPartyMp = 73;
inline constexpr s32 kNoEffect75 = 75;
inline constexpr s32 kNoEffect76 = 76;
inline constexpr s32 kMagic77 = 77;
inline constexpr s32 kConsumeReserved = 89;
inline constexpr s32 kSpecial103 = 103;
inline constexpr s32 kSpecial117 = 117;
inline constexpr s32 kPartyItem = 125;
inline constexpr s32 kSpecial127 = 127;
inline constexpr s32 kSpecial128 = 128;
}  // namespace kind

namespace command {
inline constexpr u32 kFight = 1;
inline constexpr u32 kItem = 4;
inline constexpr u32 kMagic = 6;
inline constexpr u32 kDouble = 17;
inline constexpr u32 kJump = 31;
inline constexpr u32 kThrow = 42;
inline constexpr u32 kRandomSpell = 52;
inline constexpr u32 kPairMagic = 65;
inline constexpr u32 kBoost = 67;
inline constexpr u32 kAutoRevive = 70;
inline constexpr u32 kAutoItem = 166;
inline constexpr u32 kSecondTableBase = 3000;
}  // namespace command

// The kind of a command with a table entry; kNone for one in neither table (any id below
// 3000 outside the first table's 256 entries, and any id above 3038) and for command 31,
// whose kind depends on the actor (see commandKindFor).
s32 commandKind(u32 command);
// Command 31 lands (17) in the air and jumps (16) on the ground; others as commandKind.
s32 commandKindFor(u32 command, bool inAir);
// The ability an action stands for: item use gives the ability its equipment record names
// (or the item id), the spell and ability commands give the action's ability.
s32 actionAbilityId(const BattleAction& action);

}  // namespace btl
