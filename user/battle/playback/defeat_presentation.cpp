// Fighters an action left down taken off the field: the flash for bosses and monsters with
// a defeat effect, the defeat sounds and screen effect, falling monsters sinking out of
// sight, their removal, and fallen party members' pose.
#include "user/battle/effect/battle_effect.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/battle/playback/playback_flags.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/formula/battle_calculation.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {
// Plays the removal of defeated fighters as a sequence advanced once per call by
// runDefeatSequence, with bits in the shared state word remembering which steps are behind it.
// When monsters are falling, their sounds and effects are loaded and a blink may run first. Then
// all fallen fighters are processed in one call, the defeat sound and screen effect start, and
// later calls sink and remove the monsters until the sounds have ended. The search for falling
// monsters also records whether a boss or an effect-style monster is among them, and the later
// steps choose their sound, strength and flash from those bits.
constexpr s32 kStone = 3;
constexpr s32 kDeath = 9;
constexpr u8 kPartsKind = 5;
constexpr u8 kBossStyle = 2;
constexpr u8 kEffectStyle = 1;
constexpr s32 kDefeatPackage = 813;
constexpr s16 kDefeatNumber = 1;
constexpr s32 kBossSeGroup = 115;
constexpr s32 kBossSeNumber = 4;
constexpr s32 kDefeatSeGroup = 101;
constexpr s32 kBlinkSeNumber = 7;
constexpr s32 kEffectSeNumber = 8;
constexpr s32 kPlainSeNumber = 6;
constexpr s32 kMusicFade = 5;
constexpr s32 kFlashDelay = 10;
constexpr s32 kAfterBlink = 10;
constexpr s32 kBlinkSoundGap = 16;
constexpr u8 kBlinkCount = 2;
constexpr u32 kBlinkOn = 3;
constexpr u32 kBlinkOff = 13;
constexpr u32 kWhite = 0x7FFF;
constexpr s32 kScreenEffect = 3;
constexpr s32 kBossStrength = 256;
constexpr s32 kEffectStrength = 128;
constexpr s32 kPlainStrength = 10;
// Distances sunk per call, in fixed point: about 0.1 units for a boss and 0.2 for an effect-style
// monster. Over 60 calls that makes about 6 and 12 units.
constexpr Fixed32 kBossSink = 410;
constexpr Fixed32 kEffectSink = 819;
constexpr s32 kFallenMotion = 38;
constexpr s32 kTransient[8] = {0, 1, 2, 5, 7, 8, 10, 11};
constexpr s32 kReactFlag = 25;

// The blink-sound frame counter of the defeat flash: one for the whole module.
s32 g_blinkSoundCounter = 0;

bool isDown(BaseBattleCharacter& f) { return f.hasCondition(kDeath) || f.hasCondition(kStone); }

// Death is not in the list and stays set. Stone is cleared on request only, because for monsters
// it may be the one condition that still marks them as down.
void clearConditions(BaseBattleCharacter& f, bool stoneToo)
{
    common::ConditionSet* set = f.getConditionSet();
    if (!set) return;
    for (s32 c : kTransient) set->clear(c);
    if (stoneToo) set->clear(kStone);
}
}  // namespace

// Tells whether a monster is down but not yet taken off the field, and sets the boss and effect
// bits as a side effect. The walk does not stop at the first hit, since a later slot may add
// another bit. Bits set here are not cleared again by this function.
bool BattleBehavior::findFallingMonsters()
{
    if (!m_services.roster) return false;
    bool any = false;
    for (s32 slot = 0; slot < kMonsterSlots; ++slot) {
        BaseBattleCharacter* m = m_services.roster->monsterSlot(slot);
        if (!m || !m->active || m->isBattleFlag(play::kFlagGone) || !isDown(*m)) continue;
        any = true;
        const MonsterLook look = m_services.records ? m_services.records->monster(*m) : MonsterLook{};
        if (look.defeatStyle == kBossStyle) m_stateWord |= play::kBossFalling;
        // A monster made of parts counts as an effect-style defeat only once all its parts are
        // down; without the forms service that cannot be established and it does not count.
        if (look.defeatStyle == kEffectStyle &&
            !(look.kind == kPartsKind && !(m_services.forms && m_services.forms->allPartsDown(*m)))) {
            m_stateWord |= play::kDefeatEffectFalling;
        }
    }
    return any;
}

