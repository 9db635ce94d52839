// Player records, attachment and the derived values.
#include "user/character/player/player.h"

#include <cstddef>
#include <cstring>

#include "platform/base/panic.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/condition_ids.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"
#include "user/item/data/item_manager.h"

namespace pl {

namespace {
// Ties a player to its character record and derives fighting values from that record, its
// equipment and its conditions. attach rebuilds the record from the level tables and ends with the
// default commands, while refresh recomputes the derived values alone. The actual values and the
// equipment preview go through the same compute functions, which take item ids and write to a
// given result, so both follow the same rules. Without a record, getRecord supplies one shared
// dummy, which lets the rest work without null checks. The queries at the end read this state to
// decide on acting, equipping and casting.
constexpr s32 kBareHand = 6000;
// While this ability is in a command slot, computeAttack sets the attack rate to 4096 whatever the
// weapons say.
constexpr u32 kAbilityFullRate = 171;
constexpr u32 kAbilityHalfMp = 81;
constexpr s32 kMaxValue = 9999;

s32 clampValue(s32 v, s32 lo, s32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The sum is made in s32 before clamping, so a penalty cannot wrap around: 5 with a bonus of -8
// gives 0.
u8 addStat(u8 stat, s32 bonus) { return static_cast<u8>(clampValue(stat + bonus, 0, Player::kMaxStat)); }

bool isProtectionKind(const ItemRecord* r)
{
    return r && r->kind >= ItemRecord::kKindShield && r->kind <= ItemRecord::kKindOtherProtection;
}

u32* u32Field(CharacterRecord* record, std::size_t offset)
{
    return reinterpret_cast<u32*>(reinterpret_cast<u8*>(record) + offset);
}
}  // namespace

// A single static record, zero at first. Whatever is written through one player without a record
// is seen by the next, so it is a place to write to and not a source of defaults.
CharacterRecord* DummyCharacterRecord()
{
    alignas(8) static CharacterRecord dummy = {};
    return &dummy;
}

Player::Player(s32 characterId) : m_characterId(characterId)
{
    // The null player's lists answer from the dummy record.
    if (characterId < 0) {
        CharacterRecord* dummy = DummyCharacterRecord();
        m_ability.bind(u32Field(dummy, offsetof(CharacterRecord, currentAbilities)));
        m_equipment.bind(dummy->equipment);
        m_abilityFlags.bind(dummy->abilityFlags);
    }
}

CharacterRecord* Player::getRecordOrNull() const
{
    // A negative id marks the null player and is answered without asking the game parameter.
    if (m_characterId < 0) return nullptr;
    return gpGetGameParameter()->getCharacterRecord(m_characterId);
}

CharacterRecord* Player::getRecord() const
{
    CharacterRecord* record = getRecordOrNull();
    return record ? record : DummyCharacterRecord();
}

// Goes by getRecordOrNull and not getRecord, so a player without a record gives 0 even if
// something was written to the dummy.
u16 Player::getBaseHp() const
{
    const CharacterRecord* r = getRecordOrNull();
    return r ? r->baseHp : 0;
}

u16 Player::getBaseMp() const
{
    const CharacterRecord* r = getRecordOrNull();
    return r ? r->baseMp : 0;
}

// Bound anew at each call, so the flags follow whichever record getRecord returns at that moment.
// getEquipment does the same.
AbilityFlags& Player::getAbilityFlags()
{
    m_abilityFlags.bind(getRecord()->abilityFlags);
    return m_abilityFlags;
}

Equipment& Player::getEquipment()
{
    m_equipment.bind(getRecord()->equipment);
    return m_equipment;
}

// Each part is bound before it is cleared, since clearing acts on the bound memory. With clear
// set, the equipment slots and learned flags are emptied; the command slots are bound but left as
// they are.
void Player::bindRecord(CharacterRecord* record, bool clear)
{
    m_equipment.bind(record->equipment);
    if (clear) m_equipment.clearSlots();
    m_ability.bind(u32Field(record, offsetof(CharacterRecord, currentAbilities)));
    if (clear) m_abilityFlags.bindAndClear(record->abilityFlags);
    else m_abilityFlags.bind(record->abilityFlags);
}

// Starts a character afresh at the level in its record, with no equipment and only the abilities
// its learn table gives up to that level. The order matters: the id selects the record, clearing
// comes before learning, and the default commands are picked from the learned flags at the end.
void Player::attach(s32 characterId)
{
    m_characterId = characterId;
    m_active = 0;
    CharacterRecord* record = getRecord();
    bindRecord(record, true);
    getDefaultName(m_defaultName, characterId);
    learnSpellsForLevels(0, record->level);
    recomputeHp();
    record->hp.current = record->hp.maximum;

    std::memset(record->baseStats, 0, sizeof record->baseStats);
    record->baseMp = 0;
    const LevelRecord* level = PlayerParty::instance().getLevelRecord(static_cast<u32>(characterId), record->level);
    const u8 stats[5] = {level->str, level->vit, level->agi, level->intel, level->mnd};
    // Each base stat is capped here, before any equipment bonus is added.
    for (u32 i = 0; i < 5; ++i) record->baseStats[i] = stats[i] > kMaxStat ? kMaxStat : stats[i];
    record->baseMp = static_cast<u16>(clampValue(level->baseMp, 0, kMaxMp));

    m_attack = PhysicsAttackParameter();
    m_defence.clear();
    m_magicDefence.clear();
    refresh();
    // Has to follow refresh, so that the current MP is filled to the maximum that holds
    // afterwards.
    record->mp.current = record->mp.maximum;

    m_ability.setOwner(this);
    m_ability.automatic().assign(0, 1);
    setDefaultCurrentAbilities();
}

// The ids come out in slot order: right hand, left hand, head, body, arms. The functions taking
// ids[5] rely on this order.
void Player::currentEquipmentIds(s32 ids[5])
{
    Equipment& e = getEquipment();
    for (u32 s = 0; s < Equipment::kSlotCount; ++s) ids[s] = e.get(s);
}

void Player::refresh()
{
    CharacterRecord* record = getRecord();
    applyLevelGrowth(record->level, record->level);
    // Gives m_stats the bare base values before recomputeHp runs; equipment bonuses are added
    // further down.
    std::memcpy(m_stats, record->baseStats, sizeof m_stats);
    recomputeHp();
    updateAttack();
    updateDefence();
    updateMagicDefence();
    statsWithEquipment();
    updateParameters();
}

// The condition rule must come last, because statsWithEquipment rebuilds m_stats from the base
// stats and would undo it.
void Player::updateParameters()
{
    statsWithEquipment();
    applyConditionsRule();
}

void Player::updateStats() { statsWithEquipment(); }

// Clamps after every item, so the order of items can matter: 5 with -8 and then +3 gives 3, not 0.
// A negative id or an unknown item changes nothing.
void Player::addStatBonuses(u8 stats[5], s32 id) const
{
    const EquipRecord* r = id >= 0 ? ItemManager::instance().findEquipment(static_cast<s16>(id)) : nullptr;
    if (!r) return;
    const s32 c = m_characterId;
    stats[kStatStr] = addStat(stats[kStatStr], r->getStrBonus(c));
    stats[kStatVit] = addStat(stats[kStatVit], r->getVitBonus(c));
    stats[kStatAgi] = addStat(stats[kStatAgi], r->getAgiBonus(c));
    stats[kStatInt] = addStat(stats[kStatInt], r->getIntBonus(c));
    stats[kStatMnd] = addStat(stats[kStatMnd], r->getMndBonus(c));
}

namespace {
bool weaponKind(s32 id, u32 kindIndex)
{
    const WeaponRecord* w = id >= 0 ? ItemManager::instance().findWeapon(static_cast<s16>(id)) : nullptr;
    return w && w->getKindIndex() == kindIndex;
}

void statsFor(const Player& p, u8 stats[5], const u8 base[5], const s32 ids[5],
              void (Player::*add)(u8*, s32) const)
{
    std::memcpy(stats, base, 5);
    for (u32 s = Equipment::kHead; s <= Equipment::kArms; ++s) (p.*add)(stats, ids[s]);
    // A bow without arrows in the left hand gives no bonuses, and neither does whatever the left
    // hand holds. Head, body and arms still count.
    const bool bowWithoutArrows = weaponKind(ids[Equipment::kRightHand], Equipment::kKindBow) &&
                                  !weaponKind(ids[Equipment::kLeftHand], Equipment::kKindArrows);
    if (bowWithoutArrows) return;
    (p.*add)(stats, ids[Equipment::kRightHand]);
    (p.*add)(stats, ids[Equipment::kLeftHand]);
}
}  // namespace

void Player::statsWithEquipment()
{
    s32 ids[5];
    currentEquipmentIds(ids);
    statsFor(*this, m_stats, getRecord()->baseStats, ids, &Player::addStatBonuses);
}

// Overwrites strength and vitality with 1, equipment bonuses included; the other three stats are
// kept.
void Player::applyConditionsRule()
{
    const common::ConditionSet& c = getConditions();
    if (c.test(cond::kFrog) || c.test(cond::kDwarf)) {
        m_stats[kStatStr] = 1;
        m_stats[kStatVit] = 1;
    }
}

// First drops weapons that do not work together, then takes attack, hit rate and attack rate from
// what is left. The character and ability adjustments come last, so they also apply to bare hands.
void Player::computeAttack(PhysicsAttackParameter& out, s32 right, s32 left) const
{
    out = PhysicsAttackParameter();
    const ItemManager& items = ItemManager::instance();
    const WeaponRecord* r = right >= 0 ? items.findWeapon(static_cast<s16>(right)) : nullptr;
    const WeaponRecord* l = left >= 0 ? items.findWeapon(static_cast<s16>(left)) : nullptr;
    auto kind = [](const WeaponRecord* w) { return w ? w->getKindIndex() : 0xFFFFFFFFu; };

    // Arrows count only with a bow in the right hand. A bow with no weapon on the left is dropped,
    // which leaves bare hands, while a bow beside another kind of weapon counts alone.
    if (!r) {
        if (kind(l) == Equipment::kKindArrows) l = nullptr;
    } else if (kind(r) == Equipment::kKindBow) {
        if (!l) r = nullptr;
        else if (kind(l) != Equipment::kKindArrows) l = nullptr;
    } else if (kind(l) == Equipment::kKindArrows) {
        l = nullptr;
    }

    const s32 c = m_characterId;
    constexpr u8 kFullRateBit = 1u << 1;
    if (r && l) {
        out.attack = static_cast<u32>(clampValue(l->getAttack(c) + r->getAttack(c), 0, kMaxValue));
        // Attacks are added but hit rates averaged, rounding down: 80 and 75 give 77.
        out.hitRate = static_cast<u16>((l->getHitRate(c) + r->getHitRate(c)) / 2);
        out.attackRate = 4096;
        // Each weapon without the bit takes off 1024, so a pair ends at 4096, 3072 or 2048.
        if (!(l->weaponFlags & kFullRateBit)) out.attackRate -= 1024;
        if (!(r->weaponFlags & kFullRateBit)) out.attackRate -= 1024;
    } else if (r || l) {
        const WeaponRecord* w = r ? r : l;
        out.attack = static_cast<u32>(clampValue(w->getAttack(c), 0, kMaxValue));
        out.hitRate = static_cast<u16>(w->getHitRate(c));
        if (!(w->weaponFlags & kFullRateBit)) out.attackRate = 2048;
    } else {
        const WeaponRecord* hand = items.findWeapon(kBareHand);
        out.hitRate = hand ? static_cast<u16>(hand->getHitRate(c)) : 0;
        out.attackRate = 2048;
        out.attack = 0;
    }
    const WeaponRecord* hands[2] = {r, l};
    // Index 0 is the right hand and 1 the left. A dropped weapon is null by now, so it adds no
    // elements or conditions and its hand keeps the reset values.
    for (u8 h = 0; h < 2; ++h) {
        if (!hands[h]) continue;
        out.elementBits |= hands[h]->elementBits;
        out.bits |= hands[h]->parameterBits;
        out.getHand(h).added = hands[h]->conditions();
        out.getHand(h).value = hands[h]->handValue;
    }
    if (c == kCharacterTwinBlade) {
        // Adds one and a half times the level, rounded down: level 15 adds 22.
        const s32 level = getRecord()->level;
        out.attack = static_cast<u32>(clampValue(static_cast<s32>(out.attack) + level * 3 / 2, 0, kMaxValue));
    }
    if (hasCurrentAbility(kAbilityFullRate)) out.attackRate = 4096;
}

void Player::computeDefence(PhysicsDefenseParameter& out, const s32 ids[5]) const
{
    const ItemManager& items = ItemManager::instance();
    const EquipRecord* records[5];
    bool flag = false;
    // A full pass is needed before anything is added, because one protection piece with this bit
    // decides where the element bits of all the pieces go: to bitsA if it is present, else to
    // bitsB.
    for (u32 s = 0; s < 5; ++s) {
        records[s] = ids[s] >= 0 ? items.findEquipment(static_cast<s16>(ids[s])) : nullptr;
        if (isProtectionKind(records[s]) && (records[s]->elementBits & (1u << 2))) flag = true;
    }
    out.clear();
    const s32 c = m_characterId;
    auto add = [&](const EquipRecord* r) {
        if (!r) return;
        out.defence = static_cast<u32>(clampValue(static_cast<s32>(out.defence) + r->getDefence(c), 0, kMaxValue));
        out.evasion += static_cast<u32>(static_cast<s32>(r->getEvasion(c)));
        out.bitsC |= r->parameterBits;
        // Weapons may add defence, evasion and parameter bits, but only protection adds resisted
        // conditions and element bits.
        if (isProtectionKind(r)) {
            out.resisted = common::ConditionSet(out.resisted.lo() | r->conditionLo, out.resisted.hi() | r->conditionHi);
            if (flag) out.bitsA |= r->elementBits;
            else out.bitsB |= r->elementBits;
        }
    };
    add(records[Equipment::kHead]);
    add(records[Equipment::kBody]);
    add(records[Equipment::kArms]);
    add(records[Equipment::kRightHand]);
    constexpr u8 kKindBowByte = 9;
    const EquipRecord* right = records[Equipment::kRightHand];
    // With a bow in the right hand, the left hand's item adds nothing to defence.
    if (!(right && right->kind == kKindBowByte)) add(records[Equipment::kLeftHand]);
}

// Looks items up with findProtection, not findEquipment as computeDefence does, so an item it does
// not find adds nothing.
void Player::computeMagicDefence(MagicDefenseParameter& out, const s32 ids[5]) const
{
    out.clear();
    const u32 order[5] = {Equipment::kHead, Equipment::kBody, Equipment::kArms, Equipment::kRightHand,
                          Equipment::kLeftHand};
    for (u32 s : order) {
        const EquipRecord* r = ids[s] >= 0 ? ItemManager::instance().findProtection(static_cast<s16>(ids[s])) : nullptr;
        if (!r) continue;
        out.magicDefence = static_cast<u16>(out.magicDefence + r->getMagicDefence(m_characterId));
        out.magicEvasion = static_cast<u16>(out.magicEvasion + r->getMagicEvasion(m_characterId));
    }
}

void Player::updateAttack()
{
    s32 ids[5];
    currentEquipmentIds(ids);
    computeAttack(m_attack, ids[Equipment::kRightHand], ids[Equipment::kLeftHand]);
}

void Player::updateDefence()
{
    s32 ids[5];
    currentEquipmentIds(ids);
    computeDefence(m_defence, ids);
}

void Player::updateMagicDefence()
{
    s32 ids[5];
    currentEquipmentIds(ids);
    computeMagicDefence(m_magicDefence, ids);
}

// Shows what the player would have with the given items, leaving the worn equipment and the stored
// values alone. Level and command slots are still the player's own. The frog and dwarf rule is not
// applied to these stats.
PlayerParameterPreview* Player::calcParameters(PlayerParameterPreview* out, s32 right, s32 left, s32 head,
                                               s32 body, s32 arms)
{
    const s32 ids[5] = {right, left, head, body, arms};
    statsFor(*this, out->stats, getRecord()->baseStats, ids, &Player::addStatBonuses);
    PhysicsAttackParameter attack;
    computeAttack(attack, right, left);
    PhysicsDefenseParameter defence;
    computeDefence(defence, ids);
    MagicDefenseParameter magic;
    computeMagicDefence(magic, ids);
    out->attack = attack.attack;
    out->hitRate = attack.hitRate;
    out->elementBits = attack.elementBits;
    out->defence = defence.defence;
    out->evasion = defence.evasion;
    out->magicDefence = magic.magicDefence;
    out->magicEvasion = magic.magicEvasion;
    return out;
}

void Player::restoreHpMp()
{
    CharacterRecord* r = getRecord();
    r->hp.current = r->hp.maximum;
    r->mp.current = r->mp.maximum;
}

void Player::restoreAll()
{
    restoreHpMp();
    getConditions().clearAll();
}

// Gives 3 at zero HP, 1 above a quarter of the maximum and 8 at a quarter or below. With a maximum
// of 100, 26 HP gives 1 and 25 gives 8. The products are made in 64 bits so that large values
// cannot overflow.
u32 plGetHpState(u32 hp, u32 hpMax)
{
    if (hp < 1) return 3;
    if (static_cast<u64>(hp) * 4096 > static_cast<u64>(hpMax) * 1024) return 1;
    return 8;
}

u32 Player::getHpState() const
{
    const CharacterRecord* r = getRecord();
    // Negative values become 0 before the cast; otherwise -1 would turn into a huge number and
    // count as healthy.
    return plGetHpState(static_cast<u32>(r->hp.current < 0 ? 0 : r->hp.current),
                        static_cast<u32>(r->hp.maximum < 0 ? 0 : r->hp.maximum));
}

bool Player::canAct() const
{
    const CharacterRecord* r = getRecord();
    // attach sets m_active to 0, so a newly attached player cannot act until it is set.
    return m_active && r->hp.current > 0 && !r->conditions.test(cond::kDeath) &&
           !r->conditions.test(cond::kStone);
}

// Searches the command slots only, not autoAbility. Asking for 0 finds an empty slot.
bool Player::hasCurrentAbility(u32 id) const
{
    const u8* ids = reinterpret_cast<const u8*>(getRecord()) + offsetof(CharacterRecord, currentAbilities);
    for (u32 i = 0; i < CharacterRecord::kCurrentAbilityCount; ++i) {
        u32 v;
        std::memcpy(&v, ids + 4 * i, sizeof v);
        if (v == id) return true;
    }
    return false;
}

bool Player::canEquipItem(const EquipRecord* record) const
{
    return record && record->canBeEquippedBy(m_characterId);
}

namespace {
// An empty set gives true, since only a condition that is present and lacks the flag can fail it.
bool allHaveFlag(const common::ConditionSet& set, s32 flag)
{
    for (s32 n = 0; n <= common::ConditionSet::kLastCondition; ++n) {
        if (set.test(n) && !common::ConditionParameter::instance().hasFlag(n, flag)) return false;
    }
    return true;
}
}  // namespace

bool Player::allConditionsHaveFlag10() const { return allHaveFlag(getConditions(), 10); }
bool Player::allConditionsHaveFlag11() const { return allHaveFlag(getConditions(), 11); }

u16 Player::getMagicMpCost(const MagicRecord* magic) const
{
    u16 cost = magic->mpCost;
    // Halving rounds down, so 5 becomes 2. A cost of 1 is left alone, as halving would make it
    // free.
    if (cost >= 2 && hasCurrentAbility(kAbilityHalfMp)) cost >>= 1;
    return cost;
}

// The spell must exist, suit the place, be affordable, be learned and be allowed under the present
// conditions; the first test that fails decides. A nonzero ignoreMp sets the needed MP to 0 but
// skips none of the other tests.
bool Player::canUseMagic(s32 spellId, u32 inBattle, s32 ignoreMp)
{
    const MagicRecord* magic = common::AbilityData::instance().findMagic(spellId);
    if (!magic) return false;
    if (inBattle ? !magic->isUsableInBattle() : !magic->isUsableInField()) return false;
    const s32 need = ignoreMp ? 0 : getMagicMpCost(magic);
    if (getMp().current < need) return false;
    if (!getAbilityFlags().test(spellId)) return false;
    const AbilityRecord* ability = common::AbilityData::instance().findAbility(static_cast<u32>(spellId));
    return ability && ability->isUsableUnder(getConditions());
}

}  // namespace pl
