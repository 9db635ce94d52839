// The rule steps of fighting, magic and pair magic, item use and throwing.
#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/rules/battle/behavior/behavior_flags.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/formula/battle_calculation.h"
#include "user/rules/battle/formula/magic_formula.h"
#include "user/rules/battle/formula/physical_corrections.h"
#include "user/rules/battle/formula/physical_formula.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/flags/flag_manager.h"

namespace btl {

namespace {
constexpr const char* kSrc = "user/battle/battle_behavior_manager";
constexpr s32 kFightAbility = 1;

// Joins two bytes, low byte first, so the address needs no alignment. The cast then supplies the
// sign: bytes 0xFE 0xFF make 0xFFFE, which is -2 here and 65534 in readU16.
s16 readS16(const u8* p) { return static_cast<s16>(p[0] | (p[1] << 8)); }
u16 readU16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }

// The null test stays first because the team test reads through the pointer.
void checkPartyActor(const BaseBattleCharacter* player)
{
    if (!player) OS_PanicHalt(kSrc, __LINE__, "argument [ actor ] is NULL.");
    if (!player->isPartyMember()) OS_PanicHalt(kSrc, __LINE__, "actor team is invalid team.");
}
}  // namespace

// Takes the cost without comparing it with the MP left; castSpell, pairMagic and randomSpell make
// that test before they call. A fighter without an MP pool loses nothing, but its status line is
// still refreshed.
void BattleBehaviorManager::payMp(BaseBattleCharacter& member, s32 cost)
{
    if (member.mp) member.mp->subtract(cost);
    if (m_services.flow) m_services.flow->refreshStatusLine(member);
}

// Settles who is struck, then leaves the blow to applyPhysical. Returns false when no target can
// be found, and in that case nothing has been applied.
bool BattleBehaviorManager::fight(BaseBattleCharacter& actor)
{
    BattleAction& action = actor.currentAction;
    BaseBattleCharacter* target = m_characters.findCharacter(action.targets[0]);
    // A confused party member loses the chosen target and strikes at its own side instead.
    if (actor.isPartyMember() && actor.hasCondition(cond::kConfusion)) {
        if (!pickTargetOnPartySide(actor)) return false;
        target = m_characters.findCharacter(action.targets[0]);
    }
    // The chosen target may be gone or out of reach by the time the action runs, so a new one is
    // picked on the side the action was aimed at. If targetSide names neither side, picked stays
    // false and the fight is called off.
    if (!target || !m_services.targets->canTarget(actor, *target, kFightAbility)) {
        bool picked = false;
        if (action.targetSide == BaseBattleCharacter::kSideParty) picked = pickTargetOnPartySide(actor);
        if (action.targetSide == BaseBattleCharacter::kSideMonster) picked = pickTargetOnMonsterSide(actor);
        if (!picked) return false;
    }
    if (actor.isMonster() && m_services.members) {
        // Looked up again from slot 0, because the picks above change the action's target list and
        // not the local target.
        BaseBattleCharacter* guarded = m_characters.findCharacter(action.targets[0]);
        BaseBattleCharacter* guard = guarded ? m_services.members->findCoverGuard(actor, guarded->getId()) : nullptr;
        if (guard) {
            // The guard takes over target slot 0, so applyPhysical strikes the guard. The fighter
            // being protected has to be kept in the request, since the action no longer names it.
            guard->setBattleFlag(flag::kCovering);
            m_request.setCoveredPlayer(guarded);
            action.setTarget(0, guard->getId());
            m_services.player->addFlags(BehaviorPlayer::kCover);
        }
    }
    applyPhysical(actor);
    return true;
}