// Asks about monsters first, which also updates the falling bits in the state word. For party
// members only death counts, whereas a monster turned to stone is pending as well.
bool BattleBehavior::isDefeatPending()
{
    if (findFallingMonsters()) return true;
    for (s32 slot = 0; slot < kPartySlots; ++slot) {
        BaseBattleCharacter* p = m_services.roster ? m_services.roster->partySlot(slot) : nullptr;
        if (p && p->active && !p->isBattleFlag(play::kFlagGone) && p->hasCondition(kDeath)) return true;
    }
    return false;
}

// Returns true when the sequence may go on, which is at once if neither a boss nor an effect-style
// monster is falling. Otherwise the blink starts on the 11th call, and after it has ended ten more
// calls pass before the step reports true. Later calls keep returning true because the second
// counter stays at or above its limit.
bool BattleBehavior::defeatFlashStep()
{
    if (!(m_stateWord & (play::kBossFalling | play::kDefeatEffectFalling))) return true;
    if (!(m_stateWord & play::kBlinkStarted)) {
        if (++m_defeatCounters[0] > kFlashDelay) {
            m_flash.setBlink(kBlinkCount, kBlinkOn, kBlinkOff, kWhite);
            m_stateWord |= play::kBlinkStarted;
            g_blinkSoundCounter = 0;
        }
        return false;
    }
    // The sound plays on the first call after the blink started and again 16 calls later. The
    // counter keeps growing after that, so it is not repeated.
    if (g_blinkSoundCounter == 0 || g_blinkSoundCounter == kBlinkSoundGap) {
        playSE(kDefeatSeGroup, kBlinkSeNumber, true);
    }
    ++g_blinkSoundCounter;
    if (!m_flash.isActive()) {
        if (++m_defeatCounters[1] >= kAfterBlink) return true;
    }
    return false;
}

