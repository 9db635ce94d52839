// The item table: look-ups by id and category, record fields, the level-dependent values,
// efficacy values, kind indices, and damaged or oversized tables.
#include <gtest/gtest.h>

#include "tests/user/item/data/item_fixture.h"
#include "user/item/data/item_pack_format.h"

namespace {

using itemtest::Item;
using itemtest::ItemDesc;

// Checks the item table from file to look-up. The fixture prepares item descriptions and an
// efficacy file, and a test calls loadItems, or puts a file of its own and calls load, before it
// asks the shared ItemManager for records. Record getters take the holder's character id, because
// some items compute values from that character's level, which the tests set through
// setHolderLevel. Two tests need no loaded table: one fills records by hand, the other gives packs
// straight to ParseItemPack. The last test feeds load bad files and expects the process to stop.
class ItemManagerTest : public itemtest::ItemTableTest {};

TEST_F(ItemManagerTest, FindsEachCategoryById)
{
    loadItems();
    const ItemManager& items = ItemManager::instance();
    EXPECT_EQ(items.m_ConsumptionItemMax, 3);
    EXPECT_EQ(items.m_WeaponItemMax, 2);
    EXPECT_EQ(items.m_ProtectionItemMax, 5);
    EXPECT_EQ(items.m_ImportantItemMax, 2);

    ASSERT_NE(items.findConsumable(1), nullptr);
    EXPECT_EQ(items.findConsumable(1)->id, 1);
    // 6020 exists, but as a weapon: each of these look-ups searches its own category.
    EXPECT_EQ(items.findConsumable(6020), nullptr);
    ASSERT_NE(items.findWeapon(1001), nullptr);
    EXPECT_EQ(items.findWeapon(8013), nullptr);
    ASSERT_NE(items.findProtection(8013), nullptr);
    ASSERT_NE(items.findImportant(9005), nullptr);
    EXPECT_EQ(items.findImportant(9002), nullptr);
    // The same pointer, not just equal fields: the wider look-up returns the record held in the
    // category's table.
    EXPECT_EQ(items.findEquipment(1001), items.findWeapon(1001));
    EXPECT_EQ(items.findEquipment(2001), items.findProtection(2001));
    EXPECT_EQ(items.findEquipment(1), nullptr);
    EXPECT_EQ(items.findItem(9001), items.findImportant(9001));
    EXPECT_EQ(items.findItem(4), nullptr);
    EXPECT_EQ(items.findItem(-1), nullptr);
    // Ids are signed, and a negative one must not match by its magnitude.
    EXPECT_EQ(items.findWeapon(-6020), nullptr);

    const std::pair<s16, s32> categories[] = {{1, 0}, {3, 0}, {6020, 1}, {1001, 1}, {8321, 2},
                                              {2001, 2}, {9001, 3}, {4, -1}, {0, -1}, {-1, -1}};
    // 0 is consumable, 1 weapon, 2 protection, 3 important, and -1 means no record has the id.
    for (const auto& [id, category] : categories) EXPECT_EQ(items.getCategory(id), category) << id;

    const std::string out = console();
    // load prints its counts, and the total is their sum: 3 + 2 + 5 + 2 = 12.
    EXPECT_NE(out.find("C MAX : 3\nW MAX : 2\nP MAX : 5\nI MAX : 2\nITEM MAX : 12\n"), std::string::npos);
    EXPECT_NE(out.find("m_ImportantItemMax : 2 \n"), std::string::npos);
    // Index 001 is the second weapon, printed as kind 7 and id 1001.
    EXPECT_NE(out.find("weaponItem_[001] : 7/1001/"), std::string::npos);
}

TEST_F(ItemManagerTest, RecordFieldsReadFromTheirOffsets)
{
    loadItems();
    const ItemManager& items = ItemManager::instance();
    const WeaponRecord* bow = items.findWeapon(1001);
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->kind, 7);
    // Item 1001 has no level rule, so the holder does not matter and the stored 30 comes back.
    EXPECT_EQ(bow->getAttack(0), 30);
    EXPECT_EQ(bow->getHitRate(0), 80);
    EXPECT_EQ(bow->getStrBonus(0), 3);
    EXPECT_EQ(bow->getVitBonus(0), -2);
    EXPECT_EQ(bow->getMndBonus(0), 9);
    EXPECT_EQ(bow->parameterBits, 0x0F0F);
    EXPECT_EQ(bow->elementBits, 0x0004);
    EXPECT_EQ(bow->weaponFlags, 2);
    EXPECT_EQ(bow->handValue, 77);
    // The 64 stored bits split into two words: bit 0 gives 1 in the low one, and bit 33 is bit 1
    // of the high one, which gives 2.
    EXPECT_EQ(bow->conditions(), common::ConditionSet(1, 2));
    // The mask 0b101 has a bit for each character id, so 0 and 2 may equip the bow and 1 may not;
    // -1 names no bit and is refused.
    EXPECT_TRUE(bow->canBeEquippedBy(0));
    EXPECT_FALSE(bow->canBeEquippedBy(1));
    EXPECT_TRUE(bow->canBeEquippedBy(2));
    EXPECT_FALSE(bow->canBeEquippedBy(-1));
    // Slot mask 0b11 allows slots 0 and 1.
    EXPECT_TRUE(bow->fitsSlot(1));
    EXPECT_FALSE(bow->fitsSlot(2));