// Runs hitTarget on each target, then settles what the blow costs or gives the actor. Those steps
// wait for the end of the loop because they depend on the whole action and not on one target.
void BattleBehaviorManager::applyPhysical(BaseBattleCharacter& actor)
{
    bool anyHit = false;
    for (s16 id : actor.currentAction.targets) {
        // A negative id marks an empty target slot; filled slots may follow it, so the loop goes
        // on.
        if (id < 0) continue;
        BaseBattleCharacter* target = m_characters.findCharacter(id);
        hitTarget(actor, target);
        if (target && !target->isBattleFlag(flag::kMissed)) anyHit = true;
    }
    // Reset only after the last target, so that a blow at several targets does not lose its charge
    // after the first.
    if (actor.isBattleFlag(flag::kChargeUsed)) actor.chargeLevel = 0;
    applyDrainAttack(context(), actor);
    // With no hit at all, the darkness flag is dropped before the test below reads it, so a
    // complete miss costs the actor nothing.
    if (!anyHit) {
        actor.clearBattleFlag(flag::kDarknessUsed);
        actor.clearBattleFlag(flag::kReactionTarget15);
    }
    if (actor.isBattleFlag(flag::kDarknessUsed) && actor.isPartyMember()) applyDarknessCost(actor);
}

// Works out one blow and stores it in results[0]. kMissed is cleared first, so that a miss found
// further down belongs to this blow and not to an earlier one.
void BattleBehaviorManager::hitTarget(BaseBattleCharacter& actor, BaseBattleCharacter* target)
{
    if (!target) return;
    target->clearBattleFlag(flag::kMissed);
    if (target->isBattleFlag(flag::kUntouchable)) return;
    target->setBattleFlag(flag::kPhysicalHit);
    target->results[0].amount = calcPhysicalDamage(actor, *target);
    applyPhysicalCorrections(actor, *target);
    // A miss takes back what was prepared above: the conditions to inflict, the hit flags and the
    // damage.
    if (target->isBattleFlag(flag::kMissed)) {
        target->actionConditions.clearAll();
        target->clearBattleFlag(flag::kPhysicalHit);
        target->clearBattleFlag(flag::kPhysical31);
        target->results[0].amount = 0;
        // Has to follow clearAll, which would wipe it: a target that still has the images
        // condition with no image left gets that condition entered again, even on a miss.
        if (target->imageCount == 0 && target->hasCondition(cond::kImages)) target->actionConditions.set(cond::kImages);
    }
}

// Tests silence, escape and MP in that order, then applies the spell. Refusals also return true:
// the action counts as carried out, and flags on the actor or the request tell how it ended.
bool BattleBehaviorManager::castSpell(s32, BaseBattleCharacter& actor)
{
    BattleAction& action = actor.currentAction;
    // Called on the early exits only; the path that reaches applySpell does not use it.
    auto brightenOnSecondHalf = [&] {
        if (actor.isBattleFlag(flag::kSecondHalf) && m_services.flow) m_services.flow->brightenMap();
    };
    if (actor.hasCondition(cond::kSilence)) {
        clearTargetsWithNoEffect(actor);
        brightenOnSecondHalf();
        return true;
    }
    s32 spell = static_cast<s32>(action.ability);
    if (spell == rule::kEscapeSpellA || spell == rule::kEscapeSpellB) {
        const MonsterPartyRecord* encounter = m_services.flow ? m_services.flow->encounter() : nullptr;
        const u8* bytes = reinterpret_cast<const u8*>(encounter);
        // Without an encounter record, escape counts as forbidden. The refusal comes before the MP
        // step, so it costs nothing.
        const bool escapeAllowed = encounter && (bytes[rule::kEscapeBitsOffset] & 1u) != 0;
        if (!escapeAllowed) {
            actor.setBattleFlag(flag::kSpellRefused);
            brightenOnSecondHalf();
            actor.intellectBoost = 0;
            return true;
        }
        action.clearTargets();
        for (u32 s = 0; s < PlayerPartySide::kSlotCount; ++s) {
            const BaseBattleCharacter* m = m_characters.partySlot(static_cast<s32>(s));
            // Members who are stopped or in mid-jump are left behind. The target index equals the
            // party slot, so the list can have gaps.
            if (m && m->active && !m->hasCondition(cond::kStop) && !m->isBattleFlag(flag::kJumping)) {
                action.setTarget(s, m->getId());
            }
        }
    }
    // Monsters and event actions cast without paying.
    if (actor.isPartyMember() && !inEventAction()) {
        const s32 cost = actor.hook52(common::AbilityData::instance().findMagic(spell));
        if (actor.getCurrentMp() < cost) {
            actor.setBattleFlag(flag::kNotEnoughMp);
            setNoEffect();
            brightenOnSecondHalf();
            return true;
        }
        payMp(actor, cost);
    }
    // Cleared on each cast that gets this far, so that a flag from an earlier chance spell does
    // not remain set.
    evt::FlagManager::clear(rule::kEventFlagBank, rule::kEventFlagChance1);
    evt::FlagManager::clear(rule::kEventFlagBank, rule::kEventFlagChance2);
    // Replaces only the local spell number; action.ability keeps the chance spell, whose own cost
    // was paid above whichever spell is drawn. The last case also turns the targets to the active
    // party members.
    if (spell == rule::kChanceSpell) {
        switch (ds::rand32(3)) {
        case 0: spell = 4003; break;
        case 1:
            evt::FlagManager::set(rule::kEventFlagBank, rule::kEventFlagChance1);
            spell = 4012;
            break;
        default:
            evt::FlagManager::set(rule::kEventFlagBank, rule::kEventFlagChance2);
            spell = 4006;
            action.clearTargets();
            for (u32 s = 0; s < PlayerPartySide::kSlotCount; ++s) {
                const BaseBattleCharacter* m = m_characters.partySlot(static_cast<s32>(s));
                if (m && m->active) action.setTarget(s, m->getId());
            }
            break;
        }
    }
    if (const MagicRecord* m = common::AbilityData::instance().findMagic(spell)) applySpell(context(), actor, *m);
    actor.intellectBoost = 0;
    return true;
}

