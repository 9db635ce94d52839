// Arbitrary bytes as the overlay's pictures and font in its asset folder, through the loading
// the pause menu does: each picture read from a regular file and decoded, the label font
// opened (falling back to the system font), and the whole overlay sheet built from them.
// Input: [what] then the file's bytes; what & 3 picks window.png, button_off.png, point.png or
// arial.ttf, bit 6 builds the sheet (bit 7 the quit dialog, bit 4 the selection).
#include <SDL.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/overlay/overlay_assets.h"
#include "platform/overlay/overlay_picture.h"
#include "tests/support/fuzz_folder.h"

namespace {

const std::string& Folder()
{
    static const std::string folder = [] {
        const std::string made = orvtest::FuzzScratchFolder("orv-overlay-fuzz");
        if (made.empty()) std::abort();
        if (TTF_Init() != 0) std::abort();
        overlay::SetAssetFolder(made);
        return made + "/";
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    static const char* const kNames[] = {"window.png", "button_off.png", "point.png", "arial.ttf"};
    const char* name = kNames[data[0] & 3];
    const std::string path = Folder() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 1 && std::fwrite(data + 1, 1, size - 1, f) != size - 1) std::abort();
    std::fclose(f);
    if ((data[0] & 3) != 3) {
        if (SDL_Surface* s = overlay::LoadAssetImage(name)) SDL_FreeSurface(s);
    } else if (TTF_Font* font = overlay::OpenLabelFont()) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, "Quit", &w, &h);
        TTF_CloseFont(font);
    }
    // The whole sheet (slow: it draws every label) only for inputs that ask for it.
    if (data[0] & 0x40) {
        if (SDL_Surface* sheet = overlay::BuildOverlaySurface(data[0] >> 7, (data[0] >> 4) & 1, 480, 320))
            SDL_FreeSurface(sheet);
    }
    ::unlink(path.c_str());
    return 0;
}
