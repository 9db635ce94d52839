// The battle script engine over the recording doubles, with a scratch data tree. Scripts are
// written in the assembler's text and loaded from memory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/scratch_data_tree_test.h"
#include "tests/user/battle/script/script_doubles.h"
#include "tools/battle_ai/battle_ai_writer.h"
#include "user/battle/script/battle_script_engine.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/state/battle/battle_outside_data.h"

namespace scripttest {

// Runs a script engine whose services all point at doubles held in the same fixture, so a test can
// load a script, step it and read what was recorded. Text goes through load to loadFile, which
// serialises it into bytes and hands them to the engine. The parameters, the debug switch word and
// the outside-data flags are process-wide, so the constructor resets them before each test.
class ScriptTest : public orvtest::ScratchDataTreeTest {
public:
    ScriptTest()
    {
        btl::BattleParameter::instance().clear();
        btl::FlagBits32::instance().word = 0;
        btl::BattleOutsideData::instance().flags = 0;
        services.characters = &characters;
        services.behavior = &behavior;
        services.party = &party;
        services.targets = &targets;
        services.data = &data;
        services.flow = &flow;
        services.sound = &sound;
        services.messages = &messages;
        services.models = &models;
        services.effects = &effects;
        // The service table is complete before the engine is constructed from it.
        engine = std::make_unique<btl::BattleScriptEngine>(services);
        btl::fighterServices().effects = &effects;
    }
    ~ScriptTest() override
    {
        // This table is global and would otherwise still point at the fixture's effects after they
        // are destroyed.
        btl::fighterServices().effects = nullptr;
        // The engine goes first, while the doubles it was given are still alive.
        engine.reset();
        btl::BattleParameter::instance().clear();
    }

    // Assembles the text and loads it; fails the test when either step refuses it.
    void load(const std::string& text)
    {
        orvtool::BattleAiFile file;
        std::string error;
        // A failed ASSERT returns from load alone: nothing reaches the engine, but the calling
        // test body carries on.
        ASSERT_TRUE(orvtool::AssembleBattleAi(text, &file, &error)) << error;
        loadFile(file);
    }
    void loadFile(const orvtool::BattleAiFile& file)
    {
        // Held in a member so that the buffer given to the engine outlives this call; the next
        // load replaces it.
        bytes = orvtool::WriteBattleAi(file);
        std::string error;
        ASSERT_EQ(engine->loadBytes(bytes.data(), static_cast<u32>(bytes.size()), &error), btl::BattleScriptFile::Status::kOk)
            << error;
    }
    // Runs event 1 to its end (at most `frames` steps); true when it ended.
    bool runToEnd(int frames = 20)
    {
        // An event without waits can end inside runEvent, and then no step is taken.
        if (engine->runEvent(1, nullptr)) return true;
        for (int i = 0; i < frames; ++i) {
            if (engine->step()) return true;
        }
        return false;
    }
    s32 var(s32 n) { return engine->getVariable(n); }

    Fighter& player(u32 slot, s32 id, s32 characterId)
    {
        // Each fighter has its own allocation, so the pointer in the slot and the returned
        // reference stay valid when the vector grows.
        fighters.push_back(std::make_unique<Fighter>(id, BaseBattleCharacter::kSideParty, characterId));
        sides.members[slot] = fighters.back().get();
        fighters.back()->hp = {100, 100};
        return *fighters.back();
    }
    Fighter& monster(u32 slot, s32 id, s32 monsterId)
    {
        fighters.push_back(std::make_unique<Fighter>(id, BaseBattleCharacter::kSideMonster, monsterId));
        monsters.monsters[slot] = fighters.back().get();
        fighters.back()->hp = {100, 100};
        return *fighters.back();
    }

    PlayerSlots sides;
    MonsterSlots monsters;
    // Members are built in declaration order, so both slot tables must stay above the manager that
    // takes them.
    btl::BattleCharacterManager characters{sides, monsters};
    Behavior behavior;
    Party party;
    Targets targets;
    MasterData data;
    Flow flow;
    Sound sound;
    Messages messages;
    Models models;
    Effects effects;
    btl::ScriptServices services;
    std::vector<std::unique_ptr<Fighter>> fighters;
    std::vector<u8> bytes;
    std::unique_ptr<btl::BattleScriptEngine> engine;
};

// Death tests run first and alone.
using ScriptDeathTest = ScriptTest;

}  // namespace scripttest
