// A scratch tree for the shop, equipment and ability pages: an item table with priced
// consumables, swords, bows and arrows, shields, helmets and armour; abilities with children
// (a magic school, the item command, two families); the standard player chain.
#pragma once

#include <vector>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/tables/tables_writer.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/state/param/game_parameter.h"

namespace equiptest {

enum : s16 {
    kPotion = 5001, kEther = 5002, kTent = 5003,
    kSword = 6001, kAxe = 6002, kDagger = 6003, kBow = 6101, kBowB = 6102, kArrows = 7101, kArrowsB = 7105,
    kShield = 8001, kHelmet = 8101, kHelmetB = 8102, kArmour = 8201,
    // Ties with the axe, the arrows and the second helmet, for the best-item orders.
    kSwordB = 6004, kSwordC = 6005, kArrowsC = 7106, kHelmetC = 8103, kHelmetD = 8104,
    // Arrows that add evasion; protection for two slots at once, for the arms and for no slot.
    kArrowsD = 7107, kCirclet = 8105, kArmlet = 8301, kArmletB = 8302, kCharm = 8303,
    // A shield that strikes harder than any arrows but guards less than the shield; it alone
    // gives magic defence and evasion.
    kBuckler = 8002,
    // Arrows just outside and at the end of the range the bag is searched for arrows.
    kArrowsBelowRange = 7100, kArrowsLastInRange = 7119, kArrowsAboveRange = 7120,
};
// Characters in the tables: 0 (a plain fighter), 10 and 12 (weapons in the second hand).
inline constexpr u32 kAllCharacters = (1u << 0) | (1u << 3) | (1u << 10) | (1u << 12);
inline constexpr u16 kSlotRight = 1u << 0, kSlotLeft = 1u << 1, kSlotHead = 1u << 2, kSlotBody = 1u << 3,
                     kSlotArms = 1u << 4;
inline constexpr u8 kKindSword = 2, kKindAxe = 3, kKindBow = 9, kKindArrows = 10;
// Abilities: 4 (refused), a plain command, the white school, the item command, two families.
enum : u32 {
    kAbilityFixed = 4, kAbilityPlain = 20, kAbilityWhite = 6, kAbilityItems = 30, kAbilityFamilyA = 40,
    kAbilityFamilyB = 41, kAbilityAuto = 50, kAbilityAutoFamily = 51,
};

class EquipShopTest : public orvtest::ScratchDataTreeTest {
protected:
    static orvtool::ItemDesc weapon(s16 id, u8 kind, s16 attack, s16 hitRate, u16 slots)
    {
        orvtool::ItemDesc d;
        d.id = id;
        d.kind = kind;
        d.attack = attack;
        d.hitRate = hitRate;
        d.slotMask = slots;
        d.characterMask = kAllCharacters;
        d.nameMessage = static_cast<u16>(id % 1000 + 300);
        d.helpMessage = static_cast<u16>(id % 1000 + 400);
        d.buyPrice = 500;
        d.sellPrice = 250;
        return d;
    }
    static orvtool::ItemDesc armour(s16 id, u8 kind, s16 defence, s16 evasion, u16 slots)
    {
        orvtool::ItemDesc d = weapon(id, kind, 0, 0, slots);
        d.defence = defence;
        d.evasion = evasion;
        return d;
    }
    // Records a fixture adds to the weapons (none here).
    virtual void moreWeapons(std::vector<orvtool::ItemDesc>&) {}
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        std::vector<orvtool::ItemDesc> categories[4];
        orvtool::ItemDesc potion, ether, tent;
        potion.id = kPotion;
        potion.buyPrice = 100;
        potion.sellPrice = 50;
        potion.flags = 1u << 1;  // usable as a command
        ether.id = kEther;      // not sold back
        ether.buyPrice = 300;
        ether.flags = 1u << 1;
        tent.id = kTent;  // not a command
        tent.buyPrice = 200;
        tent.sellPrice = 100;
        categories[0] = {potion, ether, tent};
        orvtool::ItemDesc dagger = weapon(kDagger, kKindSword, 12, 95, kSlotRight | kSlotLeft);
        dagger.flags = 1u << 1;  // a weapon that can be used as an item command
        categories[1] = {weapon(kSword, kKindSword, 30, 80, kSlotRight | kSlotLeft),
                         weapon(kAxe, kKindAxe, 40, 70, kSlotRight | kSlotLeft),
                         dagger,
                         weapon(kBow, kKindBow, 25, 90, kSlotRight),
                         weapon(kBowB, kKindBow, 25, 90, kSlotRight),
                         weapon(kArrows, kKindArrows, 15, 0, kSlotLeft),
                         weapon(kArrowsB, kKindArrows, 10, 0, kSlotLeft),
                         weapon(kSwordB, kKindSword, 40, 60, kSlotRight | kSlotLeft),
                         weapon(kSwordC, kKindSword, 40, 70, kSlotRight | kSlotLeft),
                         weapon(kArrowsC, kKindArrows, 15, 0, kSlotLeft),
                         weapon(kArrowsBelowRange, kKindArrows, 30, 0, kSlotLeft),
                         weapon(kArrowsLastInRange, kKindArrows, 20, 0, kSlotLeft),
                         weapon(kArrowsAboveRange, kKindArrows, 30, 0, kSlotLeft),
                         weapon(kArrowsD, kKindArrows, 5, 0, kSlotLeft)};
        categories[1].back().evasion = 3;
        moreWeapons(categories[1]);
        orvtool::ItemDesc shield = armour(kShield, 23, 5, 3, kSlotLeft);
        shield.attack = 2;
        orvtool::ItemDesc buckler = armour(kBuckler, 23, 1, 0, kSlotLeft);
        buckler.attack = 20;
        buckler.magicDefence = 4;
        buckler.magicEvasion = 9;
        categories[2] = {shield, buckler, armour(kHelmet, 24, 4, 2, kSlotHead), armour(kHelmetB, 24, 4, 6, kSlotHead),
                         armour(kHelmetC, 24, 4, 3, kSlotHead), armour(kHelmetD, 24, 4, 6, kSlotHead),
                         armour(kArmour, 25, 8, 1, kSlotBody), armour(kCirclet, 24, 6, 0, kSlotHead | kSlotBody),
                         armour(kArmlet, 26, 2, 0, kSlotArms), armour(kArmletB, 26, 3, 0, kSlotArms),
                         armour(kCharm, 26, 7, 0, 0)};
        put("item_parameter.pak.lz", orvtool::WriteItemFile(categories));
        std::vector<orvtool::AbilityDesc> abilities;
        auto ability = [&](u32 id, u32 children, u16 extraFlags = 0) {
            orvtool::AbilityDesc a;
            a.id = id;
            a.repeat = children;
            a.nameMessageId = 1000 + id;
            a.helpMessageId = 2000 + id;
            a.flags = static_cast<u16>((1u << 1) | extraFlags);
            abilities.push_back(a);
        };
        ability(kAbilityFixed, 0);
        ability(kAbilityWhite, 1);
        ability(kAbilityPlain, 0);
        ability(kAbilityItems, 4);
        ability(kAbilityFamilyA, 16);
        ability(kAbilityFamilyB, 32);
        ability(kAbilityAuto, 0, 1u << 7);
        ability(kAbilityAutoFamily, 16, 1u << 7);  // an automatic ability with children
        for (u32 id : {4001u, 4002u, 4023u, 4512u, 4800u, 4801u, 4805u, 4808u, 4809u, 4900u, 4909u}) ability(id, 0);
        put("ability.bbd", orvtool::WriteAbilityTable(abilities));
        orvtool::MagicDesc magic;
        magic.id = 4001;
        put("magic_parameter.bbd", orvtool::WriteMagicTable({magic}));
        put("player.chaindata.lz", orvtool::WritePlayerChainData(orvtool::StandardPlayerChain()));
        ItemManager::instance().load();
        ASSERT_TRUE(pl::PlayerParty::instance().loadChainData());
        // The players' lists bound to this game block (records at level 1).
        for (s32 id = 0; id < 15; ++id) gpGetGameParameter()->getCharacterRecord(id)->level = 1;
        pl::PlayerParty::instance().initialize();
        common::AbilityData::instance().load();
        bag().clear();
        bag().clearImportant();
        clearParty();
    }
    void TearDown() override
    {
        bag().clear();
        bag().clearImportant();
        clearParty();
        ItemManager::instance().unload();
        pl::PlayerParty::instance().unloadChainData();
        common::AbilityData::instance().unload();
        ScratchDataTreeTest::TearDown();
    }
    static ItemBag& bag() { return *gpGetGameParameter()->getItemBag(); }
    static void clearParty()
    {
        pl::PlayerParty& party = pl::PlayerParty::instance();
        for (s32 id = 0; id < 15; ++id) {
            pl::Player* p = party.getPlayer(static_cast<u32>(id));
            p->getConditions().clearAll();
            p->getEquipment().clearSlots();
            party.leave(id);
        }
    }
    // A member at order with empty slots.
    static pl::Player* member(u32 character, s32 order)
    {
        pl::Player* p = pl::PlayerParty::instance().join(character, order);
        p->getRecord()->level = 10;
        p->getEquipment().clearSlots();
        p->refresh();
        return p;
    }
    // Puts an item into a slot straight from the bag's rules (the bag gives one).
    static void wear(pl::Player* p, u32 slot, s16 id)
    {
        bag().add(id, 1);
        ASSERT_TRUE(p->equipItem(slot, id, false)) << id;
    }
};

}  // namespace equiptest
