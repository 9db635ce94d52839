/*
 * Holds the single FrameState, created on first use, and works on it through SDL: switching
 * between its two GL contexts and freeing its overlay textures.
 */
#include "platform/frame/frame_state.h"

#include <SDL.h>

namespace frame {

FrameState& State()
{
    static FrameState state;
    return state;
}

void MakeContextCurrent(const FrameState& state, void* context)
{
    if (state.window && context) {
        SDL_GL_MakeCurrent(state.window, static_cast<SDL_GLContext>(context));
    }
}

void MakeGameContextCurrent() { MakeContextCurrent(State(), State().gameContext); }

void MakeRendererContextCurrent() { MakeContextCurrent(State(), State().rendererContext); }

void DestroyOverlayTextures(FrameState& state)
{
    if (state.menuTexture) {
        SDL_DestroyTexture(state.menuTexture);
        // Cleared after destruction, so a second call finds nothing and cannot free the texture
        // twice.
        state.menuTexture = nullptr;
    }
    if (state.inGameTexture) {
        SDL_DestroyTexture(state.inGameTexture);
        state.inGameTexture = nullptr;
    }
}

void DestroyOverlayTextures() { DestroyOverlayTextures(State()); }

}  // namespace frame
