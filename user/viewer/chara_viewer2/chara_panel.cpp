/*
 * Edits the four panel values from pad words and formats them for use. step() moves the cursor
 * before it applies LEFT or RIGHT, so a change acts on the line just reached.
 */
#include "user/viewer/chara_viewer2/chara_panel.h"

#include <algorithm>
#include <cstdio>

#include "system/ds/device/pad/ds_pad.h"

namespace view_chr {

bool CharaPanel::step(u16 repeat, u16 trigger)
{
    if (repeat & ds::kPadUp) --cursor;
    if (repeat & ds::kPadDown) ++cursor;
    if (cursor < 0) cursor = kLines - 1;
    if (cursor >= kLines) cursor = 0;
    const s32 delta = ((repeat & ds::kPadRight) ? 1 : 0) - ((repeat & ds::kPadLeft) ? 1 : 0);
    if (cursor == 0) {
        number = std::clamp(number + delta, 0, kMaxNumber);
        return (trigger & ds::kPadB) != 0;
    }
    s32& c = rgb[cursor - 1];
    c += delta;
    if (c < 0) c = kMaxComponent;
    if (c > kMaxComponent) c = 0;
    return false;
}

// The starting colours 13, 17, 14 give 13 + 544 + 14336 = 14893.
u16 CharaPanel::backdrop() const
{
    return static_cast<u16>(rgb[0] | rgb[1] << 5 | rgb[2] << 10);
}

void CharaPanel::characterName(char out[16]) const { std::snprintf(out, 16, "v%02d_01", static_cast<int>(number)); }

}  // namespace view_chr
