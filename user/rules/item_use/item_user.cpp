/*
 * Applies one consumable item or one field spell to a single member or to the active party, and
 * answers whether anything changed. Ids are first resolved to a record and a member, and an effect
 * that finds nothing to do answers false. applyItem runs revival, then conditions, then HP and MP;
 * each step reads the member's live conditions and HP, so it sees what the step before it did.
 * useMagic works the same way, curing before it heals.
 */
#include "user/rules/item_use/item_user.h"

#include "user/character/player/condition_ids.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"
#include "user/state/flags/blocked_ids.h"
#include "user/item/data/item_manager.h"

namespace {
using namespace pl::cond;
constexpr s32 kLastCondition = common::ConditionSet::kLastCondition;
constexpr u16 kRecoverySpellBit = 1u << 0;

pl::PlayerParty& party() { return pl::PlayerParty::instance(); }

const ConsumableRecord* consumable(s32 id)
{
    // The range is tested before the cast to s16. Without it 70556 would wrap to 5020 and find the
    // wrong item's record.
    return id >= 0 && id <= 0x7FFF ? ItemManager::instance().findConsumable(static_cast<s16>(id)) : nullptr;
}

// The member of a character id; null for none (character id -1).
pl::Player* member(u32 characterId)
{
    // The result is read without a null test, so getPlayer has to give an object even for an id
    // nobody has.
    pl::Player* p = party().getPlayer(characterId);
    return p->getCharacterId() == -1 ? nullptr : p;
}

// While stone, frog, pig and dwarf cannot be cured.
bool filterAllows(const common::ConditionSet& present, s32 n)
{
    if (!present.test(kStone)) return true;
    return n != kFrog && n != kPorkie && n != kDwarf;
}

// Toggles each condition of the set that the table does not block for the present ones.
bool toggleConditions(pl::Player* p, const common::ConditionSet& set)
{
    bool changed = false;
    // This is the member's own set, not a copy. A condition toggled at a low number therefore
    // already counts in the table's answer for the higher ones.
    common::ConditionSet& present = p->getConditions();
    for (s32 n = 0; n <= kLastCondition; ++n) {
        if (!set.test(n)) continue;
        if (!common::ConditionParameter::instance().isUnblocked(n, present.lo(), present.hi())) continue;
        // A second use takes the condition off again, unless the table blocks it by then.
        if (present.test(n)) present.clear(n);
        else present.set(n);
        changed = true;
    }
    return changed;
}

bool isRecovery(const ConsumableRecord* r) { return (r->consumableFlags & ConsumableRecord::kFlagRecovery) != 0; }
}  // namespace

bool useConditionItem(s32 itemId, u32 characterId)
{
    pl::Player* p = member(characterId);
    const ConsumableRecord* r = consumable(itemId);
    if (!p || !r) return false;
    p->refresh();
    const common::ConditionSet set = r->conditions();
    if (!set.any()) return false;
    // Only recovery items are limited to removing conditions; any other item can also inflict the
    // ones it lists.
    if (!isRecovery(r)) return toggleConditions(p, set);
    // The filter looks at the member as the walk leaves it: stone (3) comes before frog,
    // dwarf and pig, so an item that cures stone cures those too.
    bool changed = false;
    common::ConditionSet& present = p->getConditions();
    for (s32 n = 0; n <= kLastCondition; ++n) {
        if (set.test(n) && present.test(n) && filterAllows(present, n)) {
            present.clear(n);
            changed = true;
        }
    }
    return changed;
}

bool useRebirthItem(s32 itemId, u32 characterId)
{
    pl::Player* p = member(characterId);
    const ConsumableRecord* r = consumable(itemId);
    // Both sides must carry death: the item as something it lifts and the member as a present
    // condition. A living member is left alone.
    if (!p || !r || !r->conditions().test(kDeath) || !p->getConditions().test(kDeath)) return false;
    p->getConditions().clear(kDeath);
    // These two leave HP as it is. useHpRecoverItem, which applyItem calls later, lets them
    // through at 0 HP and adds the record's amount.
    if (itemId == ItemUser::kItemReviveA || itemId == ItemUser::kItemReviveB) return true;
    CurMaxValue& hp = p->getHp();
    // A tenth of the maximum, rounded down: 999 * 10 / 100 gives 99. The record's own HP amount,
    // if it has one, is added afterwards by useHpRecoverItem.
    hp.add(hp.maximum * 10 / 100);
    return true;
}