// Does the one-time work for fallen fighters and resettles the party. Returns true only if a
// monster was processed; when only party members are down the result is false, and the caller then
// ends the sequence without sound or screen effect.
bool BattleBehavior::processDefeats(bool flashing)
{
    PlaybackBattle* battle = m_services.battle;
    if (flashing && battle) {
        // A boss outranks an effect-style monster when both fall together.
        if (m_stateWord & play::kBossFalling) {
            battle->prepareDefeatEffect(kScreenEffect, kBossStrength, kBossStrength);
        } else if (m_stateWord & play::kDefeatEffectFalling) {
            battle->prepareDefeatEffect(kScreenEffect, kEffectStrength, kEffectStrength);
        } else {
            battle->prepareDefeatEffect(kScreenEffect, kPlainStrength, 0);
        }
    }
    for (s32 id = 0; id < kFighterIds; ++id) {
        if (BaseBattleCharacter* f = fighter(id)) f->refreshConditionColour();
    }
    bool processed = false;
    for (s32 id = 0; id < kFighterIds; ++id) {
        BaseBattleCharacter* f = fighter(id);
        if (!f) continue;
        if (f->isMonster()) {
            if (f->isBattleFlag(play::kFlagGone) || !isDown(*f)) continue;
            const MonsterLook look = m_services.records ? m_services.records->monster(*f) : MonsterLook{};
            if ((m_stateWord & play::kDefeatEffectFalling) && look.defeatStyle == kEffectStyle && m_services.effects) {
                const s32 h = m_services.effects->create(kDefeatPackage, kDefeatNumber);
                if (h != BattleEffect::kNoHandle) {
                    // The defeat effect is set at the monster's home position and is not entered
                    // in a reserve slot of the fighter.
                    if (const FixedVec3* home = f->getHomePosition()) {
                        m_services.effects->setPosition(h, home->x, home->y, home->z);
                    }
                }
            }
            if (battle) battle->recordDefeat(*f);
            // Monsters 161 and 162 would hand the character manager a model flag here that
            // changes nothing; it is not passed.
            const bool parts = look.kind == kPartsKind || (f->asMonster() && f->asMonster()->mbGetSpecialKind() == 6);
            // While other parts still stand, the fallen part takes a pose and the screen defeat
            // effect is not triggered for it.
            if (parts && m_services.forms && !m_services.forms->allPartsDown(*f)) {
                m_services.forms->poseForStandingParts(*f);
            } else if (battle) {
                battle->triggerDefeatEffect(*f);
            }
            // Stone is kept: finishDefeats checks again whether the monster is down, and a
            // petrified one would otherwise no longer qualify and stay on the field.
            clearConditions(*f, false);
            processed = true;
        } else if (f->isPartyMember()) {
            if (BattlePlayer* p = f->asPlayer()) p->setMotionRequest(kFallenMotion);
            if (f->hasCondition(kDeath)) {
                if (m_services.forms) m_services.forms->resyncWithRecord(*f);
                // A dead member loses stone along with the passing conditions, while one who is
                // only petrified keeps it in the branch below.
                clearConditions(*f, true);
                f->waitBase = 0;
                if (m_services.forms) m_services.forms->clearPowerUp(*f);
            } else if (f->hasCondition(kStone)) {
                if (m_services.forms) m_services.forms->resyncWithRecord(*f);
                clearConditions(*f, false);
            } else if (BattlePlayer* p = f->asPlayer()) {
                p->savedMotionId = -1;
                p->savedMotionFrame = -1;
            }
            if (battle) {
                battle->notifyHpChanged(*f);
                battle->notifyMpChanged(*f);
            }
        }
    }
    for (s32 id = 0; id < kFighterIds; ++id) {
        BaseBattleCharacter* f = fighter(id);
        if (f && f->isPartyMember() && !f->isBattleFlag(kReactFlag) && m_services.forms) m_services.forms->returnToIdle(*f);
    }
    return processed;
}

// Plays one sound for the whole group of defeats, by the same ranking as the screen effect. The
// flicker bit set for a boss lasts until runDefeatSequence finishes.
void BattleBehavior::startDefeatSound()
{
    if (m_stateWord & play::kBossFalling) {
        playSE(kBossSeGroup, kBossSeNumber, true);
        m_stateWord |= play::kBossFlicker;
    } else if (m_stateWord & play::kDefeatEffectFalling) {
        playSE(kDefeatSeGroup, kEffectSeNumber, true);
    } else {
        playSE(kDefeatSeGroup, kPlainSeNumber, true);
    }
    if (m_services.battle) m_services.battle->startDefeatEffect();
}

