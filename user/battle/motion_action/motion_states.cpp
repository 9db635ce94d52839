// The 42 motion states of a party member and the per-frame motion step.
#include <cmath>

#include "platform/base/panic.h"
#include "platform/nitro/math/angle.h"
#include "system/ds/utility/ds_random.h"
#include "user/battle/motion_action/motion_action.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {
constexpr const char* kSrc = "user/battle/battle_character_action";
// One in fixed point with 12 fraction bits, so 8 * kOne is a distance of 8.
constexpr Fixed32 kOne = 4096;
// Half a turn on a circle of 65536 steps, held in 32 bits so that a sum can be compared with
// kFullTurn before it wraps.
constexpr s32 kHalfTurnWide = 0x8000;
constexpr s32 kFullTurn = 0x10000;
constexpr s32 kFlagJumpFloat = 40;
constexpr s32 kFlagSpecialAttack = 15;
constexpr s32 kFlagAlternateForm = 39;
constexpr s32 kFlagWinPose = 21;
constexpr s32 kWeaponKindNone = 24;
constexpr s32 kHandCharacter = 12;
constexpr s32 kBothHands = -2;

// Multiplies two numbers with 12 fraction bits. The product is formed in 64 bits because it can
// outgrow 32, and the 2048 rounds to the nearest step. For 1.5 times 2.0, 6144 * 8192 shifted down
// by 12 gives 12288, which is 3.0.
Fixed32 mulFx(Fixed32 a, Fixed32 b) { return static_cast<Fixed32>((static_cast<s64>(a) * b + 2048) >> 12); }

s32 rotationY(const BattlePlayer& p)
{
    s32 x = 0, y = 0, z = 0;
    p.getRotation(&x, &y, &z);
    return y;
}

// The motion frame without its fraction: 3.75 counts as frame 3. Steps that compare frames
// therefore see the same number again when the motion advances by less than one frame.
s32 frameOf(const BattlePlayer& p) { return p.getMotionFrame() >> 12; }

FixedVec3 positionOf(const BattlePlayer& p)
{
    FixedVec3 v = p.position;
    return v;
}

// Without a home position the origin is used, so callers need no null test.
FixedVec3 homeOf(const BattlePlayer& p)
{
    const FixedVec3* h = p.getHomePosition();
    return h ? *h : FixedVec3{};
}

void moveBy(BattlePlayer& p, Fixed32 dx, Fixed32 dy, Fixed32 dz)
{
    FixedVec3 v = positionOf(p);
    v.x += dx;
    v.y += dy;
    v.z += dz;
    p.setPosition(v);
}

// The narrowing wraps the angle into one turn, which lets states set angles below zero or past a
// full turn.
AngleIndex facing(const BattlePlayer& p) { return static_cast<AngleIndex>(p.getAngle()); }

// Moves along the facing on frames 2 and 3 (forward) or 4 and 5 (backward); lands on T when
// the motion has ended.
bool moveTo(BattlePlayer& p, const FixedVec3& target, bool backward)
{
    const s32 f = frameOf(p);
    const bool moving = backward ? (f == 4 || f == 5) : (f == 2 || f == 3);
    // Two moves of moveStep make up the path when each frame is seen once: a step of 4 covers the
    // 8 that MoveFront reaches. The final setPosition takes up rounding and any frame that was
    // skipped.
    if (moving) {
        const AngleIndex a = facing(p);
        moveBy(p, mulFx(p.moveStep, AngleSin(a)), 0, mulFx(p.moveStep, AngleCos(a)));
    }
    // The state lasts until the motion ends, not until the target is reached, so the body may
    // stand still for its last frames.
    if (!p.isMotionEnd()) return false;
    p.setPosition(target);
    return true;
}

// The motion id is tested too, so the end of some other motion is not taken for the end of this
// one.
bool endedOn(const BattlePlayer& p, s32 motion) { return p.getMotionId() == motion && p.isMotionEnd(); }