    const EquipRecord* ring = items.findProtection(2001);
    // Holder -1 is no character, yet the stored values come back, because 2001 has no level rule.
    EXPECT_EQ(ring->getDefence(-1), 5);
    EXPECT_EQ(ring->getEvasion(-1), 6);
    EXPECT_EQ(ring->getMagicDefence(-1), 7);
    EXPECT_EQ(ring->getMagicEvasion(-1), 8);
    EXPECT_EQ(ring->getAgiBonus(-1), 1);
    EXPECT_EQ(ring->getIntBonus(-1), 2);
    // Bit 31 of the character mask and bit 15 of the slot mask are the top bits, where a signed or
    // too narrow shift would go wrong.
    EXPECT_TRUE(ring->canBeEquippedBy(31));
    EXPECT_TRUE(ring->fitsSlot(15));
    EXPECT_EQ(ring->flags & ItemRecord::kFlagWearerCondition33, ItemRecord::kFlagWearerCondition33);

    const ConsumableRecord* potion = items.findConsumable(1);
    EXPECT_EQ(potion->flags & ItemRecord::kFlagUsable, ItemRecord::kFlagUsable);
    EXPECT_TRUE(potion->conditions().test(9));
    EXPECT_EQ(potion->consumableFlags, ConsumableRecord::kFlagRecovery);
}

TEST_F(ItemManagerTest, LevelItemsFollowTheHoldersLevel)
{
    loadItems();
    const ItemManager& items = ItemManager::instance();
    // Level 37 does not divide evenly and so shows the rounding, 99 is a high level, and 1 is low
    // enough for the divided values to reach 0.
    itemtest::setHolderLevel(3, 37);
    itemtest::setHolderLevel(4, 99);
    itemtest::setHolderLevel(5, 1);

    const WeaponRecord* sword = items.findWeapon(6020);
    // The stored attack 11, hit rate 12 and STR 14 give way to values from level 37: 74 is twice
    // the level, and 12 is 37 / 3 rounded down.
    EXPECT_EQ(sword->getAttack(3), 74);
    EXPECT_EQ(sword->getHitRate(3), 87);
    EXPECT_EQ(sword->getStrBonus(3), 12);
    // No holder: every level value is 0, the hit rate too.
    EXPECT_EQ(sword->getAttack(-1), 0);
    EXPECT_EQ(sword->getHitRate(-1), 0);
    EXPECT_EQ(sword->getStrBonus(-1), 0);
    // Values without a level rule come from the record.
    EXPECT_EQ(sword->getDefence(3), 13);
    EXPECT_EQ(sword->getDefence(-1), 13);

    struct Case {
        s16 id;
        s32 holder;
        s16 defence, evasion, magicDefence, magicEvasion, str, vit, agi, intel, mnd;
    };
    // The record values of 8013: defence 40, evasion 41, VIT 42; of 8321: defence 50.
    const Case cases[] = {
        {8321, 4, 50, 19, 0, 19, 0, 0, 0, 0, 33},
        {8321, 5, 50, 0, 0, 0, 0, 0, 0, 0, 0},
        {8013, 4, 9, 41, 0, 0, 0, 33, 0, 0, 0},
        {8013, 3, 3, 41, 0, 0, 0, 12, 0, 0, 0},
        {8121, 4, 9, 0, 9, 0, 0, 0, 33, 0, 0},
        {8228, 4, 99, 0, 99, 0, 0, 0, 0, 33, 0},
        {8228, 3, 37, 0, 37, 0, 0, 0, 0, 12, 0},
        {8228, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {8013, -1, 0, 41, 0, 0, 0, 0, 0, 0, 0},
    };
    // A level value replaces the stored one even when it is smaller: 8013 stores defence 40 but
    // gives 9 at level 99 and 3 at level 37, a tenth rounded down. Its evasion has no rule and
    // stays 41, also without a holder. The bonuses are a third of the level, 99 / 3 = 33, and the
    // evasion of 8321 fits a fifth, 99 / 5 = 19.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " held by " << c.holder);
        const EquipRecord* r = items.findProtection(c.id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getDefence(c.holder), c.defence);
        EXPECT_EQ(r->getEvasion(c.holder), c.evasion);
        EXPECT_EQ(r->getMagicDefence(c.holder), c.magicDefence);
        EXPECT_EQ(r->getMagicEvasion(c.holder), c.magicEvasion);
        EXPECT_EQ(r->getStrBonus(c.holder), c.str);
        EXPECT_EQ(r->getVitBonus(c.holder), c.vit);
        EXPECT_EQ(r->getAgiBonus(c.holder), c.agi);
        EXPECT_EQ(r->getIntBonus(c.holder), c.intel);
        EXPECT_EQ(r->getMndBonus(c.holder), c.mnd);
    }
}

