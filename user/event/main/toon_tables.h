// The nine fixed 32-colour shading ramps that cut-scene and battle-event scripts install for
// toon-shaded characters.
#pragma once

#include "platform/base/types.h"

namespace evt {

inline constexpr u32 kToonTableCount = 9;
inline constexpr u32 kToonTableColours = 32;

// The colours of table 0-8; any other number is a fatal check.
const u16* getToonTable(s32 table);

}  // namespace evt
