// The hand item models of the sample's weapons: one model per weapon ("w%03d" by the item's
// model number) with its texture and the weapon's own palette ("w%03d_%04d" with the item id).
#pragma once

#include "platform/base/types.h"

namespace orvtool {

inline constexpr s16 kSampleSwordModel = 1;

}  // namespace orvtool
