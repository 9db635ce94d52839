/*
 * Answers the command selection's questions by looking records up in the item and ability tables,
 * the bag and the player's party record. The helpers at the top turn an id that is out of range
 * into a null record, and the methods turn null into a neutral answer such as false, 0 or -1. The
 * only state kept here is the bag pointer and the cursor rows per party position; reserving items
 * goes through the player.
 */
#include "user/battle/command/adapters/game_command_data.h"

#include "user/character/player/ability_flags.h"
#include "user/character/player/equipment.h"
#include "user/character/player/player.h"
#include "user/common/ability/ability_data.h"
#include "user/common/ability/ability_types.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/item/data/item_record.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {

constexpr u32 kWeaponThrowable = 1u << 0;
constexpr u32 kSpellInBattle = 1;

const AbilityRecord* ability(s32 id)
{
    return id > 0 ? common::AbilityData::instance().findAbility(static_cast<u32>(id)) : nullptr;
}

const MagicRecord* magic(s32 id) { return id > 0 ? common::AbilityData::instance().findMagic(id) : nullptr; }

// ItemManager is asked with s16 ids, so 0x7FFF is the highest id that survives the cast; 0x8000
// would become negative. Zero passes and is left to the table lookup.
bool inItemRange(s32 id) { return id >= 0 && id <= 0x7FFF; }

const ItemRecord* item(s32 id) { return inItemRange(id) ? ItemManager::instance().findItem(static_cast<s16>(id)) : nullptr; }

// Null when the fighter has no party record, so callers have to check before using it.
pl::Player* record(const BattlePlayer& player) { return player.partyData; }

u32 handSlot(s32 hand) { return hand == 0 ? pl::Equipment::kRightHand : pl::Equipment::kLeftHand; }

}  // namespace

s32 GameCommandData::abilityFlags(s32 id) const
{
    // Only the low eight flag bits are returned: 0x123 gives 0x23.
    const AbilityRecord* r = ability(id);
    return r ? static_cast<s32>(r->flags & 0xFF) : kNoAbility;
}

s32 GameCommandData::magicType(s32 spell) const
{
    const MagicRecord* r = magic(spell);
    return r ? static_cast<s32>(r->school) : kNoMagic;
}

bool GameCommandData::isItem(s32 id) const
{
    const ItemRecord* r = item(id);
    return r && r->id > kFirstItemId;
}

bool GameCommandData::isConsumable(s32 id) const
{
    return inItemRange(id) && ItemManager::instance().findConsumable(static_cast<s16>(id)) != nullptr;
}

bool GameCommandData::isWeapon(s32 id) const
{
    return inItemRange(id) && ItemManager::instance().findWeapon(static_cast<s16>(id)) != nullptr;
}

bool GameCommandData::isBattleUsable(s32 id) const
{
    const ItemRecord* r = item(id);
    return r && (r->flags & ItemRecord::kFlagUsable) != 0;
}

s32 GameCommandData::bagCount(s32 id) const
{
    // The bag is searched by u16 ids, so the range here reaches 0xFFFF, beyond the 0x7FFF limit of
    // the item lookups.
    if (!m_bag || id <= 0 || id > 0xFFFF) return 0;
    const ItemBagEntry* e = m_bag->find(static_cast<u16>(id));
    return e ? e->count : 0;
}

void GameCommandData::commandSlots(const BattlePlayer& player, s32 out[7]) const
{
    for (s32 i = 0; i < kCommandSlots; ++i) out[i] = 0;
    const common::AbilityIDList* list = player.getSetAbilityList();
    if (!list) return;
    // All seven outputs were zeroed first, so with a capacity of 5 the entries 5 and 6 stay 0. A
    // larger list is cut at seven.
    const s32 n = static_cast<s32>(list->capacity()) < kCommandSlots ? static_cast<s32>(list->capacity()) : kCommandSlots;
    for (s32 i = 0; i < n; ++i) out[i] = static_cast<s32>(list->getId(i));
}

s32 GameCommandData::autoAbility(const BattlePlayer& player) const { return player.getAutoAbility(); }

bool GameCommandData::canUseItem(const BattlePlayer& player, s32 id) const { return player.canUseItem(id); }

bool GameCommandData::isMagicUsable(const BattlePlayer& player, s32 spell) const { return player.canUseItemNow(spell); }

bool GameCommandData::isWeaponEquippedForUse(const BattlePlayer& player, s32 id) const
{
    pl::Player* p = record(player);
    if (!p || !inItemRange(id)) return false;
    const EquipRecord* r = ItemManager::instance().findEquipment(static_cast<s16>(id));
    if (!r || r->spellId <= 0) return false;
    for (u32 slot = 0; slot < pl::Equipment::kSlotCount; ++slot) {
        if (p->isInSlot(static_cast<s32>(slot), static_cast<u16>(id))) return true;
    }
    return false;
}

void GameCommandData::reserveItems(BattlePlayer& player, s32 id, s32 n)
{
    if (inItemRange(id)) player.reserveItem(static_cast<s16>(id), n);
}

// Clearing savedRow to -1 makes restoreCursorMemory() answer row 0 until saveCursorRow() stores
// one. After a reset of position 2 it returns 0, and after saving row 4 it returns 4; position 5
// is outside the table and returns -1.
void GameCommandData::resetCursorMemory(s32 position, s32 startRow)
{
    if (position >= 0 && position < kPartySlots) m_cursorRows[position] = {startRow, -1};
}

