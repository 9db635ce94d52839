/*
 * Decides what a party member can wear and which choice is best. A candidate list is built from
 * the bag for one member and slot, and the selection functions scan it by attack or defence, then
 * by tie-breaking values. The optimum runs these steps slot by slot, equipping as it goes, so
 * later slots see the bag and equipment as earlier ones left them. It settles the hands first,
 * because a bow is judged together with its arrows and takes both. The panel functions instead
 * calculate values for a trial set of items without equipping it.
 */
#include "user/world/state/user/menu/page/equipment/equip_rules.h"

#include "platform/base/panic.h"
#include "user/character/player/player.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/state/param/game_parameter.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_equipment";
constexpr u16 kBadBagId = 0xFFFF;

ItemBag& bag() { return *gpGetGameParameter()->getItemBag(); }
// These two characters skip the filter by item kind when candidates are gathered; the record's own
// character and slot tests still apply to them.
bool mayHoldAnything(s32 character)
{
    return character == pl::Player::kCharacterTwinBlade || character == pl::Player::kCharacterKnight;
}
bool isListed(const EquipCandidates& list, s32 id)
{
    for (u32 i = 0; i < list.count; ++i)
        if (list.ids[i] == id) return true;
    return false;
}
void append(EquipCandidates* list, s32 id)
{
    // The capacity is checked before the write, so the 513th candidate is fatal instead of running
    // past the array.
    if (list->count >= kEquipCandidateCapacity) ORV_PANIC(kSrc, "vector size over.");
    list->ids[list->count++] = static_cast<s16>(id);
}
s32 attackOf(s32 character, s32 id)
{
    // An id without a weapon record counts as attack 0, so callers can compare ids without
    // checking them first.
    const WeaponRecord* w = mssWeaponRecord(id);
    return w ? w->getAttack(character) : 0;
}
s32 hitRateOf(s32 character, s32 id)
{
    const WeaponRecord* w = mssWeaponRecord(id);
    return w ? w->getHitRate(character) : 0;
}
// Protection counts with its record's values where weapons give theirs.
s32 leftAttackOf(s32 character, s32 id)
{
    if (mssWeaponRecord(id)) return attackOf(character, id);
    const EquipRecord* r = mssEquipRecord(id);
    return r ? r->attack : 0;
}
s32 leftHitRateOf(s32 character, s32 id)
{
    if (mssWeaponRecord(id)) return hitRateOf(character, id);
    const EquipRecord* r = mssEquipRecord(id);
    return r ? r->hitRate : 0;
}
s32 defenceOf(s32 character, s32 id)
{
    const EquipRecord* r = mssEquipRecord(id);
    return r ? r->getDefence(character) : 0;
}
s32 evasionOf(s32 character, s32 id)
{
    const EquipRecord* r = mssEquipRecord(id);
    return r ? r->getEvasion(character) : 0;
}
bool hasItem(s32 id) { return id != kNoChoice && mssEquipRecord(id) != nullptr; }

// Equips when the choice differs from the slot's item; the slot's bit when accepted.
u32 equipWhenDifferent(pl::Player& member, u32 slot, s32 choice)
{
    // kNoChoice means "leave the slot alone", not "empty it".
    if (choice == kNoChoice || choice == member.getEquipment().get(slot)) return 0;
    // A refused item yields no bit, so the result reports real changes only: slot 2 accepted gives
    // 4.
    return member.equipItem(slot, choice, false) ? 1u << slot : 0;
}

// The arrows to shoot with: the bag's best, or those in hand 1 when strictly stronger.
s32 betterArrows(pl::Player& member)
{
    const s32 character = member.getCharacterId();
    const s32 inBag = mssBestArrowsInBag(character);
    const s32 held = member.getEquipment().get(pl::Equipment::kLeftHand);
    // Without arrows in hand 1 the bag decides alone, and the result may be kNoChoice. On equal
    // attack the bag's arrows win over the held ones.
    if (!mssIsArrows(held)) return inBag;
    if (inBag == kNoChoice || attackOf(character, held) > attackOf(character, inBag)) return held;
    return inBag;
}
}  // namespace

s16 EquipCandidates::at(u32 i) const
{
    if (i >= count) ORV_PANIC(kSrc, "vector invalid reference position.");
    return ids[i];
}

