// The operating-system port's image loader: an image held in memory decoded with SDL_image.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

struct SDL_Surface;

// Decodes PNG only (the format of the data's and the overlay's pictures). Returns width x
// height pixels as 32-bit ARGB words (0xAARRGGBB) in an OS_Alloc block
// (release it with OS_ReleaseImage or OS_Free), or null (size 0) when the image cannot be
// decoded. Either out pointer may be null.
u32* OS_DecodeImage(const void* data, s32 size, u32* width, u32* height);
void OS_ReleaseImage(u32* pixels);

// Reads the PNG picture at `path` into a surface of its own (free it with SDL_FreeSurface).
// The file is opened without blocking and read only when it is a regular file of at most
// `maxBytes`. Null when it cannot be read or decoded; errno then tells a file that was not
// read (see OS_OpenRegularFile) and SDL_GetError why.
SDL_Surface* OS_LoadPngFile(const char* path, std::size_t maxBytes);
