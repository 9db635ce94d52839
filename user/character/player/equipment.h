// The equipment view of a player: the five equipment slots and the magic books inside the
// equipment block (340 bytes) of the character's save record.
#pragma once

#include "platform/base/types.h"
#include "user/character/player/magic_book.h"

struct WeaponRecord;

namespace pl {

class Equipment {
public:
    static constexpr s16 kEmpty = -99;
    enum : u32 { kRightHand = 0, kLeftHand = 1, kHead = 2, kBody = 3, kArms = 4, kSlotCount = 5 };
    // Weapon kind indexes the rules name.
    enum : u32 { kKindBow = 7, kKindArrows = 8, kKindHarp = 16, kKindWhip = 19 };

    // Points the slots and the books into the block (null: unbound, every slot reads empty).
    void bind(u8* block);
    // All five slots empty.
    void clearSlots();

    // A slot past 4 is fatal ("index over.").
    s16 get(u32 slot) const;
    // The slot's id; the slot becomes empty.
    s16 take(u32 slot);
    // Stores id and returns the old one.
    s16 put(u32 slot, u16 id);
    bool contains(u16 id) const;
    // Some slot's equipment has bit 0 of its flags (condition 33 on the wearer).
    bool hasFlaggedItem() const;
    bool isArrows(u32 slot) const;
    bool handsHaveArrows() const { return isArrows(kRightHand) || isArrows(kLeftHand); }
    bool isBow(u32 slot) const;
    bool isHarp(u32 slot) const;
    // -1 neither hand holds a weapon (arrows ignored), 0 only the right, 1 only the left,
    // -2 both.
    s32 getWeaponHand() const;
    // The weapon record of the slot's id, or null.
    const WeaponRecord* weaponIn(u32 slot) const;
    bool isWeaponKind(u32 slot, u32 kindIndex) const;

    EquipMagicBookSet& books() { return m_books; }

private:
    u8* m_slots = nullptr;  // five little-endian i16 at block + 2
    EquipMagicBookSet m_books;
};

}  // namespace pl
