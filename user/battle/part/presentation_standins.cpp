// STAND-IN: see presentation_standins.h.
#include "user/battle/part/presentation_standins.h"

#include "user/battle/motion_action/motion_action.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/battle/playback/playback_flags.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/rules/battle/behavior/behavior_kinds.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {
constexpr s32 kMaxId = 10;
constexpr s32 kSideParty = BaseBattleCharacter::kSideParty;
constexpr s32 kSideMonster = BaseBattleCharacter::kSideMonster;
}  // namespace

void StandinSideHolder::start(BattleBehavior& playback)
{
    m_frames = 0;
    BehaviorRequest* request = playback.request();
    BattlePlayer* actor = request && request->actor ? request->actor->asPlayer() : nullptr;
    if (!m_monsters && actor) {
        actor->setMotionRequest(MotionActionSet::kAttackMoveFront);
        m_step = kStepForward;
        return;
    }
    toHit(playback);
}

void StandinSideHolder::toHit(BattleBehavior& playback)
{
    playback.addFlags(play::kEffectPhase);
    m_step = kHit;
    m_frames = 0;
}

void StandinSideHolder::update(BattleBehavior& playback)
{
    BehaviorRequest* request = playback.request();
    BattlePlayer* actor = request && request->actor ? request->actor->asPlayer() : nullptr;
    const bool moved = !actor || actor->motionDone != 0 || ++m_frames > kMotionWaitLimit;
    switch (m_step) {
    case kStepForward:
        if (moved) toHit(playback);
        break;
    case kHit:
        if (m_monsters) {
            playback.runMonsterEffectSequence();
        } else {
            playback.runEffectSequence(0);
        }
        if (!(playback.stateWord() & play::kResultsOver)) break;
        if (!m_monsters && actor) {
            actor->setMotionRequest(MotionActionSet::kAttackMoveBack);
            m_step = kStepBack;
            m_frames = 0;
            break;
        }
        m_step = kDone;
        playback.finishStep();
        break;
    case kStepBack:
        if (!moved) break;
        m_step = kDone;
        playback.finishStep();
        break;
    default:
        break;
    }
}

void StandinEscapeBehavior::babStart(BattleBehavior& playback) { playback.requestBattleEnd(); }

bool StandinTargets::canTarget(const BaseBattleCharacter&, const BaseBattleCharacter& candidate, s32) const
{
    return candidate.active != 0 && !candidate.hasCondition(cond::kDeath);
}

bool StandinTargets::pick(BaseBattleCharacter& user, s32 side, s32 ability, s32* outId) const
{
    *outId = -1;
    for (s32 id = 0; id <= kMaxId; ++id) {
        BaseBattleCharacter* f = m_characters.findCharacter(id);
        if (f && f->getSide() == side && canTarget(user, *f, ability)) {
            *outId = id;
            return true;
        }
    }
    return false;
}

bool StandinTargets::targetAll(BaseBattleCharacter& user, s32 side, BattleAction& action) const
{
    bool any = false;
    for (s32 id = 0; id <= kMaxId; ++id) {
        BaseBattleCharacter* f = m_characters.findCharacter(id);
        if (f && f->getSide() == side && canTarget(user, *f, 0)) {
            action.setTarget(static_cast<u32>(id), id);
            any = true;
        }
    }
    return any;
}

bool StandinTargets::pickOnMonsterSide(BaseBattleCharacter& u, s32 a, BattleAction&, s32* id)
{
    return pick(u, kSideMonster, a, id);
}

bool StandinTargets::pickOnPartySide(BaseBattleCharacter& u, s32 a, BattleAction&, s32* id)
{
    return pick(u, kSideParty, a, id);
}

bool StandinTargets::targetAllMonsterSide(BaseBattleCharacter& u, BattleAction& a) { return targetAll(u, kSideMonster, a); }
bool StandinTargets::targetAllPartySide(BaseBattleCharacter& u, BattleAction& a) { return targetAll(u, kSideParty, a); }

bool StandinTargets::setUpAction(BaseBattleCharacter&, BattleAction& action, s32 ability)
{
    action.init();
    action.command = static_cast<u32>(ability);
    return true;
}

bool StandinTargets::defaultTarget(BaseBattleCharacter&, BattleAction&, s32) { return false; }

void StandinCommandSource::update()
{
    for (u32 slot = 0; slot < PlayerPartySide::kSlotCount; ++slot) {
        BaseBattleCharacter* m = m_characters.partySlot(static_cast<s32>(slot));
        if (!m || !m->active || m->actionState != BaseBattleCharacter::kAwaitingCommand) continue;
        s32 target = -1;
        BattleAction& a = m->actions[0];
        a.init();
        if (!m_targets.pickOnMonsterSide(*m, static_cast<s32>(command::kFight), a, &target)) continue;
        a.command = command::kFight;
        a.targetSide = kSideMonster;
        a.setTarget(0, target);
        m->commitCommand();
    }
}

}  // namespace btl
