// The item table over arbitrary expanded pack bytes: the layout check never reads outside
// the pack; an accepted table loads, every record is found by its id within its category,
// and the getters and the bag's rules stay inside the records.
#include "tests/support/scratch_data_tree.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/item/data/item_pack_format.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    orvtest::ProcessDataTree();
    if (size > (1u << 16)) return 0;
    ItemPackLayout layout;
    // Rejected tables stop the program by design; the check itself runs on every input.
    if (ParseItemPack(ByteSpan(data, size), layout) != ItemPackError::None) return 0;
    if (size == 0) return 0;
    orvtest::ProcessDataTree().put("item_parameter.pak.lz", orvtool::LzLiteralsOnly(std::vector<u8>(data, data + size)));
    ItemManager& items = ItemManager::instance();
    items.load();
    const s32 counts[4] = {items.m_ConsumptionItemMax, items.m_WeaponItemMax, items.m_ProtectionItemMax,
                           items.m_ImportantItemMax};
    static ItemBag bag;
    bag = ItemBag();
    for (s32 c = 0; c < 4; ++c) {
        if (counts[c] != layout.counts[c]) __builtin_trap();
        for (s32 i = 0; i < counts[c]; ++i) {
            const u64 at = static_cast<u64>(i) * ItemManager::kRecordSizes[c] + 2;
            // A partial last record's missing bytes read as zeros.
            u8 lo = 0, hi = 0;
            layout.runs[c].readU8(at, lo);
            layout.runs[c].readU8(at + 1, hi);
            const s16 id = static_cast<s16>(lo | (hi << 8));
            if (id < 0) continue;
            const ItemRecord* r = items.findItem(id);
            if (!r || items.getCategory(id) < 0 || items.getCategory(id) > c) __builtin_trap();
            volatile s32 sink = r->getKindIndex() + r->getHpRecovery();
            if (const EquipRecord* e = items.findEquipment(id)) {
                sink = e->getDefence(0) + e->getMndBonus(-1) + e->canBeEquippedBy(id & 31) + e->fitsSlot(id & 15);
            }
            if (const WeaponRecord* w = items.findWeapon(id)) sink = w->getAttack(1) + w->getHitRate(-1);
            (void)sink;
            if (id > 0 && bag.getCount() < ItemBag::kCapacity - 1 && bag.getImportantCount() < ItemBag::kImportantCapacity - 1) {
                bag.add(id, id % 120 - 10);
                bag.addImportant(id, 1);
                bag.remove(id, id % 7);
            }
        }
    }
    bag.compact();
    bag.compactImportant();
    bag.releaseAllReserved();
    items.unload();
    return 0;
}
