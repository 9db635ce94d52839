// The small motion actions that drive a party member's body in battle: step forward, swing,
// fall back, walk to another row, guard, cast, jump, cheer. Every party member owns one set
// (`MotionActionSet`): one instance of each of the 42 states and the per-frame motion step
// that enters the requested state, steps it until it reports done and leaves it. Anyone may
// request a state with `BattlePlayer::setMotionRequest`; the motion-done byte tells when the
// state has ended.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"

namespace btl {

class BattlePlayer;

// What the motion states read of the battle's records and reach of its objects.
class MotionServices {
public:
    virtual ~MotionServices() = default;
    // The attack motion record of (character, weapon kind): four motion ids and a special
    // one (negative for none). False without a record.
    virtual bool attackMotions(s32 character, s32 weaponKind, s16 out[5]) const = 0;
    // The motion of the battle parameter record `castKind` for the character; -1 without.
    virtual s32 castMotion(s32 castKind, s32 character) const = 0;
    // The spell type of the spell record, -1 without one.
    virtual s32 spellType(u32 spell) const = 0;
    // The points of a party position in rows 0 and 1 of the battle's formation.
    virtual bool formationPoints(s32 partyPosition, FixedVec3* row0, FixedVec3* row1) const = 0;
    virtual void playSE(s32 group, s32 number) = 0;
    virtual void createEffectAt(s16 package, s16 number, const FixedVec3& at) = 0;
    // Shows or hides a hand's weapon model and refreshes its visibility.
    virtual void setWeaponShown(BattlePlayer& player, s32 hand, bool shown) = 0;
    virtual void setWeaponAlpha(BattlePlayer& player, s32 percent) = 0;
    // The weapon hands of character 12's hand-based attack (0 right, 1 left, -2 both).
    virtual s32 weaponHands(const BattlePlayer& player) const = 0;
};

class BattleActionBase {
public:
    virtual ~BattleActionBase() = default;
    virtual void enter(BattlePlayer& player) = 0;
    virtual void leave(BattlePlayer& player) = 0;
    // True when the state is over.
    virtual bool step(BattlePlayer& player) = 0;
};

class MotionActionSet {
public:
    static constexpr s32 kStateCount = 42;

    // State ids.
    enum State : s32 {
        kMoveFront = 0, kMoveBack, kNormalAttack, kDamage, kEscape, kFinish, kIdleToPoise, kPoiseToIdle,
        kAttackMoveFront, kAttackMoveBack, kChangeFormationMoveFront, kChangeFormationMoveBack, kGuardStart,
        kGuard, kMagic, kMagicLoop, kSteal, kTakeAPowder, kProtect, kItem, kItemLoop, kKnockOverMoveFront,
        kKnockOverMoveBack, kPoise, kCoverStart, kCheck, kDetect, kJumpStart, kJumpEnd, kDark, kGeography,
        kSong, kRollUp, kPitch, kProvocation, kCover, kIdle, kBigDamage, kCondition, kWin, kLevelUp, kAppear,
    };

    explicit MotionActionSet(MotionServices& services);
    ~MotionActionSet();
    MotionActionSet(const MotionActionSet&) = delete;
    MotionActionSet& operator=(const MotionActionSet&) = delete;

    // One frame of the player's motion step.
    void step(BattlePlayer& player);
    BattleActionBase* state(s32 id) const;

private:
    std::unique_ptr<BattleActionBase> m_states[kStateCount];
};

}  // namespace btl