// A state that plays one motion and is over when it has ended.
class MotionState : public BattleActionBase {
public:
    // A negative motion leaves the current one playing, and a negative leaveRefresh skips the
    // standby motion on leaving. With anyMotion the end of whatever motion is playing ends the
    // state.
    MotionState(s32 motion, bool loop, s32 blend, s32 leaveRefresh, bool leaveClears, bool anyMotion = false)
        : m_motion(motion), m_loop(loop), m_blend(blend), m_leaveRefresh(leaveRefresh), m_leaveClears(leaveClears),
          m_anyMotion(anyMotion)
    {
    }
    void enter(BattlePlayer& p) override
    {
        if (m_motion >= 0) p.startMotion(m_motion, m_loop, m_blend);
    }
    void leave(BattlePlayer& p) override
    {
        // Clearing the current state lets the same state be entered again at once. Without it, a
        // repeat request made before the next frame would equal the current state, and
        // MotionActionSet::step would step it without calling enter.
        if (m_leaveClears) p.currentMotionState = -1;
        if (m_leaveRefresh >= 0) p.playStandbyMotion(m_leaveRefresh);
    }
    bool step(BattlePlayer& p) override { return m_anyMotion ? p.isMotionEnd() : endedOn(p, m_motion); }

private:
    s32 m_motion;
    bool m_loop;
    s32 m_blend;
    s32 m_leaveRefresh;
    bool m_leaveClears;
    bool m_anyMotion;
};

// MoveFront (z offset -8), AttackMoveFront (+8), KnockOverMoveFront (-16, keeps the step).
// Item: the motion, then back at ease.
class ItemState : public MotionState {
public:
    ItemState() : MotionState(62, false, 0, -1, false) {}
    // Replaces the base version, so no standby motion is started here; only the wait base goes
    // back to 0.
    void leave(BattlePlayer& p) override { p.waitBase = 0; }
};

class MoveFront : public BattleActionBase {
public:
    MoveFront(s32 sign, Fixed32 reach, bool setsStep, s32 leaveRefresh)
        : m_sign(sign), m_reach(reach), m_setsStep(setsStep), m_leaveRefresh(leaveRefresh)
    {
    }
    void enter(BattlePlayer& p) override
    {
        p.startMotion(2005, false, 0);
        if (m_setsStep) p.moveStep = 4 * kOne;
        // step and moveTo take their direction from the angle, so it is set from the body's
        // rotation before the first step.
        p.setAngle(rotationY(p));
    }
    void leave(BattlePlayer& p) override
    {
        if (m_leaveRefresh >= 0) p.playStandbyMotion(m_leaveRefresh);
    }
    bool step(BattlePlayer& p) override
    {
        const AngleIndex a = facing(p);
        // The target is measured from home and not from the current position, so it does not drift
        // while the body moves.
        FixedVec3 t = homeOf(p);
        t.x += mulFx(m_reach, AngleSin(a));
        t.z += m_sign * mulFx(m_reach, AngleCos(a));
        t.y = 0;
        return moveTo(p, t, false);
    }

private:
    s32 m_sign;
    Fixed32 m_reach;
    bool m_setsStep;
    s32 m_leaveRefresh;
};

// MoveBack, AttackMoveBack, KnockOverMoveBack: back home, facing away.
class MoveBack : public BattleActionBase {
public:
    MoveBack(s32 blend, s32 leaveRefresh) : m_blend(blend), m_leaveRefresh(leaveRefresh) {}
    void enter(BattlePlayer& p) override
    {
        p.startMotion(2006, false, m_blend);
        p.moveStep = 4 * kOne;
        // moveTo adds its moves along the angle, so turning the angle by half a turn takes the
        // body backward relative to its rotation. A rotation of 0x4000 gives -0x4000, which facing
        // wraps to 0xC000.
        p.setAngle(rotationY(p) - kHalfTurnWide);
    }
    void leave(BattlePlayer& p) override
    {
        if (m_leaveRefresh >= 0) p.playStandbyMotion(m_leaveRefresh);
    }
    bool step(BattlePlayer& p) override { return moveTo(p, homeOf(p), true); }

private:
    s32 m_blend;
    s32 m_leaveRefresh;
};

