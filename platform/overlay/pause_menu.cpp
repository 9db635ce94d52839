/*
 * Shows the pause menu or quit dialog over a frozen copy of the last game frame, using the
 * callbacks and frame state held in g_host. Opening reads the kept frame under the game context,
 * then switches to the renderer context to build two textures: the frozen frame and the menu
 * sheet. Later builds reuse the frozen texture and replace just the sheet. Each new game frame
 * passed to OS_KeepShownFrame discards the frozen pixels. The host must be set first; without its
 * state the overlay calls do nothing or report failure.
 */
#include "platform/overlay/pause_menu.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "platform/frame/frame_state.h"
#include "platform/overlay/kept_frame.h"
#include "platform/overlay/overlay_picture.h"

namespace {

// Held by value, but its state pointer is borrowed, so the frame state must outlive its use here.
OverlayHost g_host;

// The frozen frame of the overlay being shown, read back from the kept frame when it
// opened, or when something was about to draw over a frame kept in the back buffer
// (bottom-up rows, as GL reads them). Rebuilds of the overlay (selection changes, a new
// window mode) use it again; the next game frame makes it stale.
struct FrozenFrame {
    std::vector<u8> pixels;
    s32 width = 0;
    s32 height = 0;
} g_frozen;

void DropFrozen() { g_frozen = FrozenFrame{}; }

void WindowSize(s32* w, s32* h)
{
    *w = 0;
    *h = 0;
    // The host's own callback takes precedence over SDL's window size; with neither available the
    // size stays 0 x 0.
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

// Reads the kept frame back once per opening, with the game context current.
void FreezeShownFrame(frame::FrameState& s)
{
    // Pixels already frozen are kept, because by now the back buffer may hold something newer than
    // the shown frame.
    if (!g_frozen.pixels.empty()) return;
    MakeCurrent(s.gameContext);
    overlay::ReadKeptFrame(&g_frozen.pixels, &g_frozen.width, &g_frozen.height);
}

// The frozen frame's texture (black when no game frame was kept yet).
bool CreateFrozenTexture(frame::FrameState& s, s32 w, s32 h)
{
    SDL_Surface* surface = nullptr;
    if (!g_frozen.pixels.empty()) {
        // This surface borrows g_frozen.pixels without copying, so the vector must not change
        // until the surface is freed below. The rows stay bottom-up, which leaves the texture
        // upside down.
        surface = SDL_CreateRGBSurfaceFrom(g_frozen.pixels.data(), g_frozen.width, g_frozen.height, 32,
                                           g_frozen.width * 4, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    } else {
        // An unknown window size still yields a 1 x 1 black surface, so the overlay can open.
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

    // The order matters: the kept frame can be read only under the game context, while the
    // textures below belong to the renderer's. An existing frozen texture skips both the read and
    // the upload.
    if (!s->inGameTexture) FreezeShownFrame(*s);
    MakeCurrent(s->rendererContext);
    if (!s->inGameTexture && !CreateFrozenTexture(*s, w, h)) return -1;

    if (s->menuTexture) {
        SDL_DestroyTexture(s->menuTexture);
        // Cleared at once so that the failure returns below do not leave a pointer to a destroyed
        // texture.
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
    // While a movie plays, both opening and closing are ignored.
    if (!s || MoviePlaying()) return;
    if (open) {
        s->running = false;
        MakeCurrent(s->gameContext);
        // The game is suspended under its own context, before the overlay is built and the
        // renderer takes over.
        if (g_host.suspendGame) g_host.suspendGame();
        MakeCurrent(s->rendererContext);
        // Must come before the build, which draws the pointer at the current selection.
        s->selection = 0;
        // If the overlay cannot be built the program is asked to quit, since the game has already
        // been stopped.
        if (OS_ShowPauseMenu() < 0) s->quit = true;
        s->overlayOpen = true;
        s->lastOverlayActionMs = SDL_GetTicks();
    } else {
        s->running = true;
        MakeCurrent(s->gameContext);
        if (g_host.resumeGame) g_host.resumeGame();
        MakeCurrent(s->rendererContext);
        // The textures belong to the renderer, so its context is made current again first.
        // Dropping them also makes the next opening build a new frozen texture.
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
    // The kind changes only after a successful build, so a failure leaves the previous kind in
    // place. Result 0 also implies that state is not null, as BuildOverlay returns -1 without it.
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
    // This does not switch contexts; the game context must already be current, with the finished
    // frame still in the back buffer.
    overlay::KeepFrame(w, h);
    if (!g_frozen.pixels.empty()) DropFrozen();
}

void OS_CoverShownFrame()
{
    frame::FrameState* s = g_host.state;
    if (!s || !s->gameContext) return;
    MakeCurrent(s->gameContext);
    // Only a frame living in the back buffer is lost when something draws over it, so it is read
    // out now; a texture copy is unaffected and can wait.
    if (overlay::BackBufferKept()) FreezeShownFrame(*s);
}

bool OS_ProbeShownFrameKept()
{
    frame::FrameState* s = g_host.state;
    if (!s || !s->gameContext) return false;
    MakeCurrent(s->gameContext);
    return overlay::ProbeBackBufferKept();
}

void OS_ForgetShownFrame()
{
    // The kept texture is deleted only if its context is current at this point, as no switch is
    // made here.
    overlay::ForgetFrame();
    DropFrozen();
}

u32 OS_ShownFrameReadBacks() { return overlay::ReadBackCount(); }
u32 OS_ShownFrameCopies() { return overlay::CopyCount(); }
