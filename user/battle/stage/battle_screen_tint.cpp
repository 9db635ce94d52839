/*
 * Drives one colour plane to lay the tint and lift it; that plane alone holds the state between
 * the two calls.
 */
#include "user/battle/stage/battle_screen_tint.h"

#include "system/dgs/fade/dgs_color_plane.h"

namespace btl {

void startBlueTint()
{
    dgs::ScreenColorPlane& plane = dgs::ColorPlane(kTintPlane);
    plane.setEnable(true);
    plane.setVisible(true);
    plane.fadeColor(1, kTintColour);
    plane.fadeAlpha(kTintFrames, kTintAlpha);
}

void endBlueTint() { dgs::ColorPlane(kTintPlane).fadeAlpha(kTintFrames, 0); }

}  // namespace btl
