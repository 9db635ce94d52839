/*
 * Interprets the battle's event scripts. reset loads and parses the script file, and runEvent
 * places a call frame on an event's first instruction. Each opcode selects a command from a table,
 * and commands execute one after another until one returns false to wait or the event ends. step,
 * called once per frame, then asks the waiting command's update whether to go on. Commands share
 * the engine's variables, flags, script models and prepared action, and reach fighters through the
 * services.
 */
#include "user/battle/script/battle_script_engine.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/heap/ds_heap.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

namespace {
constexpr const char* kSrc = kScriptEngineSource;
// The table whose monster party records name the events the battle runs.
constexpr const char* kMonsterPartyFile = "monster_party_table.bbd.lz";
BattleScriptEngine* g_current = nullptr;

// Publishes the running engine for the duration of one call.
class Published {
public:
    explicit Published(BattleScriptEngine* engine) { g_current = engine; }
    // The pointer goes back to null, not to an earlier engine, so these scopes must not be nested.
    ~Published() { g_current = nullptr; }
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;
};
}  // namespace

// Reached only if a command's execute returned false without the command having its own update.
// Commands that always finish in execute can leave this as it is.
bool BattleScriptCommandBase::update(BattleScriptEngine&, s32&, const ScriptInstruction& in)
{
    OS_PanicHalt(kScriptCommandSource, __LINE__, "command[ %u ] never waits.", in.opcode());
}

BattleScriptEngine* BattleScriptEngine::current() { return g_current; }

BattleScriptEngine::BattleScriptEngine(const ScriptServices& services) : m_services(services)
{
    // Symbols need the manager before any command runs, because create halts without one.
    for (BattleEventSymbol& s : m_symbols) s.attach(services.models);
    buildTable();
}

BattleScriptEngine::~BattleScriptEngine() { teardown(); }

void BattleScriptEngine::buildTable()
{
    for (BattleScriptCommandBase*& entry : m_table) entry = nullptr;
    AddFlowCommands(m_commands, m_table);
    AddQueryCommands(m_commands, m_table);
    AddActionCommands(m_commands, m_table);
    AddStateCommands(m_commands, m_table);
    AddEventCommands(m_commands, m_table);
    AddModelCommands(m_commands, m_table);
    // Checking every opcode once here lets runCommands and step call through the table without a
    // null test.
    for (u32 op = 0; op < bsc::kOpcodeCount; ++op) {
        if (!m_table[op]) OS_PanicHalt(kSrc, __LINE__, "cast command table [ %u ] is empty.", op);
    }
}

void BattleScriptEngine::reset()
{
    // Script models are not touched by a reset; teardown removes them.
    m_flags = 0;
    load();
    m_depth = 0;
    for (s32& v : m_variables) v = 0;
}

BattleScriptFile::Status BattleScriptEngine::loadBytes(const u8* data, u32 size, std::string* error)
{
    // Call frames hold addresses in the old script bytes, so they are dropped before the file is
    // replaced.
    m_depth = 0;
    m_finished = true;
    return m_file.parse(data, size, error);
}

void BattleScriptEngine::load()
{
    const char* name = BattleScriptFile::kFileName;
    const u32 size = ds::g_File.getFileSize(name);
    if (size == 0) OS_PanicHalt(kSrc, __LINE__, "not load file!!! [ %s ]", name);
    u8* block = static_cast<u8*>(ds::CHeap::alloc_app(size));
    if (!block || !ds::g_File.load(block, name)) {
        if (block) ds::CHeap::free_app(block);
        OS_PanicHalt(kSrc, __LINE__, "not load file!!! [ %s ]", name);
    }
    std::string error;
    const BattleScriptFile::Status status = loadBytes(block, size, &error);
    // The block is freed whatever the status, so nothing may point into it after parsing.
    ds::CHeap::free_app(block);
    if (status == BattleScriptFile::Status::kNoMagic) OS_PanicHalt(kSrc, __LINE__, "this file is no event data. [ %s ]", name);
    if (status != BattleScriptFile::Status::kOk) OS_PanicHalt(kSrc, __LINE__, "broken file [ %s ]: %s", name, error.c_str());
}

void BattleScriptEngine::teardown()
{
    m_file.clear();
    m_depth = 0;
    m_finished = true;
    // Removing the models calls the manager, which must therefore still exist when the engine is
    // torn down or destroyed.
    for (BattleEventSymbol& s : m_symbols) s.remove();
}

// ---- running events

ScriptInstruction BattleScriptEngine::instructionAt(u32 address) const
{
    const u32 op = m_file.opcodeAt(address);
    return ScriptInstruction{m_file.bytes() + address, m_file.instructionLength(op)};
}