// Runs each frame after the defeats were processed: monsters sink a little per call, and are
// removed once the screen effect has stopped. The result is true when the removal is through and
// the caller can turn to the sounds.
bool BattleBehavior::finishDefeats()
{
    PlaybackBattle* battle = m_services.battle;
    bool result = false;
    for (s32 id = 0; id < kFighterIds; ++id) {
        BaseBattleCharacter* f = fighter(id);
        if (!f || f->isBattleFlag(play::kFlagGone)) continue;
        const bool screenRunning = battle && battle->isDefeatEffectRunning();
        if (f->isMonster()) {
            if (!isDown(*f)) continue;
            const MonsterLook look = m_services.records ? m_services.records->monster(*f) : MonsterLook{};
            Fixed32 sink = 0;
            // A sink of zero leaves plain monsters, and parts whose siblings still stand, where
            // they are until they are removed.
            if (look.defeatStyle == kBossStyle) {
                sink = kBossSink;
            } else if (look.defeatStyle == kEffectStyle &&
                       !(look.kind == kPartsKind && !(m_services.forms && m_services.forms->allPartsDown(*f)))) {
                sink = kEffectSink;
            }
            if (sink != 0) {
                FixedVec3 p{};
                if (!f->getPosition(&p)) {
                    if (const FixedVec3* home = f->getHomePosition()) p = *home;
                }
                p.y -= sink;
                f->setPosition(p);
            }
            // The model is held until the screen effect is over. The gone flag makes later calls
            // skip this monster.
            if (!(m_stateWord & play::kDefeatDone) && !screenRunning) {
                f->setShadowAlpha(0);
                if (BattleMonster* m = f->asMonster()) m->mbReleaseModel();
                f->setBattleFlag(play::kFlagGone);
                result = true;
            }
        } else if (f->isPartyMember() && !screenRunning) {
            // Removed monsters are skipped on later calls, so it is the remaining party members
            // that keep the result true while the caller still waits for the sounds.
            result = true;
        }
    }
    if (result && battle) battle->endDefeatEffect();
    return result;
}

// Returns true only on the call that completes a defeat with monsters. It is false while the
// sequence is running, after it is done, and when no monster had to be processed, so the done bit
// is what tells these cases apart.
bool BattleBehavior::runDefeatSequence()
{
    // Drawn before the check for completion, so the flash is still drawn on calls made after the
    // sequence has ended.
    if (m_stateWord & play::kDefeatFlashReset) m_flash.draw();
    if (m_stateWord & play::kDefeatDone) return false;
    bool flashing = false;
    // This call must come before the loading below, which depends on the bits it sets.
    if (findFallingMonsters()) {
        if (!(m_stateWord & play::kDefeatStarted)) {
            if ((m_stateWord & play::kDefeatEffectFalling) && m_services.effects) {
                m_services.effects->destroyAllAndUnload();
                m_services.effects->load(kDefeatPackage, true);
            }
            if (m_services.battle) {
                // Old sound groups are released first; the boss group is loaded and the music
                // stopped only if a boss is falling.
                m_services.battle->releaseSEGroups();
                if (m_stateWord & play::kBossFalling) {
                    m_services.battle->loadSEGroup(kBossSeGroup);
                    m_services.battle->stopMusic(kMusicFade);
                }
                m_services.battle->loadSEGroup(kDefeatSeGroup);
            }
            m_stateWord |= play::kDefeatStarted;
        }
        if (!(m_stateWord & play::kDefeatFlashReset)) {
            m_flash.reset();
            m_stateWord |= play::kDefeatFlashReset;
        }
        if (!defeatFlashStep()) return false;
        flashing = true;
    }
    if (!(m_stateWord & play::kDefeatsProcessed)) {
        if (!processDefeats(flashing)) {
            m_stateWord |= play::kDefeatDone;
            return false;
        }
        startDefeatSound();
        m_stateWord |= play::kDefeatsProcessed;
        // Sinking and removal begin on the next call, after the screen effect has been started.
        return false;
    }
    if (!finishDefeats()) return false;
    if (m_services.battle) {
        constexpr s32 kDefeatSounds[3] = {kBlinkSeNumber, kEffectSeNumber, kPlainSeNumber};
        for (s32 n : kDefeatSounds) {
            // The group is released just below, so its three defeat sounds must have finished
            // first.
            if (m_services.battle->isSEPlaying(kDefeatSeGroup, n)) return false;
        }
    }
    m_stateWord |= play::kDefeatDone;
    if (m_services.battle) m_services.battle->releaseSEGroups();
    if (m_services.effects) m_services.effects->destroyAllAndUnload();
    m_stateWord &= ~play::kBossFlicker;
    return true;
}

}  // namespace btl
