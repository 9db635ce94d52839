/*
 * Reads and writes the equipment slots directly in the save record's block and answers questions
 * about the weapons held. All slot access goes through get and put, so the index check and the
 * unbound case are handled there. The weapon tests build on weaponIn, which looks the slot's id up
 * in the item tables.
 */
#include "user/character/player/equipment.h"

#include <cstring>

#include "platform/base/panic.h"
#include "user/item/data/item_manager.h"

namespace pl {

namespace {
constexpr const char* kSrc = "user/character/player/player_equip";
}  // namespace

void Equipment::bind(u8* block)
{
    // Five two-byte slots fill bytes 2-11, and the first magic book follows at byte 12.
    m_slots = block ? block + 2 : nullptr;
    m_books.bind(block);
}

void Equipment::clearSlots()
{
    for (u32 s = 0; s < kSlotCount; ++s) put(s, static_cast<u16>(kEmpty));
}

s16 Equipment::get(u32 slot) const
{
    ORV_ASSERT_INDEX(kSrc, slot < kSlotCount);
    if (!m_slots) return kEmpty;
    s16 id;
    std::memcpy(&id, m_slots + 2 * slot, sizeof id);
    return id;
}

s16 Equipment::take(u32 slot)
{
    const s16 id = get(slot);
    put(slot, static_cast<u16>(kEmpty));
    return id;
}

s16 Equipment::put(u32 slot, u16 id)
{
    // Reading the old id first also runs the slot check that protects the write below.
    const s16 old = get(slot);
    if (m_slots) std::memcpy(m_slots + 2 * slot, &id, sizeof id);
    return old;
}

bool Equipment::contains(u16 id) const
{
    for (u32 s = 0; s < kSlotCount; ++s) {
        // The cast is needed because ids are stored signed: an empty slot's -99 compares as 65437.
        if (static_cast<u16>(get(s)) == id) return true;
    }
    return false;
}

bool Equipment::hasFlaggedItem() const
{
    for (u32 s = 0; s < kSlotCount; ++s) {
        const EquipRecord* r = ItemManager::instance().findEquipment(get(s));
        if (r && (r->flags & ItemRecord::kFlagWearerCondition33)) return true;
    }
    return false;
}

const WeaponRecord* Equipment::weaponIn(u32 slot) const
{
    const s16 id = get(slot);
    return id >= 1 ? ItemManager::instance().findWeapon(id) : nullptr;
}

bool Equipment::isWeaponKind(u32 slot, u32 kindIndex) const
{
    const WeaponRecord* w = weaponIn(slot);
    return w && w->getKindIndex() == kindIndex;
}

bool Equipment::isArrows(u32 slot) const { return isWeaponKind(slot, kKindArrows); }
bool Equipment::isBow(u32 slot) const { return isWeaponKind(slot, kKindBow); }
bool Equipment::isHarp(u32 slot) const { return isWeaponKind(slot, kKindHarp); }

s32 Equipment::getWeaponHand() const
{
    // Arrows do not count as a weapon, so a bow in the right hand with arrows in the left gives 0,
    // not -2.
    const bool right = weaponIn(kRightHand) && !isArrows(kRightHand);
    const bool left = weaponIn(kLeftHand) && !isArrows(kLeftHand);
    if (right && left) return -2;
    if (right) return 0;
    if (left) return 1;
    return -1;
}

}  // namespace pl
