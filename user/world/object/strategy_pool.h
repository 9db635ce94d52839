// The pool the object strategies come from: 32 units of 512 bytes, set up and released
// by the world part around each field run.
#pragma once

#include "user/egs/egs_instance_manager.h"

namespace object {

inline constexpr u32 kStrategyUnits = 32;
inline constexpr u32 kStrategyUnitSize = 512;
using StrategyPool = egs::EGSInstanceManager<kStrategyUnits, kStrategyUnitSize>;

StrategyPool& moStrategyPool();

}  // namespace object