const WeaponRecord* mssWeaponRecord(s32 id)
{
    // The range test comes before the narrowing to s16, so a large id cannot turn into a different
    // one. It also makes 0 and kNoChoice return null, which the selection code relies on.
    return id > 0 && id <= 0x7FFF ? ItemManager::instance().findWeapon(static_cast<s16>(id)) : nullptr;
}
const EquipRecord* mssEquipRecord(s32 id)
{
    return id > 0 && id <= 0x7FFF ? ItemManager::instance().findEquipment(static_cast<s16>(id)) : nullptr;
}
bool mssIsBow(s32 id)
{
    const WeaponRecord* w = mssWeaponRecord(id);
    return w && w->getKindIndex() == pl::Equipment::kKindBow;
}
bool mssIsArrows(s32 id)
{
    const WeaponRecord* w = mssWeaponRecord(id);
    return w && w->getKindIndex() == pl::Equipment::kKindArrows;
}

void mssBuildEquipCandidates(pl::Player& member, s32 order, u32 slot, bool withCurrent, EquipCandidates* out)
{
    // Resetting the count lets one list object be reused for slot after slot; old ids past the
    // count are ignored.
    out->count = 0;
    out->member = order;
    out->character = member.getCharacterId();
    const s32 character = out->character;
    ItemBag& b = bag();
    for (s32 i = 0; i < b.getCount(); ++i) {
        const u16 id = b.getEntry(i).id;
        // The loop expects the first getCount() entries to be filled without gaps, so a blank id
        // among them is fatal.
        if (id == kBadBagId) ORV_PANIC(kSrc, "\nMiss! Item Not Order. POS: %d\n", i);
        const WeaponRecord* weapon = mssWeaponRecord(id);
        const EquipRecord* record = weapon ? weapon : mssEquipRecord(id);
        if (!record) continue;
        if (!mayHoldAnything(character)) {
            // Slot 0 takes weapons of any kind, while the other slots take non-weapons and, of the
            // weapons, arrows alone.
            const bool considered = slot == pl::Equipment::kRightHand
                                        ? weapon != nullptr
                                        : !weapon || weapon->getKindIndex() == pl::Equipment::kKindArrows;
            if (!considered) continue;
        }
        if (record->canBeEquippedBy(character) && record->fitsSlot(static_cast<s32>(slot))) append(out, id);
    }
    if (withCurrent) {
        const s32 current = member.getEquipment().get(slot);
        // The present item goes through neither the kind filter nor the character and slot tests:
        // having an equipment record is enough. The duplicate test covers a bag that holds the
        // same id.
        if (mssEquipRecord(current) && !isListed(*out, current)) append(out, current);
    }
}

// Preference goes to higher attack, then higher hit rate, then higher id, so the result does not
// depend on bag order. With attack 10 each, hit rate 85 beats 80.
s32 mssBestNonBowWeapon(const EquipCandidates& list)
{
    s32 best = kNoChoice;
    for (u32 i = 0; i < list.count; ++i) {
        const s32 id = list.ids[i];
        if (!mssWeaponRecord(id) || mssIsBow(id)) continue;
        // The first usable item is taken without comparison, so an item with attack 0 can still be
        // the best.
        if (best == kNoChoice) {
            best = id;
            continue;
        }
        const s32 a = attackOf(list.character, id), b = attackOf(list.character, best);
        const s32 ha = hitRateOf(list.character, id), hb = hitRateOf(list.character, best);
        if (a > b || (a == b && (ha > hb || (ha == hb && id > best)))) best = id;
    }
    return best;
}

s32 mssBestBow(const EquipCandidates& list)
{
    s32 best = kNoChoice;
    for (u32 i = 0; i < list.count; ++i) {
        const s32 id = list.ids[i];
        if (!mssIsBow(id)) continue;
        if (best == kNoChoice) {
            best = id;
            continue;
        }
        const s32 a = attackOf(list.character, id), b = attackOf(list.character, best);
        // Unlike the other weapon choice there is no tie-break by id: with equal attack and hit
        // rate the bow listed first stays.
        if (a > b || (a == b && hitRateOf(list.character, id) > hitRateOf(list.character, best))) best = id;
    }
    return best;
}

s32 mssBestLeftHand(const EquipCandidates& list)
{
    s32 best = kNoChoice;
    for (u32 i = 0; i < list.count; ++i) {
        const s32 id = list.ids[i];
        if (!mssEquipRecord(id)) continue;
        if (best == kNoChoice) {
            best = id;
            continue;
        }
        // Weapons and protection compete on one scale here, each with the attack and hit rate of
        // its own record. Defence plays no part, which is why mssEquipOptimum chooses again when
        // the winner is not a weapon.
        const s32 a = leftAttackOf(list.character, id), b = leftAttackOf(list.character, best);
        const s32 ha = leftHitRateOf(list.character, id), hb = leftHitRateOf(list.character, best);
        if (a > b || (a == b && (ha > hb || (ha == hb && id > best)))) best = id;
    }
    return best;
}

