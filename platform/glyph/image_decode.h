// The operating-system port's image loader: an image held in memory decoded with SDL_image.
#pragma once

#include "platform/base/types.h"

// Decodes PNG only (the format of the data's and the overlay's pictures). Returns width x
// height pixels as 32-bit ARGB words (0xAARRGGBB) in an OS_Alloc block
// (release it with OS_ReleaseImage or OS_Free), or null (size 0) when the image cannot be
// decoded. Either out pointer may be null.
u32* OS_DecodeImage(const void* data, s32 size, u32* width, u32* height);
void OS_ReleaseImage(u32* pixels);
