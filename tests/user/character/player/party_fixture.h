// The party on a scratch data tree: ability, magic, condition, efficacy, item and player
// tables written with the table writers, the game block initialised and the party loaded
// and set up. Every test starts from characters attached to fresh records and an empty
// party.
#pragma once

#include <cstdlib>

#include "tests/user/character/player/master_tables.h"
#include "tests/user/common/table_tree.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/tables/tables_writer.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player_party.h"
#include "user/state/flags/flag_manager.h"
#include "user/item/data/item_manager.h"

namespace partytest {

using orvtool::ItemDesc;
using Bytes = std::vector<u8>;

// Item ids of the standard table.
enum : s16 {
    kPotion = 1,        // consumable, HP 500 through efficacy 10
    kSword = 1001,      // kind index 0, attack 20, hit 90, STR +5, full rate
    kDagger = 1002,     // kind index 0, attack 10, hit 70
    kBow = 1003,        // kind index 7, attack 30, hit 80
    kArrows = 1004,     // kind index 8, attack 6, hit 60, full rate
    kHarp = 1005,       // kind index 16
    kGreatsword = 1006, // kind index 2, character 12's two-hand weapon
    kBareHand = 6000,   // kind index 0, hit 55
    kShield = 2001,     // kind 23, defence 10, evasion 3, magic defence 2
    kHelmet = 2002,     // kind 24, defence 5, VIT +3, HP +100
    kArmour = 2003,     // kind 25, defence 20
    kGauntlets = 2004,  // kind 26, defence 4
    kRing = 2005,       // kind 27, MND +4, STR -10 (any slot but the hands)
    kKey = 9001,        // important
};

inline ItemDesc Item(u8 kind, s16 id)
{
    ItemDesc d;
    d.kind = kind;
    d.id = id;
    d.characterMask = 0x7FFF;
    d.slotMask = 0x1F;
    d.filler = 0;
    return d;
}

inline void StandardItems(std::vector<ItemDesc> (&c)[4])
{
    ItemDesc potion = Item(0, kPotion);
    potion.efficacyId = 10;
    potion.flags = 2;
    potion.consumableFlags = 1;
    c[0] = {potion};

    auto weapon = [](u8 kind, s16 id, s16 attack, s16 hit, u8 flags) {
        ItemDesc d = Item(kind, id);
        d.attack = attack;
        d.hitRate = hit;
        d.weaponFlags = flags;
        d.slotMask = 0x3;
        return d;
    };
    ItemDesc sword = weapon(2, kSword, 20, 90, 2);
    sword.str = 5;
    sword.elementBits = 0x10;
    sword.handValue = 7;
    ItemDesc dagger = weapon(2, kDagger, 10, 70, 0);
    ItemDesc bow = weapon(9, kBow, 30, 80, 0);
    ItemDesc arrows = weapon(10, kArrows, 6, 60, 2);
    ItemDesc harp = weapon(18, kHarp, 8, 50, 0);
    ItemDesc greatsword = weapon(4, kGreatsword, 50, 75, 2);
    ItemDesc hand = weapon(2, kBareHand, 0, 55, 0);
    c[1] = {sword, dagger, bow, arrows, harp, greatsword, hand};

    ItemDesc shield = Item(23, kShield);
    shield.defence = 10;
    shield.evasion = 3;
    shield.magicDefence = 2;
    shield.slotMask = 0x3;
    ItemDesc helmet = Item(24, kHelmet);
    helmet.defence = 5;
    helmet.vit = 3;
    helmet.slotMask = 0x4;
    ItemDesc armour = Item(25, kArmour);
    armour.defence = 20;
    armour.slotMask = 0x8;
    ItemDesc gauntlets = Item(26, kGauntlets);
    gauntlets.defence = 4;
    gauntlets.slotMask = 0x10;
    ItemDesc ring = Item(27, kRing);
    ring.mnd = 4;
    ring.str = -10;
    ring.slotMask = 0x1C;
    c[2] = {shield, helmet, armour, gauntlets, ring};
    c[3] = {Item(28, kKey)};
}

// Abilities 0-255 learnable and usable, the school commands listed among known commands.
inline std::vector<orvtool::AbilityDesc> StandardAbilities()
{
    std::vector<orvtool::AbilityDesc> v;
    for (u32 id = 0; id <= 255; ++id) {
        orvtool::AbilityDesc a;
        a.id = id;
        a.flags = 0x3 | 0x80 | 0x200;
        a.allowed = ~u64{0};
        v.push_back(a);
    }
    for (u32 first : {1501u, 4001u, 4501u, 4801u, 4901u}) {
        for (u32 id = first; id < first + 20; ++id) {
            orvtool::AbilityDesc a;
            a.id = id;
            a.flags = 0x3 | 0x200;
            a.allowed = ~u64{0};
            v.push_back(a);
        }
    }
    return v;
}

class PartyTest : public tabletest::TableTreeTest {
protected:
    void SetUp() override
    {
        tabletest::TableTreeTest::SetUp();
        StandardItems(items);
        chain = orvtool::StandardPlayerChain();
        abilities = StandardAbilities();
        // Helmet: HP +100 (the u16 at +64 of equipment records).
        orvtool::MagicDesc heal;
        heal.id = 4001;
        heal.power = 10;
        heal.mpCost = 4;
        heal.flags = 0x30;
        magic = {heal};
        customise();
        start();
    }

