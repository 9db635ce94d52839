/*
 * Works out what a spell, a used item or a draining attack does to the fighters it reaches, and
 * leaves the outcome on them as results, action conditions, self damage and battle flags for a
 * later step to carry out. An item with a spell goes through the spell path, which handles direct
 * hits first, then reflected ones, and absorption last because it reads the finished amounts. Some
 * steps add to an amount or test it for zero, so results left over from an earlier action would
 * distort the new one.
 */
#include "user/rules/battle/formula/battle_calculation.h"

#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/formula/magic_formula.h"
#include "user/rules/battle/formula/physical_corrections.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace btl {

namespace {
constexpr const char* kSrc = "user/battle/battle_calculation";
// Magic record bytes and bits.
constexpr u32 kKindOffset = 20;
constexpr u8 kKindDamage = 0, kKindRecovery = 1, kKindConditions = 2;
constexpr u8 kFlagReflectable = 1u << 1;
constexpr u8 kFlagMissesFloating = 1u << 2;
constexpr u16 kElementAbsorbs = 0x0004;
constexpr u16 kElementMp = 0x0800;
// Battle flags.
constexpr s32 kFlagNumberless = 13;
constexpr s32 kFlagReflectedAt = 19;
constexpr s32 kFlagReceivesReflection = 23;
constexpr s32 kFlagAbsorbs = 26;
// Not in flag::kPerAction, so it stays set when an action starts, while the other flags of this
// group are cleared then.
constexpr s32 kFlagMist = 30;
constexpr s32 kFlagInflictsBreak = 47;
constexpr s32 kFlagKills = 58;
// Conditions.
constexpr s32 kReflect = 20;
constexpr s32 kArmourBreak = 29;
constexpr s32 kFloat = 15;
constexpr u16 kRevive16 = 1u << 9;
constexpr u32 kSetAbilityItemBoost = 30;
constexpr u32 kSetAbilityNoReflect = 78;
constexpr s32 kRecoveryMax = 9999;

void makeRecovery(ActionResult& r, bool recovery) { r.isRecovery = recovery ? 1 : 0; }
// Keeps a reduced hit from vanishing: 3 >> 2 is 0, which comes back as 1.
s32 atLeastOne(u32 v) { return static_cast<s32>(v > 1 ? v : 1); }
bool skipped(const BaseBattleCharacter& f) { return f.isBattleFlag(kFlagAbsorbs) || f.isBattleFlag(flag::kJumping); }
bool immuneOrMist(const BaseBattleCharacter& t) { return t.isImmuneMonster() || t.isBattleFlag(kFlagMist); }
u8 kindOf(const MagicRecord& m) { return reinterpret_cast<const u8*>(&m)[kKindOffset]; }
u64 maskOf(const MagicRecord& m) { return m.conditions().bits(); }
// Negating as unsigned stays defined even for the lowest s32, whose positive value does not fit in
// s32.
u32 magnitude(s32 v) { return v < 0 ? 0u - static_cast<u32>(v) : static_cast<u32>(v); }
}  // namespace

bool magicHasCondition(const MagicRecord& m, s32 condition) { return m.conditions().test(condition); }

// `hits` is 1 for a direct cast, or the number of reflections gathered on this target; it feeds
// the damage and recovery formulas.
void applySpellByKind(BaseBattleCharacter& caster, BaseBattleCharacter& target, const MagicRecord& m, s32 hits)
{
    if (m.id == 3029) {
        target.setBattleFlag(kFlagNumberless);
        return;
    }
    switch (kindOf(m)) {
    case kKindDamage:
        applySpellDamage(caster, target, m, hits);
        break;
    case kKindRecovery:
        applySpellRecovery(caster, target, m, hits);
        break;
    case kKindConditions:
        if (m.id == 1517 || m.id == 4020 || m.id == 5052) target.setBattleFlag(kFlagNumberless);
        break;
    default:
        OS_PanicHalt(kSrc, __LINE__, "魔法の種類がわからないので処理できませんでした。\n");
    }
}

