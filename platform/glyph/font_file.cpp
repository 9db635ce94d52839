#include "platform/glyph/font_file.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/port/regular_file.h"

TTF_Font* OS_OpenFontFile(const char* path, int pointSize)
{
    const int fd = OS_OpenRegularFile(path);
    if (fd < 0) {
        SDL_SetError("%s: %s", path, OS_OpenFailureText(errno));
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        SDL_SetError("%s: %s", path, OS_OpenFailureText(errno));
        ::close(fd);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
    if (!rw) {
        std::fclose(file);
        return nullptr;
    }
    // The font keeps reading from `rw` and closes it (and the file) when it is closed, or at
    // once when the bytes are no font.
    return TTF_OpenFontRW(rw, 1, pointSize);
}