bool BattleScriptEngine::runEvent(s32 eventId, BaseBattleCharacter* subject)
{
    m_finished = false;
    m_subject = subject;
    const BattleScriptFile::EventRow* row = m_file.findEvent(eventId);
    // The events run from outside are the monster party's, named by its record.
    if (!row)
        OS_PanicHalt(kSrc, __LINE__, "Do not find event[ %d ]. [ %s has no such event; the monster party's record in %s names it ]",
                     eventId, BattleScriptFile::kFileName, kMonsterPartyFile);
    // A new event replaces one that is still waiting, since its call frames are dropped here.
    m_depth = 0;
    m_frames[0] = CallFrame{row->offset, row->offset, row->id, row->offset, row->count, 0};
    m_depth = 1;
    if (m_file.opcodeAt(row->offset) != bsc::kStart)
        OS_PanicHalt(kSrc, __LINE__, "event head is not CAST_COMMAND_START.");
    Published published(this);
    if (m_depth >= kFrameCapacity) OS_PanicHalt(kSrc, __LINE__, "push event max over.");
    std::printf("====イベント[%d]を実行します====\n", eventId);
    // The first commands run within this call. True means that the event has already ended, false
    // that step must be called on the following frames.
    return runCommands();
}

bool BattleScriptEngine::runCommands()
{
    for (;;) {
        // The address is read again for each command, because the last one may have moved it
        // through jumpToLabel.
        const ScriptInstruction in = instructionAt(topFrame().address);
        // On false the address stays on this command, so the next step calls its update.
        if (!m_table[in.opcode()]->execute(*this, m_waitCounter, in)) return false;
        if (advance()) {
            finish();
            return true;
        }
    }
}

void BattleScriptEngine::finish()
{
    // Without a subject, committing an action does nothing, so an ended event can no longer write
    // to its fighter.
    m_subject = nullptr;
    m_finished = true;
}

bool BattleScriptEngine::step()
{
    // With no event running this returns true at once, and the symbols are not updated either.
    if (m_finished || m_depth == 0) return true;
    // The symbols go first, so a command waiting for a model or a fade sees this frame's state.
    for (BattleEventSymbol& s : m_symbols) s.update();
    Published published(this);
    const ScriptInstruction in = instructionAt(topFrame().address);
    if (!m_table[in.opcode()]->update(*this, m_waitCounter, in)) return false;
    if (advance()) {
        finish();
        return true;
    }
    return runCommands();
}

// Moves to the next instruction and returns true at the event's end. End is recognised here and is
// not executed. In an event of four instructions, Start, two commands and End, the third call
// lands on End and returns true.
bool BattleScriptEngine::advance()
{
    CallFrame& f = m_frames[m_depth - 1];
    const u32 length = m_file.instructionLength(m_file.opcodeAt(f.address));
    f.stepped += 1;
    // The loader made the last counted instruction End; a jump that found no label stops on
    // it, and stepping past it ends the event instead of leaving it.
    if (f.stepped >= f.eventCount) return true;
    f.address += length;
    const u32 op = m_file.opcodeAt(f.address);
    if (op == bsc::kEnd) return true;
    // The opcode is checked here because the callers use it as a table index without a test.
    if (op >= bsc::kOpcodeCount) OS_PanicHalt(kSrc, __LINE__, "invalid command[ %d ]", static_cast<s32>(op));
    return false;
}

void BattleScriptEngine::jumpToLabel(s32 label)
{
    const s32 id = resolve(label);
    if (id < 0) OS_PanicHalt(kSrc, __LINE__, "index is illegal value");
    CallFrame& f = m_frames[m_depth - 1];
    // The search only goes forward from the current instruction, so a label behind it is not
    // found. On a match the frame stands on the label itself, and the following advance steps past
    // it. stepped is counted along the way to keep the event's end correct.
    for (u32 n = 0; n < f.eventCount; ++n) {
        const u32 length = m_file.instructionLength(m_file.opcodeAt(f.address));
        f.stepped += 1;
        if (f.stepped >= f.eventCount) return;
        f.address += length;
        if (m_file.opcodeAt(f.address) == bsc::kLabel && static_cast<s32>(m_file.readU32(f.address + 4)) == id) return;
    }
}

void BattleScriptEngine::branch(bool condition, s32 thenLabel, s32 elseLabel)
{
    // A negative label on the side taken means no jump, and the script goes on with the next
    // instruction.
    if (condition && thenLabel >= 0) {
        jumpToLabel(thenLabel);
    } else if (!condition && elseLabel >= 0) {
        jumpToLabel(elseLabel);
    }
}

// ---- operands, variables and flags

s32 BattleScriptEngine::resolve(s32 value) const
{
    // Variable codes count down from the base: the base itself is variable 0, and the base minus 3
    // is variable 3. Other values are returned as they are.
    return bsc::isVariableCode(value) ? m_variables[bsc::kVariableCodeBase - value] : value;
}

