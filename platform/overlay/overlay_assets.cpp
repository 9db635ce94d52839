#include "platform/overlay/overlay_assets.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <set>

#include "platform/glyph/font_file.h"
#include "platform/glyph/image_decode.h"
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

// Overlay pictures are small; anything larger is not one of them.
constexpr std::size_t kMaxAssetImageBytes = 16u << 20;

SDL_Surface* LoadAssetImage(const char* name)
{
    const std::string path = AssetFolder() + name;
    // Read without blocking and only from a regular file (a FIFO in its place never blocks
    // the overlay), then decoded from memory.
    SDL_Surface* s = OS_LoadPngFile(path.c_str(), kMaxAssetImageBytes);
    if (!s) ReportMissing(path);
    return s;
}

TTF_Font* OpenLabelFont()
{
    if (!TTF_WasInit()) return nullptr;
    const std::string path = AssetFolder() + "arial.ttf";
    if (TTF_Font* f = OS_OpenFontFile(path.c_str(), kLabelFontSize)) return f;
    if (TTF_Font* f = OS_OpenFontFile(kFallbackFontPath, kLabelFontSize)) return f;
    ReportMissing(path);
    return nullptr;
}

}  // namespace overlay
