/*
 * Answers questions about an item record from its own fields, from the efficacy table or, for a
 * few items, from the holder's level. The equipment getters that take a character id and return a
 * number go through value(), which looks for a level rule before falling back to the stored field.
 * Nothing is cached, so a change of level shows at the next call.
 */
#include "user/item/data/item_record.h"

#include "user/common/efficacy/efficacy_data.h"
#include "user/item/data/item_holder.h"

namespace {

// Together with an item id this selects a rule in kLevelRules.
enum class Value { Attack, HitRate, Defence, Evasion, MagicDefence, MagicEvasion, Str, Vit, Agi, Int, Mnd };

// The values of five items that grow with the holder's level instead of coming from the record.
struct LevelRule {
    s16 id;
    Value value;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    s32 (*of)(s32 level);
};

// Divisions drop the remainder: at level 20 item 6020 has attack 40, hit rate 70 and strength
// bonus 20 / 3 = 6. Each pair of id and value appears once; value() would use only the first of
// two.
constexpr LevelRule kLevelRules[] = {
    {6020, Value::Attack, [](s32 level) { return level * 2; }},
    {6020, Value::HitRate, [](s32 level) { return level + 50; }},
    {6020, Value::Str, [](s32 level) { return level / 3; }},
    {8013, Value::Vit, [](s32 level) { return level / 3; }},
    {8013, Value::Defence, [](s32 level) { return level / 10; }},
    {8121, Value::Agi, [](s32 level) { return level / 3; }},
    {8121, Value::Defence, [](s32 level) { return level / 10; }},
    {8121, Value::MagicDefence, [](s32 level) { return level / 10; }},
    {8228, Value::Int, [](s32 level) { return level / 3; }},
    {8228, Value::Defence, [](s32 level) { return level; }},
    {8228, Value::MagicDefence, [](s32 level) { return level; }},
    {8321, Value::Mnd, [](s32 level) { return level / 3; }},
    {8321, Value::Evasion, [](s32 level) { return level / 5; }},
    {8321, Value::MagicEvasion, [](s32 level) { return level / 5; }},
};

// The record's value, or the level rule's for the holder (0 without a holder).
s16 value(const EquipRecord& record, Value which, s16 stored, s32 characterId)
{
    for (const LevelRule& rule : kLevelRules) {
        // Both must match, so item 8013 still takes its evasion from the record.
        if (rule.id != record.id || rule.value != which) continue;
        u8 level = 0;
        // The cast loses nothing: the largest result is 255 * 2 = 510.
        return ItemHolderLevel(characterId, &level) ? static_cast<s16>(rule.of(level)) : 0;
    }
    return stored;
}

const common::EfficacyRecord* efficacyOf(const ItemRecord& record)
{
    // Id 0 means the item has no efficacy, so the table is not searched.
    if (record.efficacyId == 0) return nullptr;
    return common::EfficacyData::instance().find(record.efficacyId);
}

}  // namespace

u16 ItemRecord::getHpRecovery() const
{
    const common::EfficacyRecord* efficacy = efficacyOf(*this);
    return efficacy ? efficacy->hpValue() : 0;
}

u16 ItemRecord::getMpRecovery() const
{
    const common::EfficacyRecord* efficacy = efficacyOf(*this);
    return efficacy ? efficacy->mpValue() : 0;
}

// The range test comes before the subtraction, which is unsigned and would wrap for kinds 0 and 1.
// Shields (23) and important items (28) share the result 24 with unknown kinds.
u32 ItemRecord::getKindIndex() const
{
    if (kind >= 2 && kind <= 22) return kind - 2u;
    if (kind == 29) return 21;
    if (kind == 30) return 22;
    return 24;
}

// Each getter must pass the field that belongs to its Value; a mismatch would show only for items
// without a matching rule.
s16 EquipRecord::getDefence(s32 c) const { return value(*this, Value::Defence, defence, c); }
s16 EquipRecord::getEvasion(s32 c) const { return value(*this, Value::Evasion, evasion, c); }
s16 EquipRecord::getMagicDefence(s32 c) const { return value(*this, Value::MagicDefence, magicDefence, c); }
s16 EquipRecord::getMagicEvasion(s32 c) const { return value(*this, Value::MagicEvasion, magicEvasion, c); }
s16 EquipRecord::getStrBonus(s32 c) const { return value(*this, Value::Str, strBonus, c); }
s16 EquipRecord::getVitBonus(s32 c) const { return value(*this, Value::Vit, vitBonus, c); }
s16 EquipRecord::getAgiBonus(s32 c) const { return value(*this, Value::Agi, agiBonus, c); }
s16 EquipRecord::getIntBonus(s32 c) const { return value(*this, Value::Int, intBonus, c); }
s16 EquipRecord::getMndBonus(s32 c) const { return value(*this, Value::Mnd, mndBonus, c); }

bool EquipRecord::canBeEquippedBy(s32 characterId) const
{
    // The range test must come first, because shifting by a negative count or by 32 or more is
    // undefined. Character 3 tests bit 0x8.
    return characterId >= 0 && characterId < 32 && (characterMask & (1u << characterId)) != 0;
}

// The mask has 16 bits, hence the limit; slot 2 tests bit 0x4.
bool EquipRecord::fitsSlot(s32 slot) const { return slot >= 0 && slot < 16 && (slotMask & (1u << slot)) != 0; }

s16 WeaponRecord::getAttack(s32 c) const { return value(*this, Value::Attack, attack, c); }
s16 WeaponRecord::getHitRate(s32 c) const { return value(*this, Value::HitRate, hitRate, c); }