// Walks between the two rows of the formation.
class ChangeFormation : public BattleActionBase {
public:
    ChangeFormation(MotionServices& s, bool front) : m_services(s), m_front(front) {}
    void enter(BattlePlayer& p) override
    {
        p.startMotion(m_front ? 2005 : 2006, false, 0);
        // Both points start at zero. If the lookup writes nothing, the step length is 0 and the
        // body only snaps to its home when the motion ends.
        FixedVec3 p0{}, p1{};
        m_services.formationPoints(p.partyPosition, &p0, &p1);
        // Doubles, because the squares outgrow 32 bits: a distance of 16 is 65536 in fixed point,
        // and its square is already 2 to the power 32.
        const double dx = static_cast<double>(p0.x - p1.x);
        const double dz = static_cast<double>(p0.z - p1.z);
        // Halved because moveTo moves on two frames. Rows 6.0 apart are 24576 steps, so each frame
        // covers 12288, or 3.0.
        p.moveStep = static_cast<Fixed32>(std::sqrt(dx * dx + dz * dz)) / 2;
        // Going to the front the angle points from row 1 to row 0, and going back the other way.
        // The x difference comes first because angle 0 lies along z, matching the sine on x and
        // cosine on z in moveTo.
        const s32 a = m_front ? AngleAtan2(p0.x - p1.x, p0.z - p1.z) : AngleAtan2(p1.x - p0.x, p1.z - p0.z);
        p.setAngle(a);
    }
    void leave(BattlePlayer& p) override { p.playStandbyMotion(0); }
    // Home is read afresh on each step and is not changed here, so it must already be the point in
    // the new row by the time the motion ends.
    bool step(BattlePlayer& p) override { return moveTo(p, homeOf(p), !m_front); }

private:
    MotionServices& m_services;
    bool m_front;
};

// Gathers the motions that fit the character, weapon and flags, plays one of them once and is over
// when it ends. An empty choice halts the program, since there would be no motion to wait for.
class NormalAttack : public BattleActionBase {
public:
    explicit NormalAttack(MotionServices& s) : m_services(s) {}
    void enter(BattlePlayer& p) override
    {
        const s32 c = p.getCharacterId();
        s32 w = p.getWeaponKind();
        // Kind 24 is treated as kind 0, both in the test for character 12 and in the record
        // lookup.
        if (w == kWeaponKindNone) w = 0;
        // Four places are enough: a record gives at most four normal motions, and a special one
        // takes their place instead of joining them.
        s16 chosen[4] = {};
        s32 count = 0;
        s32 blend = 2;
        // Character 12 chooses by the hands that hold weapons, except with kinds 0 and 2, which go
        // through the motion record like the other characters.
        if (c == kHandCharacter && w != 0 && w != 2) {
            const bool special = p.isBattleFlag(kFlagSpecialAttack);
            switch (m_services.weaponHands(p)) {
            case kBothHands:
                if (special) {
                    chosen[count++] = 55;
                } else {
                    chosen[count++] = 53;
                    chosen[count++] = 54;
                }
                break;
            case 0:
                if (special) {
                    chosen[count++] = 40;
                } else {
                    chosen[count++] = 36;
                    chosen[count++] = 37;
                }
                break;
            case 1:
                chosen[count++] = 38;
                chosen[count++] = 39;
                break;
            default:
                OS_PanicHalt(kSrc, 332, "empty attack motion.");
            }
            blend = 3;
        } else {
            // Filled with -1 because the result of the lookup is not tested: if it writes nothing,
            // no motion is gathered and the panic below stops the program.
            s16 record[5] = {-1, -1, -1, -1, -1};
            const bool alternate = p.isBattleFlag(kFlagAlternateForm);
            // In the alternate form the record of character 4 with kind 0 is used, whatever the
            // member holds.
            m_services.attackMotions(alternate ? 4 : c, alternate ? 0 : w, record);
            // A special attack without a special motion in its record falls back to the normal
            // ones.
            if (p.isBattleFlag(kFlagSpecialAttack) && record[4] >= 0) {
                chosen[count++] = record[4];
            } else {
                for (s32 i = 0; i < 4; ++i) {
                    // Gaps are closed up while copying, so the draw cannot hit an empty place: -1,
                    // 70, -1, 72 becomes 70, 72 with a count of 2.
                    if (record[i] >= 0) chosen[count++] = record[i];
                }
            }
            if (count == 0) OS_PanicHalt(kSrc, 377, "empty attack motion.");
            if (c == kHandCharacter) blend = 3;
        }
        // A single candidate is taken without a draw, so the random sequence moves on only when
        // there is a real choice.
        const s32 pick = count == 1 ? 0 : static_cast<s32>(ds::rand32(static_cast<u32>(count)));
        p.startMotion(chosen[pick], false, blend);
    }
    void leave(BattlePlayer&) override {}
    bool step(BattlePlayer& p) override { return p.isMotionEnd(); }

private:
    MotionServices& m_services;
};