// Casts one spell for two party members. The pair's sync level selects the spell and its cost, and
// both members must be able to pay. False is returned only when the partnership itself is lacking.
bool BattleBehaviorManager::pairMagic(s32, BaseBattleCharacter* player)
{
    checkPartyActor(player);
    BattleAction& action = player->currentAction;
    // An event action uses a fixed spell on the active monsters and skips partner, sync level and
    // MP.
    if (inEventAction()) {
        action.ability = rule::kEventPairSpell;
        for (u32 s = 0; s < MonsterPartySide::kSlotCount; ++s) {
            const BaseBattleCharacter* m = m_characters.monsterSlot(static_cast<s32>(s));
            if (m && m->active) action.setTarget(s, m->getId());
        }
        if (const MagicRecord* m = common::AbilityData::instance().findMagic(rule::kEventPairSpell)) {
            applySpell(context(), *player, *m);
        }
        return true;
    }
    BaseBattleCharacter* partner = action.partner;
    if (!partner || !partner->actions[0].partner) return false;
    if (player->hasCondition(cond::kSilence) || partner->hasCondition(cond::kSilence)) {
        clearTargetsWithNoEffect(*player);
        return true;
    }
    const s32 level = calcSyncLevel(*player, *partner);
    s32 spell = 0;
    s32 cost = 0;
    // The pair record holds a spell and a cost for each level, four bytes apart: level 0 reads
    // bytes 2 and 4, level 1 bytes 6 and 8, level 2 bytes 10 and 12. Any other level leaves spell
    // at 0, which ends as a failed sync.
    if (m_services.members && level >= 0 && level <= 2) {
        const u8* pair = BattleParameter::instance().findPair(static_cast<u8>(m_services.members->characterId(*player)),
                                                             static_cast<u8>(m_services.members->characterId(*partner)));
        if (pair) {
            spell = readS16(pair + 2 + 4 * level);
            cost = readU16(pair + 4 + 4 * level);
        }
    }
    action.ability = static_cast<u32>(spell);
    if (spell == 0 || !prepareSpell(*player, spell)) {
        player->setBattleFlag(flag::kSyncFailed);
        setNoEffect();
        return true;
    }
    // Set after prepareSpell, so that the action goes into applySpell as pair magic whatever that
    // call left in command.
    action.command = command::kPairMagic;
    // Each member owes the full cost, not half of it. The half-MP ability rounds down, so a cost
    // of 15 becomes 7; guests and inactive members owe nothing.
    auto share = [cost](const BaseBattleCharacter& m) {
        if (m.isBattleFlag(flag::kGuest) || !m.active) return 0;
        return m.hasSetAbility(rule::kAbilityHalfMp) ? cost / 2 : cost;
    };
    const s32 playerShare = share(*player);
    const s32 partnerShare = share(*partner);
    // Both are tested before either pays, so a failed cast takes MP from neither.
    if (player->getCurrentMp() >= playerShare && partner->getCurrentMp() >= partnerShare) {
        payMp(*player, playerShare);
        payMp(*partner, partnerShare);
        if (const MagicRecord* m = common::AbilityData::instance().findMagic(spell)) applySpell(context(), *player, *m);
    } else {
        player->setBattleFlag(flag::kNotEnoughMp);
        clearTargetsWithNoEffect(*player);
    }
    return true;
}

