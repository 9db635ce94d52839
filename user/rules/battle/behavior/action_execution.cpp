// One entry for every action: the command's kind, the target check and retargeting, the
// per-action reset of all fighters, the rule step of the kind and the closing steps common to
// all actions.
#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/rules/battle/behavior/behavior_flags.h"
#include "user/rules/battle/behavior/target_flags.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/formula/battle_calculation.h"
#include "user/rules/battle/formula/magic_formula.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/flags/flag_manager.h"

namespace btl {

namespace {
// For these kinds execute goes to the rule step without calling validateTargets. A landing makes
// the check itself in runRuleStep, where a failure becomes a miss instead of a dropped action. A
// jump has had its targets cleared by setExecutingAction, so there is nothing to check yet.
bool skipsTargetCheck(s32 k)
{
    return k == kind::kJump || k == kind::kPartyItem || k == kind::kItem || k == kind::kThrow || k == kind::kLand;
}

// MP results, recoveries and zero amounts do not count. closeAction relies on this to decide who
// wakes up.
bool isHpDamage(const ActionResult& r) { return r.isMp == 0 && r.isRecovery == 0 && r.amount != 0; }
}  // namespace

CalculationContext BattleBehaviorManager::context() const { return CalculationContext{m_characters, *m_services.targets}; }

void BattleBehaviorManager::setNoEffect() { m_services.player->addFlags(BehaviorPlayer::kNoEffect); }

void BattleBehaviorManager::clearTargetsWithNoEffect(BaseBattleCharacter& actor)
{
    setNoEffect();
    actor.clearCurrentTargets();
}

// Fills the request and the actor's current action, but applies no rule; execute does that with
// the kind returned here. With a null actor only the request is written.
s32 BattleBehaviorManager::setExecutingAction(const BattleAction& action, BaseBattleCharacter* actor)
{
    m_request.actor = actor;
    m_request.commandId = action.command;
    m_request.actorKind = actor ? actor->getActorTag() : 0;
    s32 k = commandKind(action.command);
    if (actor) {
        actor->currentAction = action;
        // One command covers both halves of a jump, so the table's kind is replaced by the actor's
        // state: in the air it lands, otherwise it takes off. The take-off clears targets after
        // the copy above, on the actor's own action; the caller's action stays as it was.
        if (action.command == command::kJump) {
            k = actor->isBattleFlag(flag::kJumping) ? kind::kLand : kind::kJump;
            if (k == kind::kJump) actor->clearCurrentTargets();
        }
    }
    m_request.actionId = k;
    return k;
}

// Runs the reset, the target check, the rule step and the closing step in that order. False means
// the targets or the rule step refused the action; closeAction is then skipped, though the results
// of the previous action are already gone.
bool BattleBehaviorManager::execute(s32 k, BaseBattleCharacter* actor)
{
    BehaviorPlayer* player = m_services.player;
    // Only these two bits are dropped; the rest of the player's state word carries over from the
    // previous action.
    player->setStateWord(player->stateWord() & ~(BehaviorPlayer::kNoEffect | BehaviorPlayer::kCover));
    m_request.clearCover();
    m_request.actor = actor;
    m_request.actionId = k;
    if (actor) m_request.actorKind = actor->getActorTag();
    m_characters.resetResults();
    if (!skipsTargetCheck(k) && !validateTargets(actor)) return false;
    if (actor) {
        for (u32 id = 0; id < BattleCharacterManager::kIdCount; ++id) {
            BaseBattleCharacter* f = m_characters.findCharacter(static_cast<s32>(id));
            if (!f) continue;
            f->reflectedTo = -1;
            f->resetActionFlags();
            // The marks record the stances as they stood when the action began. A landing clears
            // its own stances later in runRuleStep, and the marks still show that it had them.
            if (f->isBattleFlag(flag::kDefendStance)) f->setBattleFlag(flag::kDefendStanceUsed);
            if (f->isBattleFlag(flag::kEndureStance)) f->setBattleFlag(flag::kEndureStanceUsed);
        }
    }
    // Cleared first on every run, so the flag is set during the rule step only when the manager is
    // in reaction mode.
    evt::FlagManager::clear(rule::kEventFlagBank, rule::kEventFlagReaction);
    if (m_mode == kModeReaction) evt::FlagManager::set(rule::kEventFlagBank, rule::kEventFlagReaction);
    if (!runRuleStep(k, actor)) return false;
    closeAction(k, actor);
    return true;
}

// Works on what the rule step left in the results, so it must run after it. The order inside
// matters too: the undead inversion has to be finished before the wake-up pass reads the results.
void BattleBehaviorManager::closeAction(s32 k, BaseBattleCharacter* actor)
{
    if (actor && k != kind::kPartyMp && k != kind::kPoison) {
        const u32 cmd = actor->currentAction.command;
        // A double command closes twice. The boost must survive the first half so that both halves
        // can use it, and it is spent when the second half closes with kSecondHalf set.
        const bool firstHalf = cmd == command::kDouble && !actor->isBattleFlag(flag::kSecondHalf);
        if (cmd != command::kBoost && !firstHalf) {
            actor->intellectBoost = 0;
            if (actor->currentAction.partner) actor->currentAction.partner->intellectBoost = 0;
        }
    }
    for (u32 id = 0; id < BattleCharacterManager::kIdCount; ++id) {
        BaseBattleCharacter* f = m_characters.findCharacter(static_cast<s32>(id));
        if (!f || !f->hasCondition(cond::kUndead)) continue;
        // Death does not take hold on an undead fighter. Unless it is already dead, the hit is
        // rewritten as 9999 taken, and the loop below flips that to 9999 given. Writing it as
        // recovery here would make the loop turn it into damage.
        if (f->actionConditions.test(cond::kDeath)) {
            f->actionConditions.clear(cond::kDeath);
            if (!f->hasCondition(cond::kDeath)) {
                f->results[0].amount = rule::kUndeadHeal;
                f->results[0].isRecovery = 0;
            }
        }
        // Both results change direction, whatever their amount and whether they are HP or MP: a
        // cure of 50 becomes 50 taken, and a hit of 50 becomes 50 given.
        for (ActionResult& r : f->results) {
            if (r.isRecovery) {
                r.isRecovery = 0;
                if (r.amount != 0) f->clearBattleFlag(flag::kResultShown13);
            } else {
                r.isRecovery = 1;
            }
        }
    }
    for (u32 id = 0; id < BattleCharacterManager::kIdCount; ++id) {
        BaseBattleCharacter* f = m_characters.findCharacter(static_cast<s32>(id));
        if (!f) continue;
        // Recomputed for every fighter on each action, so a mark from the previous action cannot
        // linger. An undead fighter hurt by a cure counts as damaged here, because its results are
        // already inverted.
        f->clearBattleFlag(flag::kWakesUp);
        if (!f->isBattleFlag(flag::kMissed) && (isHpDamage(f->results[0]) || isHpDamage(f->results[1]))) {
            f->setBattleFlag(flag::kWakesUp);
        }
    }
    if (BattleParameter::instance().isStateFlag(rule::kStateFlagNoStaging)) setNoEffect();
}

// Removes targets the ability may not hit and answers whether the action can go on. One remaining
// target is enough. When none remains, a single replacement is looked for on the side the action
// was aimed at. True is also the answer when there is nothing to check by: no actor, no positive
// ability id, or a record that asks for no check.
bool BattleBehaviorManager::validateTargets(BaseBattleCharacter* actor)
{
    if (!actor) return true;
    BattleAction& action = actor->currentAction;
    const s32 ability = actionAbilityId(action);
    if (ability <= 0) return true;
    const AbilityRecord* record = common::AbilityData::instance().findAbility(static_cast<u32>(ability));
    // Without an ability record there are no target rules to check the targets by.
    if (!record || (abilityTargetFlags(*record) & kTargetFlagNoCheck)) return true;
    bool any = false;
    for (u32 slot = 0; slot < BattleAction::kTargetCount; ++slot) {
        const s16 id = action.targets[slot];
        if (id < 0) continue;
        BaseBattleCharacter* target = m_characters.findCharacter(id);
        if (!target || !m_services.targets->canTargetByCommand(*actor, *target, ability, action.command)) {
            // The slot is left as a hole and later targets keep their places, so code that reads
            // the targets has to skip negative ids.
            action.clearTarget(slot);
        } else {
            any = true;
        }
    }
    if (any) return true;
    action.clearTargets();
    if (actor->isPartyMember()) return retargetFromParty(*actor);
    if (actor->isMonster()) return retargetFromMonsters(*actor);
    return false;
}

// Takes the first acceptable fighter in slot order and puts it in slot 0, so an action that had
// lost several targets goes on with one. A target side of -1 matches neither branch and fails.
bool BattleBehaviorManager::retargetFromParty(BaseBattleCharacter& p)
{
    BattleAction& action = p.currentAction;
    const s32 ability = actionAbilityId(action);
    if (action.targetSide == BaseBattleCharacter::kSideMonster) {
        for (s32 s = 0; s < static_cast<s32>(MonsterPartySide::kSlotCount); ++s) {
            BaseBattleCharacter* m = m_characters.monsterSlot(s);
            // An empty slot falls back to the monster party's default monster, which must still
            // pass the same id and targeting tests.
            if (!m) m = m_characters.monsterParty().defaultMonster();
            if (!m || m->getId() < 0 || !m_services.targets->canTargetByCommand(p, *m, ability, action.command)) continue;
            action.setTarget(0, m->getId());
            return true;
        }
    } else if (action.targetSide == BaseBattleCharacter::kSideParty) {
        for (s32 s = 0; s < static_cast<s32>(PlayerPartySide::kSlotCount); ++s) {
            BaseBattleCharacter* m = m_characters.partySlot(s);
            if (!m || m->getId() < 0 || !m_services.targets->canTargetByCommand(p, *m, ability, action.command)) continue;
            action.setTarget(0, m->getId());
            return true;
        }
    }
    return false;
}

bool BattleBehaviorManager::retargetFromMonsters(BaseBattleCharacter& m)
{
    BattleAction& action = m.currentAction;
    const s32 ability = actionAbilityId(action);
    s32 id = -1;
    if (action.targetSide == BaseBattleCharacter::kSideMonster) {
        m_services.targets->pickOnMonsterSide(m, ability, action, &id);
    } else if (action.targetSide == BaseBattleCharacter::kSideParty) {
        m_services.targets->pickOnPartySide(m, ability, action, &id);
    }
    // The answer of the pick is not looked at; an id still at -1 means nobody was found. The range
    // test also keeps setTarget from halting, since it refuses negative ids and ids above 10.
    if (id < 0 || id > static_cast<s32>(kMaxFighterId)) return false;
    action.setTarget(0, id);
    return true;
}

// Returns the pick's own answer, not whether slot 0 was filled. The old targets are gone in either
// case.
bool BattleBehaviorManager::pickTargetOnMonsterSide(BaseBattleCharacter& actor)
{
    BattleAction& action = actor.currentAction;
    action.clearTargets();
    s32 id = -1;
    const bool picked = m_services.targets->pickOnMonsterSide(actor, actionAbilityId(action), action, &id);
    if (picked && id >= 0 && id <= static_cast<s32>(kMaxFighterId)) action.setTarget(0, id);
    return picked;
}

bool BattleBehaviorManager::pickTargetOnPartySide(BaseBattleCharacter& actor)
{
    BattleAction& action = actor.currentAction;
    action.clearTargets();
    s32 id = -1;
    const bool picked = m_services.targets->pickOnPartySide(actor, actionAbilityId(action), action, &id);
    if (picked && id >= 0 && id <= static_cast<s32>(kMaxFighterId)) action.setTarget(0, id);
    return picked;
}

// Turns the fighter's current action into the given spell and chooses targets from the spell's
// record. False means no target was found, which includes a spell without a record and a target
// type outside the two groups below.
bool BattleBehaviorManager::prepareSpell(BaseBattleCharacter& f, s32 spellId)
{
    BattleAction& action = f.currentAction;
    // Target selection below receives the action with the magic command; it becomes the
    // random-spell command only once the targets are settled.
    action.command = command::kMagic;
    action.ability = static_cast<u32>(spellId);
    action.clearTargets();
    const AbilityRecord* record =
        spellId > 0 ? common::AbilityData::instance().findAbility(static_cast<u32>(spellId)) : nullptr;
    const s32 type = record ? abilityTargetType(*record) : -1;
    const u16 flags = record ? abilityTargetFlags(*record) : 0;
    const bool otherSide = type == 0 || type == 1 || type == 5 || type == 9;
    const bool ownSide = type == 2 || type == 3 || type == 4 || type == 6;
    if (otherSide || ownSide) {
        // A party caster aims at the monsters with the other side; a monster caster mirrors it.
        const bool atMonsters = otherSide != f.isMonster();
        // The flag is chosen relative to the caster, not by party or monster side. A monster
        // casting a type 2 spell aims at its own side, so the own-side flag decides between all
        // monsters and one.
        const bool all = otherSide ? (flags & kTargetFlagAllOther) != 0 : (flags & kTargetFlagAllOwn) != 0;
        TargetSelection& t = *m_services.targets;
        if (all) {
            if (atMonsters) {
                t.targetAllMonsterSide(f, action);
            } else {
                t.targetAllPartySide(f, action);
            }
        } else {
            s32 id = -1;
            const bool picked = atMonsters ? t.pickOnMonsterSide(f, spellId, action, &id)
                                           : t.pickOnPartySide(f, spellId, action, &id);
            if (picked && id >= 0 && id <= static_cast<s32>(kMaxFighterId)) action.setTarget(0, id);
        }
    }
    action.command = command::kRandomSpell;
    return !action.hasNoTarget();
}

// Applies the rules of one kind to the fighters' results and flags. False cancels the action in
// execute before the closing step; true is also returned by kinds that change nothing.
bool BattleBehaviorManager::runRuleStep(s32 k, BaseBattleCharacter* actor)
{
    // Escape is the one kind that does its work without an actor, since it asks the whole party.
    // Other kinds succeed here with no effect.
    if (!actor && k != kind::kEscape) return true;
    switch (k) {
    case kind::kFight: return fight(*actor);
    case kind::kEscape: {
        bool canRun = false;
        for (u32 s = 0; s < PlayerPartySide::kSlotCount && !canRun; ++s) {
            BaseBattleCharacter* m = m_characters.partySlot(static_cast<s32>(s));
            // One active member able to run is enough, and the search stops there. Without the
            // members service nobody can run and the escape fails.
            canRun = m && m->active && m_services.members && m_services.members->canRun(*m);
        }
        if (!canRun) return false;
        setNoEffect();
        if (m_services.flow) m_services.flow->endForEscape();
        return true;
    }
    case kind::kSpecial:
    case kind::kSpecial42:
    case kind::kSpecial103:
    case kind::kSpecial117:
    case kind::kSpecial127:
    case kind::kSpecial128:
        specialAbility(*actor);
        if (actor->currentAction.ability == 125) BattleParameter::instance().setStateFlag(rule::kStateFlagAbility125);
        return true;
    case kind::kMagic:
    case kind::kMagicAlt:
    case kind::kMagic77: return castSpell(k, *actor);
    case kind::kItem: return useItem(*actor);
    case kind::kDefend:
    case kind::kJump: actor->clearBattleFlag(flag::kDefendCleared55); return true;
    case kind::kDefendMark:
        for (s16 id : actor->currentAction.targets) {
            if (BaseBattleCharacter* t = m_characters.findCharacter(id)) t->setBattleFlag(flag::kResultShown13);
        }
        return true;
    case kind::kLand:
        actor->clearBattleFlag(flag::kDefendStance);
        actor->clearBattleFlag(flag::kEndureStance);
        setNoEffect();
        // The target check that execute skipped for a landing. With no valid target the actor is
        // marked as missed, yet the action completes, so the closing step still runs.
        if (validateTargets(actor)) {
            applyPhysical(*actor);
        } else {
            actor->setBattleFlag(flag::kMissed);
        }
        return true;
    case kind::kCondition23: actor->setConditionTimer(cond::kCondition23, actor->currentAction.ability); return true;
    case kind::kApplySpellOfAbility:
        if (const MagicRecord* m = common::AbilityData::instance().findMagic(static_cast<s32>(actor->currentAction.ability))) {
            applySpell(context(), *actor, *m);
        }
        return true;
    case kind::kCharge: actor->raiseChargeLevel(); return true;
    case kind::kThrow: return throwItem(*actor);
    case kind::kNoEffect26:
    case kind::kNoEffect75:
    case kind::kNoEffect76: setNoEffect(); return true;
    case kind::kPoison:
        actor->results[0].amount = calcPoisonDamage(*actor);
        actor->results[0].isRecovery = 0;
        actor->results[0].isMp = 0;
        // The poisoned fighter is its own target as well as the holder of the result.
        actor->currentAction.setTarget(0, actor->getId());
        return true;
    case kind::kPartySong: return partySong(*actor);
    case kind::kPartyHeal:
    case kind::kPartyMp: {
        setNoEffect();
        BaseBattleCharacter* holder = actor;
        // For the MP tick the targets are written to the first fighter of the tick list, while the
        // side that benefits is still the actor's.
        if (k == kind::kPartyMp && !m_queues.mpTickList.empty()) holder = m_queues.mpTickList[0];
        for (u32 id = 0; id < BattleCharacterManager::kIdCount; ++id) {
            BaseBattleCharacter* f = m_characters.findCharacter(static_cast<s32>(id));
            if (!f || f->getSide() != actor->getSide() || f->hasCondition(cond::kDeath) || f->hasCondition(cond::kStone) ||
                f->hasCondition(cond::kStop) || f->isBattleFlag(flag::kJumping)) {
                continue;
            }
            ActionResult& r = f->results[0];
            if (k == kind::kPartyHeal) {
                // A twentieth of maximum HP, but at least 1: a maximum of 1234 gives 61, and a
                // maximum of 15 would give 0 and is raised to 1.
                const s32 heal = f->getHp()->maximum / 20;
                r.amount = heal < 1 ? 1 : heal;
                r.isMp = 0;
            } else {
                r.amount = ds::getRand16(6) + 5;
                r.isMp = 1;
            }
            r.isRecovery = 1;
            // The fighter's id doubles as the slot number, which fits because ids run 0 to 10 and
            // there are eleven slots.
            holder->currentAction.setTarget(id, static_cast<s32>(id));
        }
        return true;
    }
    case kind::kSpell66:
        if (const MagicRecord* m = common::AbilityData::instance().findMagic(66)) applySpell(context(), *actor, *m);
        return true;
    case kind::kBoost:
        // The boost does not stack. A second try leaves the level at 1 and raises the refusal
        // flag, and closeAction keeps the level because the command is the boost itself.
        if (actor->intellectBoost == 0) {
            actor->intellectBoost = 1;
        } else {
            actor->setBattleFlag(flag::kBoostRefused);
        }
        return true;
    case kind::kRandomSpell: return randomSpell(*actor);
    case kind::kPairMagic: return pairMagic(k, actor);
    // Only tests that an active monster with this id is present; without one the action is
    // cancelled.
    case kind::kNeedsMonster162:
        for (u32 s = 0; s < MonsterPartySide::kSlotCount; ++s) {
            const BaseBattleCharacter* m = m_characters.monsterSlot(static_cast<s32>(s));
            if (m && m->active && m->getMonsterId() == rule::kMonster162) return true;
        }
        return false;
    case kind::kApplyPhysical: applyPhysical(*actor); return true;
    case kind::kStartPartyMp: actor->setBattleFlag(flag::kPartyMpEffect); return true;
    case kind::kConsumeReserved: {
        const s16 item = static_cast<s16>(actor->currentAction.item);
        actor->consumeReservedItem(item, 1);
        if (const ConsumableRecord* c = ItemManager::instance().findConsumable(item)) {
            // Only the low 16 bits of the flags are taken: 0x00050004 gives 4.
            actor->attackElementOverride = static_cast<s16>(c->consumableFlags & 0xFFFFu);
        }
        return true;
    }
    case kind::kPartyItem: return useItemOnParty(actor);
    // Kinds without a case here have no rule step but still count as done, so closeAction runs for
    // them.
    default: return true;
    }
}

}  // namespace btl
