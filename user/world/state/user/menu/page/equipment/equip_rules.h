// The equipment page's rules: which bag items a member may put into a slot (the candidate
// list), the best item of a list by the page's orders of preference, the "optimum" that fills
// every slot with the best of the bag (bows count with their arrows), and the eleven values
// of the member panel with and without a candidate.
#pragma once

#include "platform/base/types.h"

struct EquipRecord;
struct WeaponRecord;

namespace pl {
class Player;
}

namespace world {

inline constexpr u32 kEquipCandidateCapacity = 512;
inline constexpr s16 kBareHand = 6000;
inline constexpr s32 kNoChoice = -1;
inline constexpr s32 kArrowsFirst = 7101, kArrowsLast = 7119;
inline constexpr u32 kEquipPanelValues = 11;

struct EquipCandidates {
    s16 ids[kEquipCandidateCapacity] = {};
    u32 count = 0;
    s32 member = -1;
    s32 character = -1;

    // Fatal "vector invalid reference position." past the count.
    s16 at(u32 i) const;
};

// The bag items (one entry per bag entry) that the member may put into slot: characters 10
// and 12 consider every weapon and protection, others weapons in slot 0 and protection or
// arrows in slots 1-4; the record must name the member's character and the slot. withCurrent
// appends the slot's present item when it is equipment and not listed yet.
void mssBuildEquipCandidates(pl::Player& member, s32 order, u32 slot, bool withCurrent, EquipCandidates* out);

// Best choices of a list (kNoChoice when there is none).
s32 mssBestNonBowWeapon(const EquipCandidates& list);
s32 mssBestBow(const EquipCandidates& list);
s32 mssBestLeftHand(const EquipCandidates& list);
s32 mssBestProtection(const EquipCandidates& list);
// The best arrows (7101-7119) in the bag for a character.
s32 mssBestArrowsInBag(s32 character);
// Between the present item and the best: attack for weapons, defence for protection.
s32 mssKeepOrTakeWeapon(s32 character, s32 current, s32 best);
s32 mssKeepOrTakeProtection(s32 character, s32 current, s32 best);
// What slot 0 should hold when bows are listed: the bow wins only while bow + arrows beat the
// best other weapon.
s32 mssSlot0Choice(pl::Player& member, const EquipCandidates& list);

// Fills every slot with the best of the bag; the changed slots as bits (0 when nothing was
// equipped). Weapon models are the caller's.
u32 mssEquipOptimum(pl::Player& member, s32 order);

// The eleven panel values: base parameters 0, 2, 1, 3, 4, then attack, hit rate, defence,
// evasion, magic defence and magic evasion; with a candidate (slot >= 0) for the equipment
// that has it in the slot.
void mssEquipPanelValues(pl::Player& member, s32 slot, s32 candidate, s32 out[kEquipPanelValues]);
// The six derived values (attack, hit rate, defence, evasion, magic defence, magic evasion)
// of an equipment set.
void mssDerivedValues(pl::Player& member, const s32 ids[5], s32 out[6]);

// The item a slot shows: an empty hand shows the bare hand.
s32 mssEquipShownItem(u32 slot, s32 id);

const WeaponRecord* mssWeaponRecord(s32 id);
const EquipRecord* mssEquipRecord(s32 id);
bool mssIsBow(s32 id);
bool mssIsArrows(s32 id);

}  // namespace world
