// Party members in battle over a small game state: the standard player tables, abilities,
// items and conditions written into a scratch data tree, the party joined by hand, and the
// battle's two sides with their character manager.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/tables/tables_writer.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/monster_party/battle_monster_party.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/party/battle_player_party.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/state/param/game_parameter.h"

namespace playertest {

// Condition flags: 1 stops the gauge (flag 3); 7 lacks flag 8 (no cover) and flag 12 (no
// reaction); 20 lacks flags 1 and 10, 21 flag 11; every other condition carries every other flag.
inline u16 Flags(s16 n)
{
    if (n == 1) return 0xFFFF;
    if (n == 7) return static_cast<u16>(~((1u << 3) | (1u << 8) | (1u << 12)));
    if (n == 20) return static_cast<u16>(~((1u << 1) | (1u << 3) | (1u << 10)));
    if (n == 21) return static_cast<u16>(~((1u << 3) | (1u << 11)));
    return static_cast<u16>(~(1u << 3));
}

// Item ids. Weapon kind bytes 2-22 are kind indexes 0-20; kind 10 is the arrows.
enum : s16 {
    kSwordKind0 = 2001,   // kind index 0
    kAxeKind5 = 2002,     // kind index 5
    kBowKind7 = 2003,     // kind index 7
    kArrowsKind8 = 2004,  // kind index 8
    kClubKind3 = 2005,    // kind index 3, used as an item: casts ability 300
    kShield = 3001,
    kPotion = 100,
    kItem54 = 54,
    kBerserkAxe = 6015,
    kMagnetShield = 3002,  // its wearer gets condition 33 where the battle asks for it
    kWardShield = 3003,    // the same flag, and it guards against condition 33
    kNoReactionSword = 6902,
    kBerserkWard = 3004,   // guards against berserk
};

// A reaction ability that cannot be used under silence.
inline constexpr u32 kSilentReaction = 503;
// A spell usable in battle for 6 MP.
inline constexpr s16 kSpell = 4001;

class PlayerTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        orvtest::ScratchDataTreeTest::SetUp();
        std::vector<orvtool::AbilityDesc> abilities;
        auto ability = [&](u32 id, u16 flags, u64 allowed) {
            orvtool::AbilityDesc a;
            a.id = id;
            a.flags = flags;
            a.allowed = allowed;
            abilities.push_back(a);
        };
        const u64 all = ~0ull;
        ability(1, 1, ~(1ull << 19));           // the basic ability: not under condition 19
        ability(kPotion, 1, ~(1ull << 5));      // not under silence
        ability(kItem54, 1, all);
        ability(300, 1, ~((1ull << 5) | (1ull << 12)));  // the club's use ability: not under silence or pig
        ability(kSwordKind0, 1, ~(1ull << 5));
        ability(kAxeKind5, 0, all);             // not usable
        ability(500, 1 | (1u << 10), all);      // a reaction
        ability(501, 1, all);                   // no reaction bit
        ability(502, 1, all);                   // a command with a wait
        abilities.back().actionWait = 10;
        ability(kSilentReaction, 1 | (1u << 10), ~(1ull << 5));
        ability(kSpell, 1, ~(1ull << 5));     // the spell: not under silence
        put("ability.bbd", orvtool::WriteAbilityTable(abilities));
        orvtool::MagicDesc spell;
        spell.id = kSpell;
        spell.flags = 1u << 4;  // usable in battle
        spell.mpCost = 6;
        put("magic_parameter.bbd", orvtool::WriteMagicTable({spell}));
        put("condition_parameter.bbd", orvtool::WriteFullConditionTable(&Flags));
        std::vector<orvtool::ItemDesc> items[4];
        auto item = [&](u32 category, u8 kind, s16 id, s16 spell, u16 flags = 0, u64 conditions = 0) {
            orvtool::ItemDesc d;
            d.kind = kind;
            d.id = id;
            d.spellId = spell;
            d.flags = flags;
            d.conditions = conditions;
            d.characterMask = ~0u;
            d.slotMask = 0xFFFF;
            items[category].push_back(d);
        };
        item(0, 0, kPotion, 0);
        item(0, 0, kItem54, 0);
        item(1, 2, kSwordKind0, 0);
        item(1, 7, kAxeKind5, 0);
        item(1, 9, kBowKind7, 0);
        item(1, 10, kArrowsKind8, 0);
        item(1, 5, kClubKind3, 300);
        item(1, 7, kBerserkAxe, 0);
        item(1, 2, kNoReactionSword, 0);
        item(2, 23, kShield, 0);
        item(2, 23, kMagnetShield, 0, 1);
        item(2, 23, kWardShield, 0, 1, 1ull << 33);
        item(2, 23, kBerserkWard, 0, 0, 1ull << 14);
        put("item_parameter.pak.lz", orvtool::WriteItemFile(items));
        put("player.chaindata.lz", orvtool::WritePlayerChainData(orvtool::StandardPlayerChain()));
        common::AbilityData::instance().load();
        common::ConditionParameter::instance().load();
        ItemManager::instance().load();
        ASSERT_TRUE(pl::PlayerParty::instance().loadChainData());
        gpGetGameParameter()->initialize();
        pl::PlayerParty& members = pl::PlayerParty::instance();
        members.initialize();
        for (u8 order = 0; order < 5; ++order) {
            pl::Player* m = members.getMember(order);
            if (m && m->isActive()) members.leave(m->getCharacterId());
        }
        btl::fighterServices() = {};
        btl::fighterServices().bag = gpGetGameParameter()->getItemBag();
        btl::BattleParameter::instance().setEventMode(0);
        manager = std::make_unique<btl::BattleCharacterManager>(party, monsters);
        party.reset();
    }
    void TearDown() override
    {
        manager.reset();
        btl::fighterServices() = {};
        btl::FlagBits32::instance().word = 0;
        pl::PlayerParty::instance().unloadChainData();
        ItemManager::instance().unload();
        common::ConditionParameter::instance().unload();
        common::AbilityData::instance().unload();
        orvtest::ScratchDataTreeTest::TearDown();
    }

    // The character joined at that party position, with HP hp of max.
    pl::Player* join(u32 character, s32 position, s32 hp = 80, s32 max = 100)
    {
        pl::Player* p = pl::PlayerParty::instance().join(character, position);
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        p->getHp() = {hp, max};
        p->getEquipment().put(pl::Equipment::kRightHand, static_cast<u16>(pl::Equipment::kEmpty));
        p->getEquipment().put(pl::Equipment::kLeftHand, static_cast<u16>(pl::Equipment::kEmpty));
        return p;
    }
    void setup() { party.setupFromParty(*manager); }

    btl::BattlePlayerParty party;
    btl::BattleMonsterParty monsters;
    std::unique_ptr<btl::BattleCharacterManager> manager;
};

}  // namespace playertest