class Escape : public BattleActionBase {
public:
    void enter(BattlePlayer& p) override
    {
        p.startMotion(1115, true, 0);
        m_counter = 0;
        const s32 rot = rotationY(p);
        const s32 r = rot + kHalfTurnWide >= kFullTurn ? rot : rot + kHalfTurnWide;
        p.setRotation(0, r, 0);
        p.setAngle(r);
    }
    void leave(BattlePlayer&) override {}
    bool step(BattlePlayer& p) override
    {
        // The motion loops, so a count ends the state. Counts 0 to 20 each move the body by 3,
        // which makes 21 moves and 63 in all, and the step after that reports done.
        if (m_counter > 20) return true;
        const AngleIndex a = facing(p);
        moveBy(p, -mulFx(3 * kOne, AngleSin(a)), 0, -mulFx(3 * kOne, AngleCos(a)));
        ++m_counter;
        return false;
    }

private:
    s32 m_counter = 0;
};

// IdleToPoise, PoiseToIdle and Condition: the idle refresh decides.
class RefreshState : public BattleActionBase {
public:
    RefreshState(s32 waitBase, s32 mode) : m_waitBase(waitBase), m_mode(mode) {}
    void enter(BattlePlayer& p) override
    {
        // A negative wait base means the member keeps the one it has.
        if (m_waitBase >= 0) p.waitBase = m_waitBase;
    }
    void leave(BattlePlayer&) override {}
    // This call does the refresh and also answers whether the state is over, so it is repeated
    // each frame until it returns true.
    bool step(BattlePlayer& p) override { return p.playStandbyMotion(m_mode); }

private:
    s32 m_waitBase;
    s32 m_mode;
};

class Magic : public BattleActionBase {
public:
    explicit Magic(MotionServices& s) : m_services(s) {}
    void enter(BattlePlayer& p) override
    {
        const u32 command = p.currentAction.command;
        s32 kind = static_cast<s32>(command);
        // Commands 17 and 65 do not settle the kind of cast, so the spell's type does: type 0
        // gives kind 6, and any other value, including -1 for a missing record, gives 5.
        if (command == 17 || command == 65) kind = m_services.spellType(p.currentAction.ability) == 0 ? 6 : 5;
        const s32 character = p.isBattleFlag(kFlagAlternateForm) ? 4 : p.getCharacterId();
        const s32 motion = m_services.castMotion(kind, character);
        // Without a cast motion the current one plays on, and step still waits for one of its
        // listed motions to end.
        if (motion >= 0) p.startMotion(motion, false, 5);
    }
    void leave(BattlePlayer&) override {}
    bool step(BattlePlayer& p) override
    {
        const s32 m = p.getMotionId();
        // Only these motions can end the state. A cast motion with a new id has to be added here,
        // or the state will not report done.
        return (m == 4004 || m == 4005 || m == 4006 || m == 122) && p.isMotionEnd();
    }

private:
    MotionServices& m_services;
};

