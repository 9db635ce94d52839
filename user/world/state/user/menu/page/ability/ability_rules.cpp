/*
 * Builds the list of ids that can be set in place of an ability that stands for a group. The
 * record's repeat value selects the source: a magic book, the hands and the bag, or a range of
 * learned ids. Candidates pass through ChildFiller, which drops id 0 and ids the target list
 * holds, and stops at the child list's capacity.
 */
#include "user/world/state/user/menu/page/ability/ability_rules.h"

#include "user/character/player/player.h"
#include "user/common/ability/ability_data.h"
#include "user/common/ability/ability_record.h"
#include "user/common/ability/ability_types.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/state/param/game_parameter.h"

namespace world {

namespace {
bool inList(common::AbilityIDList& list, u32 id)
{
    // Slots are compared up to the capacity, not up to a count, so an id behind an empty slot is
    // found too.
    for (u32 i = 0; i < list.capacity(); ++i)
        if (*list.slotAddress(static_cast<s32>(i)) == id) return true;
    return false;
}

class ChildFiller {
public:
    ChildFiller(common::AbilityIDList& target, common::AbilityIDList& child) : m_target(target), m_child(child) {}
    bool full() const { return m_count >= m_child.capacity(); }
    void add(u32 id)
    {
        // The test looks at the target list, not at child, so a source that can yield an id twice
        // compares for itself, as the two hands do.
        if (full() || id == 0 || inList(m_target, id)) return;
        m_child.assign(static_cast<s32>(m_count++), id);
    }
    u32 count() const { return m_count; }

private:
    common::AbilityIDList& m_target;
    common::AbilityIDList& m_child;
    u32 m_count = 0;
};

bool usableItem(s32 id)
{
    // The lookup takes a signed 16-bit id, and 0x8000 or above would turn negative.
    if (id <= 0 || id > 0x7FFF) return false;
    const ItemRecord* r = ItemManager::instance().findItem(static_cast<s16>(id));
    return r && (r->flags & ItemRecord::kFlagUsable);
}
}  // namespace

u32 mssAbilityChildKind(u32 ability)
{
    const AbilityRecord* r = common::AbilityData::instance().findAbility(ability);
    return r ? r->repeat : 0;
}

u32 mssFillChildList(pl::Player& member, u32 ability, common::AbilityIDList& target, bool targetIsCurrent,
                     common::AbilityIDList& child)
{
    child.reset(nullptr);
    ChildFiller fill(target, child);
    // The parent leads the list, so the group as a whole can be set too. For the automatic list
    // just the children are offered.
    if (targetIsCurrent && !inList(target, ability)) fill.add(ability);
    switch (mssAbilityChildKind(ability)) {
    case kChildWhiteBook:
    case kChildBlackBook:
    case kChildSummonBook: {
        const u32 kind = mssAbilityChildKind(ability);
        const s32 book = kind == kChildWhiteBook ? 0 : kind == kChildBlackBook ? 1 : 2;
        pl::EquipMagicBookSet& books = member.getEquipment().books();
        for (s32 i = 0; i < books.getSpellCount(book) && !fill.full(); ++i) {
            const s32 spell = books.getSpell(book, i);
            if (spell == kSpellNotOfferedA || spell == kSpellNotOfferedB || spell <= 0) continue;
            fill.add(static_cast<u32>(spell));
        }
        break;
    }
    case kChildItems: {
        pl::Equipment& e = member.getEquipment();
        const s32 right = e.get(pl::Equipment::kRightHand), left = e.get(pl::Equipment::kLeftHand);
        if (usableItem(right)) fill.add(static_cast<u32>(right));
        if (usableItem(left) && left != right) fill.add(static_cast<u32>(left));
        ItemBag& bag = *gpGetGameParameter()->getItemBag();
        const ItemManager& items = ItemManager::instance();
        for (s32 i = 0; i < bag.getCount() && !fill.full(); ++i) {
            const s16 id = static_cast<s16>(bag.getEntry(i).id);
            // A bag item must be consumable as well as usable, whereas a hand item needs just the
            // usable flag.
            if (items.getCategory(id) == ItemManager::kCategoryConsumable && usableItem(id)) fill.add(static_cast<u32>(id));
        }
        break;
    }
    case kChildFamilyA:
        // Both ends belong to the range, so nine ids are tested, in rising order.
        for (s32 id = kChildFamilyAFirst; id <= kChildFamilyALast; ++id)
            if (member.getAbilityFlags().test(id)) fill.add(static_cast<u32>(id));
        break;
    case kChildFamilyB:
        for (s32 id = kChildFamilyBFirst; id <= kChildFamilyBLast; ++id)
            if (member.getAbilityFlags().test(id)) fill.add(static_cast<u32>(id));
        break;
    default:
        break;
    }
    return fill.count();
}

}  // namespace world
