// A battle of monsters for the thinker: the monster tables with AI records, condition
// records, action lists and counter lists written by the tools' writers, the two parties
// under a character manager, a target selection that accepts entered fighters, and the
// action the battle is executing set by the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "tests/user/rules/battle/monster/monster_fixture.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/monster_party/battle_monster_party.h"
#include "user/rules/battle/party/battle_player_party.h"
#include "user/rules/battle/thinker/monster_action_thinker.h"
#include "user/state/battle/battle_debug_switches.h"

namespace thinkertest {

// Accepts every entered fighter not in `refused`; the random pickers take the first.
class Targets : public btl::TargetSelection {
public:
    // Only the candidate counts; the user and the ability are ignored. HP is not looked at either,
    // so a monster at HP 0 can be targeted as long as it is active.
    bool canTarget(const btl::BaseBattleCharacter&, const btl::BaseBattleCharacter& c, s32) const override
    {
        return c.active && refused.count(c.getId()) == 0;
    }
    bool canTargetByCommand(const btl::BaseBattleCharacter& u, const btl::BaseBattleCharacter& c, s32 ability,
                            u32) const override
    {
        return canTarget(u, c, ability);
    }
    // Gives back the preset pick without checking it against the battle or the refused ids. A
    // negative pick means failure, though it is still written to *out.
    bool pickOnMonsterSide(btl::BaseBattleCharacter&, s32, btl::BattleAction&, s32* out) override
    {
        *out = monsterPick;
        return monsterPick >= 0;
    }
    bool pickOnPartySide(btl::BaseBattleCharacter&, s32, btl::BattleAction&, s32* out) override
    {
        *out = partyPick;
        return partyPick >= 0;
    }
    // This and the three functions below refuse and leave the action untouched.
    bool targetAllMonsterSide(btl::BaseBattleCharacter&, btl::BattleAction&) override { return false; }
    bool targetAllPartySide(btl::BaseBattleCharacter&, btl::BattleAction&) override { return false; }
    bool setUpAction(btl::BaseBattleCharacter&, btl::BattleAction&, s32) override { return false; }
    bool defaultTarget(btl::BaseBattleCharacter&, btl::BattleAction&, s32) override { return false; }

    // Holds fighter ids, not slots. The two differ once a slot is empty: in the formation {10,
    // 174, -1, 201} the last monster stands in slot 3 with id 2.
    std::set<s32> refused;
    s32 monsterPick = -1;
    s32 partyPick = -1;
};

// The thinker holds on to this object, so a test can change the fields between two checks without
// building the thinker again.
class Running : public btl::ActionInProgress {
public:
    btl::BaseBattleCharacter* currentActor() const override { return actor; }
    u32 executingCommand() const override { return command; }
    btl::BaseBattleCharacter* actor = nullptr;
    u32 command = 0;
};

class ThinkerTest : public monstertest::MonsterTest {
public:
    void SetUp() override
    {
        MonsterTest::SetUp();
        // The debug switches are global; they are cleared here and again in TearDown, so a stop
        // switch set by one test cannot silence the monsters of the next.
        btl::FlagBits32::instance().word = 0;
        orvtool::AbilityDesc basic, physical;
        basic.id = 1;
        basic.flags = 1;
        physical.id = 2;
        physical.flags = 1 | (1u << 8);  // a physical ability
        put("ability.bbd", orvtool::WriteAbilityTable({basic, physical}));
        orvtool::MagicDesc white, black, summon, song, kind4, kind5, ninja;
        white.id = 4001, black.id = 4002, summon.id = 4003, song.id = 4004, kind4.id = 4005, kind5.id = 4006, ninja.id = 4007;
        // Makes spell 4002 the one with an attribute; 4001 keeps none. The condition kinds about
        // attributes tell the two apart by this.
        black.fieldBits = 0x20;
        // Bit 16 is the one kind 14 asks for; the constant is 64 bits wide like the condition
        // mask.
        summon.conditions = 1ull << 16;
        orvtool::Bytes magic = orvtool::WriteMagicTable({white, black, summon, song, kind4, kind5, ninja});
        // The kind is patched into the finished table, at byte 4 of each 36-byte row: for the
        // third spell, 36 x 2 + 4 = 76 receives 2.
        for (u32 i = 0; i < 7; ++i) magic[36 * i + 4] = static_cast<u8>(i);  // the kind byte
        put("magic_parameter.bbd", magic);
        std::vector<orvtool::ItemDesc> items[4];
        orvtool::ItemDesc potion;
        potion.id = 100;
        items[0].push_back(potion);
        orvtool::ItemDesc scroll;  // casts spell 4002
        scroll.id = 101;
        scroll.spellId = 4002;
        items[0].push_back(scroll);
        put("item_parameter.pak.lz", orvtool::WriteItemFile(items));
        // The loads read the files put above, so they have to come after them.
        common::AbilityData::instance().load();
        ItemManager::instance().load();
        manager = std::make_unique<btl::BattleCharacterManager>(players, monsters);
        players.reset();
        monsters.reset();
        thinker = std::make_unique<btl::MonsterActionThinker>(*manager, targets, running);
    }
    void TearDown() override
    {
        thinker.reset();
        monsters.clear();
        manager.reset();
        btl::FlagBits32::instance().word = 0;
        ItemManager::instance().unload();
        common::AbilityData::instance().unload();
        MonsterTest::TearDown();
    }

