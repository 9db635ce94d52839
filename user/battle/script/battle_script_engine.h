// The battle script engine: loads the encounter scripts of `battle_ai.bbd` and runs one event
// at a time. An event runs from its Start to its End within `runEvent` unless a command
// waits; then the owner calls `step` once per frame until the event has finished. The engine
// keeps what scripts remember between events of one battle: 10 variables, 32 flags, the
// acting fighter and the action a script builds, and the two script models.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "user/battle/script/battle_event_symbol.h"
#include "user/battle/script/script_command.h"
#include "user/battle/script/script_file.h"
#include "user/battle/script/script_opcodes.h"
#include "user/battle/script/script_services.h"
#include "user/rules/battle/action/battle_action.h"
#include "user/rules/battle/behavior/behavior_services.h"

namespace btl {

class BaseBattleCharacter;

// The source the engine's fatal checks name.
inline constexpr const char* kScriptEngineSource = "battle_script_engine";
inline constexpr const char* kScriptCommandSource = "battle_script_command";

class BattleScriptEngine : public EncounterScript {
public:
    static constexpr u32 kFrameCapacity = 10;
    static constexpr u32 kFlagCount = 32;
    static constexpr u32 kSymbolCount = 2;

    struct CallFrame {
        u32 address = 0;      // current instruction
        u32 first = 0;        // the event's first instruction
        u32 eventId = 0;
        u32 eventOffset = 0;
        u32 eventCount = 0;   // instructions of the event
        u32 stepped = 0;      // instructions stepped so far
    };

    explicit BattleScriptEngine(const ScriptServices& services);
    ~BattleScriptEngine() override;
    BattleScriptEngine(const BattleScriptEngine&) = delete;
    BattleScriptEngine& operator=(const BattleScriptEngine&) = delete;

    // Flags cleared, the file loaded, the frame stack emptied, the variables 0.
    void reset();
    // Loads `battle_ai.bbd`: a missing file is fatal "not load file!!!", a wrong magic fatal
    // "this file is no event data.", a file that fails the checks fatal naming the file.
    void load();
    // The same checks on bytes in memory, without the fatal stops.
    BattleScriptFile::Status loadBytes(const u8* data, u32 size, std::string* error);
    // Frees the file and deletes both script models.
    void teardown();

    // ---- EncounterScript (runs carry no subject)
    bool startEvent(s32 eventId) override { return runEvent(eventId, nullptr); }
    bool stepEvent() override { return step(); }

    // Runs the event from its start until it ends (true) or a command waits (false).
    bool runEvent(s32 eventId, BaseBattleCharacter* subject);
    // One frame of a waiting event; true once it has finished.
    bool step();
    // The top frame moves to the next instruction; true when that is End.
    bool advance();
    // Forward to the Label with that id, inside the running event.
    void jumpToLabel(s32 label);
    // Jumps to the label when it is not negative (the branch rule).
    void branch(bool condition, s32 thenLabel, s32 elseLabel);

    // ---- operands, variables and flags
    s32 resolve(s32 value) const;
    void resolveOperand(s32& value) const { value = resolve(value); }
    s32 getVariable(s32 index) const;
    void setVariable(s32 index, s32 value);
    void flagOn(s32 index);
    void flagOff(s32 index);
    bool isFlagOn(s32 index) const;

    // ---- script models
    BattleEventSymbol& symbol(s32 slot);
    // The first free slot gets the model; -1 when both are in use.
    s32 createSymbol(const char* modelName, const char* textureName);

    // ---- the script's action
    void commitTurnAction();
    void commitCounterAction();
    BattleAction& scriptAction() { return m_scriptAction; }
    s16 selfId() const { return m_selfId; }
    void setSelfId(s16 id) { m_selfId = id; }

    // ---- time
    void countBattleTime();
    u32 battleTime() const { return m_battleTime; }
    s64 frameCounter() const { return m_frameCounter; }
    void resetFrameCounter() { m_frameCounter = 0; }

    // ---- what commands reach
    const ScriptServices& services() const { return m_services; }
    BaseBattleCharacter* subject() const { return m_subject; }
    BaseBattleCharacter* eventActor() const { return m_eventActor; }
    BaseBattleCharacter* findFighter(s32 id) const;
    // The player whose party data has that character id; the first monster with that id.
    BaseBattleCharacter* findPlayer(s32 characterId) const;
    BaseBattleCharacter* findMonster(s32 monsterId) const;
    BaseBattleCharacter* playerSlot(u32 slot) const;
    BaseBattleCharacter* monsterSlot(u32 slot) const;

    bool finished() const { return m_finished; }
    u32 depth() const { return m_depth; }
    const CallFrame& topFrame() const { return m_frames[m_depth - 1]; }
    const BattleScriptFile& file() const { return m_file; }
    BattleScriptCommandBase* command(u32 opcode) const { return opcode < bsc::kOpcodeCount ? m_table[opcode] : nullptr; }
    // The battle's script engine while one runs an event; null otherwise.
    static BattleScriptEngine* current();

private:
    void buildTable();
    // Executes from the top frame's instruction until a command waits (false) or End.
    bool runCommands();
    ScriptInstruction instructionAt(u32 address) const;
    void finish();

    ScriptServices m_services;
    BattleScriptFile m_file;
    bool m_finished = false;
    BaseBattleCharacter* m_subject = nullptr;
    u32 m_battleTime = 0;
    BattleEventSymbol m_symbols[kSymbolCount];
    std::vector<std::unique_ptr<BattleScriptCommandBase>> m_commands;
    s32 m_waitCounter = 0;
    BattleScriptCommandBase* m_table[bsc::kOpcodeCount] = {};
    s32 m_variables[bsc::kVariableCount] = {};
    CallFrame m_frames[kFrameCapacity];
    u32 m_depth = 0;
    BattleAction m_scriptAction;
    BaseBattleCharacter* m_eventActor = nullptr;
    u32 m_flags = 0;
    s16 m_selfId = kNoFighter;
    s64 m_frameCounter = 0;
};

// The command families fill the opcode table.
using CommandSink = std::vector<std::unique_ptr<BattleScriptCommandBase>>;
void AddFlowCommands(CommandSink& owned, BattleScriptCommandBase** table);
void AddQueryCommands(CommandSink& owned, BattleScriptCommandBase** table);
void AddActionCommands(CommandSink& owned, BattleScriptCommandBase** table);
void AddStateCommands(CommandSink& owned, BattleScriptCommandBase** table);
void AddEventCommands(CommandSink& owned, BattleScriptCommandBase** table);
void AddModelCommands(CommandSink& owned, BattleScriptCommandBase** table);

// Registers a command object for one or more opcodes.
inline void PlaceCommand(CommandSink& owned, BattleScriptCommandBase** table, std::unique_ptr<BattleScriptCommandBase> c,
                         std::initializer_list<u32> opcodes)
{
    for (u32 op : opcodes) table[op] = c.get();
    owned.push_back(std::move(c));
}
inline void PlaceFunction(CommandSink& owned, BattleScriptCommandBase** table, u32 opcode, FunctionCommand::Function f)
{
    PlaceCommand(owned, table, std::make_unique<FunctionCommand>(f), {opcode});
}

}  // namespace btl