TEST_F(ItemManagerTest, RecoveryValuesComeFromTheEfficacyRecord)
{
    loadItems();
    const ItemManager& items = ItemManager::instance();
    // Item 1 stores efficacy id 10, and the amounts come from that record, so the efficacy table
    // must be loaded too; SetUp does that.
    EXPECT_EQ(items.findConsumable(1)->getHpRecovery(), 500);
    EXPECT_EQ(items.findConsumable(1)->getMpRecovery(), 20);
    EXPECT_EQ(items.findConsumable(2)->getHpRecovery(), 0);  // efficacy id 0
    EXPECT_EQ(items.findConsumable(3)->getMpRecovery(), 0);  // no such record
}

TEST(ItemRecord, KindIndex)
{
    // Kinds 2 to 22 fit kind - 2, so 7 gives 5. 29 and 30 go on with 21 and 22, and the other
    // kinds listed share 24. An array indexed by this needs 25 places.
    const std::pair<u8, u32> kinds[] = {{0, 24}, {1, 24}, {2, 0}, {7, 5}, {22, 20}, {23, 24}, {27, 24},
                                        {28, 24}, {29, 21}, {30, 22}, {31, 24}, {255, 24}};
    for (const auto& [kind, index] : kinds) {
        ItemRecord r = {};
        r.kind = kind;
        EXPECT_EQ(r.getKindIndex(), index) << int(kind);
    }
}

TEST_F(ItemManagerTest, PartialLastRecordReadsZerosAndExtraEntriesAreIgnored)
{
    ItemDesc first = Item(0, 11);
    ItemDesc last = Item(0, 12);
    last.efficacyId = 10;
    // All bits set, so that a condition read from the wrong place would show up.
    last.conditions = ~u64{0};
    // Two entries more than the four categories; load must pass over them.
    std::vector<tabletest::Bytes> entries(6);
    entries[0] = orvtool::WriteItemRecord(0, first);
    const tabletest::Bytes tail = orvtool::WriteItemRecord(0, last);
    // The second consumable stops after 24 bytes, so its conditions lie beyond the end of the
    // entry.
    entries[0].insert(entries[0].end(), tail.begin(), tail.begin() + 24);  // up to the efficacy id
    entries[3] = orvtool::WriteItemRecord(3, Item(28, 9001));
    entries[4] = tabletest::Bytes(100, 0xFF);
    put("item_parameter.pak.lz", orvtool::LzCompress(orvtool::WriteItemPackRaw(entries)));
    ItemManager& items = ItemManager::instance();
    items.load();
    // The cut record counts as a whole one.
    EXPECT_EQ(items.m_ConsumptionItemMax, 2);
    EXPECT_EQ(items.m_WeaponItemMax, 0);
    const ConsumableRecord* r = items.findConsumable(12);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->efficacyId, 10);
    EXPECT_EQ(r->getHpRecovery(), 500);
    // The missing part reads as zeros and not as bytes of the entry behind it.
    EXPECT_FALSE(r->conditions().any());
    // The weapon category is empty, so id 0 must not match zeroed storage.
    EXPECT_EQ(items.findWeapon(0), nullptr);
    EXPECT_EQ(items.getCategory(9001), 3);
}

