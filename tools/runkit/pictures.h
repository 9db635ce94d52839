// The overlay's pictures and the window icon, drawn from shapes (nothing is copied in).
// Their sizes follow the overlay's layout: buttons are 240 x 72 like the button
// rectangles; the quit-dialog panel is wide enough that both quit buttons (placed
// width/15 either side of the centre) and the question lie inside it; the pointer's
// arrow is centred a quarter of its height down, where the layout puts the button's
// middle row.
#pragma once

#include "tools/runkit/canvas.h"

namespace runkit {

inline constexpr int kPanelWidth = 600;
inline constexpr int kPanelHeight = 280;
inline constexpr int kButtonWidth = 240;
inline constexpr int kButtonHeight = 72;
inline constexpr int kPointerSize = 32;
inline constexpr int kIconSize = 64;

Canvas DrawWindowPanel();  // "window.png"
Canvas DrawButton();       // "button_off.png"
Canvas DrawPointer();      // "point.png"
Canvas DrawIcon();         // "icon.png"

}  // namespace runkit
