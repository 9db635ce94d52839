// The second character viewer's text panel: the character number (0-60) and the backdrop's
// red, green and blue (0-31), one line each, edited with the pad's repeat word.
#pragma once

#include "platform/base/types.h"

namespace view_chr {

struct CharaPanel {
    static constexpr s32 kLines = 4;
    static constexpr s32 kMaxNumber = 60;
    static constexpr s32 kMaxComponent = 31;

    s32 cursor = 0;  // 0 the character number, 1-3 red, green, blue
    s32 number = 0;
    s32 rgb[3] = {13, 17, 14};

    // UP / DOWN move the cursor (wrapping), LEFT / RIGHT change the line's value: the number
    // stops at 0 and 60, a colour wraps between 0 and 31. True when B was pressed on the
    // number's line (the character is to be shown).
    bool step(u16 repeat, u16 trigger);
    // Backdrop colour as RGB555, red in the low bits.
    u16 backdrop() const;
    // The character's name, "v%02d_01" with the number.
    void characterName(char out[16]) const;
};

}  // namespace view_chr
