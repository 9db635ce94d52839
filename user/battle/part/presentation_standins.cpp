// STAND-IN: see presentation_standins.h.
#include "user/battle/part/presentation_standins.h"

#include "platform/base/panic.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/rules/battle/behavior/behavior_kinds.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/monster_party/battle_monster_party.h"

namespace btl {

namespace {
constexpr s32 kMaxId = 10;
}  // namespace

void StandinBehaviorPlayer::start(BehaviorRequest* request)
{
    if (!request || request->actionId == -1) OS_PanicHalt("user/battle/battle_behavior", __LINE__, "invalid battle action.");
    m_word &= kCover | kNoEffect;
    m_remaining = kActionFrames;
    m_request = request;
    if (request->actionId == kind::kEscape) m_escapeDone = true;
}

void StandinBehaviorPlayer::update()
{
    if (m_remaining <= 0) return;
    if (--m_remaining == kActionFrames / 2) land();
}

void StandinBehaviorPlayer::land()
{
    BaseBattleCharacter* actor = m_request ? m_request->actor : nullptr;
    const BattleBehaviorManager* manager = static_cast<const BattleBehaviorManager*>(m_manager);
    if (!actor || !manager) return;
    for (s32 id = 0; id <= kMaxId; ++id) {
        if (!actor->isTargetedBy(id)) continue;
        BaseBattleCharacter* target = manager->characters().findCharacter(id);
        if (target && target->applyActionResult() && target->isMonster() && monsters) {
            monsters->recordKill(target->monsterRecord());
        }
    }
    if (actor->selfDamage != 0) actor->applySelfDamage();
}

}  // namespace btl