// Builds the amount in steps whose order matters: boost, guard reductions, absorption and special
// cases, then the cap. Zeroing for immune or mist targets follows the cap so that it also wipes
// the fixed 9999. Conditions are applied afterwards, whatever the amount.
void applySpellDamage(BaseBattleCharacter& caster, BaseBattleCharacter& target, const MagicRecord& m, s32 hits)
{
    target.clearBattleFlag(kFlagNumberless);
    const s32 count = caster.countCurrentTargets();
    ActionResult& r = target.results[0];
    if (m.power > 0) {
        if ((m.fieldBits & kElementMp) != 0) r.setMp();
        r.amount = calcMagicDamage(m.id, caster, target, count, hits);
        if (caster.isPartyMember() && caster.currentAction.command == BattleAction::kCommandItem &&
            caster.hasSetAbility(kSetAbilityItemBoost)) {
            r.scale(8192);
        }
        // The reductions stack: with both flags set, 1000 becomes 250 and then 125. An amount of 0
        // is left out, or atLeastOne would turn it into 1.
        if (target.isBattleFlag(flag::kEnduring) && r.amount != 0) r.amount = atLeastOne(static_cast<u32>(r.amount) >> 2);
        if (target.isBattleFlag(flag::kDefending) && r.amount != 0) r.amount = atLeastOne(static_cast<u32>(r.amount) >> 1);
        if (isAbsorbed(m.fieldBits, target.getDefenceBlock()->absorbElements) ||
            (target.getMonsterId() == 211 && m.id == 4523)) {
            makeRecovery(r, true);
        }
        // A death spell heals an undead monster instead: 9999 replaces the computed amount, and
        // the cap below still applies to it.
        if (magicHasCondition(m, cond::kDeath) && target.isUndeadMonster() && target.canAct()) {
            r.amount = kRecoveryMax;
            makeRecovery(r, true);
        }
        if (target.hasCondition(kFloat) && (m.flags & kFlagMissesFloating) != 0) {
            target.setBattleFlag(kFlagNumberless);
            r.amount = 0;
        }
        BaseBattleCharacter* partner = caster.currentAction.partner;
        // Pair magic uses the more generous cap: if the caster's gives 9999 and the partner's
        // 12000, the amount is 12000.
        for (ActionResult& each : target.results) {
            const s32 own = caster.capDamage(each.amount);
            if (caster.currentAction.command == BattleAction::kCommandPairMagic && partner) {
                const s32 theirs = partner->capDamage(each.amount);
                each.amount = own > theirs ? own : theirs;
            } else {
                each.amount = own;
            }
        }
        if (immuneOrMist(target)) {
            for (ActionResult& each : target.results) each.amount = 0;
        }
    }
    const bool ok = applyAbilityConditions(m.id, caster, target, count);
    // Without power the conditions are the whole effect, so their outcome decides between a miss
    // and a hit without a number. A death condition takes the numberless mark off again and marks
    // a kill.
    if (m.power == 0) {
        if (!ok) {
            target.setBattleFlag(flag::kMissed);
            target.clearBattleFlag(kFlagNumberless);
        } else {
            target.setBattleFlag(kFlagNumberless);
            target.clearBattleFlag(flag::kMissed);
            if (target.actionConditions.test(kArmourBreak)) target.setBattleFlag(kFlagInflictsBreak);
            if (target.actionConditions.test(cond::kDeath)) {
                target.clearBattleFlag(kFlagNumberless);
                target.setBattleFlag(kFlagKills);
            }
        }
    }
}

// Collects into actionConditions those conditions of the mask that the target really has. The
// numberless and recovery marks are set even when nothing matches, and later steps overrule them
// where needed. Death is left out because applyRevive handles it.
bool cureConditions(BaseBattleCharacter& caster, BaseBattleCharacter& target, u64 mask)
{
    target.setBattleFlag(kFlagNumberless);
    makeRecovery(target.results[0], true);
    bool any = false;
    for (s32 c = 0; c < cond::kTimedCount; ++c) {
        if (c == cond::kDeath || (mask >> c & 1u) == 0 || !target.hasCondition(c)) continue;
        if (c == cond::kBerserk && target.isBerserkFixed()) continue;
        target.actionConditions.set(c);
        any = true;
    }
    return any;
}