bool BattleBehaviorManager::useItem(BaseBattleCharacter& actor)
{
    const s16 item = static_cast<s16>(actor.currentAction.item);
    ItemManager& items = ItemManager::instance();
    // A weapon can be used as an item only while it is held, and not by a frog. Without the
    // members service it counts as not held.
    if (items.findWeapon(item)) {
        if (actor.hasCondition(cond::kFrog)) {
            clearTargetsWithNoEffect(actor);
            actor.setBattleFlag(flag::kFrogWeapon);
            return true;
        }
        if (!m_services.members || !m_services.members->holdsInHand(actor, item)) {
            clearTargetsWithNoEffect(actor);
            actor.setBattleFlag(flag::kNotInHand);
            return true;
        }
    }
    const bool consumable = items.findConsumable(item) != nullptr;
    // The item was reserved when the action was chosen. A use without a valid target gives that
    // reservation back, while a valid one turns it into consumption. Event actions touch neither.
    if (!validateTargets(&actor)) {
        if (!inEventAction() && consumable) actor.cancelItemReserve(item, 1);
        return false;
    }
    if (!inEventAction() && consumable && !actor.consumeReservedItem(item, 1)) return false;
    applyItem(context(), actor);
    return true;
}

// Spends one item per target, out of a reservation taken for each active party member.
bool BattleBehaviorManager::useItemOnParty(BaseBattleCharacter* player)
{
    checkPartyActor(player);
    BattleAction& action = player->currentAction;
    const s16 item = static_cast<s16>(action.item);
    m_services.targets->targetAllPartySide(*player, action);
    const s32 n = action.countTargets();
    if (!inEventAction()) {
        s32 partySize = 0;
        for (u32 s = 0; s < PlayerPartySide::kSlotCount; ++s) {
            const BaseBattleCharacter* m = m_characters.partySlot(static_cast<s32>(s));
            if (m && m->active) ++partySize;
        }
        // With four active members and three valid targets, three items are consumed and one
        // reservation is cancelled. This comes before the return on n == 0, so that no reservation
        // is left standing when nobody can be targeted.
        if (n > 0) player->consumeReservedItem(item, n);
        if (partySize > n) player->cancelItemReserve(item, partySize - n);
    }
    if (n == 0) return false;
    applyItem(context(), *player);
    return true;
}

bool BattleBehaviorManager::throwItem(BaseBattleCharacter& actor)
{
    const s16 item = static_cast<s16>(actor.currentAction.item);
    if (!validateTargets(&actor)) {
        if (!inEventAction()) actor.cancelItemReserve(item, 1);
        return false;
    }
    // The item is spent before the hit roll, so a miss uses it up too.
    if (!inEventAction() && !actor.consumeReservedItem(item, 1)) return false;
    BaseBattleCharacter* target = m_characters.findCharacter(actor.currentAction.targets[0]);
    if (!target) return true;
    // The roll comes last, so none is made against a target that evades physical attacks.
    if (!target->evadesPhysical() && actor.isPartyMember() && rollThrowHit(actor, *target)) {
        s32 damage = calcThrowDamage(actor);
        const s32 limit = actor.getDamageLimit();
        if (damage > limit) damage = limit;
        // Zeroing comes after the limit and still counts as a hit: kMissed is not set, and the
        // target shows a damage of 0.
        if (target->isImmuneMonster() || target->isBattleFlag(flag::kThrowProof)) damage = 0;
        target->results[0].amount = damage;
        return true;
    }
    target->clearBattleFlag(flag::kResultShown13);
    target->setBattleFlag(flag::kMissed);
    return true;
}

}  // namespace btl
