// Arbitrary encounter script files: the loader refuses or accepts them without reading outside
// the bytes, and every accepted event whose operands stay clear of the fatal checks runs for a
// bounded number of frames against recording doubles. The first byte chooses between the
// input as a whole file and the input as patches over a file that uses every command family.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fuzz_patches.h"
#include "tests/user/battle/script/script_doubles.h"
#include "tools/battle_ai/battle_ai_writer.h"
#include "user/battle/script/battle_script_engine.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace {

namespace bsc = btl::bsc;
using scripttest::Fighter;

// Turns fuzzer input into a script file, offers it to the engine's loader and runs the events of
// an accepted file. Each input gets a new World of doubles and a new engine, while the
// process-wide parameters are cleared by hand. Before an event runs, eventIsSafe walks its
// instructions and safe judges the operands of each; an event that fails is skipped, not repaired.
// This script is the base for patched inputs and is assembled once per process.
const char* const kBase = R"(
event 1
Start
SetVariable var0 3
Calculation var1 var0 8 7
Comparison var1 4 10 1 2
Label 1
FlagOn 5
FlagCheak 5 2 -1
Label 2
SetEventActor 1 40
SetAction 31
SetTarget 0 7
EventActionTargetCheck var2
StartEventAction
EnemyAllTarget
GetAttacker var3
SufferDamage 0 var4
CheckCondition 0 3 -1 -1
ShowMessage 12
Wait 2
End
event 2
Start
CreateModel "m" "t" var0
WaitLoadingModel 0
SetAlpha 0 0 3
SetRotation 0 368640 0 0
ChangeBGM 4 2
SetConditionAllMonster 0
AddPlayer 9
EndBattle
End
)";

// A variable's value is known only while the script runs, so range checks made beforehand can pass
// literals alone.
bool literal(s32 v) { return !bsc::isVariableCode(v); }
bool within(s32 v, s32 lo, s32 hi) { return literal(v) && v >= lo && v <= hi; }

// True when the instruction cannot reach one of the engine's fatal checks.
bool safe(const btl::ScriptInstruction& in)
{
    // The opcode indexes kShapes unchecked, so the instruction must come from a file the loader
    // has accepted.
    const u32 op = in.opcode();
    const char* shape = bsc::kShapes[op].operands;
    u32 word = 0;
    // The shape string gives the operand layout: an 's' takes 8 words and every other letter one.
    // In a shape "sv" the v would be read from word 8.
    for (const char* k = shape; *k; ++k) {
        if (*k == 's') {
            word += 8;
            continue;
        }
        const s32 v = in.word(word);
        // The number of a variable must itself be a literal from 0 to 9.
        if (*k == 'v' && !within(v, 0, 9)) return false;
        if ((*k == 'l' || *k == 'k') && !literal(v)) return false;
        ++word;
    }
    // Limits that belong to one opcode follow the general ones. The base script's Calculation has
    // 8 in word 2, inside 6 to 10, and passes.
    switch (op) {
    case bsc::kJumpLabel: return in.word(0) >= 0;
    case bsc::kComparison: return within(in.word(1), 0, 5);
    case bsc::kCalculation: return within(in.word(2), 6, 10);
    case bsc::kFlagOn:
    case bsc::kFlagOff:
    case bsc::kFlagCheak: return within(in.word(0), 0, 31);
    case bsc::kGetCharacterVariable:
    case bsc::kSetCharacterVariable:
    case bsc::kAddCharacterVariable: return within(in.word(0), 0, 1) && within(in.word(1), 0, 4);
    case bsc::kSetCharacterVariableForMonsterAll: return within(in.word(0), 0, 4);
    case bsc::kCheakBrumholdEraseLeg: return in.word(0) >= -1 && in.word(1) >= -1;
    case bsc::kGetLegNumber: return false;
    case bsc::kCheckCondition:
    // The condition number is the second operand of CheckCondition but the first of
    // SetConditionAllMonster.
    case bsc::kSetConditionAllMonster: return within(in.word(op == bsc::kCheckCondition ? 1 : 0), 0, 38);
    default: break;
    }
    // Relies on the numeric order of the opcodes: whatever lies between these two must take a
    // model slot, 0 or 1, as its first operand, unless a case above has already returned.
    if (op >= bsc::kWaitLoadingModel && op <= bsc::kSetShadowShow) return within(in.word(0), 0, 1);
    return true;
}

bool eventIsSafe(const btl::BattleScriptFile& file, const btl::BattleScriptFile::EventRow& row)
{
    // Instructions differ in length, so each address is found by adding up the lengths before it.
    u32 at = row.offset;
    for (u32 n = 0; n < row.count; ++n) {
        const u32 op = file.opcodeAt(at);
        if (!safe(btl::ScriptInstruction{file.bytes() + at, file.instructionLength(op)})) return false;
        at += file.instructionLength(op);
    }
    return file.opcodeAt(row.offset) == bsc::kStart;
}

// The services and slot tables hold the addresses of this object's own members, so a World must be
// used where it was built; a copy would still point into the first one.
struct World {
    World()
    {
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
        sides.members[0] = &player;
        sides.members[1] = &joining;
        monsters.monsters[0] = &monster;
        party.joining = &joining;
        behavior.actorFighter = &player;
        data.spells = {{31, 0}};
    }
    // The last numbers, 7, 9 and 40, also appear in the base script's SetTarget, AddPlayer and
    // SetEventActor lines.
    Fighter player{0, 0, 7};
    Fighter joining{2, 0, 9};
    Fighter monster{1, 1, 40};
    scripttest::PlayerSlots sides;
    scripttest::MonsterSlots monsters;
    btl::BattleCharacterManager characters{sides, monsters};
    scripttest::Behavior behavior;
    scripttest::Party party;
    scripttest::Targets targets;
    scripttest::MasterData data;
    scripttest::Flow flow;
    scripttest::Sound sound;
    scripttest::Messages messages;
    scripttest::Models models;
    scripttest::Effects effects;
    btl::ScriptServices services;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The mode is read from data[0], so an empty input has to leave first.
    if (size == 0) return 0;
    static const std::vector<u8> base = [] {
        orvtool::BattleAiFile file;
        orvtool::AssembleBattleAi(kBase, &file, nullptr);
        return orvtool::WriteBattleAi(file);
    }();
    std::vector<u8> bytes;
    // Only the lowest bit counts: a first byte of 3 takes the rest as the file, while 2 starts
    // from a copy of the base.
    if (data[0] & 1) {
        bytes.assign(data + 1, data + size);
    } else {
        bytes = base;
        orvtest::ApplyFuzzPatches(data, size, 1, bytes, true);
    }
    btl::BattleParameter::instance().clear();
    World world;
    btl::BattleScriptEngine engine(world.services);
    if (engine.loadBytes(bytes.data(), static_cast<u32>(bytes.size()), nullptr) != btl::BattleScriptFile::Status::kOk) return 0;
    for (u32 i = 0; i < engine.file().eventCount() && i < 8; ++i) {
        const btl::BattleScriptFile::EventRow& row = engine.file().event(i);
        if (!eventIsSafe(engine.file(), row)) continue;
        // Set again for each event, because all events of one input share the World.
        world.behavior.framesLeft = 2;
        world.player.loadingFrames = 0;
        world.joining.loadingFrames = 1;
        if (engine.runEvent(static_cast<s32>(row.id), nullptr)) continue;
        // A script may loop or wait without end, so it is dropped after 40 steps and the next
        // event starts on the same engine.
        for (int f = 0; f < 40 && !engine.step(); ++f) {
        }
    }
    return 0;
}