s32 mssBestProtection(const EquipCandidates& list)
{
    s32 best = kNoChoice;
    for (u32 i = 0; i < list.count; ++i) {
        const s32 id = list.ids[i];
        if (!mssEquipRecord(id)) continue;
        if (best == kNoChoice) {
            best = id;
            continue;
        }
        const s32 d = defenceOf(list.character, id), db = defenceOf(list.character, best);
        const s32 e = evasionOf(list.character, id), eb = evasionOf(list.character, best);
        // Defence decides first, then evasion, then the higher id.
        if (d > db || (d == db && (e > eb || (e == eb && id > best)))) best = id;
    }
    return best;
}

s32 mssBestArrowsInBag(s32 character)
{
    s32 best = kNoChoice;
    // Walks the arrow ids instead of the bag entries, so on equal attack the lower id stays. An
    // entry with count 0 is passed over.
    for (s32 id = kArrowsFirst; id <= kArrowsLast; ++id) {
        const ItemBagEntry* e = bag().find(static_cast<u16>(id));
        if (!e || e->count == 0 || !mssIsArrows(id)) continue;
        if (best == kNoChoice || attackOf(character, id) > attackOf(character, best)) best = id;
    }
    return best;
}

namespace {
s32 keepOrTake(s32 current, s32 best, s32 (*value)(s32, s32), s32 character, bool protection)
{
    // With nothing valid held, the best is taken unseen. For protection, having no best either is
    // fatal, so callers must rule that case out beforehand.
    if (!hasItem(current)) {
        if (protection && best == kNoChoice) ORV_PANIC(kSrc, "\nMiss! Can't Compere.\n");
        return best;
    }
    if (best == kNoChoice || best == current) return current;
    const s32 vc = value(character, current), vb = value(character, best);
    // Only the one value is compared, and hit rate or evasion is ignored. Attack 20 against a best
    // of 25 switches; at 25 each the higher id wins.
    if (vc != vb) return vb > vc ? best : current;
    return best > current ? best : current;
}
}  // namespace

s32 mssKeepOrTakeWeapon(s32 character, s32 current, s32 best)
{
    return keepOrTake(current, best, &attackOf, character, false);
}
s32 mssKeepOrTakeProtection(s32 character, s32 current, s32 best)
{
    return keepOrTake(current, best, &defenceOf, character, true);
}

s32 mssSlot0Choice(pl::Player& member, const EquipCandidates& list)
{
    const s32 other = mssBestNonBowWeapon(list);
    const s32 bow = mssBestBow(list);
    if (bow == kNoChoice) return other;
    const s32 arrows = betterArrows(member);
    // A bow without arrows is not chosen, even when there is no other weapon; the result is then
    // kNoChoice.
    if (arrows == kNoChoice) return other;
    if (other == kNoChoice) return bow;
    const s32 character = member.getCharacterId();
    // The bow needs a strictly higher sum. Against another weapon of 30, bow 18 with arrows 12
    // loses the tie, while arrows 13 make 31 and win.
    return attackOf(character, other) < attackOf(character, bow) + attackOf(character, arrows) ? bow : other;
}

