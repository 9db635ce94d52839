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
constexpr s32 kSideParty = BaseBattleCharacter::kSideParty;
constexpr s32 kSideMonster = BaseBattleCharacter::kSideMonster;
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
