// Character motions: loading and dropping motion files, playing a motion from a frame,
// the eight-entry motion queue a character plays in turn, waits on both, and the speed.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

enum CharacterMotionOpcode : u16 {
    kOpStartMotion = 46,
    kOpEndMotion = 47,
    kOpSetMotionSpeed = 153,
    kOpStartMotionQueue = 166,
    kOpEndMotionQueue = 178,
    kOpBindMotion = 267,
    kOpRemoveMotion = 275,
};
// Every opcode of the family (the script fuzzer leaves them out: they need a field).
inline constexpr u16 kCharacterMotionOpcodes[] = {kOpStartMotion, kOpEndMotion, kOpSetMotionSpeed, kOpStartMotionQueue, kOpEndMotionQueue, kOpBindMotion, kOpRemoveMotion};

// Relations of opcode 178: the script waits while the queue position p stands in the
// relation to n.
enum QueueRelation : u32 {
    kWaitWhileAbove = 0,         // p > n
    kWaitWhileAtLeast = 1,       // p >= n
    kWaitWhileBelow = 2,         // p < n
    kWaitWhileAtMost = 3,        // p <= n
    kWaitWhileEqual = 4,         // p == n
};
bool morvoQueueWaits(s32 position, u32 n, u32 relation);

void registerCharacterMotionCommands(CommandTable& table);

}  // namespace evt
