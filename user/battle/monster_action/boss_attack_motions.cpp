/*
 * Runs displays built on the monster's own motions, and the change of its eyes. The shared base
 * starts a motion through startMotion, keeps the returned number, and calls close when that motion
 * is over; the sword and the two expression changes supply those two steps. The eyes follow a
 * separate path that is timed by a sound.
 */
#include "user/battle/monster_action/boss_attack_motions.h"

#include "user/battle/playback/battle_behavior.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

namespace {
constexpr s32 kExpressions = 3;
}  // namespace

void BossMotionDisplay::babStart(BattleBehavior&)
{
    state = kStarting;
    m_motion = -1;
}

bool BossMotionDisplay::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* m = actor(playback);
    if (!m) return true;
    if (state == kStarting) {
        state = kPlaying;
        m_motion = startMotion(*m);
        // The end is tested from the next update on, not on the one that starts the motion.
        return false;
    }
    // A motion the model could not start (or none) counts as ended.
    if (m_motion >= 0 && m->getMotionId() == m_motion && !m->isMotionEnd()) return false;
    // Reached when there was no motion, when another motion has replaced it, or when it has ended,
    // so the closing change is made in each of these cases.
    close(*m);
    return true;
}

// ---- the sword

s32 MABDrawSword::startMotion(BaseBattleCharacter& m)
{
    m.startMotion(kMotion, false, kBlend);
    return kMotion;
}

void MABDrawSword::close(BaseBattleCharacter& m) { m.startMotion(kMotion, true, kBlend); }

// ---- the expressions

s32 MABChangeOfExpression::startMotion(BaseBattleCharacter& m)
{
    const s32 v = m.getCharacterVariable(kExpressionSlot);
    // Leaves before the slot is written, and -1 lets the next update close at once.
    if (v < 0 || v >= kExpressions) return -1;
    m.startMotion(kFirstMotion + v, false, kBlend);
    // Expression 2 plays motion 303 and stores 0.
    m.setCharacterVariable(kExpressionSlot, (v + 1) % kExpressions);
    return kFirstMotion + v;
}

void MABChangeOfExpression::close(BaseBattleCharacter& m) { m_world.returnToIdle(m, 0); }

s32 MABReChangeOfExpression::startMotion(BaseBattleCharacter& m)
{
    const s32 v = m.getCharacterVariable(kExpressionSlot);
    const bool known = v >= 0 && v < kExpressions;
    if (known) m.startMotion(kFirstMotion + v, false, kBlend);
    // Written for unknown values too: 0 becomes 2, 1 becomes 0, and 7 plays nothing but becomes 6.
    m.setCharacterVariable(kExpressionSlot, v - 1 < 0 ? kExpressions - 1 : v - 1);
    m.setCharacterVariable(kReturnedSlot, 1);
    return known ? kFirstMotion + v : -1;
}

void MABReChangeOfExpression::close(BaseBattleCharacter& m) { m_world.returnToIdle(m, 0); }

// ---- the eyes

void MABChangeEyeColor::babStart(BattleBehavior&)
{
    m_world.startLoadSEGroup(kSoundGroup);
    state = kLoading;
}

bool MABChangeEyeColor::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* m = actor(playback);
    if (!m) return true;
    if (state == kLoading) {
        // The toggle waits for the group so that the eyes change together with their sound.
        if (m_world.isSEGroupLoading()) return false;
        m_world.toggleEyes(*m);
        m_world.playSE(kSoundGroup, kSound, true);
        state = kSounding;
        return false;
    }
    return !m_world.isSEPlaying(kSoundGroup, kSound);
}

}  // namespace btl