bool useHpRecoverItem(s32 itemId, u32 characterId)
{
    pl::Player* p = member(characterId);
    const ConsumableRecord* r = consumable(itemId);
    if (!p || !r || itemId == ItemUser::kItemNoHp) return false;
    CurMaxValue& hp = p->getHp();
    const common::ConditionSet& c = p->getConditions();
    // Within applyItem, stone and death that this same item cures are already gone here, so one
    // item can cure and restore in a single use.
    if (hp.current >= hp.maximum || c.test(kStone) || c.test(kDeath)) return false;
    const u16 amount = r->getHpRecovery();
    // At 0 HP only the two revive items may add HP, and their amount is not tested for zero.
    if (hp.current <= 0) {
        if (itemId != ItemUser::kItemReviveA && itemId != ItemUser::kItemReviveB) return false;
    } else if (amount == 0) {
        return false;
    }
    hp.add(amount);
    return true;
}

bool useMpRecoverItem(s32 itemId, u32 characterId)
{
    pl::Player* p = member(characterId);
    const ConsumableRecord* r = consumable(itemId);
    if (!p || !r) return false;
    const u16 amount = r->getMpRecovery();
    CurMaxValue& mp = p->getMp();
    const common::ConditionSet& c = p->getConditions();
    // HP must be above zero, which is why applyItem restores HP first: a member just revived can
    // then gain MP from the same item.
    if (amount == 0 || mp.current >= mp.maximum || p->getHp().current <= 0 || c.test(kStone) || c.test(kDeath))
        return false;
    mp.add(amount);
    return true;
}

bool ItemUser::applyItem(const ConsumableRecord* record, s32 itemId, u32 characterId)
{
    pl::Player* p = member(characterId);
    if (!p || !p->isActive() || !record) return false;
    bool changed = false;
    // Revival has to come before useConditionItem, which would otherwise clear death itself and
    // leave useRebirthItem nothing to revive, so no HP would be given. The |= does not
    // short-circuit, so the later effects run even when an earlier one succeeded.
    if (isRecovery(record)) changed |= useRebirthItem(itemId, characterId);
    changed |= useConditionItem(itemId, characterId);
    if (isRecovery(record)) {
        changed |= useHpRecoverItem(itemId, characterId);
        changed |= useMpRecoverItem(itemId, characterId);
    }
    // The permanent raises do not depend on the recovery flag. A member already at the limit gets
    // nothing, and the raise does not count as a change.
    if ((itemId == kItemHpUp || itemId == kItemHpUpSmall) && p->getBaseHp() < pl::Player::kMaxHp) {
        p->raiseBaseHp(itemId == kItemHpUp);
        changed = true;
    } else if (itemId == kItemMpUp && p->getBaseMp() < pl::Player::kMaxMp) {
        p->raiseBaseMp();
        changed = true;
    }
    return changed;
}

u32 ItemUser::useItem(s32 itemId, s32 memberOrder, bool all)
{
    const ConsumableRecord* r = consumable(itemId);
    if (!r) return all ? 0 : 1;
    if (all) {
        bool changed = false;
        for (u8 o = 0; o < pl::PlayerParty::kMemberCount; ++o) {
            pl::Player* p = party().getMember(o);
            if (p->isActive()) changed |= applyItem(r, itemId, static_cast<u32>(p->getCharacterId()));
        }
        return changed ? 1 : 0;
    }
    // A negative order becomes 255, outside the party. A plain cast would turn -256 into 0 and
    // pick the first member.
    pl::Player* p = party().getMember(static_cast<u8>(memberOrder < 0 ? 0xFF : memberOrder));
    return applyItem(r, itemId, static_cast<u32>(p->getCharacterId())) ? 1 : 0;
}

bool ItemUser::canUse(s32 itemId)
{
    if (itemId < 0 || itemId > 0x7FFF) return false;
    const ItemRecord* r = ItemManager::instance().findItem(static_cast<s16>(itemId));
    if (!r || blockedIdListContains(static_cast<u32>(itemId))) return false;
    // r is not null here, so a failed weapon lookup cannot match it and the spell test applies to
    // weapons alone.
    if (ItemManager::instance().findWeapon(static_cast<s16>(itemId)) == r &&
        !common::AbilityData::instance().findMagic(r->spellId))
        return false;
    return (r->flags & ItemRecord::kFlagUsable) != 0;
}

