/*
 * Fills a folder with the menu text, the pictures and the font, stopping at the first step that
 * fails. WriteRunFolder prepares the folder and checks the font, then passes the output of
 * MenuText and the Draw functions to two small writers that report through the same error string.
 * Files written before a failure stay in place.
 */
#include "tools/runkit/run_folder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include "platform/overlay/overlay_assets.h"
#include "tools/runkit/menu_text.h"
#include "tools/runkit/pictures.h"

namespace runkit {

namespace {

namespace fs = std::filesystem;

bool SavePicture(const Canvas& canvas, const fs::path& path, std::string* error)
{
    SDL_Surface* s = canvas.toSurface();
    const bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    // The message is built before SDL_FreeSurface, so it reads the error of the failed call; a
    // null surface skips IMG_SavePNG.
    if (!ok) *error = "cannot write " + path.string() + ": " + SDL_GetError();
    if (s) SDL_FreeSurface(s);
    return ok;
}

bool WriteText(const fs::path& path, const std::string& text, std::string* error)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
    f.close();
    // Tested after close(), so a failure while flushing the last bytes counts too.
    if (!f) *error = "cannot write " + path.string();
    return static_cast<bool>(f);
}

}  // namespace

const char* DefaultFontSource() { return overlay::kFallbackFontPath; }

bool WriteRunFolder(const std::string& folder, const std::string& fontSource, std::string* error)
{
    std::string ignored;
    // The helpers assign *error without a null test, so a null pointer is redirected to a local
    // string.
    if (!error) error = &ignored;
    const fs::path dir(folder);
    std::error_code ec;
    // ec is not read here: the is_directory test below decides, and a folder that already exists
    // passes.
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        *error = "cannot create the folder " + folder;
        return false;
    }
    // The font is checked first: drawing the pictures is wasted work without it.
    if (!fs::is_regular_file(fontSource, ec)) {
        *error = "cannot find the font " + fontSource + " (the fonts-liberation package provides it)";
        return false;
    }
    if (!WriteText(dir / "menu.txt", MenuText(), error)) return false;
    if (!SavePicture(DrawIcon(), dir / "icon.png", error)) return false;
    if (!SavePicture(DrawWindowPanel(), dir / "window.png", error)) return false;
    if (!SavePicture(DrawButton(), dir / "button_off.png", error)) return false;
    if (!SavePicture(DrawPointer(), dir / "point.png", error)) return false;
    // A link left by an older run folder would make the copy write through it.
    fs::remove(dir / "arial.ttf", ec);
    if (!fs::copy_file(fontSource, dir / "arial.ttf", fs::copy_options::overwrite_existing, ec)) {
        *error = "cannot copy the font " + fontSource + " to " + (dir / "arial.ttf").string() + ": " + ec.message() +
                 " (the fonts-liberation package provides it)";
        return false;
    }
    return true;
}

}  // namespace runkit
