#include "user/item/data/item_record.h"

#include "user/common/efficacy/efficacy_data.h"
#include "user/item/data/item_holder.h"

namespace {

// The five items whose values grow with the holder's level.
enum : s16 {
    kLevelSword = 6020,
    kLevelShield = 8013,
    kLevelHelmet = 8121,
    kLevelArmour = 8228,
    kLevelGauntlets = 8321,
};

enum class Value { Attack, HitRate, Defence, Evasion, MagicDefence, MagicEvasion, Str, Vit, Agi, Int, Mnd };

// The level-dependent value of `value` for item id, or false when the item has none.
bool levelValue(s16 id, Value value, s32 characterId, s16* out)
{
    s32 v = -1;
    auto pick = [&](s32 level) {
        switch (id) {
        case kLevelSword:
            if (value == Value::Attack) v = level * 2;
            if (value == Value::HitRate) v = level + 50;
            if (value == Value::Str) v = level / 3;
            break;
        case kLevelShield:
            if (value == Value::Vit) v = level / 3;
            if (value == Value::Defence) v = level / 10;
            break;
        case kLevelHelmet:
            if (value == Value::Agi) v = level / 3;
            if (value == Value::Defence || value == Value::MagicDefence) v = level / 10;
            break;
        case kLevelArmour:
            if (value == Value::Int) v = level / 3;
            if (value == Value::Defence || value == Value::MagicDefence) v = level;
            break;
        case kLevelGauntlets:
            if (value == Value::Mnd) v = level / 3;
            if (value == Value::Evasion || value == Value::MagicEvasion) v = level / 5;
            break;
        default: break;
        }
    };
    pick(0);
    if (v < 0) return false;  // the record's own value
    u8 level = 0;
    if (!ItemHolderLevel(characterId, &level)) {
        *out = 0;
        return true;
    }
    pick(level);
    *out = static_cast<s16>(v);
    return true;
}

s16 value(const EquipRecord& record, Value which, s16 stored, s32 characterId)
{
    s16 v = 0;
    return levelValue(record.id, which, characterId, &v) ? v : stored;
}

const common::EfficacyRecord* efficacyOf(const ItemRecord& record)
{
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

u32 ItemRecord::getKindIndex() const
{
    if (kind >= 2 && kind <= 22) return kind - 2u;
    if (kind == 29) return 21;
    if (kind == 30) return 22;
    return 24;
}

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
    return characterId >= 0 && characterId < 32 && (characterMask & (1u << characterId)) != 0;
}

bool EquipRecord::fitsSlot(s32 slot) const { return slot >= 0 && slot < 16 && (slotMask & (1u << slot)) != 0; }

s16 WeaponRecord::getAttack(s32 c) const { return value(*this, Value::Attack, attack, c); }
s16 WeaponRecord::getHitRate(s32 c) const { return value(*this, Value::HitRate, hitRate, c); }
