// The last game frame shown, kept for the overlay to freeze.
//
// Reading the whole window back every frame would stall each frame on the renderer and cost
// a copy through the CPU. Instead each finished game frame is copied into a texture of the
// game context on the GPU side (glCopyTexSubImage2D, just before the swap: the back buffer's
// content after a swap is undefined), and the pixels are read back only when an overlay
// opens and needs them.
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace overlay {

// With the game context current, before the swap: copies the back buffer's lower-left
// width x height pixels into the kept texture, which is made (again) when the size changes.
// Leaves the game's texture binding and read buffer as they were.
void KeepFrame(s32 width, s32 height);

// With the game context current: reads the kept frame back as tight RGBA rows, bottom-up.
// False (and nothing read) when no frame is kept. Each read counts in ReadBackCount.
bool ReadKeptFrame(std::vector<u8>* pixels, s32* width, s32* height);

// Forgets the kept frame. The texture is deleted when its context is current; otherwise it
// goes with its context.
void ForgetFrame();

// Whole-frame read-backs since the program started.
u32 ReadBackCount();

}  // namespace overlay
