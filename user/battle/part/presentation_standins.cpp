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

}  // namespace btl
