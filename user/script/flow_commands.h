// The script language's own commands, opcodes 5-33: sections, waits, jumps, calls and
// returns, flags, counters and threads of the same script.
#pragma once

#include "user/script/command_table.h"

namespace evt {

enum FlowOpcode : u16 {
    kOpEndSection = 5,
    kOpEndSectionIfFlagOn = 6,
    kOpEndSectionIfFlagOff = 7,
    kOpWaitFrame = 8,
    kOpWaitFlagOn = 9,
    kOpWaitFlagOff = 10,
    kOpJump = 11,
    kOpJumpIfFlagOn = 12,
    kOpJumpIfFlagOff = 13,
    kOpCall = 14,
    kOpCallIfFlagOn = 15,
    kOpCallIfFlagOff = 16,
    kOpReturn = 17,
    kOpReturnIfFlagOn = 18,
    kOpReturnIfFlagOff = 19,
    kOpSetFlag = 20,
    kOpClearFlag = 21,
    kOpToggleFlag = 22,
    kOpSetCounter = 23,
    kOpIncCounter = 24,
    kOpDecCounter = 25,
    kOpAddCounter = 26,
    kOpMulCounter = 27,
    kOpDivCounter = 28,
    kOpCompareCounterJump = 29,
    kOpStartThread = 30,
    kOpEndThread = 31,
    kOpJumpIfThreadRunning = 32,
    kOpJumpIfThreadStopped = 33,
};

// Relations of the compare-and-jump command (counter relation value, both signed).
enum CounterRelation : u32 {
    kRelGreater = 0,
    kRelGreaterEqual = 1,
    kRelLess = 2,
    kRelLessEqual = 3,
    kRelEqual = 4,
    kRelNotEqual = 5,
};
bool counterRelationHolds(u32 relation, s32 counter, s32 value);

// Thread tests take ids of 0x4000 and above as entry 4.
constexpr u32 kThreadTestAliasBase = 0x4000;
constexpr u32 kThreadTestAliasEntry = 4;

void registerFlowCommands(CommandTable& table);

// Rows that do nothing: two-byte commands, the opcode alone.
enum EmptyOpcode : u16 {
    kOpEmptyFirst = 0,
    kOpEmptyLast = 4,
    kOpEmpty350 = 350,
    kOpEmpty462 = 462,
};
void registerEmptyCommands(CommandTable& table);

}  // namespace evt