    // Loads the monsters and the thinker's tables, and places the monsters of the formation
    // (ids in slot order, -1 empty).
    void battle(const std::vector<orvtool::MonsterDesc>& kinds, const std::vector<s16>& formation)
    {
        orvtool::MonsterChainDesc chain;
        chain.monsters = kinds;
        // The four vectors are written out at this moment, so a test fills them before it calls
        // battle(); one left empty gives a table without records. A test may call battle() again
        // after changing them.
        chain.raw[7] = orvtool::WriteMonsterAiRecords(ai);
        chain.raw[8] = orvtool::WriteMonsterActionLists(lists);
        chain.raw[9] = orvtool::WriteMonsterConditionRecords(conditions);
        chain.raw[10] = orvtool::WriteMonsterCounterLists(counters);
        load(chain);
        orvtool::MonsterPartyDesc row{.id = 1};
        // The formation must not be longer than the row's slots, as the loop does not check it.
        for (std::size_t i = 0; i < formation.size(); ++i) row.slots[i].monsterId = formation[i];
        loadParties({row}, 1);
        // Row 1 was loaded just above, so the lookup can be dereferenced. The monsters are entered
        // with the manager, which therefore has to exist before battle() is called.
        monsters.setupFrom(*MonsterPartyTable::instance().find(1), manager.get());
    }
    // The slot must hold a monster: an empty one gives a null pointer, which is dereferenced here.
    btl::BattleMonster& at(u8 slot) { return *monsters.getSlot(slot); }
    // The ability of the next turn.
    s32 nextAbility(btl::BattleMonster& m)
    {
        m.actionState = btl::BaseBattleCharacter::kReady;
        thinker->think(m);
        return static_cast<s32>(m.actions[0].command);
    }

    std::vector<orvtool::MonsterAiDesc> ai;
    std::vector<orvtool::MonsterActionListDesc> lists;
    std::vector<orvtool::MonsterConditionDesc> conditions;
    std::vector<orvtool::MonsterCounterListDesc> counters;
    // Nothing in this fixture fills the player party, so the kinds that look at the players find
    // none.
    btl::BattlePlayerParty players;
    btl::BattleMonsterParty monsters;
    std::unique_ptr<btl::BattleCharacterManager> manager;
    Targets targets;
    Running running;
    // Declared last, so it is also destroyed before the manager, targets and running it was built
    // on.
    std::unique_ptr<btl::MonsterActionThinker> thinker;
};

}  // namespace thinkertest
