// The pictures of the pause menu and the quit dialog: a half-transparent black sheet of the
// window's size with buttons, labels, the dialog panel and the pointer. Built on SDL
// surfaces so that the drawing does not depend on a renderer.
#pragma once

#include <string>

#include "platform/base/types.h"

struct SDL_Surface;

namespace overlay {

inline constexpr s32 kButtonWidth = 240;
inline constexpr s32 kButtonHeight = 72;

struct ButtonRect {
    s32 x, y, width, height;
};

// Button rectangles in a W x H window. The quit dialog's depend on the panel's width.
ButtonRect PauseItemRect(s32 windowWidth, s32 windowHeight, int item);
ButtonRect QuitButtonRect(s32 windowWidth, s32 windowHeight, s32 panelWidth, int item);
// Where the pointer of p x q pixels is placed for a selected rectangle.
void PointerPosition(const ButtonRect& rect, s32 pointerWidth, s32 pointerHeight, s32* x, s32* y);

// The overlay sheet of a W x H window for the pause menu (kind 0) or the quit dialog
// (kind 1) with the selected item. Missing images or font and empty labels leave their
// part out. Null (with "CreateRGBSurface failed: ..." on stderr) only when the sheet
// itself cannot be made. The caller frees the surface.
SDL_Surface* BuildOverlaySurface(int kind, int selection, s32 windowWidth, s32 windowHeight);

// A 32-bit RGBA surface (red mask 0x000000FF ... alpha 0xFF000000) of the given size.
SDL_Surface* CreateRgbaSurface(s32 width, s32 height);

}  // namespace overlay
