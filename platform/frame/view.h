// The logical 480x320 frame, its letterboxed viewport in the window, the scissor mapping,
// full-frame rectangles and the small per-frame flags the drawing code reads.
#pragma once

#include "platform/base/types.h"

inline constexpr s32 kFrameWidth = 480;
inline constexpr s32 kFrameHeight = 320;

struct ViewportRect {
    s32 x, y, width, height;
};

namespace frame {
// Letterbox of a W x H window for the aspect (0 counts as 1.5), computed in 32-bit floats.
ViewportRect LetterboxRect(s32 windowWidth, s32 windowHeight, f32 aspect);
// Viewport of OS_SetupViewport: proportions 800x480 when wide, 960x640 otherwise.
ViewportRect SetupViewportRect(s32 windowWidth, s32 windowHeight, bool wide);
// Scissor box in window pixels for a rectangle in frame pixels.
ViewportRect ScissorRect(const ViewportRect& viewport, s32 x, s32 y, s32 width, s32 height);

// The window size (set by the window code).
void SetWindowSize(s32 width, s32 height);
// The window letterbox as last recorded, and its aspect (0 until recorded).
ViewportRect WindowLetterbox();
f32 LetterboxAspect();
// Computes the letterbox for the current window size and aspect, records it and returns it
// (the caller applies it with glViewport on the game context).
ViewportRect UpdateWindowLetterbox();
// The viewport record (scissor base).
ViewportRect ViewportRecord();
void SetViewportRecord(const ViewportRect& rect);
}  // namespace frame

s32 OS_GetWindowWidth();
s32 OS_GetWindowHeight();
s32 OS_GetFrameWidth();
s32 OS_GetFrameHeight();

// Records the window letterbox rectangle and its aspect width / height.
void OS_SetViewportRect(s32 x, s32 y, s32 width, s32 height, bool wide);
// Letterboxes the GL viewport into the window (800x480 proportions when wide, else 3:2).
void OS_SetupViewport(bool wide);
// glScissor for a rectangle in frame pixels, mapped through the viewport record.
void OS_SetScissor(s32 x, s32 y, s32 width, s32 height);
// Untextured rectangle in frame coordinates, colour 0xRRGGBBAA; nothing while skip-draw.
void OS_FillRect(s32 x, s32 y, s32 width, s32 height, u32 rgba);

// Skip-draw flag: while set, the emulated 2D/3D drawing, text and OS_FillRect draw nothing.
u32 OS_GetSkipDraw();
void OS_SetSkipDraw(u32 skip);
// Glyph-lost flag: the GL error of a glyph atlas that failed to bind during the frame.
s32 OS_GetGlyphLost();
void OS_SetGlyphLost(s32 error);

// Control mode (1 event/menu scenes, 2 battle command input); 0 at each frame start.
void OS_SetControlMode(u32 mode);
u32 OS_GetControlMode();
// Platform hook called when a frame ends with a control mode other than at its start.
using ControlModeHook = void (*)(u32 mode);
void OS_SetControlModeHook(ControlModeHook hook);
ControlModeHook OS_GetControlModeHook();

// Screen flip: the 2D projection turns the picture by 180 degrees while set.
void OS_SetScreenFlip(bool flip);
bool OS_GetScreenFlip();
// Loads the identity into the current GL matrix, times diag(-1, -1, 1, 1) when flipped.
void OS_ApplyScreenFlip();

void OS_SetFieldFlag(u8 flag);
u8 OS_GetFieldFlag();
