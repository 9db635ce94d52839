// The rule steps of the party song, the random spell and the special abilities, and the two
// reactions set up after an action: automatic items and counter abilities.
#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/rules/battle/behavior/behavior_flags.h"
#include "user/rules/battle/behavior/target_flags.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/formula/battle_calculation.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace btl {

namespace {
constexpr const char* kSrc = "user/battle/battle_behavior_manager";
constexpr s32 kFightAbility = 1;

s16 readS16(const u8* p) { return static_cast<s16>(p[0] | (p[1] << 8)); }

// Healing, MP changes and zero amounts do not count, so they do not set off an automatic item.
bool isHpDamage(const ActionResult& r) { return r.isMp == 0 && r.isRecovery == 0 && r.amount != 0; }

// The target flags of an ability, or of a weapon used as one (its u16 at byte 24).
u16 targetFlagsOf(s32 ability)
{
    // Abilities are searched first, so a number found in both tables is read as an ability. A
    // number in neither gives 0, which the counter rules treat as having no target flag.
    if (const AbilityRecord* r = common::AbilityData::instance().findAbility(static_cast<u32>(ability))) {
        return abilityTargetFlags(*r);
    }
    if (const WeaponRecord* w = ItemManager::instance().findWeapon(static_cast<s16>(ability))) {
        return static_cast<u16>(w->param24);
    }
    return 0;
}
}  // namespace

// Heals HP and MP of the actor's side when the roll succeeds. The amounts are only stored here:
// results[0] carries HP and results[1] MP.
bool BattleBehaviorManager::partySong(BaseBattleCharacter& actor)
{
    if (ds::getRand16(100) < 90) {
        for (u32 id = 0; id < BattleCharacterManager::kIdCount; ++id) {
            BaseBattleCharacter* f = m_characters.findCharacter(static_cast<s32>(id));
            // The actor is not left out: it is healed too if it can act.
            if (!f || !f->canAct() || f->getSide() != actor.getSide()) continue;
            const s32 hpPercent = ds::getRand16(6) + 10;
            // A draw of 3 makes 13 percent: with a maximum of 850 HP, 13 * 850 / 100 gives 110,
            // the fraction dropped. MP works the same way from a base of 5 percent.
            f->results[0].amount = static_cast<u16>(hpPercent * f->getHp()->maximum / 100);
            f->results[0].isRecovery = 1;
            f->results[0].isMp = 0;
            const s32 mpPercent = ds::getRand16(6) + 5;
            f->results[1].amount = mpPercent * f->getMaxMp() / 100;
            f->results[1].isRecovery = 1;
            f->results[1].isMp = 1;
        }
    } else {
        // The miss is recorded on the singer, not on the fighters who would have been healed.
        actor.setBattleFlag(flag::kMissed);
        setNoEffect();
    }
    return true;
}

// Draws a spell from a weighted table, prepares it and casts it if the MP suffices.
bool BattleBehaviorManager::randomSpell(BaseBattleCharacter& actor)
{
    // Drawn before the silence test, so a silenced actor uses up a random number as well; moving
    // it would shift the random sequence.
    s32 roll = ds::getRand16(100);
    if (actor.hasCondition(cond::kSilence)) {
        clearTargetsWithNoEffect(actor);
        return true;
    }
    // The walk stops at the table's end: weights that leave the roll over count as no spell.
    const BattleParameter& param = BattleParameter::instance();
    s32 spell = 0;
    for (u32 i = 0; i < param.count(BattleParameter::kManagerTable); ++i) {
        const u8* entry = param.record(BattleParameter::kManagerTable, i);
        const s32 weight = readS16(entry + 2);
        // Each weight passed is taken off the roll. With weights 40, 30 and 30, a roll of 55
        // passes the first, leaving 15, which is under 30 and so selects the second entry.
        if (roll >= weight) {
            roll -= weight;
            continue;
        }
        spell = readS16(entry);
        break;
    }
    if (spell == 0 || !prepareSpell(actor, spell)) {
        setNoEffect();
        return true;
    }
    if (inEventAction()) return true;
    const MagicRecord* magic = common::AbilityData::instance().findMagic(spell);
    const s32 cost = actor.hook52(magic);
    // Monsters need enough MP as well, but only party members are charged.
    if (actor.getCurrentMp() >= cost) {
        if (actor.isPartyMember()) payMp(actor, cost);
        actor.setBattleFlag(flag::kRandomSpellCast);
        if (magic) applySpell(context(), actor, *magic);
    } else {
        actor.setBattleFlag(flag::kNotEnoughMp);
        setNoEffect();
    }
    return true;
}

