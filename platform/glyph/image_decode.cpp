#include "platform/glyph/image_decode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/port/alloc.h"

u32* OS_DecodeImage(const void* data, s32 size, u32* width, u32* height)
{
    if (width) *width = 0;
    if (height) *height = 0;
    if (!data || size <= 0) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data, size);
    if (!rw) return nullptr;
    // Only PNG, the format of every picture the data and the overlay hold: the other
    // decoders SDL_image carries (SVG among them) are never reached by outside bytes.
    SDL_Surface* loaded = IMG_isPNG(rw) ? IMG_LoadPNG_RW(rw) : nullptr;
    SDL_RWclose(rw);
    if (!loaded) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return nullptr;
    const u32 w = static_cast<u32>(argb->w), h = static_cast<u32>(argb->h);
    const u64 bytes = static_cast<u64>(w) * h * 4;
    u32* pixels = bytes < 0xFFFFFFFFu ? static_cast<u32*>(OS_Alloc(static_cast<u32>(bytes))) : nullptr;
    if (pixels) {
        SDL_LockSurface(argb);
        for (u32 y = 0; y < h; ++y)
            std::memcpy(pixels + static_cast<std::size_t>(y) * w,
                        static_cast<const u8*>(argb->pixels) + static_cast<std::size_t>(y) * argb->pitch,
                        static_cast<std::size_t>(w) * 4);
        SDL_UnlockSurface(argb);
        if (width) *width = w;
        if (height) *height = h;
    }
    SDL_FreeSurface(argb);
    return pixels;
}

void OS_ReleaseImage(u32* pixels) { OS_Free(pixels); }
