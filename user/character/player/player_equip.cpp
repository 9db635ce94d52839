// Equip rules: hands, bows and arrows, harps, shields, helmets, armour, gauntlets and the
// per-character exceptions, and what equipping does to the item bag.
#include <cstdio>

#include "platform/base/panic.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"

namespace pl {

namespace {
constexpr s32 kBareHand = 6000;
constexpr u32 kKindKnightBlade = 2;  // character 12's two-handed weapons

ItemBag* bag() { return gpGetGameParameter()->getItemBag(); }

// A negative id, as an empty slot may give, yields null without a search.
const WeaponRecord* weaponOf(s32 id) { return id >= 0 ? ItemManager::instance().findWeapon(static_cast<s16>(id)) : nullptr; }
const EquipRecord* protectionOf(s32 id)
{
    return id >= 0 ? ItemManager::instance().findProtection(static_cast<s16>(id)) : nullptr;
}

bool isHand(u32 slot) { return slot == Equipment::kRightHand || slot == Equipment::kLeftHand; }
}  // namespace

void addItem(s32 itemId, s32 n)
{
    // The range is checked before the id is narrowed to 16 bits; 40000 would otherwise turn into
    // -25536 and be looked up as another id.
    if (itemId == kBareHand || itemId < 0 || itemId > 0x7FFF) return;
    const s32 category = ItemManager::instance().getCategory(static_cast<s16>(itemId));
    if (category < 0) return;
    if (category == ItemManager::kCategoryImportant) {
        bag()->addImportant(itemId, n);
        bag()->compactImportant();
    } else {
        bag()->add(itemId, n);
        bag()->compact();
    }
}

// A slot out of range answers false before the equipment is read. The stored id is compared as an
// unsigned 16-bit value, so -1 in a slot equals 0xFFFF.
bool Player::isInSlot(s32 slot, u16 id)
{
    return slot >= 0 && slot < static_cast<s32>(Equipment::kSlotCount) &&
           static_cast<u16>(getEquipment().get(static_cast<u32>(slot))) == id;
}

bool Player::hasFlaggedEquipment() { return getEquipment().hasFlaggedItem(); }

// The derived values are not updated here, so the caller has to call refresh once its moves are
// done. A bare hand or a negative id taken from the slot is dropped by addItem.
void Player::sendToBag(u32 slot)
{
    const s16 id = getEquipment().take(slot);
    addItem(id, 1);
}

void Player::unequipSlot(u32 slot)
{
    sendToBag(slot);
    // Arrows in the left hand go to the bag together with whatever the right hand held. The
    // opposite case is not handled here: emptying the left hand leaves the right one alone. The
    // single refresh below covers both moves.
    if (slot == Equipment::kRightHand && getEquipment().isArrows(Equipment::kLeftHand)) sendToBag(Equipment::kLeftHand);
    refresh();
}

bool Player::weaponTest(u32 slot, const EquipRecord* weapon) const
{
    if (!weapon) {
        std::printf("不正な武器を装備しようとしました。\n");
        return false;
    }
    if (m_characterId == -1 || !weapon->canBeEquippedBy(m_characterId)) {
        std::printf("このジョブでは装備できませんでした。\n");
        return false;
    }
    if (!isHand(slot)) {
        std::printf("武器は腕以外は装備できません\n");
        return false;
    }
    return true;
}

bool Player::protectionTest(u32 slot, const EquipRecord* protection) const
{
    if (!protection) {
        std::printf("不正な防具を装備しようとしました。\n");
        return false;
    }
    if (m_characterId == -1 || !protection->canBeEquippedBy(m_characterId)) {
        std::printf("このジョブでは装備できませんでした。\n");
        return false;
    }
    // A shield may go in either hand, while helmets, body armour and gauntlets have one slot each.
    // Kinds not named here pass for whatever slot was asked.
    switch (protection->kind) {
    case ItemRecord::kKindShield:
        if (isHand(slot)) return true;
        std::printf("盾は腕以外装備できません\n");
        return false;
    case ItemRecord::kKindHelmet:
        if (slot == Equipment::kHead) return true;
        std::printf("兜は頭以外装備できません\n");
        return false;
    case ItemRecord::kKindBodyArmour:
        if (slot == Equipment::kBody) return true;
        std::printf("鎧は胴体以外装備できません\n");
        return false;
    case ItemRecord::kKindGauntlets:
        if (slot == Equipment::kArms) return true;
        std::printf("小手は腕以外装備できません\n");
        return false;
    default: return true;
    }
}

// Arrows are accepted only if the other hand already holds a bow, so the bow has to be equipped
// first.
bool Player::arrowsTest(u32 slot)
{
    Equipment& e = getEquipment();
    if (slot == Equipment::kRightHand) {
        if (e.isBow(Equipment::kLeftHand)) return true;
        std::printf("左手が弓以外を装備しているので装備できません\n");
        return false;
    }
    if (slot == Equipment::kLeftHand) {
        if (e.isBow(Equipment::kRightHand)) return true;
        std::printf("右手が弓以外を装備しているので装備できません\n");
        return false;
    }
    std::printf("矢は腕以外装備できません\n");
    return false;
}

// Makes room for a bow or a harp by clearing the other hand. The old item in the chosen hand stays
// where it is, and equipItem replaces it later.
bool Player::bowOrHarpStep(u32 slot, u32 kindIndex, const char* refusal)
{
    if (!isHand(slot)) {
        std::printf("%s", refusal);
        return false;
    }
    // Changing a bow for a bow, or a harp for a harp, leaves the other hand as it is, so the
    // arrows stay with the new bow.
    if (getEquipment().isWeaponKind(slot, kindIndex)) return true;
    if (slot == Equipment::kRightHand) {
        sendToBag(Equipment::kLeftHand);
        refresh();
    } else {
        // unequipSlot is used for the right hand because it also sends away arrows held in the
        // left one.
        unequipSlot(Equipment::kRightHand);
    }
    return true;
}

// Settles whether a new hand item can go with the bow or arrows in the other hand. With remove
// false it gives the same answer but moves nothing, which canEquip relies on. The only refusal is
// for the left hand while the right one holds a bow.
bool Player::arrowFixUp(u32 slot, const EquipRecord* weapon, const EquipRecord* protection, bool remove)
{
    if (!isHand(slot)) {
        std::printf("腕以外関係ありません\n");
        return true;
    }
    const u32 weaponKind = weapon ? weapon->getKindIndex() : 0xFFFFFFFFu;
    // Both callers have put arrows through arrowsTest by now, so the bow in the other hand is
    // already certain.
    if (weapon && weaponKind == Equipment::kKindArrows) {
        std::printf("矢は関係ありません\n");
        return true;
    }
    // Only a weapon other than a bow, or a shield, drives arrows out of the other hand. A new bow
    // leaves them there.
    const bool pushesArrows = (weapon && weaponKind != Equipment::kKindBow) ||
                              (protection && protection->kind == ItemRecord::kKindShield);
    Equipment& e = getEquipment();
    if (slot == Equipment::kLeftHand) {
        if (e.isBow(Equipment::kRightHand)) {
            std::printf("弓を装備していると装備できません\n");
            return false;
        }
        if (e.isArrows(Equipment::kRightHand) && pushesArrows) {
            if (remove) unequipSlot(Equipment::kRightHand);
            std::printf("矢は外しておきました\n");
        }
    } else if (e.isArrows(Equipment::kLeftHand) && pushesArrows) {
        if (remove) {
            sendToBag(Equipment::kLeftHand);
            refresh();
        }
        std::printf("矢は外しておきました\n");
    }
    return true;
}

// Looks at the hand opposite to slot, because arrows are held beside a bow and should not stay
// behind when the bow is taken off.
void Player::arrowRemovalStep(u32 slot)
{
    Equipment& e = getEquipment();
    if (slot == Equipment::kRightHand) {
        if (e.isArrows(Equipment::kLeftHand)) {
            sendToBag(Equipment::kLeftHand);
            refresh();
        }
    } else if (slot == Equipment::kLeftHand) {
        if (e.isArrows(Equipment::kRightHand)) unequipSlot(Equipment::kRightHand);
    } else {
        std::printf("腕以外関係ありません\n");
    }
}

// An id that is negative, above 0x7FFF or unknown is no error: it takes the branch for removing
// equipment and returns true. With fromReserve the item comes out of the entry's reserved amount,
// otherwise out of its free count.
bool Player::equipItem(u32 slot, s32 itemId, bool fromReserve)
{
    ORV_ASSERT_INDEX("user/character/player/player_equip", slot < Equipment::kSlotCount);
    const ItemManager& items = ItemManager::instance();
    const bool named = itemId >= 0 && itemId <= 0x7FFF && items.findItem(static_cast<s16>(itemId)) != nullptr;
    const WeaponRecord* weapon = named ? weaponOf(itemId) : nullptr;
    // Protection is looked up only when the id is not a weapon, so at most one of the two pointers
    // is set. The code below depends on that.
    const EquipRecord* protection = named && !weapon ? protectionOf(itemId) : nullptr;

    if (named) {
        const EquipRecord* equipment = weapon ? weapon : protection;
        if (!equipment || !equipment->canBeEquippedBy(m_characterId) || !equipment->fitsSlot(static_cast<s32>(slot)))
            return false;
        const s32 category = items.getCategory(static_cast<s16>(itemId));
        if (category != ItemManager::kCategoryWeapon && category != ItemManager::kCategoryProtection) {
            std::printf("渡されたアイテムは装備品ではありません。\n");
            return false;
        }
        // The bag is checked before anything moves, so a refusal here leaves both hands unchanged.
        // An entry with count 0 and reserved 1 passes only with fromReserve true.
        const ItemBagEntry* entry = bag()->find(static_cast<u16>(itemId));
        if (fromReserve && !(entry && entry->reserved > 0)) {
            std::printf("対象のアイテムを予約していません。\n");
            return false;
        }
        if (!fromReserve && !(entry && entry->count > 0)) {
            std::printf("対象のアイテムを所持していません。\n");
            return false;
        }
        if (weapon) {
            if (!weaponTest(slot, weapon)) return false;
            switch (weapon->getKindIndex()) {
            case Equipment::kKindBow:
                if (!bowOrHarpStep(slot, Equipment::kKindBow, "弓は腕以外装備できません\n")) return false;
                break;
            case Equipment::kKindArrows:
                if (!arrowsTest(slot)) return false;
                break;
            case Equipment::kKindHarp:
                if (!bowOrHarpStep(slot, Equipment::kKindHarp, "竪琴は腕以外装備できません\n")) return false;
                break;
            default: break;
            }
        }
        if (m_characterId == kCharacterKnight) {
            Equipment& e = getEquipment();
            // While character 12 has a weapon of kind 2 in the right hand, the left hand accepts
            // no item.
            if (slot == Equipment::kLeftHand && e.isWeaponKind(Equipment::kRightHand, kKindKnightBlade)) return false;
            if (slot == Equipment::kRightHand && weapon) {
                // The new right-hand weapon decides what the left hand loses. Kind 2 sends a
                // left-hand weapon to the bag; another kind sends a left-hand protection there and
                // leaves a weapon in place.
                if (weapon->getKindIndex() == kKindKnightBlade) {
                    if (e.weaponIn(Equipment::kLeftHand)) {
                        sendToBag(Equipment::kLeftHand);
                        refresh();
                    }
                } else if (protectionOf(e.get(Equipment::kLeftHand)) && !e.weaponIn(Equipment::kLeftHand)) {
                    sendToBag(Equipment::kLeftHand);
                    refresh();
                }
            }
        }
        if (protection && !protectionTest(slot, protection)) return false;
        if (!arrowFixUp(slot, weapon, protection, true)) return false;
    } else {
        std::printf("アイテムを外します。\n");
        arrowRemovalStep(slot);
    }

    if (weapon || protection) {
        // The entry is looked up again because sendToBag may have added to the bag and compacted
        // it since the first search, so the earlier pointer may no longer belong to this item.
        ItemBagEntry* entry = bag()->find(static_cast<u16>(itemId));
        if (fromReserve) {
            if (entry) entry->useReserved(1);
        } else {
            bag()->remove(itemId, 1);
        }
        // The new item has left the bag before the old one comes in. Equipping a second copy of
        // the item already worn therefore ends with the same count as before. addItem ignores a
        // bare hand or negative id in old.
        const s16 old = getEquipment().put(slot, static_cast<u16>(itemId));
        addItem(old, 1);
    }
    refresh();
    return true;
}

// Answers whether the item could be worn without moving anything. The bag is not consulted, so the
// caller has to know that the item is owned.
bool Player::canEquip(s32 slot, u32 itemId)
{
    if (slot < 0 || slot >= static_cast<s32>(Equipment::kSlotCount) || itemId > 0x7FFF) return false;
    const u32 s = static_cast<u32>(slot);
    const s32 id = static_cast<s32>(itemId);
    const EquipRecord* protection = protectionOf(id);
    const WeaponRecord* weapon = protection ? nullptr : weaponOf(id);
    const EquipRecord* record = protection ? protection : weapon;
    if (!record || !record->canBeEquippedBy(m_characterId) || !record->fitsSlot(slot)) return false;
    Equipment& e = getEquipment();
    const bool mayHoldLeftWeapon = m_characterId == kCharacterTwinBlade || m_characterId == kCharacterKnight;
    // Only characters 10 and 12 may hold a weapon in the left hand, but arrows are let through for
    // the others too. Character 3 with a bow in the right hand can take arrows in the left, but
    // not a sword.
    if (weapon && s == Equipment::kLeftHand && !mayHoldLeftWeapon && weapon->getKindIndex() != Equipment::kKindArrows)
        return false;
    if (weapon) {
        if (!weaponTest(s, weapon)) return false;
        if (weapon->getKindIndex() == Equipment::kKindArrows && !arrowsTest(s)) return false;
        if (m_characterId == kCharacterKnight && s == Equipment::kLeftHand &&
            e.isWeaponKind(Equipment::kRightHand, kKindKnightBlade))
            return false;
    }
    if (protection) {
        if (!protectionTest(s, protection)) return false;
        if (m_characterId == kCharacterKnight) {
            const WeaponRecord* right = e.weaponIn(Equipment::kRightHand);
            if (right && right->getKindIndex() != kKindKnightBlade) return false;
        }
    }
    // False for remove keeps the arrows in place while the question is asked.
    return arrowFixUp(s, weapon, protection, false);
}

}  // namespace pl
