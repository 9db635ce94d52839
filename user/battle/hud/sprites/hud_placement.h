// Where the HUD puts pop-up numbers and labels on the screen: kept inside the 480-point frame
// by their width.
#pragma once

#include "platform/base/types.h"

namespace btl {

inline constexpr s32 kLabelLanguages = 4;
inline constexpr s32 kLabelKinds = 7;

// The width in points of a hit label of kind 0-6 in language 0-3; 0 outside the table.
s32 hitLabelWidth(s32 language, s32 kind);
// The left x of a damage number over screen point x: moved left by its half width and held
// within the screen (the lower bound first).
s32 damageNumberX(u32 value, s32 x);
// The centre x of a hit label of width w over screen point x.
s32 hitLabelX(s32 width, s32 x);

}  // namespace btl