class MagicLoop : public BattleActionBase {
public:
    void enter(BattlePlayer& p) override
    {
        // Counted down before the test, so the state is over on its 25th step. It is set ahead of
        // the early return below, which gives a loop that is already playing the same time.
        m_counter = 25;
        const s32 m = p.getMotionId();
        // A casting loop that is already playing is left alone, because starting it again would
        // make it jump back to its first frame.
        if (m == 4007 || m == 4008 || m == 4009) return;
        switch (p.currentAction.command) {
        case 5:
        case 65: p.startMotion(4008, true, 0); break;
        case 6: p.startMotion(4007, true, 0); break;
        case 13: p.startMotion(4009, true, 0); break;
        default: OS_PanicHalt(kSrc, 1109, "\nMiss. Invalid Ability.\n");
        }
    }
    void leave(BattlePlayer& p) override { p.waitBase = 0; }
    bool step(BattlePlayer&) override { return --m_counter <= 0; }

private:
    s32 m_counter = 0;
};

class TakeAPowder : public BattleActionBase {
public:
    void enter(BattlePlayer& p) override
    {
        p.startMotion(1115, false, 0);
        p.setMotionSpeed(0x2000);
    }
    void leave(BattlePlayer&) override {}
    bool step(BattlePlayer& p) override
    {
        // Tested before the move, so the body does not move on the step that ends the state.
        if (p.isMotionEnd()) return true;
        if (frameOf(p) > 1) {
            // The angle index as the 16-bit value it is stored in.
            const AngleIndex b = static_cast<AngleIndex>(0x5A000 & 0xFFFF);
            // The masked index is 0xA000, or 225 degrees, where sine and cosine are both about
            // -0.707. Each step therefore moves about -2.1 in x and +2.1 in z, whichever way the
            // body faces.
            moveBy(p, mulFx(3 * kOne, AngleSin(b)), 0, -mulFx(3 * kOne, AngleCos(b)));
        }
        return false;
    }
};

// Starts its motion, if it has one, and reports done on its first step. That is the frame after
// enter, and the looping motion plays on because leave does nothing.
class DoneAtOnce : public BattleActionBase {
public:
    DoneAtOnce(s32 motion, s32 blend) : m_motion(motion), m_blend(blend) {}
    void enter(BattlePlayer& p) override
    {
        if (m_motion >= 0) p.startMotion(m_motion, true, m_blend);
    }
    void leave(BattlePlayer&) override {}
    bool step(BattlePlayer&) override { return true; }

private:
    s32 m_motion;
    s32 m_blend;
};

class ItemLoop : public BattleActionBase {
public:
    void enter(BattlePlayer&) override { m_counter = 0; }
    void leave(BattlePlayer&) override {}
    // The old count is compared before it goes up, so steps with counts 0 to 15 return false and
    // the 17th step ends the state.
    bool step(BattlePlayer&) override { return m_counter++ > 15; }

private:
    s32 m_counter = 0;
};

class JumpStart : public BattleActionBase {
public:
    explicit JumpStart(MotionServices& s) : m_services(s) {}
    void enter(BattlePlayer& p) override
    {
        p.startMotion(6401, false, 0);
        p.moveStep = kOne;
        // Set for the whole jump and taken back in leave, which runs once step has reported done.
        p.setBattleFlag(kFlagJumpFloat);
    }
    void leave(BattlePlayer& p) override
    {
        p.playStandbyMotion(0);
        p.clearBattleFlag(kFlagJumpFloat);
    }
    bool step(BattlePlayer& p) override
    {
        const s32 f = frameOf(p);
        if (f == 4) {
            m_services.playSE(153, 1);
            FixedVec3 hit{};
            p.getHitPoint(&hit, false);
            // The effect belongs on the ground below the body, so the height of the hit point is
            // dropped.
            hit.y = 0;
            m_services.createEffectAt(262, 1, hit);
        }
        // From frame 4 on, each step lifts the body by 20 until the motion ends. The position is
        // not put back, so the member stays up there.
        if (f >= 4) moveBy(p, 0, 20 * kOne, 0);
        if (!p.isMotionEnd()) return false;
        // Both weapons are hidden once the body is up; JumpEnd shows them again.
        for (s32 hand = 0; hand < 2; ++hand) m_services.setWeaponShown(p, hand, false);
        return true;
    }

private:
    MotionServices& m_services;
};

