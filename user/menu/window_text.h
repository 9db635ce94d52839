// Drawing a message's first line with a one-shot text context on one of the message set-up's
// canvases and fonts; the previous context is made current again afterwards.
#pragma once

#include "platform/base/types.h"

struct WindowTextStyle {
    u32 canvas;  // message set-up canvas index
    u32 font;    // message set-up font index
    s16 hSpace;
    s16 vSpace;
    u32 origin;
};

// Draws message `number` (tags expanded into a buffer of `units`) at (x, y) in `colour`.
void windowDrawMessage(const WindowTextStyle& style, s32 x, s32 y, u32 colour, u32 number, u32 units);
// Width and height of the message's first line, tags expanded into `units`.
void windowMeasureMessage(const WindowTextStyle& style, u32 number, u32 units, u32* w, u32* h);
// Deletes the text items whose centre lies in the rectangle of that canvas.
void windowClearArea(u32 canvas, s32 x, s32 y, s32 w, s32 h);