// Charges the MP, then runs the effect. A few abilities have rules of their own here; the others
// go through applySpell if they have a magic record.
void BattleBehaviorManager::specialAbility(BaseBattleCharacter& actor)
{
    BattleAction& action = actor.currentAction;
    const common::AbilityData& data = common::AbilityData::instance();
    const MagicRecord* spell = data.findMagic(static_cast<s32>(action.ability));
    // Some actions carry the number of their record in command instead of ability, so that is the
    // second place to look.
    if (!spell) spell = data.findMagic(static_cast<s32>(action.command));
    if (actor.isPartyMember() && !inEventAction() && !actor.isBattleFlag(flag::kGuest) && spell) {
        s32 cost = spell->mpCost;
        if (actor.hasSetAbility(rule::kAbilityHalfMp)) cost /= 2;
        payMp(actor, cost);
    }
    const s32 ability = static_cast<s32>(action.ability);
    // Rechecks each target at the time of the effect, as it may no longer be valid.
    auto passes = [&](BaseBattleCharacter& t) { return m_services.targets->canTarget(actor, t, ability); };
    switch (ability) {
    // The actor gives up its life: each valid target takes damage equal to the actor's current HP,
    // and the actor is marked to die and leave the battle.
    case 89:
    case 103: {
        for (s16 id : action.targets) {
            BaseBattleCharacter* t = m_characters.findCharacter(id);
            if (!t || !passes(*t)) continue;
            t->results[0].amount = actor.hp.current;
            t->results[0].isRecovery = 0;
        }
        // Puts the actor in front, so 7, 8 becomes actor, 7, 8 and the last slot's id drops out.
        // Copying from the end keeps ids from being overwritten before they move. It must follow
        // the damage loop, or the actor would strike itself.
        for (u32 i = BattleAction::kTargetCount - 1; i >= 1; --i) action.targets[i] = action.targets[i - 1];
        action.setTarget(0, actor.getId());
        actor.actionConditions.set(cond::kDeath);
        actor.setBattleFlag(flag::kResultShown13);
        actor.setBattleFlag(flag::kLeavesBattle);
        break;
    }
    case 95:
    case 106: {
        BaseBattleCharacter* t = m_characters.findCharacter(action.targets[0]);
        if (t) {
            // The share is taken from the actor's maximum HP, not the target's: with 1400, ability
            // 95 heals 100 and ability 106 heals 466.
            t->results[0].amount = actor.getHp()->maximum / (ability == 95 ? 14 : 3);
            t->results[0].isRecovery = 1;
            t->results[0].isMp = 0;
        }
        actor.clearBattleFlag(flag::kResultShown13);
        break;
    }
    case 124:
        actor.markedTargetId = action.targets[0];
        if (BaseBattleCharacter* t = m_characters.findCharacter(action.targets[0])) t->setBattleFlag(flag::kResultShown13);
        break;
    case 155: {
        // If the actor is among the targets, it trades places with the first, so the list keeps
        // the same ids with the actor leading.
        for (u32 i = 0; i < 10; ++i) {
            if (action.targets[i] == actor.getId()) {
                action.targets[i] = action.targets[0];
                action.targets[0] = actor.getId();
                break;
            }
        }
        for (s16 id : action.targets) {
            BaseBattleCharacter* t = m_characters.findCharacter(id);
            if (!t || !passes(*t)) continue;
            t->actionConditions.set(cond::kDeath);
            t->setBattleFlag(flag::kResultShown13);
            t->setBattleFlag(flag::kLeavesBattle);
        }
        break;
    }
    default:
        if (spell) applySpell(context(), actor, *spell);
        break;
    }
    // Comes after the effect, so the request ends as having none even though applySpell has run.
    if (spell && spell->id == rule::kNoEffectSpellId) setNoEffect();
}