// Brings the body down in three stages told apart by the motion frame: a steep drop before frame
// 2, a measurement of the way home on frame 2, and a hop home on frames 3 to 10. Frame 11 puts it
// exactly on its home and ends the state.
class JumpEnd : public BattleActionBase {
public:
    explicit JumpEnd(MotionServices& s) : m_services(s) {}
    void enter(BattlePlayer& p) override
    {
        p.setAlpha(100);
        m_services.setWeaponAlpha(p, 100);
        p.startMotion(6403, false, 0);
        p.moveStep = 20 * kOne;
        p.waitBase = 1;
        // The first drop is made here because MotionActionSet::step returns right after enter, so
        // no step follows in this frame.
        dropAndReach(p);
        p.setRotation(0, rotationY(p), 0);
        for (s32 hand = 0; hand < 2; ++hand) m_services.setWeaponShown(p, hand, true);
        p.setBattleFlag(kFlagJumpFloat);
    }
    void leave(BattlePlayer& p) override
    {
        p.waitBase = 0;
        p.playStandbyMotion(8);
        p.clearBattleFlag(kFlagJumpFloat);
    }
    bool step(BattlePlayer& p) override
    {
        const s32 f = frameOf(p);
        if (f < 2) {
            dropAndReach(p);
        } else if (f == 2) {
            p.hopCounter = 0;
            const FixedVec3 at = positionOf(p);
            const FixedVec3 home = homeOf(p);
            // Aimed only after the drops, since they decide where the body lands and so which way
            // home lies.
            p.setAngle(AngleAtan2(home.x - at.x, home.z - at.z));
            const double dx = static_cast<double>(home.x - at.x);
            const double dz = static_cast<double>(home.z - at.z);
            // A tenth of the way per step. Frames 3 to 10 cover eight tenths when each is seen
            // once, and setPosition on frame 11 closes the rest.
            p.moveStep = static_cast<Fixed32>(std::sqrt(dx * dx + dz * dz)) / 10;
        } else if (f >= 3 && f <= 10) {
            const AngleIndex a = facing(p);
            // The height follows a sine whose phase grows by 0x1744, or 5956, per step. The phase
            // passes half a turn, 32768, at the seventh of eight steps, so the body gains height
            // up to the sixth and sinks on the last two.
            moveBy(p, mulFx(p.moveStep, AngleSin(a)), 5 * AngleSin(p.hopCounter), mulFx(p.moveStep, AngleCos(a)));
            p.hopCounter = static_cast<u16>(p.hopCounter + 0x1744);
        } else if (f == 11) {
            p.playStandbyMotion(0);
            p.setPosition(homeOf(p));
            return true;
        }
        return false;
    }

private:
    // One piece of the fall: 25 down and half of jumpReach along the facing. It runs once in enter
    // and again on each step before frame 2.
    void dropAndReach(BattlePlayer& p)
    {
        const AngleIndex a = facing(p);
        const Fixed32 half = p.jumpReach / 2;
        moveBy(p, mulFx(half, AngleSin(a)), -25 * kOne, mulFx(half, AngleCos(a)));
    }
    MotionServices& m_services;
};

class Song : public BattleActionBase {
public:
    void enter(BattlePlayer& p) override { p.startMotion(73, false, 0); }
    void leave(BattlePlayer&) override {}
    bool step(BattlePlayer& p) override
    {
        if (!endedOn(p, 73)) return false;
        // Started here and not by a later state, so the loop follows the song motion without a gap
        // and plays on after this state is over.
        p.startMotion(107, true, 0);
        return true;
    }
};

class RollUp : public BattleActionBase {
public:
    void enter(BattlePlayer& p) override { p.startMotion(5301, false, 0); }
    void leave(BattlePlayer&) override {}
    // Does not end by itself and so does not raise the motion-done byte; a request for another
    // state takes its place.
    bool step(BattlePlayer&) override { return false; }
};

