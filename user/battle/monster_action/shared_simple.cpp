// The refused escape, poison damage, hiding and showing, the song's results and the order to
// attack.
#include "user/battle/monster_action/monster_support.h"
#include "user/battle/monster_action/shared_behaviors.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

using namespace mact;

// The count goes on during a load, so loading time is part of the wait. With 60 frames the 60th
// call returns true if nothing loads, otherwise the first later call that finds the loads over.
// The caller must set frameCount to 0 beforehand.
bool SharedBehavior::messageWaitOver(BattleBehavior& playback, s32 frames)
{
    ++frameCount;
    return frameCount >= frames && !playback.isAnythingLoading();
}

// ---- the refused escape

void BABImpossiveEscape::babStart(BattleBehavior& playback)
{
    showTop(playback, kMessage);
    frameCount = 0;
}

// No load is started here, so a plain count is enough: 20 updates wait, and the 21st closes the
// window and ends.
bool BABImpossiveEscape::babUpdate(BattleBehavior& playback)
{
    if (++frameCount < kFrames) return false;
    hideTop(playback);
    return true;
}

// ---- poison damage

void BABPoisonDamage::babStart(BattleBehavior& playback)
{
    frameCount = 0;
    BaseBattleCharacter* actor = actorOf(playback);
    if (!actor) return;
    // The result is copied before it is applied, so the number shown does not depend on what
    // applying leaves in the record.
    const ActionResult r = actor->results[0];
    actor->applyActionResult();
    // The last argument is fixed to false, so the number is never shown as MP; the song passes the
    // result's own MP mark instead.
    playback.popNumber(*actor, r.amount, r.isRecovery != 0, false);
}

// The third update ends the behaviour. It also counts to the end when there was no actor to
// damage.
bool BABPoisonDamage::babUpdate(BattleBehavior&) { return ++frameCount >= kFrames; }

// ---- hiding and showing

void BABHide::babStart(BattleBehavior& playback)
{
    BehaviorRequest* r = playback.request();
    // Without a request the name is -1, the same as an ability without a name, and no window is
    // opened.
    const s32 name = r ? m_world.abilityNameMessage(r->commandId) : -1;
    if (name >= 0) showTop(playback, name);
    state = 1;
    m_world.startLoadSEGroup(kSoundGroup);
    frameCount = 0;
}

bool BABHide::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* actor = actorOf(playback);
    BattlePlayer* p = actor ? actor->asPlayer() : nullptr;
    // Only a party member can hide or show; for any other actor the behaviour ends at once.
    if (!p) return true;
    if (state == 1) {
        if (!messageWaitOver(playback, kMinimumFrames)) return false;
        hideTop(playback);
        state = 2;
        p->setMotionRequest(m_motion);
        m_world.playSE(kSoundGroup, m_sound, true);
        return false;
    }
    // The wait is for the requested motion to become the current one, not for it to finish. The
    // condition changes in the first update that sees it.
    if (p->currentMotionState != m_motion) return false;
    finish(*p);
    return true;
}

void BABHide::finish(BaseBattleCharacter& player)
{
    if (common::ConditionSet* c = player.getConditionSet()) c->set(kCondHidden);
}

// This replaces the hiding step and does not call it. Besides clearing the condition it turns the
// member back to the home facing and returns it to standby.
void BABShow::finish(BaseBattleCharacter& player)
{
    if (common::ConditionSet* c = player.getConditionSet()) c->clear(kCondHidden);
    player.setRotation(0, player.getHomeRotation(), 0);
    player.playStandbyMotion(0);
}

// ---- the song

bool BABSongRhysical::babUpdate(BattleBehavior& playback)
{
    // Numbers still on the screen are waited for first; then all targets get their results in a
    // single update.
    if (!popUpsIdle(playback)) return false;
    BaseBattleCharacter* actor = actorOf(playback);
    if (!actor) return true;
    pact::forEachTarget(playback, *actor, [&](BaseBattleCharacter& t) {
        const ActionResult r = t.results[0];
        t.applyActionResult();
        playback.popNumber(t, r.amount, r.isRecovery != 0, r.isMp != 0);
    });
    return true;
}

// ---- the order to attack

void BABAttackOrder::babStart(BattleBehavior& playback)
{
    showTop(playback, kMessage);
    frameCount = 0;
}

bool BABAttackOrder::babUpdate(BattleBehavior& playback)
{
    if (++frameCount < kMessageFrames) return false;
    hideTop(playback);
    FighterRoster* roster = playback.services().roster;
    for (s32 slot = 0; roster && slot < BattleBehavior::kMonsterSlots; ++slot) {
        BaseBattleCharacter* m = roster->monsterSlot(slot);
        // Every monster with this id gets the order, not just the first. If none is present, only
        // the message is shown.
        if (!m || m->getMonsterId() != kOrdered) continue;
        m->actionState = BaseBattleCharacter::kActing;
        // The order matters: the old action is reset before the new command and spell are written,
        // and the targets are resolved only when both are in place.
        m->actions[0].init();
        m->actions[0].command = kCommand;
        m->actions[0].ability = kSpell;
        m_world.resolveTargets(*m, kTargetType);
        m_world.queueFirst(*m);
    }
    return true;
}

}  // namespace btl
