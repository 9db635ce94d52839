#include "platform/overlay/pause_menu.h"

#include <SDL.h>
#include <GL/gl.h>

#include <cstdio>
#include <vector>

#include "platform/frame/frame_state.h"
#include "platform/overlay/overlay_picture.h"

namespace {

OverlayHost g_host;

// The last game frame shown (bottom-up rows, as GL reads them).
struct KeptFrame {
    std::vector<u8> pixels;
    s32 width = 0;
    s32 height = 0;
} g_kept;

void WindowSize(s32* w, s32* h)
{
    *w = 0;
    *h = 0;
    if (g_host.windowSize) {
        g_host.windowSize(w, h);
    } else if (g_host.state && g_host.state->window) {
        int iw = 0, ih = 0;
        SDL_GetWindowSize(g_host.state->window, &iw, &ih);
        *w = iw;
        *h = ih;
    }
}

void MakeCurrent(void* context)
{
    if (g_host.state) frame::MakeContextCurrent(*g_host.state, context);
}

bool MoviePlaying() { return g_host.moviePlaying && g_host.moviePlaying(); }

// The frozen frame's texture from the kept copy (black when nothing was kept yet).
bool CreateFrozenTexture(frame::FrameState& s, s32 w, s32 h)
{
    SDL_Surface* surface = nullptr;
    if (!g_kept.pixels.empty()) {
        surface = SDL_CreateRGBSurfaceFrom(g_kept.pixels.data(), g_kept.width, g_kept.height, 32, g_kept.width * 4,
                                           0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    } else {
        surface = overlay::CreateRgbaSurface(w > 0 ? w : 1, h > 0 ? h : 1);
        if (surface) SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 255));
    }
    if (!surface) {
        std::fprintf(stderr, "CreateRGBSurface failed: %s\n", SDL_GetError());
        return false;
    }
    s.inGameTexture = s.renderer ? SDL_CreateTextureFromSurface(s.renderer, surface) : nullptr;
    SDL_FreeSurface(surface);
    if (!s.inGameTexture) {
        std::fprintf(stderr, "CreateTextureFromSurface failed: %s\n", s.renderer ? SDL_GetError() : "no renderer");
        return false;
    }
    return true;
}

s32 BuildOverlay(int kind)
{
    frame::FrameState* s = g_host.state;
    if (!s) return -1;
    s32 w = 0, h = 0;
    WindowSize(&w, &h);

    MakeCurrent(s->rendererContext);
    if (!s->inGameTexture && !CreateFrozenTexture(*s, w, h)) return -1;

    if (s->menuTexture) {
        SDL_DestroyTexture(s->menuTexture);
        s->menuTexture = nullptr;
    }
    SDL_RenderClear(s->renderer);

    SDL_Surface* sheet = overlay::BuildOverlaySurface(kind, s->selection, w, h);
    if (!sheet) return -1;
    s->menuTexture = SDL_CreateTextureFromSurface(s->renderer, sheet);
    SDL_FreeSurface(sheet);
    if (!s->menuTexture) {
        std::fprintf(stderr, "CreateTextureFromSurface failed: %s\n", SDL_GetError());
        return -1;
    }
    return 0;
}

}  // namespace

void OS_SetOverlayHost(const OverlayHost& host) { g_host = host; }

const OverlayHost& OS_GetOverlayHost() { return g_host; }

void OS_TogglePauseMenu(bool open)
{
    frame::FrameState* s = g_host.state;
    if (!s || MoviePlaying()) return;
    if (open) {
        s->running = false;
        MakeCurrent(s->gameContext);
        if (g_host.suspendGame) g_host.suspendGame();
        MakeCurrent(s->rendererContext);
        s->selection = 0;
        if (OS_ShowPauseMenu() < 0) s->quit = true;
        s->overlayOpen = true;
        s->lastOverlayActionMs = SDL_GetTicks();
    } else {
        s->running = true;
        MakeCurrent(s->gameContext);
        if (g_host.resumeGame) g_host.resumeGame();
        MakeCurrent(s->rendererContext);
        frame::DestroyOverlayTextures(*s);
        s->overlayOpen = false;
    }
}

s32 OS_ShowPauseMenu()
{
    if (g_host.state) g_host.state->overlayKind = frame::kOverlayPause;
    return BuildOverlay(frame::kOverlayPause);
}

s32 OS_ShowQuitConfirm()
{
    const s32 result = BuildOverlay(frame::kOverlayQuit);
    if (result == 0) g_host.state->overlayKind = frame::kOverlayQuit;
    return result;
}

void OS_RequestQuitMenu(bool request)
{
    if (g_host.state) g_host.state->titleQuitRequest = request;
}

void OS_KeepShownFrame()
{
    s32 w = 0, h = 0;
    WindowSize(&w, &h);
    if (w <= 0 || h <= 0) return;
    g_kept.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    g_kept.width = w;
    g_kept.height = h;
    // The game may leave any pack state behind; the copy needs tight rows to stay inside
    // its buffer.
    static constexpr GLenum kPack[] = {GL_PACK_ALIGNMENT, GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS};
    static constexpr GLint kTight[] = {4, 0, 0, 0};
    GLint saved[4] = {};
    for (int i = 0; i < 4; ++i) {
        glGetIntegerv(kPack[i], &saved[i]);
        glPixelStorei(kPack[i], kTight[i]);
    }
    GLint readBuffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, g_kept.pixels.data());
    glReadBuffer(static_cast<GLenum>(readBuffer));
    for (int i = 0; i < 4; ++i) glPixelStorei(kPack[i], saved[i]);
}

void OS_ForgetShownFrame()
{
    g_kept.pixels.clear();
    g_kept.pixels.shrink_to_fit();
    g_kept.width = 0;
    g_kept.height = 0;
}

const u8* OS_GetShownFrame(s32* width, s32* height)
{
    *width = g_kept.pixels.empty() ? 0 : g_kept.width;
    *height = g_kept.pixels.empty() ? 0 : g_kept.height;
    return g_kept.pixels.empty() ? nullptr : g_kept.pixels.data();
}
