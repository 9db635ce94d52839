#include "platform/overlay/overlay_assets.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <vector>

#include "platform/port/data_folder.h"
#include "platform/port/regular_file.h"
#include "platform/port/user_file.h"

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
    // the overlay), then decoded from memory: the surface keeps its own pixels.
    std::vector<unsigned char> bytes;
    SDL_Surface* s = nullptr;
    if (OS_ReadUserFile(path.c_str(), kMaxAssetImageBytes, bytes) && !bytes.empty()) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // PNG only, as the overlay's pictures are: no other decoder sees these bytes.
        if (rw) {
            s = IMG_isPNG(rw) ? IMG_LoadPNG_RW(rw) : nullptr;
            SDL_RWclose(rw);
        }
    } else if (errno == EINVAL || errno == EISDIR) {
        SDL_SetError("%s", OS_OpenFailureText(errno));
    }
    if (!s) ReportMissing(path);
    return s;
}

namespace {
// The font file is opened by the font library itself; it is handed only a regular file.
TTF_Font* OpenRegularFont(const char* path)
{
    const int fd = OS_OpenRegularFile(path);
    if (fd < 0) return nullptr;
    ::close(fd);
    return TTF_OpenFont(path, kLabelFontSize);
}
}  // namespace

TTF_Font* OpenLabelFont()
{
    if (!TTF_WasInit()) return nullptr;
    const std::string path = AssetFolder() + "arial.ttf";
    if (TTF_Font* f = OpenRegularFont(path.c_str())) return f;
    if (TTF_Font* f = OpenRegularFont(kFallbackFontPath)) return f;
    ReportMissing(path);
    return nullptr;
}

}  // namespace overlay
