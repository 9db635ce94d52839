// The item table of the item tests, written with the table writers into a scratch data tree,
// with its efficacy records.
#pragma once

#include "tests/user/common/table_tree.h"
#include "tools/tables/tables_writer.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/item/data/item_holder.h"
#include "user/item/data/item_manager.h"

namespace itemtest {

using orvtool::ItemDesc;

inline ItemDesc Item(u8 kind, s16 id)
{
    ItemDesc d;
    d.kind = kind;
    d.id = id;
    d.filler = 0xA5;  // the bytes nobody reads
    return d;
}

// Consumables 1-3 (1 heals through efficacy record 10, 3 names a missing record), weapons
// 6020 and 1001, protection 8013, 8121, 8228, 8321 and 2001, important items 9001 and 9005.
inline void StandardTable(std::vector<ItemDesc> (&c)[4])
{
    ItemDesc potion = Item(0, 1);
    potion.efficacyId = 10;
    potion.flags = 2;
    potion.conditions = 1u << 9;
    potion.consumableFlags = 1;
    ItemDesc ether = Item(0, 2);
    ItemDesc odd = Item(0, 3);
    odd.efficacyId = 99;
    c[0] = {potion, ether, odd};

    ItemDesc sword = Item(2, 6020);
    sword.attack = 11;
    sword.hitRate = 12;
    sword.defence = 13;
    sword.str = 14;
    ItemDesc bow = Item(7, 1001);
    bow.attack = 30;
    bow.hitRate = 80;
    bow.characterMask = 0b101;
    bow.slotMask = 0b11;
    bow.conditions = (u64{1} << 33) | 1;
    bow.str = 3;
    bow.vit = -2;
    bow.mnd = 9;
    bow.parameterBits = 0x0F0F;
    bow.elementBits = 0x0004;
    bow.weaponFlags = 2;
    bow.handValue = 77;
    c[1] = {sword, bow};

    ItemDesc shield = Item(23, 8013);
    shield.defence = 40;
    shield.evasion = 41;
    shield.vit = 42;
    ItemDesc helmet = Item(24, 8121);
    ItemDesc armour = Item(25, 8228);
    ItemDesc gauntlets = Item(26, 8321);
    gauntlets.defence = 50;
    ItemDesc ring = Item(27, 2001);
    ring.defence = 5;
    ring.evasion = 6;
    ring.magicDefence = 7;
    ring.magicEvasion = 8;
    ring.agi = 1;
    ring.intel = 2;
    ring.characterMask = 0x80000000u;
    ring.slotMask = 0x8000;
    ring.flags = 1;
    c[2] = {shield, helmet, armour, gauntlets, ring};

    c[3] = {Item(28, 9001), Item(28, 9005)};
}

// The holders the item tests install in the party's place: characters 0-14 hold records,
// as in the game, each with the level set here.
inline constexpr s32 kHolderCount = 15;
inline u8 g_holderLevels[kHolderCount] = {};

inline bool HolderLevel(s32 characterId, u8* level)
{
    if (characterId < 0 || characterId >= kHolderCount) return false;
    *level = g_holderLevels[characterId];
    return true;
}

inline void setHolderLevel(s32 characterId, u8 level) { g_holderLevels[characterId] = level; }

class ItemTableTest : public tabletest::TableTreeTest {
protected:
    void SetUp() override
    {
        tabletest::TableTreeTest::SetUp();
        SetItemHolderLevelSource(&HolderLevel);
        StandardTable(categories);
        put("efficacy.beld.lz", orvtool::WriteEfficacyFile({{16, {{10, 500, 20, 0}}}}));
        common::EfficacyData::instance().enable();
        common::EfficacyData::instance().load();
    }

    void unloadTables() override
    {
        ItemManager::instance().unload();
        common::EfficacyData::instance().unload();
        SetItemHolderLevelSource(nullptr);
        for (u8& level : g_holderLevels) level = 0;
    }

    void loadItems()
    {
        put("item_parameter.pak.lz", orvtool::WriteItemFile(categories));
        ItemManager::instance().load();
    }

    std::vector<ItemDesc> categories[4];
};

}  // namespace itemtest
