// The success-percent line under a target: the template's "%chr...%" tag becomes the number
// and "%percent%" a percent sign.
#pragma once

#include "platform/base/types.h"

namespace btl {

inline constexpr u32 kPercentLineUnits = 64;

// Expands the template into out (kPercentLineUnits units); a line that would reach 64 units
// is fatal.
void expandPercentLine(const char16_t* templ, s32 percent, char16_t out[kPercentLineUnits]);

}  // namespace btl
