/*
 * Turns a snapshot of a fighter's state into a standby motion, a hit reaction state or a condition
 * mark, without touching the fighter or its model. Each choice is a priority order in which the
 * first rule that applies returns, so moving a test changes what shows when several hold. Standby
 * choices go through Start, which compares the wanted motion with the current one so that a
 * running motion is kept rather than restarted.
 */
#include "user/battle/player_model/player_motion_rules.h"

namespace btl {

namespace {

// Replaces the caller's blend, so rising from those motions is smoothed even when the caller asks
// for 0.
constexpr s32 kSettleBlend = 6;  // from the down or weak motion

StandbyChoice Start(s32 motionId, bool loop, s32 blend, s32 current)
{
    StandbyChoice c;
    c.motion = motionId;
    c.loop = loop;
    c.blend = blend;
    c.kind = current == motionId ? StandbyChoice::kKeep : StandbyChoice::kStart;
    return c;
}

s32 PoiseForCommand(s32 command, s32 poiseNumber)
{
    switch (command) {
    case 5:
    case 65: return motion::kPoiseFight;
    case 6: return motion::kPoiseSteal;
    case 13: return motion::kPoiseJump;
    case 52: return motion::kPoisePair;
    default: return poiseNumber;
    }
}

struct MarkRow {
    s32 test;  // condition number, or one of the two fighter tests below
    s32 alsoCondition;
    ConditionMark mark;
};
constexpr s32 kTestCharged = -2;
constexpr s32 kTestIntellect = -3;
// Scanned from the first row, so order is priority: a charged fighter with condition 24 shows sub
// 11, not 10. The {0, 33} row applies when either condition is set.
constexpr MarkRow kMarks[] = {
    {24, -1, {670, 11, 0, 0}}, {kTestCharged, -1, {670, 10, 1, 1}}, {kTestIntellect, -1, {670, 9, 3, 3}},
    {23, -1, {260, 1, 0, 0}},  {0, 33, {670, 7, 1, 1}},              {1, -1, {670, 6, 3, 3}},
    {11, -1, {670, 4, 3, 0}},  {2, -1, {670, 5, 3, 3}},              {5, -1, {670, 3, 4, 4}},
    {8, -1, {670, 1, 3, 3}},   {7, -1, {670, 2, 2, 2}},
};

}  // namespace

StandbyChoice ChooseStandbyMotion(const StandbyInputs& in, s32 blend)
{
    const s32 m = in.currentMotion;
    if (in.dead) {
        StandbyChoice c = Start(motion::kDown, false, blend, m);
        c.toLastFrame = c.kind == StandbyChoice::kStart && blend <= 0;
        // A negative blend is stored as 0.
        if (blend <= 0) c.blend = 0;
        return c;
    }
    if (in.frozenLook) {
        StandbyChoice c;
        c.kind = StandbyChoice::kPause;
        return c;
    }
    if (in.runningAway && !in.flag29 && in.allConditionsFlag2) return Start(motion::kRunningAway, true, 0, m);
    if (in.anyConditionFlag5) return Start(motion::kWeak, true, blend, m);
    if (in.nearDeath && !in.monster215) {
        const bool fromDown = m == motion::kDown;
        StandbyChoice c = Start(motion::kWeak, true, fromDown ? kSettleBlend : blend, m);
        // From motion 2003 the weak motion starts but the result is false; once 2001 is current
        // the same rule keeps it and returns true.
        if (fromDown) c.result = false;
        return c;
    }
    if (in.guarding) return Start(motion::kGuarding, true, 0, m);

    s32 target = motion::kNone;
    if (in.holding) target = motion::kActing;
    else if (in.pairAbility == 0) target = motion::kStanding;
    else if (in.pairAbility == 1) target = PoiseForCommand(in.firstCommand, in.poiseNumber);
    // Reached with pairAbility above 1, or with a command without its own poise while poiseNumber
    // is negative.
    if (target < 0) return StandbyChoice{};  // the motion is left as it is
    const bool settle = m == motion::kDown || m == motion::kWeak;
    return Start(target, true, settle ? kSettleBlend : blend, m);
}

s32 ChooseHitReaction(const HitInputs& in)
{
    if (in.missed) return motion_state::kNone;
    if (in.defending) return motion_state::kGuard;
    if (in.recovery) return motion_state::kCondition;
    if (in.condition16) return motion_state::kNone;
    // With maxHp 100, 51 damage gives kBigDamage and 50 gives kDamage.
    const float threshold = static_cast<float>(in.maxHp) * 0.51f;
    return static_cast<float>(in.damage) >= threshold ? motion_state::kBigDamage : motion_state::kDamage;
}

ConditionMark ChooseConditionMark(const MarkInputs& in)
{
    for (const MarkRow& row : kMarks) {
        bool applies = false;
        if (row.test == kTestCharged) applies = in.charged;
        else if (row.test == kTestIntellect) applies = in.intellectDoubled;
        else applies = in.hasCondition[row.test] || (row.alsoCondition >= 0 && in.hasCondition[row.alsoCondition]);
        if (applies) return row.mark;
    }
    return ConditionMark{};
}

}  // namespace btl
