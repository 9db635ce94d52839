// The last game frame shown, kept for the overlay to freeze.
//
// Reading the whole window back every frame would stall each frame on the renderer and cost
// a copy through the CPU. Where the window's back buffer keeps its content across a swap
// (the swap copies it out, as Mesa's software rasteriser does; ProbeBackBufferKept finds
// out), nothing is done per frame: the shown frame is still in the back buffer until the
// next frame draws, and is read from there when an overlay opens. Elsewhere the back
// buffer's content after a swap is undefined, so each finished game frame is copied into a
// texture of the game context on the GPU side (glCopyTexSubImage2D, just before the swap)
// and the pixels are read back only when an overlay opens.
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace overlay {

// With the game context current, on a window that shows nothing yet: finds out whether its
// back buffer keeps its content across a swap (three swaps of distinct, nearly black
// clears, each looked for in the back buffer after its swap) and remembers the answer for
// this context. Leaves the clear colour and the read buffer as they were.
bool ProbeBackBufferKept();
// Whether the current context's back buffer was found to keep its content.
bool BackBufferKept();

// With the game context current, before the swap: keeps the back buffer's lower-left
// width x height pixels as the shown frame. Where the back buffer keeps its content this
// only notes the size; otherwise it copies them into the kept texture (made again when the
// size changes), which counts in CopyCount. Leaves the game's texture binding and read
// buffer as they were.
void KeepFrame(s32 width, s32 height);

// With the game context current: reads the kept frame back as tight RGBA rows, bottom-up.
// False (and nothing read) when no frame is kept. Each read counts in ReadBackCount.
bool ReadKeptFrame(std::vector<u8>* pixels, s32* width, s32* height);

// Forgets the kept frame, and what the probe found for the current context. The texture is
// deleted when its context is current; otherwise it goes with its context.
void ForgetFrame();

// Whole-frame read-backs since the program started.
u32 ReadBackCount();
// Whole-frame copies into the kept texture since the program started.
u32 CopyCount();

}  // namespace overlay
