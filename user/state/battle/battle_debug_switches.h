// The battle debug switches: one word of switches that the debug pages set to force battle
// rules, and the drop override of the victory sequence. The word starts at 0 and the
// override fields at -1; only the debug pages change them.
#pragma once

#include "platform/base/types.h"

namespace btl {

class FlagBits32 {
public:
    enum Switch : u32 {
        kSurelyMaxDamage = 0,
        kQuickWait = 1,
        kEnemyInvincible = 2,
        kFriendInvincible = 3,
        kRestart = 4,
        kSurelyEscape = 5,
        kSurelyCondition = 6,
        kTransfix = 7,
        kMdefInvalidation = 8,
        kQuickEvent = 9,
        kSurelyHit = 10,
        kSurelyMiss = 11,
        kSurelyCritical = 12,
        kMonsterStopAction = 13,
        kDamageOverLimit = 14,
        kOpenEnemyHp = 15,
        kPhysicsRandomMax = 16,
        kMagicRandomMax = 17,
        kQuickTurn = 18,
        kDrawCharTouchRect = 19,
        kModelChangeCheck = 20,
        kModelChangeSound = 21,
    };

    // The battle's one set of switches.
    static FlagBits32& instance();

    // Bit n modulo 32.
    bool isOn(u32 n) const { return (word >> (n % 32) & 1u) != 0; }
    void set(u32 n) { word |= 1u << (n % 32); }
    void clear(u32 n) { word &= ~(1u << (n % 32)); }

    // The drop item of slot `slot` of the monster in entry `entry` of the current encounter,
    // -1 when that entry holds no monster (MonsterPartyTable::encounterDrop).
    using EncounterDrop = s16 (*)(s32 entry, s32 slot);

    // The item the victory gives instead of the rolled drop: the override slot of the
    // override entry's monster; -1 when either field is negative or the entry is empty.
    s16 getDropOverride(EncounterDrop encounterDrop) const;

    u32 word = 0;
    s16 dropOverrideMonster = -1;  // the encounter's monster entry, -1 none
    s16 dropOverrideSlot = -1;     // the drop slot of its record, -1 none
};

}  // namespace btl
