// The rules that pick what a party member's body shows: the standby motion when no motion
// state is asked for, the motion state a landed hit asks for, and the condition mark.
#pragma once

#include "platform/base/types.h"

namespace btl {

// Motion ids inside the battle motion files.
namespace motion {
inline constexpr s32 kWeak = 2001;
inline constexpr s32 kGuarding = 2002;
inline constexpr s32 kDown = 2003;
inline constexpr s32 kStanding = 2004;
inline constexpr s32 kRunningAway = 1115;
inline constexpr s32 kActing = 107;
inline constexpr s32 kPoiseFight = 99;   // commands 5 and 65
inline constexpr s32 kPoiseSteal = 98;   // command 6
inline constexpr s32 kPoiseJump = 100;   // command 13
inline constexpr s32 kPoisePair = 79;    // command 52
inline constexpr s32 kNone = -1;
}  // namespace motion

// Motion states the rules of this folder ask for.
namespace motion_state {
inline constexpr s32 kNone = -1;
inline constexpr s32 kDamage = 3;
inline constexpr s32 kGuard = 13;
inline constexpr s32 kBigDamage = 37;
inline constexpr s32 kCondition = 38;
inline constexpr s32 kCount = 42;
}  // namespace motion_state

// What the standby rule reads of a member.
struct StandbyInputs {
    bool dead = false;              // condition 9
    bool frozenLook = false;        // condition 3 (stone) or 16
    bool runningAway = false;       // battle flag 6
    bool flag29 = false;
    bool allConditionsFlag2 = false;  // every set condition carries flag 2 in the table
    bool anyConditionFlag5 = false;   // some set condition carries flag 5
    bool nearDeath = false;           // condition 10
    bool monster215 = false;          // shaped like a player, monster 215
    bool guarding = false;            // battle flag 3 or 4
    bool holding = false;
    u32 pairAbility = 0;
    s32 firstCommand = 0;             // command of the first action record
    s32 poiseNumber = -1;
    s32 currentMotion = motion::kNone;
};

struct StandbyChoice {
    enum Kind : u8 { kKeep, kPause, kStart };
    Kind kind = kKeep;
    s32 motion = motion::kNone;
    bool loop = true;
    s32 blend = 0;
    bool toLastFrame = false;  // the down motion without blend ends at its last frame
    bool result = true;
};

// The first rule that applies, with `blend` blend frames asked for.
StandbyChoice ChooseStandbyMotion(const StandbyInputs& in, s32 blend);

// What a landed hit asks for.
struct HitInputs {
    bool missed = false;       // battle flag 8
    bool defending = false;    // battle flag 1 or 2
    bool recovery = false;     // the first result is a recovery
    bool condition16 = false;
    u32 damage = 0;            // the first result's amount, unsigned
    s32 maxHp = 0;
};
// The motion state, or motion_state::kNone for nothing. Big damage from 0.51 of the maximum
// HP, compared in 32-bit floats.
s32 ChooseHitReaction(const HitInputs& in);

// A condition mark: the effect, its sub-index and the attach points at creation and after.
struct ConditionMark {
    s16 effect = -1;  // -1 none
    s16 sub = 0;
    u8 createAt = 0;
    u8 followAt = 0;
};

struct MarkInputs {
    bool hasCondition[64] = {};
    bool charged = false;          // the fighter's charge level is not 0
    bool intellectDoubled = false;
};
// The first mark of the priority table that applies; effect -1 when none does.
ConditionMark ChooseConditionMark(const MarkInputs& in);

}  // namespace btl
