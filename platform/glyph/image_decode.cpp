#include "platform/glyph/image_decode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/port/alloc.h"
#include "platform/port/regular_file.h"
#include "platform/port/user_file.h"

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

SDL_Surface* OS_LoadPngFile(const char* path, std::size_t maxBytes)
{
    std::vector<unsigned char> bytes;
    // One byte more than allowed tells a file that is too large from one that fits exactly.
    if (!OS_ReadUserFile(path, maxBytes + 1, bytes)) {
        const int error = errno;
        SDL_SetError("%s", OS_OpenFailureText(error));
        errno = error;
        return nullptr;
    }
    if (bytes.empty() || bytes.size() > maxBytes || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        SDL_SetError("%s", bytes.empty() ? "empty file" : "file too large");
        errno = 0;
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    // PNG only: no other decoder sees these bytes. The surface keeps its own pixels.
    const bool png = IMG_isPNG(rw) != 0;
    SDL_Surface* s = png ? IMG_LoadPNG_RW(rw) : nullptr;
    if (!png) SDL_SetError("not a PNG picture");
    SDL_RWclose(rw);
    errno = 0;
    return s;
}