TEST(ItemPackFormat, LimitsAndEntriesAreChecked)
{
    std::vector<ItemDesc> c[4];
    // 383 items spread over three categories as 128, 128 and 127: the limit is on the sum, not on
    // one category.
    for (s16 i = 0; i < 383; ++i) c[i % 3].push_back(Item(0, i));
    ItemPackLayout layout;
    tabletest::Bytes pack = orvtool::WriteItemPack(c);
    EXPECT_EQ(ParseItemPack(ByteSpan(pack.data(), pack.size()), layout), ItemPackError::None);
    // One important item makes 384, so that category counts towards the total as well.
    c[3].push_back(Item(28, 9000));
    pack = orvtool::WriteItemPack(c);
    EXPECT_EQ(ParseItemPack(ByteSpan(pack.data(), pack.size()), layout), ItemPackError::TooManyItems);

    std::vector<ItemDesc> important[4];
    for (s16 i = 0; i < 128; ++i) important[3].push_back(Item(28, static_cast<s16>(9000 + i)));
    pack = orvtool::WriteItemPack(important);
    // 128 items are far below the total limit; the important list has its own, and 127 is the most
    // it takes.
    EXPECT_EQ(ParseItemPack(ByteSpan(pack.data(), pack.size()), layout), ItemPackError::TooManyImportant);
    important[3].pop_back();
    pack = orvtool::WriteItemPack(important);
    EXPECT_EQ(ParseItemPack(ByteSpan(pack.data(), pack.size()), layout), ItemPackError::None);
    EXPECT_EQ(layout.counts[3], 127);

    // Three entries, one short of the four categories.
    pack = orvtool::WriteItemPackRaw({{}, {}, {}});
    EXPECT_EQ(ParseItemPack(ByteSpan(pack.data(), pack.size()), layout), ItemPackError::TooFewEntries);
    pack = orvtool::WriteItemPackRaw({{1, 2}, {}, {}, tabletest::Bytes(32, 0)});
    orvtool::PutU32(pack, 20, 4096);  // entry 0 claims more than the pack holds
    EXPECT_EQ(ParseItemPack(ByteSpan(pack.data(), pack.size()), layout), ItemPackError::EntryOutside);
    // Three bytes are less than one 32-bit word; the parser reports too few entries.
    EXPECT_EQ(ParseItemPack(ByteSpan(pack.data(), 3), layout), ItemPackError::TooFewEntries);
}

using ItemManagerDeathTest = ItemManagerTest;

TEST_F(ItemManagerDeathTest, DamagedTablesStopNamingTheFile)
{
    // SetUp wrote the efficacy file but no item file, so this load finds nothing to unpack.
    EXPECT_EXIT(ItemManager::instance().load(), testing::ExitedWithCode(1),
                "item_manager, line: 955: Miss! Can't Uncompress\\.!! \\[ item_parameter\\.pak\\.lz \\]");

    tabletest::Bytes cut = orvtool::WriteItemFile(categories);
    // Compressed data that ends 9 bytes early must stop the load instead of giving a partial
    // table.
    cut.resize(cut.size() - 9);
    put("item_parameter.pak.lz", cut);
    EXPECT_EXIT(ItemManager::instance().load(), testing::ExitedWithCode(1), "line: 955: Miss! Can't Uncompress");

    // This one unpacks without error, so the failure comes from the later check of the entry
    // count.
    put("item_parameter.pak.lz", orvtool::LzCompress(orvtool::WriteItemPackRaw({{}, {}, {}})));
    EXPECT_EXIT(ItemManager::instance().load(), testing::ExitedWithCode(1),
                "line: 966: not category num \\[ item_parameter\\.pak\\.lz \\]");

    tabletest::Bytes claims = orvtool::WriteItemPackRaw({{}, {}, {}, {}});
    orvtool::PutU32(claims, 44, 1000);
    put("item_parameter.pak.lz", orvtool::LzCompress(claims));
    EXPECT_EXIT(ItemManager::instance().load(), testing::ExitedWithCode(1), "broken file \\[ item_parameter\\.pak\\.lz \\]");

    std::vector<ItemDesc> many[4];
    // 384 is one above the limit on the total, and the 128 below is one above the limit on
    // important items; the two stop at different checks, told apart by the line in the message.
    many[1].resize(384);
    put("item_parameter.pak.lz", orvtool::WriteItemFile(many));
    EXPECT_EXIT(ItemManager::instance().load(), testing::ExitedWithCode(1), "line: 1014: Miss! Item Num Over\\.");
    std::vector<ItemDesc> important[4];
    important[3].resize(128);
    put("item_parameter.pak.lz", orvtool::WriteItemFile(important));
    EXPECT_EXIT(ItemManager::instance().load(), testing::ExitedWithCode(1), "line: 1017: Miss! Item Num Over\\.");
}

}  // namespace