// Needs the death bit in the mask. An id with that bit but no rule below leaves with just the
// numberless mark.
void applyRevive(BaseBattleCharacter& target, u16 mask16, s32 id)
{
    if ((mask16 & kRevive16) == 0) return;
    target.setBattleFlag(kFlagNumberless);
    ActionResult& r = target.results[0];
    const bool dead = target.hasCondition(cond::kDeath);
    auto fails = [&] {
        target.clearBattleFlag(kFlagNumberless);
        target.setBattleFlag(flag::kMissed);
    };
    if (id == 57 || id == 152) {
        if (!dead) return fails();
        r.amount = kRecoveryMax;
        makeRecovery(r, true);
        target.actionConditions.set(cond::kDeath);
        target.setBattleFlag(flag::kMissed);
        return;
    }
    if (id != 4006 && id != 5008 && id != 4007) return;
    // Tested before `dead`, so an undead monster is harmed and not revived. If it is immune to
    // death it loses a share of its current HP: from 800, 80 for id 4007 and 40 for the others.
    // Otherwise it is marked as killed.
    if (target.isUndeadMonster()) {
        target.clearBattleFlag(kFlagNumberless);
        makeRecovery(r, false);
        if ((target.getDefenceBlock()->immunities >> cond::kDeath & 1u) != 0) {
            r.amount = target.getHp()->current * (id == 4007 ? 10 : 5) / 100;
        } else {
            target.actionConditions.set(cond::kDeath);
            target.setBattleFlag(kFlagKills);
        }
    } else if (dead) {
        // Id 4007 restores 9999, the others a tenth of the maximum, rounded down: 2350 gives 235.
        r.amount = id == 4007 ? kRecoveryMax : target.getHp()->maximum * 10 / 100;
        makeRecovery(r, true);
        target.actionConditions.set(cond::kDeath);
    } else {
        fails();
    }
}

// Cures and revival come first, and a spell with no power or with the death bit ends with their
// marks. Otherwise an amount is computed unless one is already there, and on an undead monster it
// loses the recovery mark and so counts as damage.
void applySpellRecovery(BaseBattleCharacter& caster, BaseBattleCharacter& target, const MagicRecord& m, s32 hits)
{
    cureConditions(caster, target, maskOf(m));
    applyRevive(target, static_cast<u16>(maskOf(m)), m.id);
    if (m.power == 0 || magicHasCondition(m, cond::kDeath)) return;
    target.clearBattleFlag(kFlagNumberless);
    ActionResult& r = target.results[0];
    if (r.amount != 0) return;
    r.amount = caster.capDamage(calcRecovery(m.id, caster, target, caster.countCurrentTargets(), hits));
    makeRecovery(r, !target.isUndeadMonster());
}

// One failing test lets the spell through to its target. The 1515 test reads the action's ability,
// not m.id.
bool isReflected(BaseBattleCharacter& caster, BaseBattleCharacter& target, const MagicRecord& m)
{
    return caster.currentAction.ability != 1515 && (m.flags & kFlagReflectable) != 0 && target.hasCondition(kReflect) &&
           !caster.hasSetAbility(kSetAbilityNoReflect) && !FlagBits32::instance().isOn(FlagBits32::kTransfix) &&
           !BattleParameter::instance().isStateFlag(BattleParameter::kReflectionPasses);
}

// The side depends on the target and not on the caster: a spell bouncing off a monster goes to one
// of five party slots, one bouncing off a party member to one of six monster slots. Null when no
// slot holds a fighter the spell may target.
BaseBattleCharacter* chooseReflectTarget(const CalculationContext& ctx, BaseBattleCharacter& caster,
                                         BaseBattleCharacter& target, const MagicRecord& m)
{
    const bool toParty = target.isMonster();
    const s32 slots = toParty ? 5 : 6;
    BaseBattleCharacter* candidates[6] = {};
    u32 count = 0;
    for (s32 s = 0; s < slots; ++s) {
        BaseBattleCharacter* c = toParty ? ctx.roster.partySlot(s) : ctx.roster.monsterSlot(s);
        if (c && ctx.targets.canTarget(caster, *c, m.id)) candidates[count++] = c;
    }
    const u32 pick = ds::rand32(count);
    return count ? candidates[pick] : nullptr;
}

s32 countReflections(const CalculationContext& ctx, BaseBattleCharacter& caster, s32 id)
{
    s32 n = 0;
    for (s16 t : caster.currentAction.targets) {
        const BaseBattleCharacter* f = t >= 0 ? ctx.roster.findCharacter(t) : nullptr;
        if (f && !skipped(*f) && f->reflectedTo == id) ++n;
    }
    return n;
}

