// The 52 field states of the world part, in registration order: each name with the
// function that creates its state (global allocation).
#pragma once

#include "platform/base/types.h"
#include "user/world/state/world_state.h"

namespace world {

struct FieldStateEntry {
    const char* name;
    WorldState* (*create)();
};

inline constexpr u32 kFieldStateCount = 52;

// Index 0-51 (others are fatal).
const FieldStateEntry& wsFieldState(u32 index);
// Hands the four static common states to the scheduler (before any registers them).
void wsInstallCommonStates();

}  // namespace world
