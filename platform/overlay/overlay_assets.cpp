#include "platform/overlay/overlay_assets.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <set>

#include "platform/port/data_folder.h"

namespace overlay {

namespace {

std::string g_folder;
bool g_folderSet = false;

// A missing asset is reported once, not on every rebuild of the overlay.
void ReportMissing(const std::string& path)
{
    static std::set<std::string> reported;
    if (reported.insert(path).second) std::fprintf(stderr, "Overlay asset missing: %s (%s)\n", path.c_str(), SDL_GetError());
}

}  // namespace

void SetAssetFolder(const std::string& folder)
{
    g_folder = folder;
    if (!g_folder.empty() && g_folder.back() != '/') g_folder += '/';
    g_folderSet = true;
}

const std::string& AssetFolder()
{
    if (!g_folderSet) SetAssetFolder(OS_GetProgramDirectory());
    return g_folder;
}

SDL_Surface* LoadAssetImage(const char* name)
{
    const std::string path = AssetFolder() + name;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) ReportMissing(path);
    return s;
}

TTF_Font* OpenLabelFont()
{
    if (!TTF_WasInit()) return nullptr;
    const std::string path = AssetFolder() + "arial.ttf";
    if (TTF_Font* f = TTF_OpenFont(path.c_str(), kLabelFontSize)) return f;
    if (TTF_Font* f = TTF_OpenFont(kFallbackFontPath, kLabelFontSize)) return f;
    ReportMissing(path);
    return nullptr;
}

}  // namespace overlay