// Reflections are gathered first and applied once per receiver: two targets bouncing onto the same
// fighter give one call with hits = 2. Separate calls would not add up, since applySpellDamage
// assigns the amount. The second loop walks the fighter ids because a receiver need not be among
// the action's targets.
void applySpell(const CalculationContext& ctx, BaseBattleCharacter& caster, const MagicRecord& m)
{
    for (s16 id : caster.currentAction.targets) {
        BaseBattleCharacter* t = id >= 0 ? ctx.roster.findCharacter(id) : nullptr;
        if (!t || skipped(*t)) continue;
        if (isReflected(caster, *t, m)) {
            t->setBattleFlag(kFlagReflectedAt);
            // Without a legal receiver the target still counts as reflecting, and nobody is hit
            // for it.
            if (BaseBattleCharacter* r = chooseReflectTarget(ctx, caster, *t, m)) {
                r->setBattleFlag(kFlagReceivesReflection);
                t->reflectedTo = r->getId();
            }
        } else {
            applySpellByKind(caster, *t, m, 1);
        }
    }
    for (s32 id = 0; id <= static_cast<s32>(kMaxFighterId); ++id) {
        BaseBattleCharacter* r = ctx.roster.findCharacter(id);
        if (r && r->isBattleFlag(kFlagReceivesReflection)) applySpellByKind(caster, *r, m, countReflections(ctx, caster, id));
    }
    applySpellAbsorb(ctx, caster, m);
}

// Limits the target's own result to what it holds: 500 against 120 HP becomes 120. For an undead
// monster the flow turns round: it recovers, and the negative share returned counts against the
// caster. Id 1512 is exempt from this.
s32 absorbFrom(BaseBattleCharacter& target, const MagicRecord& m)
{
    ActionResult& r = target.results[0];
    const u32 held = static_cast<u32>((m.fieldBits & kElementMp) != 0 ? target.getCurrentMp() : target.getHp()->current);
    if (static_cast<u32>(r.amount) > held) r.amount = static_cast<s32>(held);
    s32 a = r.amount;
    if (target.isUndeadMonster() && m.id != 1512) {
        makeRecovery(r, true);
        a = -a;
    }
    return a;
}

void applySpellAbsorb(const CalculationContext& ctx, BaseBattleCharacter& caster, const MagicRecord& m)
{
    if ((m.fieldBits & kElementAbsorbs) == 0) return;
    s32 total = 0;
    for (s16 id : caster.currentAction.targets) {
        BaseBattleCharacter* t = id >= 0 ? ctx.roster.findCharacter(id) : nullptr;
        if (t) total += absorbFrom(*t, m);
    }
    // Shares are summed with their signs: 300 from one target and -500 from an undead one make
    // -200, which adds 200 to the caster's amount without the recovery mark.
    if (total != 0) {
        ActionResult& own = caster.results[0];
        if ((m.fieldBits & kElementMp) != 0) own.setMp();
        else own.setHp();
        if (m.id == 1512) {
            BaseBattleCharacter* side[6] = {};
            s32 n = 0;
            const bool party = caster.isPartyMember();
            for (s32 s = 0; s < (party ? 5 : 6); ++s) {
                BaseBattleCharacter* f = party ? ctx.roster.partySlot(s) : ctx.roster.monsterSlot(s);
                if (f && !f->hasCondition(cond::kDeath) && !f->hasCondition(cond::kStone)) side[n++] = f;
            }
            // The total is split evenly among those of the caster's side who are neither dead nor
            // stone, and the remainder is dropped: 1000 among three gives 333 each. A full target
            // list does not stop a fighter from getting its share.
            for (s32 i = 0; i < n; ++i) {
                BaseBattleCharacter* f = side[i];
                f->results[0].amount += static_cast<s32>(magnitude(total) / static_cast<u32>(n));
                const s32 slot = caster.currentAction.firstFreeTarget();
                if (slot >= 0 && !caster.currentAction.hasTarget(f->getId())) {
                    caster.currentAction.targets[slot] = f->getId();
                }
                if (total >= 0) makeRecovery(f->results[0], true);
            }
        } else {
            own.amount += static_cast<s32>(magnitude(total));
            caster.addSelfAsTarget();
            if (total >= 0) makeRecovery(own, true);
        }
    }
    // Set even when the total is 0, unlike in applyDrainAttack.
    caster.setBattleFlag(kFlagAbsorbs);
}

void applyItem(const CalculationContext& ctx, BaseBattleCharacter& user)
{
    const s16 itemId = static_cast<s16>(user.currentAction.item);
    const ItemRecord* item = ItemManager::instance().findItem(itemId);
    if (!item) OS_PanicHalt(kSrc, __LINE__, "not found item data.");
    if (item->spellId >= 1) {
        if (const MagicRecord* m = common::AbilityData::instance().findMagic(item->spellId)) applySpell(ctx, user, *m);
        return;
    }
    // The spell path above does not use this: applySpellDamage applies the same ability itself,
    // and doing both would double twice.
    const bool doubled = user.isPartyMember() && user.hasSetAbility(kSetAbilityItemBoost);
    for (s16 id : user.currentAction.targets) {
        BaseBattleCharacter* t = id >= 0 ? ctx.roster.findCharacter(id) : nullptr;
        if (t && !skipped(*t)) applyItemToTarget(user, *t, itemId, doubled);
    }
}