bool ItemUser::cureByMagicOne(u32 characterId, s32 spellId)
{
    const MagicRecord* spell = common::AbilityData::instance().findMagic(spellId);
    pl::Player* p = member(characterId);
    if (!spell || !p) return false;
    p->refresh();
    const common::ConditionSet set = spell->conditions();
    // Recovery spells only remove conditions, and unlike recovery items they do not let stone hold
    // back the others.
    if (!(spell->fieldBits & kRecoverySpellBit)) return toggleConditions(p, set);
    bool changed = false;
    common::ConditionSet& present = p->getConditions();
    CurMaxValue& hp = p->getHp();
    for (s32 n = 0; n <= kLastCondition; ++n) {
        if (!set.test(n) || !present.test(n)) continue;
        present.clear(n);
        changed = true;
        // HP is set, not added, and only after a condition was really cleared, so a revival spell
        // leaves the HP of a member without one untouched. With a maximum of 999 the tenth gives
        // 99.
        if (spellId == kSpellReviveTenth) hp.set(hp.maximum / 10);
        else if (spellId == kSpellReviveFull) hp.set(hp.maximum);
    }
    return changed;
}

bool ItemUser::cureByMagic(s32 spellId, u32 characterId, bool all)
{
    if (!common::AbilityData::instance().findMagic(spellId)) return false;
    if (!all) return cureByMagicOne(characterId, spellId);
    bool changed = false;
    for (u8 o = 0; o < pl::PlayerParty::kMemberCount; ++o) {
        pl::Player* p = party().getMember(o);
        if (p->isActive()) changed |= cureByMagicOne(static_cast<u32>(p->getCharacterId()), spellId);
    }
    return changed;
}

s32 calcMagicRecovery(s16 spellId, pl::Player* caster, pl::Player* target, u32 targets)
{
    const MagicRecord* spell = common::AbilityData::instance().findMagic(spellId);
    if (!spell) return 0;
    // With VIT 40, MND 30 and power 20 this is (5 + 15) * 20 = 400. One target gets all 400; for
    // three the factor is 15 * 20480 / 100 = 3072, and 400 * 3072 / 4096 = 300 each. The 64-bit
    // product leaves room for the multiplication by the factor.
    const s64 base = (target->getStat(pl::kStatVit) / 8 + caster->getStat(pl::kStatMnd) / 2) * static_cast<s64>(spell->power);
    const s64 factor = targets <= 1 ? 4096 : (18 - static_cast<s64>(targets)) * 20480 / 100;
    return static_cast<s32>(base * factor / 4096);
}

bool ItemUser::healByMagic(s32 spellId, u32 casterId, u32 targetId, bool all)
{
    pl::Player* caster = party().getPlayer(casterId);
    auto below = [](pl::Player* p) { return p->getHp().current < p->getHp().maximum; };
    if (!all) {
        pl::Player* target = party().getPlayer(targetId);
        if (!target->canAct() || !below(target)) return false;
        const s32 amount = calcMagicRecovery(static_cast<s16>(spellId), caster, target, 1);
        if (amount == 0) return false;
        target->getHp().add(amount);
        return true;
    }
    // Counted once before any HP changes, so the same scale holds for each member healed.
    const u32 able = party().countAbleMembers();
    bool any = false;
    for (u8 o = 0; o < pl::PlayerParty::kMemberCount; ++o) {
        pl::Player* target = party().getMember(o);
        if (!target->isActive() || !target->canAct() || !below(target)) continue;
        s32 amount = calcMagicRecovery(static_cast<s16>(spellId), caster, target, able);
        const s32 maximum = target->getHp().maximum;
        // The amount is held to 0..maximum before it is added. Unlike the single-target path, an
        // amount of 0 still counts as a success here.
        amount = amount < 0 ? 0 : (amount > maximum ? maximum : amount);
        target->getHp().add(amount);
        any = true;
    }
    return any;
}

bool ItemUser::useMagic(s32 spellId, u32 casterId, u32 targetId, bool all)
{
    const MagicRecord* spell = common::AbilityData::instance().findMagic(spellId);
    if (!spell) return false;
    const bool cured = cureByMagic(spellId, targetId, all);
    const bool recovery = (spell->fieldBits & kRecoverySpellBit) != 0;
    // A spell that lifts death is left out because cureByMagicOne deals with HP on revival. The
    // cure has already run, so canAct is asked about the member as cured.
    if (recovery && !spell->conditions().test(kDeath) && healByMagic(spellId, casterId, targetId, all)) return true;
    return cured;
}

bool ItemUser::useMagicAndRefresh(s32 spellId, u32 casterId, u32 targetId, bool all)
{
    if (!common::AbilityData::instance().findMagic(spellId)) return false;
    if (!useMagic(spellId, casterId, targetId, all)) return false;
    // On success every active member is refreshed, not just the target; a spell without effect
    // skips this.
    for (u8 o = 0; o < pl::PlayerParty::kMemberCount; ++o) {
        pl::Player* p = party().getMember(o);
        if (p->isActive()) p->refresh();
    }
    return true;
}
