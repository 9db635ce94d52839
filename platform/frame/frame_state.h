// The program-wide state of the main loop that the overlay code shares: flags, the window,
// the overlay renderer, the two GL contexts and the overlay textures.
#pragma once

#include "platform/base/types.h"
#include "platform/frame/pacing.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace frame {

enum OverlayKind : u8 { kOverlayPause = 0, kOverlayQuit = 1 };

struct FrameState {
    bool quit = false;
    bool running = true;
    bool overlayOpen = false;
    u8 overlayKind = kOverlayPause;
    s32 selection = 0;
    u32 lastOverlayActionMs = 0;
    bool titleQuitRequest = false;
    bool quitDialogFromTitle = false;
    bool moviePausedByFocus = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    void* rendererContext = nullptr;  // SDL_GLContext of the renderer
    void* gameContext = nullptr;      // SDL_GLContext of the game
    SDL_Texture* inGameTexture = nullptr;
    SDL_Texture* menuTexture = nullptr;
    s32 frameRate = 30;
    FramePacer pacer;
    PacingClock* pacingClock = nullptr;  // null: the host's performance counter
};

FrameState& State();

// Explicit switches between the two contexts (no-ops while no window exists).
void MakeContextCurrent(const FrameState& state, void* context);
void MakeGameContextCurrent();
void MakeRendererContextCurrent();

// Destroys menuTexture and inGameTexture when they exist.
void DestroyOverlayTextures(FrameState& state);
void DestroyOverlayTextures();

}  // namespace frame