    // Tests adjust the tables here before they are written.
    virtual void customise() {}

    void start()
    {
        put("ability.bbd", orvtool::WriteAbilityTable(abilities));
        put("magic_parameter.bbd", orvtool::WriteMagicTable(magic));
        put("condition_parameter.bbd", orvtool::WriteFullConditionTable(conditionFlags));
        put("efficacy.beld.lz", orvtool::WriteEfficacyFile({{16, {{10, 500, 20, 0}}}}));
        Bytes itemPack = orvtool::WriteItemPack(items);
        putHelmetHp(itemPack);
        put("item_parameter.pak.lz", orvtool::LzCompress(itemPack));
        put("player.chaindata.lz", orvtool::WritePlayerChainData(chain));
        LoadMasterTables();
        gpGetGameParameter()->initialize();
        pl::PlayerParty& p = party();
        for (u8 o = 0; o < 5; ++o) p.placeAt(static_cast<u32>(-1), o);
        for (u32 c = 0; c < 15; ++c) p.getPlayer(c)->setActive(false);
        std::srand(1);
        p.loadChainData();
        p.initialize();
    }

    void unloadTables() override { UnloadAllTables(); }

    static pl::PlayerParty& party() { return pl::PlayerParty::instance(); }
    static pl::Player* player(u32 c) { return party().getPlayer(c); }
    static ItemBag* bag() { return gpGetGameParameter()->getItemBag(); }
    static s32 countOf(u16 id)
    {
        ItemBagEntry* e = bag()->find(id);
        return e ? e->count : 0;
    }

    std::vector<ItemDesc> items[4];
    orvtool::PlayerChainDesc chain;
    std::vector<orvtool::AbilityDesc> abilities;
    std::vector<orvtool::MagicDesc> magic;
    u16 (*conditionFlags)(s16) = nullptr;

private:
    // The helmet's HP bonus lies in bytes the item writer fills with the filler.
    static void putHelmetHp(Bytes& pack);
};

inline void PartyTest::putHelmetHp(Bytes& pack)
{
    // Protection records are entry 2; the helmet is its second record.
    const u32 table = 16 + 8 * 2;
    const u32 offset = (pack[table] | pack[table + 1] << 8 | pack[table + 2] << 16 | u32{pack[table + 3]} << 24) & ~3u;
    const u32 at = offset + 84 + 64;
    pack[at] = 100;
    pack[at + 1] = 0;
}

}  // namespace partytest