// Reserves an automatic item for party members hurt by the action just done. The slot chooses one
// of a fighter's two reserve actions.
void BattleBehaviorManager::setupAutoItem(u32 slot)
{
    BaseBattleCharacter* actor = m_request.actor;
    if (!actor || slot > 1) return;
    ItemBag* bag = fighterServices().bag;
    for (u32 i = 0; i < 5; ++i) {
        // An empty target slot holds a negative id, for which findCharacter returns null, so it is
        // skipped below.
        BaseBattleCharacter* p = m_characters.findCharacter(actor->currentAction.targets[i]);
        if (!p || !p->isPartyMember() || p == actor || !p->hasSetAbility(rule::kAbilityAutoItem)) continue;
        if (!isHpDamage(p->results[0]) && !isHpDamage(p->results[1])) continue;
        // A reserve action that already has a command is kept; the first reaction set up wins.
        if (p->isBattleFlag(flag::kReviveTarget) || p->reserveActions[slot].command != 0) continue;
        if (!m_services.members || !m_services.members->canUseItemNow(*p, rule::kAutoItem)) continue;
        const ItemBagEntry* entry = bag ? bag->find(rule::kAutoItem) : nullptr;
        if (!entry || entry->count == 0) continue;
        if (!m_services.targets->canTarget(*p, *p, rule::kAutoItem)) continue;
        BattleAction& reserve = p->reserveActions[slot];
        reserve.command = command::kAutoItem;
        reserve.item = rule::kAutoItem;
        reserve.setTarget(0, p->getId());
        // The entry points into the bag itself, so the reserved count read after the call shows
        // whether the reservation was made. An unchanged count halts the game, because the
        // reaction would use an item nobody holds back for it.
        const u8 reservedBefore = entry->reserved;
        p->reserveItem(rule::kAutoItem, 1);
        if (entry->reserved == reservedBefore) OS_PanicHalt(kSrc, __LINE__, "this item is not haved.");
    }
}

// Prepares a counter for each party member the action hit, provided the action's command is marked
// as provoking one. The fighter's own counter ability is tried first and a plain fight second.
void BattleBehaviorManager::setupCounter(u32 slot)
{
    BaseBattleCharacter* actor = m_request.actor;
    if (!actor || slot > 1) return;
    const AbilityRecord* provoking = common::AbilityData::instance().findAbility(actor->currentAction.command);
    if (!provoking || !(provoking->flags & kAbilityFlagCounter)) return;
    TargetSelection& targets = *m_services.targets;
    for (u32 id = 0; id < BattleCharacterManager::kIdCount; ++id) {
        BaseBattleCharacter* f = m_characters.findCharacter(static_cast<s32>(id));
        // A member who was missed, was not a target, is marked for revival or already has a
        // reaction in this slot does not counter. The actor never counters itself.
        if (!f || f->isMonster() || f == actor || f->isBattleFlag(flag::kMissed) ||
            f->isBattleFlag(flag::kReviveTarget) || !actor->currentAction.hasTarget(static_cast<s32>(id)) ||
            f->reserveActions[slot].command != 0) {
            continue;
        }
        const s32 counter = f->getAutoAbility();
        if (counter == 0) continue;
        BattleAction& reserve = f->reserveActions[slot];
        auto pickMonster = [&](s32 ability) {
            // Only an id within the valid range is stored; otherwise the reserve keeps its targets
            // cleared.
            s32 picked = -1;
            if (targets.pickOnMonsterSide(*f, ability, reserve, &picked) && picked >= 0 &&
                picked <= static_cast<s32>(kMaxFighterId)) {
                reserve.setTarget(0, picked);
            }
        };
        if (targets.setUpAction(*f, reserve, counter)) {
            const u16 flags = targetFlagsOf(counter);
            // Drops the targets setUpAction may have chosen, so that the flags below decide alone.
            reserve.clearTargets();
            if (targets.canTarget(*f, *actor, counter)) {
                // An attacker from the party is judged by the own-side bits. Flags 0x40 alone take
                // the default target with mode 1, while 0x20 or 0x60 aim at the attacker.
                if (actor->isPartyMember()) {
                    if (!(flags & 0x60)) {
                        targets.defaultTarget(*f, reserve, 0);
                    } else if ((flags & 0x40) && !(flags & 0x20)) {
                        targets.defaultTarget(*f, reserve, 1);
                    } else if (flags & 0x20) {
                        reserve.setTarget(0, actor->getId());
                    }
                } else if (!(flags & 6)) {
                    targets.defaultTarget(*f, reserve, 0);
                } else if (flags & 2) {
                    reserve.setTarget(0, actor->getId());
                } else {
                    pickMonster(counter);
                }
                // A counter that uses a consumable reserves it now, as useItem later consumes from
                // a reservation.
                if (reserve.command == command::kItem && ItemManager::instance().findConsumable(static_cast<s16>(reserve.item))) {
                    f->reserveItem(static_cast<s16>(reserve.item), 1);
                }
                // The counter is ready; going on would overwrite it with the plain fight.
                continue;
            }
        }
        // The counter ability cannot be set up or cannot reach the attacker: a plain fight.
        if (targets.setUpAction(*f, reserve, kFightAbility)) {
            reserve.clearTargets();
            if (targets.canTarget(*f, *actor, kFightAbility)) {
                if (targetFlagsOf(kFightAbility) & kTargetFlagAllOther) {
                    reserve.setTarget(0, actor->getId());
                } else {
                    pickMonster(kFightAbility);
                }
            }
        }
    }
}

}  // namespace btl