void GameCommandData::saveCursorRow(s32 position, s32 row)
{
    if (position >= 0 && position < kPartySlots) m_cursorRows[position].savedRow = row;
}

s32 GameCommandData::restoreCursorMemory(s32 position)
{
    if (position < 0 || position >= kPartySlots) return -1;
    const CursorMemory& m = m_cursorRows[position];
    // Empty slots are not listed, so the start slot's command is the list's first row.
    return m.savedRow >= 0 ? m.savedRow : 0;
}

s32 GameCommandData::bookSpells(const BattlePlayer& player, s32 book, s32* out, s32 cap) const
{
    pl::Player* p = record(player);
    if (!p || cap <= 0) return 0;
    pl::EquipMagicBook& b = p->getEquipment().books().book(book);
    s32 n = 0;
    // Copies in book order and stops at cap, so a book of 10 spells with a cap of 8 returns 8; out
    // past the returned count is left untouched.
    for (s32 i = 0; i < b.count() && n < cap; ++i) out[n++] = b.at(i);
    return n;
}

bool GameCommandData::hasLearned(const BattlePlayer& player, s32 id) const
{
    pl::Player* p = record(player);
    return p && p->getAbilityFlags().test(id);
}

// A missing party record or an unknown spell also gives 0, so 0 does not prove that the spell
// exists.
s32 GameCommandData::mpCost(const BattlePlayer& player, s32 spell) const
{
    pl::Player* p = record(player);
    const MagicRecord* r = magic(spell);
    return p && r ? p->getMagicMpCost(r) : 0;
}

s32 GameCommandData::currentMp(const BattlePlayer& player) const { return player.getCurrentMp(); }

bool GameCommandData::canCastMagic(const BattlePlayer& player, s32 spell) const
{
    pl::Player* p = record(player);
    return p && p->canUseMagic(spell, kSpellInBattle, 0);
}

// Item records are tried first, so an id found in both tables gets the item's name. An id in
// neither table gives 0.
s32 GameCommandData::nameMessage(s32 id) const
{
    if (const ItemRecord* r = item(id)) return static_cast<u16>(r->param4);
    const AbilityRecord* r = ability(id);
    return r ? static_cast<s32>(r->nameMessageId) : 0;
}

bool GameCommandData::bagEntry(s32 i, s32* id, s32* count) const
{
    // On false the outputs are left unwritten, so they must not be read.
    if (!m_bag || i < 0 || i >= m_bag->getCount()) return false;
    const ItemBagEntry& e = m_bag->getEntry(i);
    *id = e.id;
    *count = e.count;
    return true;
}

s32 GameCommandData::consumableFlags(s32 id) const
{
    const ConsumableRecord* r = inItemRange(id) ? ItemManager::instance().findConsumable(static_cast<s16>(id)) : nullptr;
    // -1 keeps a missing record apart from a consumable whose flags are 0.
    return r ? static_cast<s32>(r->consumableFlags) : -1;
}

bool GameCommandData::isThrowable(s32 id) const
{
    const WeaponRecord* r = inItemRange(id) ? ItemManager::instance().findWeapon(static_cast<s16>(id)) : nullptr;
    return r && (r->weaponFlags & kWeaponThrowable) != 0;
}

bool GameCommandData::isSongUsable(const BattlePlayer& player, s32 spell) const
{
    const AbilityRecord* r = ability(spell);
    const common::ConditionSet* c = const_cast<BattlePlayer&>(player).getConditionSet();
    return r && c && r->isUsableUnder(*c);
}

s32 GameCommandData::handItem(const BattlePlayer& player, s32 hand) const
{
    if (hand != 0 && hand != 1) return -1;
    const s32 id = player.getEquippedItem(static_cast<u32>(hand));
    return id > 0 ? id : -1;
}

bool GameCommandData::canEquip(const BattlePlayer& player, s32 hand, s32 id) const
{
    pl::Player* p = record(player);
    // The hand is checked before handSlot(), which maps every value but 0 to the left hand.
    return p && (hand == 0 || hand == 1) && id > 0 && p->canEquip(static_cast<s32>(handSlot(hand)), static_cast<u32>(id));
}

bool GameCommandData::compareValues(const BattlePlayer& player, s32 hand, s32 candidate, s32 current[2],
                                    s32 preview[2]) const
{
    pl::Player* p = record(player);
    if (!p || (hand != 0 && hand != 1)) return false;
    constexpr s32 kEmptySlot = -99;
    const pl::Equipment& e = p->getEquipment();
    s32 ids[pl::Equipment::kSlotCount];
    for (u32 slot = 0; slot < pl::Equipment::kSlotCount; ++slot) ids[slot] = e.get(slot);
    // Only the copied ids change, not the player's equipment. For hand 0 and candidate 40 the
    // right-hand entry becomes 40 and the others keep their items; a candidate of 0 or less
    // previews that hand with -99 in place of an item.
    ids[handSlot(hand)] = candidate > 0 ? candidate : kEmptySlot;
    pl::PlayerParameterPreview out{};
    // The five ids are passed one by one, so this call has to change along with kSlotCount.
    p->calcParameters(&out, ids[0], ids[1], ids[2], ids[3], ids[4]);
    current[0] = static_cast<s32>(p->getAttack().attack);
    current[1] = static_cast<s32>(p->getDefence().defence);
    preview[0] = static_cast<s32>(out.attack);
    preview[1] = static_cast<s32>(out.defence);
    return true;
}

}  // namespace btl
