/*
 * Looks up hit label widths and clamps the x of pop-up numbers and labels, with integer arithmetic
 * and no state.
 */
#include "user/battle/hud/sprites/hud_placement.h"

namespace btl {

namespace {

constexpr s32 kLabelWidth[kLabelLanguages][kLabelKinds] = {
    {34, 75, 44, 86, 49, 55, 85},
    {24, 56, 24, 56, 32, 40, 56},
    {24, 56, 24, 56, 32, 40, 56},
    {24, 80, 24, 56, 32, 72, 72},
};

constexpr s32 kScreenLeftMargin = 5;
constexpr s32 kScreenRight = 479;

}  // namespace

s32 hitLabelWidth(s32 language, s32 kind)
{
    if (language < 0 || language >= kLabelLanguages || kind < 0 || kind >= kLabelKinds) return 0;
    return kLabelWidth[language][kind];
}

s32 damageNumberX(u32 value, s32 x)
{
    // Each digit beyond the first moves the number 4 points left and lowers the right bound.
    s32 shift = 0;
    // Values of five or more digits share the shift 16.
    if (value / 10000 != 0) shift = 16;
    else if (value >= 1000) shift = 12;
    else if (value >= 100) shift = 8;
    else if (value >= 10) shift = 4;
    x -= shift;
    // For 1234 the shift is 12: x 470 becomes 458, then is held to 475 - 24 = 451.
    const s32 right = 475 - 2 * shift;
    if (x < kScreenLeftMargin) x = kScreenLeftMargin;
    else if (x > right) x = right;
    return x;
}

s32 hitLabelX(s32 width, s32 x)
{
    const s32 half = width / 2;
    // Width 75 gives half 37, so the centre stays within 38 to 442.
    if (x < half + 1) return half + 1;
    if (x > kScreenRight - half) return kScreenRight - half;
    return x;
}

}  // namespace btl
