// Effect commands: effect packages loaded and released, effect instances created at places,
// beside characters or attached to them and remembered in the event manager's 32 slots,
// then paused, scaled or stopped by slot, and the wait for every effect to end.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

enum EffectOpcode : u16 {
    kOpBootEffectAbsolute = 78,
    kOpBootEffectRelative = 79,
    kOpStopEffect = 80,
    kOpPauseEffect = 81,
    kOpSetEffectScale = 82,
    kOpBootEffectRotation = 192,
    kOpSetUpEffectData = 205,
    kOpCleanUpEffectData = 206,
    kOpWaitEffectEnd = 295,
    kOpBootEffectAttachNamed = 355,
    kOpBootEffectAttachPosition = 358,
    kOpCleanUpEffectByName = 359,
    kOpSetUpEffectDataAsync = 376,
    kOpBootFollowCharacterEffect = 493,
};

// The three rotation bytes of opcode 78 (bits 24-31, 16-23, 8-15), each times 255.
struct EffectRotation {
    u32 x, y, z;
};
EffectRotation morvoUnpackEffectRotation(u32 packed);

// Package names are at most this long (the archive entry adds ".efp.lz").
inline constexpr u32 kEffectPackageNameBytes = 56;

void registerEffectCommands(CommandTable& table);

}  // namespace evt
