// The target rules of the battle: who an ability may target, the default targets of a target
// type, every fighter of a side, random picks and the lowest-HP and lowest-MP searches. They
// serve the player's interactive choice, automatic and counter actions, the monster thinker
// and the battle scripts; no instance is needed. Sides are the user's: a monster user sees
// the party as its opponents.
#pragma once

#include "platform/base/types.h"
#include "user/battle/target/target_records.h"

namespace btl {

class BaseBattleCharacter;
class FighterRoster;
struct BattleAction;

// Target types of ability records and their interactive modes.
namespace target {
inline constexpr s32 kTypeSelf = 2;
inline constexpr s32 kTypeAllOpponents = 5;
inline constexpr s32 kTypeAllOwn = 6;
inline constexpr s32 kTypeProtected = 7;
inline constexpr s32 kTypeEveryone = 8;
inline constexpr s32 kTypePlacedOpponent = 9;
inline constexpr s32 kTypeLowestHp = 10;
inline constexpr s32 kTypeLowestMp = 11;
inline constexpr s32 kTypeLast = 11;

inline constexpr s32 kModeOneParty = 0;
inline constexpr s32 kModeAllParty = 1;
inline constexpr s32 kModeOneMonster = 2;
inline constexpr s32 kModeAllMonsters = 3;
inline constexpr s32 kModeProtected = 4;
inline constexpr s32 kModeEveryone = 5;

inline constexpr s32 kPartySlots = 5;
inline constexpr s32 kMonsterSlots = 6;

// The interactive mode of a target type (types above 11 choose like a single party member).
s32 modeOfType(s32 type);
}  // namespace target

class BattleTargetRules {
public:
    // The basic test: present and targetable for the flags, the user itself only with 0x10,
    // the sides by the flags unless any side is asked, and a party user never reaches a
    // monster under condition 9 or 3.
    static bool isValidTarget(const BaseBattleCharacter& user, const BaseBattleCharacter& target,
                              const TargetRecords& records, bool anySide);
    // The basic test plus the condition rules of the effect; condition 9 needs command 63
    // (the records' command) or a condition effect that holds it.
    static bool isTargetAllowed(const BaseBattleCharacter& user, const BaseBattleCharacter& target,
                                const TargetRecords& records, bool anySide);

    // Whether some target id of the action names a present fighter passing isTargetAllowed.
    static bool hasAnyValidTarget(const FighterRoster& cm, const BaseBattleCharacter& user, const BattleAction& action,
                                  const TargetRecords& records);

    // The record's default targets by its manual type, and by its automatic type (item
    // commands, ability 71 set, normal).
    static bool fillDefaultTargets(const FighterRoster& cm, BaseBattleCharacter& user, BattleAction& action);
    static bool fillAutoTargets(const FighterRoster& cm, BaseBattleCharacter& user, BattleAction& action);
    // The default targets of a type; a monster user with type 7, 11 or above 11 is fatal
    // "invalid default target type."; a party user with a type above 11 gets no target and
    // succeeds.
    static bool fillTargetsByType(const FighterRoster& cm, BaseBattleCharacter& user, BattleAction& action,
                                  const TargetRecords& records, s32 type);

    // Every valid fighter of that side (each in the target slot of its id); true when any.
    static bool fillAllMonsters(const FighterRoster& cm, const BaseBattleCharacter& user, BattleAction& action,
                                const TargetRecords& records);
    static bool fillAllParty(const FighterRoster& cm, const BaseBattleCharacter& user, BattleAction& action,
                             const TargetRecords& records);
    static bool fillAllFighters(const FighterRoster& cm, const BaseBattleCharacter& user, BattleAction& action,
                                const TargetRecords& records);
    // Every fighter of that side passing isTargetAllowed.
    static bool fillAllMonstersForEffect(const FighterRoster& cm, const BaseBattleCharacter& user,
                                         BattleAction& action);
    static bool fillAllPartyForEffect(const FighterRoster& cm, const BaseBattleCharacter& user, BattleAction& action);

    // A uniform random choice among the fighters of that side passing isTargetAllowed; out
    // unchanged and false when none.
    static bool pickRandomMonster(const FighterRoster& cm, const BaseBattleCharacter& user,
                                  const TargetRecords& records, s32* outId, bool anySide);
    static bool pickRandomPartyMember(const FighterRoster& cm, const BaseBattleCharacter& user,
                                      const TargetRecords& records, s32* outId, bool anySide);

    // The valid alive fighter of that side with the lowest HP (MP) ratio, the first on ties;
    // a fighter whose maximum is 0 has no ratio and is passed over.
    static BaseBattleCharacter* findLowestHpMonster(const FighterRoster& cm, const BaseBattleCharacter& user,
                                                    const TargetRecords& records);
    static BaseBattleCharacter* findLowestHpPartyMember(const FighterRoster& cm, const BaseBattleCharacter& user,
                                                        const TargetRecords& records);
    static BaseBattleCharacter* findLowestMpPartyMember(const FighterRoster& cm, const BaseBattleCharacter& user,
                                                        const TargetRecords& records);

    // Party members passing the basic test.
    static u8 countValidPartyTargets(const FighterRoster& cm, const BaseBattleCharacter& user,
                                     const TargetRecords& records);

    // Whether the fighter's conditions meet an effect's set: not under condition 9 or 3
    // unless the set holds it, and under at least one condition of the set.
    static bool meetsConditionSet(const BaseBattleCharacter& fighter, const common::ConditionSet& set);
    // Alive: present and able to act.
    static bool isAlive(const BaseBattleCharacter& fighter);
};

}  // namespace btl