s32 BattleScriptEngine::getVariable(s32 index) const
{
    // The index is resolved too, so a script can name the variable to read through another
    // variable.
    const s32 i = resolve(index);
    if (i < 0 || i >= static_cast<s32>(bsc::kVariableCount)) OS_PanicHalt(kSrc, __LINE__, "index over.");
    return m_variables[i];
}

void BattleScriptEngine::setVariable(s32 index, s32 value)
{
    const s32 i = resolve(index);
    // Resolving the value lets a script copy one variable into another.
    const s32 v = resolve(value);
    if (i < 0 || i >= static_cast<s32>(bsc::kVariableCount)) OS_PanicHalt(kSrc, __LINE__, "index over.");
    m_variables[i] = v;
}

void BattleScriptEngine::flagOn(s32 index)
{
    // As unsigned, a negative index becomes a large number, so one comparison rejects both ends
    // before the shift.
    if (static_cast<u32>(index) >= kFlagCount) OS_PanicHalt(kSrc, __LINE__, "flag index over.");
    m_flags |= 1u << index;
}

void BattleScriptEngine::flagOff(s32 index)
{
    if (static_cast<u32>(index) >= kFlagCount) OS_PanicHalt(kSrc, __LINE__, "flag index over.");
    m_flags &= ~(1u << index);
}

bool BattleScriptEngine::isFlagOn(s32 index) const
{
    if (static_cast<u32>(index) >= kFlagCount) OS_PanicHalt(kSrc, __LINE__, "flag index over.");
    return (m_flags >> index & 1u) != 0;
}

// ---- script models

BattleEventSymbol& BattleScriptEngine::symbol(s32 slot)
{
    if (static_cast<u32>(slot) >= kSymbolCount) OS_PanicHalt(kSrc, __LINE__, "index over");
    return m_symbols[slot];
}

s32 BattleScriptEngine::createSymbol(const char* modelName, const char* textureName)
{
    // The first slot without a model is used, and its number is what symbol() takes. The model is
    // still loading on return; -1 means that all slots are in use.
    for (u32 i = 0; i < kSymbolCount; ++i) {
        if (!m_symbols[i].hasModel()) {
            m_symbols[i].create(modelName, textureName);
            return static_cast<s32>(i);
        }
    }
    return -1;
}

// ---- the script's action

namespace {
void commitInto(BattleAction& record, const BattleAction& script)
{
    // Old targets are cleared first, so a slot the script left negative keeps the cleared value
    // and not a target from an earlier action.
    record.clearTargets();
    record.command = script.command;
    for (u32 i = 0; i < BattleAction::kTargetCount; ++i) {
        if (script.targets[i] >= 0) record.targets[i] = script.targets[i];
    }
}
}  // namespace

void BattleScriptEngine::commitTurnAction()
{
    if (m_subject) commitInto(*m_subject->getAction(0), m_scriptAction);
}

void BattleScriptEngine::commitCounterAction()
{
    if (m_subject) commitInto(m_subject->reserveActions[0], m_scriptAction);
}

void BattleScriptEngine::countBattleTime()
{
    // The count stops at its highest value instead of wrapping to 0.
    if (m_battleTime != 0xFFFFFFFFu) ++m_battleTime;
}

// ---- fighters

BaseBattleCharacter* BattleScriptEngine::findFighter(s32 id) const
{
    return m_services.characters ? m_services.characters->findCharacter(id) : nullptr;
}

BaseBattleCharacter* BattleScriptEngine::playerSlot(u32 slot) const
{
    return m_services.characters ? m_services.characters->partySlot(static_cast<s32>(slot)) : nullptr;
}

BaseBattleCharacter* BattleScriptEngine::monsterSlot(u32 slot) const
{
    return m_services.characters ? m_services.characters->monsterSlot(static_cast<s32>(slot)) : nullptr;
}

BaseBattleCharacter* BattleScriptEngine::findPlayer(s32 characterId) const
{
    // The id compared here is the party's character id, which the party side looks up for each
    // fighter. Empty slots are skipped.
    if (!m_services.party) return nullptr;
    for (u32 s = 0; s < PlayerPartySide::kSlotCount; ++s) {
        BaseBattleCharacter* p = playerSlot(s);
        if (p && m_services.party->characterIdOf(*p) == characterId) return p;
    }
    return nullptr;
}

BaseBattleCharacter* BattleScriptEngine::findMonster(s32 monsterId) const
{
    // If several monsters share the id, the one in the lowest slot is returned.
    for (u32 s = 0; s < MonsterPartySide::kSlotCount; ++s) {
        BaseBattleCharacter* m = monsterSlot(s);
        if (m && m->getMonsterId() == monsterId) return m;
    }
    return nullptr;
}

}  // namespace btl