// Win and LevelUp: a pose, then its loop.
class PoseThenLoop : public BattleActionBase {
public:
    PoseThenLoop(s32 pose, s32 alternate, s32 loop) : m_pose(pose), m_alternate(alternate), m_loop(loop) {}
    void enter(BattlePlayer& p) override
    {
        FighterModels* models = fighterServices().models;
        // The alternate pose needs the flag and a model that has the motion. For LevelUp the
        // alternate is -1, so the first test fails and the model is not asked.
        const bool useAlternate = m_alternate >= 0 && p.isBattleFlag(kFlagWinPose) && models &&
                                  models->hasMotion(p.getModelIndex(), m_alternate);
        p.startMotion(useAlternate ? m_alternate : m_pose, false, 0);
    }
    void leave(BattlePlayer&) override {}
    bool step(BattlePlayer& p) override
    {
        const s32 m = p.getMotionId();
        // Either pose may be the one that was started. The test for a negative alternate keeps a
        // motion id of -1 from counting as a match.
        if (!((m == m_pose || (m_alternate >= 0 && m == m_alternate)) && p.isMotionEnd())) return false;
        p.startMotion(m_loop, true, 0);
        return true;
    }

private:
    s32 m_pose;
    s32 m_alternate;
    s32 m_loop;
};

class Appear : public BattleActionBase {
public:
    void enter(BattlePlayer& p) override
    {
        s32 r = rotationY(p) + kHalfTurnWide;
        // Brings the turned angle back into one turn: 0xC000 plus 0x8000 is 0x14000, which becomes
        // 0x4000.
        if (r >= kFullTurn) r -= kFullTurn;
        // Read before setRotation below turns the body round, because place needs the direction
        // from before the turn.
        m_angle = static_cast<AngleIndex>(rotationY(p));
        p.moveStep = 5 * kOne;
        p.setRotation(0, r, 0);
        p.startMotion(1115, true, 0);
        // Must be set before place, which works out the distance from it.
        m_counter = 5;
        place(p);
        p.requestModelState(1);
    }
    void leave(BattlePlayer& p) override { p.setPosition(homeOf(p)); }
    bool step(BattlePlayer& p) override
    {
        --m_counter;
        place(p);
        return m_counter <= 0;
    }

private:
    void place(BattlePlayer& p)
    {
        FixedVec3 at = homeOf(p);
        // The counter is a plain integer, so the product stays in fixed point without mulFx. With
        // a step of 5 the body starts 25 from home, stands at 20 after the first step, and is at
        // home on the fifth, which ends the state.
        const Fixed32 reach = m_counter * p.moveStep;
        at.x -= mulFx(reach, AngleSin(m_angle));
        at.z -= mulFx(reach, AngleCos(m_angle));
        p.setPosition(at);
    }
    s32 m_counter = 0;
    AngleIndex m_angle = 0;
};
}  // namespace

