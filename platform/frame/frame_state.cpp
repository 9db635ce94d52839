#include "platform/frame/frame_state.h"

#include <SDL.h>

namespace frame {

FrameState& State()
{
    static FrameState state;
    return state;
}

void MakeGameContextCurrent()
{
    FrameState& s = State();
    if (s.window && s.gameContext) {
        SDL_GL_MakeCurrent(s.window, s.gameContext);
    }
}

void MakeRendererContextCurrent()
{
    FrameState& s = State();
    if (s.window && s.rendererContext) {
        SDL_GL_MakeCurrent(s.window, s.rendererContext);
    }
}

void DestroyOverlayTextures()
{
    FrameState& s = State();
    if (s.menuTexture) {
        SDL_DestroyTexture(s.menuTexture);
        s.menuTexture = nullptr;
    }
    if (s.inGameTexture) {
        SDL_DestroyTexture(s.inGameTexture);
        s.inGameTexture = nullptr;
    }
}

}  // namespace frame