// Special items are settled first and return early; the rest go through cure, revival and
// recovery. `doubled` acts at the very end, so the early returns take no notice of it.
void applyItemToTarget(BaseBattleCharacter& user, BaseBattleCharacter& target, s32 item, bool doubled)
{
    ActionResult& r = target.results[0];
    if (item == 5030 || item == 5031 || item == 5061) {
        target.setBattleFlag(kFlagNumberless);
        return;
    }
    const ConsumableRecord* record = ItemManager::instance().findConsumable(static_cast<s16>(item));
    if (item == 5035 || item == 5036 || item == 5037) {
        r.amount = immuneOrMist(target) ? 0 : user.capDamage(calcFangDamage(item, user, target));
        const u16 word = record ? static_cast<u16>(record->consumableFlags) : 0;
        if (isAbsorbed(word, target.getDefenceBlock()->absorbElements)) makeRecovery(r, true);
        return;
    }
    // The user pays all its current HP, even when the target's immunity or mist reduces the amount
    // to 0.
    if (item == 5045) {
        const s32 hp = user.getHp()->current;
        user.selfDamage = hp;
        r.amount = immuneOrMist(target) ? 0 : user.capDamage(hp);
        return;
    }
    const u64 mask = record ? record->conditions().bits() : 0;
    cureConditions(user, target, mask);
    applyRevive(target, static_cast<u16>(mask), item);
    // HP goes in results[0] and MP in results[1]. An undead monster takes the 9999 as damage,
    // while its MP entry stays a recovery.
    if (item == 5006 || item == 5007) {
        target.setBattleFlag(kFlagNumberless);
        if (target.isUndeadMonster()) {
            target.clearBattleFlag(kFlagNumberless);
            makeRecovery(r, false);
        } else {
            makeRecovery(r, true);
        }
        r.amount = kRecoveryMax;
        ActionResult& mp = target.results[1];
        mp.amount = 999999;
        mp.setMp();
        makeRecovery(mp, true);
        return;
    }
    const s32 hp = record ? record->getHpRecovery() : 0;
    const s32 mpGain = record ? record->getMpRecovery() : 0;
    // HP comes first: a record with both values gives no MP. With neither, the marks from the
    // steps above stand.
    if (hp >= 1) {
        target.clearBattleFlag(kFlagNumberless);
        r.amount = hp;
        makeRecovery(r, !target.isUndeadMonster());
    } else if (mpGain >= 1) {
        target.clearBattleFlag(kFlagNumberless);
        r.amount = mpGain;
        r.setMp();
        makeRecovery(r, true);
    }
    // 8192 is 2.0 in fixed point. It also scales an amount set by applyRevive: a revival with 200
    // HP becomes 400.
    if (doubled) r.scale(8192);
}

// A tenth of the hit, rounded down: 1234 gives 123, and anything under 10 gives nothing. The share
// is negative when the target recovers from the hit, through being undead or otherwise, so that
// the attacker pays for it. The target's amount stays as it was.
s32 drainShare(BaseBattleCharacter& target)
{
    ActionResult& r = target.results[0];
    s32 s = static_cast<s32>(static_cast<u32>(r.amount) / 10u);
    if (target.isUndeadMonster()) makeRecovery(r, true);
    if (r.isRecovery) s = -s;
    return s;
}

// Reads the targets' results, so the attack's damage has to be in them before this runs.
void applyDrainAttack(const CalculationContext& ctx, BaseBattleCharacter& attacker)
{
    if ((attacker.getAttackBlock()->elements & kElementAbsorbs) == 0) return;
    s32 total = 0;
    for (s16 id : attacker.currentAction.targets) {
        BaseBattleCharacter* f = id >= 0 ? ctx.roster.findCharacter(id) : nullptr;
        if (!f || !f->canAct()) continue;
        if (f == &attacker) return;  // aiming at itself: no drain at all
        total += drainShare(*f);
    }
    if (total == 0) return;
    attacker.setBattleFlag(kFlagAbsorbs);
    attacker.addSelfAsTarget();
    attacker.results[0].amount += static_cast<s32>(magnitude(total));
    if (total >= 0) makeRecovery(attacker.results[0], true);
}

// Replaces any self damage already stored; it does not add to it.
void applyDarknessCost(BaseBattleCharacter& fighter) { fighter.selfDamage = calcDarknessCost(fighter); }

}  // namespace btl