// Builds one object for each state id; ids that share a class differ only in the arguments given
// here. Some states keep a reference to the services, so these must outlive the set.
MotionActionSet::MotionActionSet(MotionServices& s)
{
    constexpr s32 kNone = -1;
    auto& t = m_states;
    t[kMoveFront] = std::make_unique<MoveFront>(-1, 8 * kOne, true, 0);
    t[kMoveBack] = std::make_unique<MoveBack>(2, 0);
    t[kNormalAttack] = std::make_unique<NormalAttack>(s);
    t[kDamage] = std::make_unique<MotionState>(1117, false, 0, 0, true, true);
    t[kEscape] = std::make_unique<Escape>();
    // Starts no motion of its own and is over when the one already playing has ended.
    t[kFinish] = std::make_unique<MotionState>(kNone, false, 0, kNone, false, true);
    t[kIdleToPoise] = std::make_unique<RefreshState>(1, 2);
    t[kPoiseToIdle] = std::make_unique<RefreshState>(0, 2);
    t[kAttackMoveFront] = std::make_unique<MoveFront>(+1, 8 * kOne, true, kNone);
    t[kAttackMoveBack] = std::make_unique<MoveBack>(0, kNone);
    t[kChangeFormationMoveFront] = std::make_unique<ChangeFormation>(s, true);
    t[kChangeFormationMoveBack] = std::make_unique<ChangeFormation>(s, false);
    t[kGuardStart] = std::make_unique<MotionState>(2002, false, 0, kNone, false);
    t[kGuard] = std::make_unique<MotionState>(2002, true, 0, 11, true);
    t[kMagic] = std::make_unique<Magic>(s);
    t[kMagicLoop] = std::make_unique<MagicLoop>();
    t[kSteal] = std::make_unique<MotionState>(85, false, 0, kNone, false);
    t[kTakeAPowder] = std::make_unique<TakeAPowder>();
    t[kProtect] = std::make_unique<DoneAtOnce>(kNone, 0);
    t[kItem] = std::make_unique<ItemState>();
    t[kItemLoop] = std::make_unique<ItemLoop>();
    t[kKnockOverMoveFront] = std::make_unique<MoveFront>(-1, 16 * kOne, false, 0);
    t[kKnockOverMoveBack] = std::make_unique<MoveBack>(0, 0);
    t[kPoise] = std::make_unique<MotionState>(2002, false, 2, 0, false);
    t[kCoverStart] = std::make_unique<MotionState>(2002, false, 0, 0, false);
    t[kCheck] = std::make_unique<MotionState>(6201, false, 0, 0, false);
    t[kDetect] = std::make_unique<MotionState>(6201, false, 0, 0, false);
    t[kJumpStart] = std::make_unique<JumpStart>(s);
    t[kJumpEnd] = std::make_unique<JumpEnd>(s);
    t[kDark] = std::make_unique<MotionState>(6601, false, 0, kNone, false);
    t[kGeography] = std::make_unique<MotionState>(6301, false, 0, 8, false);
    t[kSong] = std::make_unique<Song>();
    t[kRollUp] = std::make_unique<RollUp>();
    t[kPitch] = std::make_unique<MotionState>(84, false, 0, kNone, false);
    t[kProvocation] = std::make_unique<MotionState>(6501, false, 0, kNone, false);
    t[kCover] = std::make_unique<MotionState>(2002, false, 0, 8, false);
    t[kIdle] = std::make_unique<DoneAtOnce>(2004, 8);
    t[kBigDamage] = std::make_unique<MotionState>(1118, false, 0, 0, true, true);
    t[kCondition] = std::make_unique<RefreshState>(kNone, 3);
    t[kWin] = std::make_unique<PoseThenLoop>(2007, 2011, 2009);
    t[kLevelUp] = std::make_unique<PoseThenLoop>(2008, kNone, 2010);
    t[kAppear] = std::make_unique<Appear>();
}

MotionActionSet::~MotionActionSet() = default;

// An id out of range gives null, which is how -1 comes to mean that no state is running.
BattleActionBase* MotionActionSet::state(s32 id) const
{
    return id >= 0 && id < kStateCount ? m_states[id].get() : nullptr;
}

void MotionActionSet::step(BattlePlayer& p)
{
    // A new request takes over at once. leave is called only after step reports done, so a state
    // that is replaced while running goes without it.
    if (p.requestedMotionState != p.currentMotionState) {
        p.currentMotionState = p.requestedMotionState;
        if (BattleActionBase* s = state(p.currentMotionState)) s->enter(p);
        // Entering takes up the whole frame; the first step of the new state comes on the next
        // one.
        return;
    }
    BattleActionBase* s = state(p.currentMotionState);
    if (!s) return;
    if (s->step(p)) {
        s->leave(p);
        // Written after leave, so a request made from within step or leave is overwritten when the
        // state ends.
        p.requestedMotionState = -1;
        // Nothing in this class sets it back to 0, so a caller that waits on it has to clear it
        // before its request.
        p.motionDone = 1;
    }
}

}  // namespace btl