u32 mssEquipOptimum(pl::Player& member, s32 order)
{
    using pl::Equipment;
    const s32 character = member.getCharacterId();
    Equipment& e = member.getEquipment();
    u32 changed = 0;
    EquipCandidates list;
    // The held item is included here so that a bow already in hand competes with the bag's
    // weapons.
    mssBuildEquipCandidates(member, order, Equipment::kRightHand, true, &list);
    const s32 first = list.count ? mssSlot0Choice(member, list) : kNoChoice;
    if (list.count && mssIsBow(first)) {
        changed |= equipWhenDifferent(member, Equipment::kRightHand, first);
        // The arrows are worked out again after the bow is equipped, because betterArrows() reads
        // hand 1 and the bag as they are at that moment.
        changed |= equipWhenDifferent(member, Equipment::kLeftHand, betterArrows(member));
    } else {
        // The list is rebuilt without the held weapon, since mssKeepOrTakeWeapon weighs that one
        // separately.
        mssBuildEquipCandidates(member, order, Equipment::kRightHand, false, &list);
        const s32 best = mssBestNonBowWeapon(list);
        const s32 right = e.get(Equipment::kRightHand);
        // A held bow has already lost the comparison with arrows, so it is not weighed again by
        // attack alone. If the bag offers no other weapon, take is kNoChoice and the bow stays in
        // hand.
        const s32 take = mssIsBow(right) ? best : mssKeepOrTakeWeapon(character, right, best);
        changed |= equipWhenDifferent(member, Equipment::kRightHand, take);

        mssBuildEquipCandidates(member, order, Equipment::kLeftHand, false, &list);
        const s32 left = e.get(Equipment::kLeftHand);
        const s32 bestLeft = mssBestLeftHand(list);
        s32 choice = kNoChoice;
        // The kind of the winner picks the yardstick: a weapon is weighed against the held item by
        // attack, anything else leads to a new choice by defence. An empty list gives kNoChoice,
        // which has no weapon record and also goes the second way.
        if (mssWeaponRecord(bestLeft)) {
            choice = mssKeepOrTakeWeapon(character, left, bestLeft);
        } else {
            const s32 shield = mssBestProtection(list);
            // Nothing held and nothing to take: the hand stays as it is.
            if (hasItem(left) || shield != kNoChoice) choice = mssKeepOrTakeProtection(character, left, shield);
        }
        changed |= equipWhenDifferent(member, Equipment::kLeftHand, choice);
    }
    // The worn item is in the list, so no separate keep-or-take step is needed: if it wins,
    // equipWhenDifferent does nothing. On full equality a higher id still replaces it.
    for (u32 slot = Equipment::kHead; slot <= Equipment::kArms; ++slot) {
        mssBuildEquipCandidates(member, order, slot, true, &list);
        changed |= equipWhenDifferent(member, slot, mssBestProtection(list));
    }
    return changed;
}

void mssDerivedValues(pl::Player& member, const s32 ids[5], s32 out[6])
{
    pl::PlayerParameterPreview p{};
    // The ids are passed in slot order, 0 to 4, and the whole set is calculated as given, whatever
    // the member is wearing.
    member.calcParameters(&p, ids[0], ids[1], ids[2], ids[3], ids[4]);
    const s32 values[6] = {static_cast<s32>(p.attack),  p.hitRate,         static_cast<s32>(p.defence),
                           static_cast<s32>(p.evasion), p.magicDefence, p.magicEvasion};
    for (u32 i = 0; i < 6; ++i) out[i] = values[i];
}

void mssEquipPanelValues(pl::Player& member, s32 slot, s32 candidate, s32 out[kEquipPanelValues])
{
    constexpr u32 kStatOrder[5] = {pl::kStatStr, pl::kStatAgi, pl::kStatVit, pl::kStatInt, pl::kStatMnd};
    // A negative slot means no candidate: the values are read from the member as they stand, and
    // candidate is ignored.
    if (slot < 0) {
        for (u32 i = 0; i < 5; ++i) out[i] = member.getStat(kStatOrder[i]);
        out[5] = static_cast<s32>(member.getAttack().attack);
        out[6] = member.getAttack().hitRate;
        out[7] = static_cast<s32>(member.getDefence().defence);
        out[8] = static_cast<s32>(member.getDefence().evasion);
        out[9] = member.getMagicDefence().magicDefence;
        out[10] = member.getMagicDefence().magicEvasion;
        return;
    }
    s32 ids[5];
    for (u32 s = 0; s < 5; ++s) ids[s] = member.getEquipment().get(s);
    // The trial set is a local copy, so the member's equipment is untouched. slot must be below 5.
    ids[slot] = candidate;
    for (u32 s = 0; s < 2; ++s)
        if (ids[s] == kBareHand) ids[s] = pl::Equipment::kEmpty;
    pl::PlayerParameterPreview p{};
    member.calcParameters(&p, ids[0], ids[1], ids[2], ids[3], ids[4]);
    for (u32 i = 0; i < 5; ++i) out[i] = p.stats[kStatOrder[i]];
    // Entries 0 to 4 hold the base parameters, so the six derived values go to 5 to 10, the same
    // layout as the branch without a candidate.
    mssDerivedValues(member, ids, out + 5);
}

s32 mssEquipShownItem(u32 slot, s32 id)
{
    // Only slots 0 and 1 have a bare hand to show; an empty slot beyond them keeps its empty id.
    return slot <= pl::Equipment::kLeftHand && id == pl::Equipment::kEmpty ? kBareHand : id;
}

}  // namespace world
