// The operating-system port's image loader: an image held in memory decoded with SDL_image.
#pragma once

#include "platform/base/types.h"

// Returns width x height pixels as 32-bit ARGB words (0xAARRGGBB) in a block to be released
// with OS_ReleaseImage, or null (size 0) when the image cannot be decoded. Either out pointer
// may be null.
u32* OS_DecodeImage(const void* data, s32 size, u32* width, u32* height);
void OS_ReleaseImage(u32* pixels);
