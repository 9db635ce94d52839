// The frozen frame of the pause menu in the real loop: it is the last game frame shown, and
// the whole window is read back only when an overlay opens.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/frame/frame_state.h"
#include "program/main_loop.h"
#include "platform/frame/view.h"
#include "platform/overlay/kept_frame.h"
#include "platform/overlay/pause_menu.h"
#include "tests/program/loop_fixture.h"
#include "tests/program/test_game/game_main.h"

namespace {

using namespace frame;
using looptest::PushKey;

// What each game frame drew, read back at the end of the game's step (nothing is drawn
// after it at brightness 0 with window 0 off): bottom-up RGBA rows of the 800 x 480 window.
std::vector<u8> g_lastDrawn;
int g_hookFrames = 0;

// Gives every frame a band of its own colour, so frames differ from one another.
void DrawNumberedBand()
{
    ++g_hookFrames;
    OS_FillRect(0, 0, 480, 40, 0x10203000u | static_cast<u32>(g_hookFrames * 16 % 256) << 24 | 0xFF);
    g_lastDrawn.assign(800 * 480 * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, 800, 480, GL_RGBA, GL_UNSIGNED_BYTE, g_lastDrawn.data());
}

class KeptFrameLoopTest : public looptest::LoopFixture {
protected:
    void SetUp() override
    {
        PrepareHome("orv-kept-frame-");
        g_hookFrames = 0;
    }
    void TearDown() override
    {
        standinSetFrameHook(nullptr);
        if (started_) StopLoop();
        std::filesystem::remove_all(home_);
    }

    // The frozen frame as the overlay presents it (flipped upright), read back bottom-up
    // like g_lastDrawn.
    std::vector<u8> FrozenPicture()
    {
        FrameState& s = State();
        MakeRendererContextCurrent();
        EXPECT_EQ(SDL_RenderClear(s.renderer), 0);
        EXPECT_EQ(SDL_RenderCopyEx(s.renderer, s.inGameTexture, nullptr, nullptr, 0, nullptr, SDL_FLIP_VERTICAL), 0);
        std::vector<u8> topDown(800 * 480 * 4);
        EXPECT_EQ(SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, topDown.data(), 800 * 4), 0);
        std::vector<u8> bottomUp(topDown.size());
        for (int y = 0; y < 480; ++y) {
            std::copy_n(topDown.begin() + (479 - y) * 800 * 4, 800 * 4, bottomUp.begin() + y * 800 * 4);
        }
        return bottomUp;
    }

    // Opens the pause menu with the menu key; the iteration runs no game step.
    void OpenPauseMenu()
    {
        PushKey(SDLK_ESCAPE, true);
        PushKey(SDLK_ESCAPE, false);
        Run(1);
    }

    void Tap(SDL_Keycode sym)
    {
        SDL_Delay(220);  // past the overlay debounce
        PushKey(sym, true);
        Run(1);
        PushKey(sym, false);
        Run(1);
    }
};

// Counts the pixels that differ by more than one step in any channel (alpha aside).
int DifferingPixels(const std::vector<u8>& a, const std::vector<u8>& b)
{
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(a[i + c] - b[i + c]) > 1) {
                ++n;
                break;
            }
        }
    }
    return n;
}

TEST_F(KeptFrameLoopTest, PauseMenuFreezesTheLastGameFrameReadOnlyOnOpening)
{
    if (!StartLoop(true)) GTEST_SKIP() << "no display available";
    FrameState& s = State();
    standinSetFrameHook(DrawNumberedBand);
    const u32 atStart = OS_ShownFrameReadBacks();
    const u32 copiesAtStart = OS_ShownFrameCopies();
    Run(12);
    EXPECT_EQ(OS_ShownFrameReadBacks(), atStart) << "game frames read nothing back";
    // Mesa's software rasteriser (the tests' renderer) keeps the back buffer across swaps, as
    // the probe before the first game frame finds: nothing is copied.
    MakeGameContextCurrent();
    EXPECT_TRUE(overlay::BackBufferKept());
    EXPECT_EQ(OS_ShownFrameCopies(), copiesAtStart) << "game frames copy nothing";
    const std::vector<u8> last = g_lastDrawn;
    const int framesDrawn = g_hookFrames;

    OpenPauseMenu();
    ASSERT_TRUE(s.overlayOpen);
    EXPECT_EQ(g_hookFrames, framesDrawn);
    EXPECT_EQ(OS_ShownFrameReadBacks(), atStart + 1);
    EXPECT_EQ(DifferingPixels(FrozenPicture(), last), 0);

    // Moving in the menu, the quit dialog and back, and a window mode switch rebuild the
    // overlay without reading the frame again.
    Tap(SDLK_DOWN);
    Tap(SDLK_RETURN);
    ASSERT_EQ(s.overlayKind, kOverlayQuit);
    Tap(SDLK_BACKSPACE);
    OS_ToggleFullscreen();
    OS_ToggleFullscreen();
    Run(3);
    EXPECT_EQ(OS_ShownFrameReadBacks(), atStart + 1);
    EXPECT_EQ(DifferingPixels(FrozenPicture(), last), 0);

    // Resume, play on, open again: the new opening freezes the new last frame.
    Tap(SDLK_UP);
    Tap(SDLK_RETURN);
    ASSERT_FALSE(s.overlayOpen);
    Run(5);
    EXPECT_EQ(OS_ShownFrameReadBacks(), atStart + 1);
    ASSERT_GT(g_hookFrames, framesDrawn);
    const std::vector<u8> later = g_lastDrawn;
    ASSERT_GT(DifferingPixels(later, last), 0);
    OpenPauseMenu();
    EXPECT_EQ(OS_ShownFrameReadBacks(), atStart + 2);
    EXPECT_EQ(DifferingPixels(FrozenPicture(), later), 0);
}

TEST_F(KeptFrameLoopTest, TitleQuitDialogFreezesTheLastGameFrame)
{
    if (!StartLoop(true)) GTEST_SKIP() << "no display available";
    FrameState& s = State();
    standinSetFrameHook(DrawNumberedBand);
    Run(4);
    const std::vector<u8> last = g_lastDrawn;
    const u32 before = OS_ShownFrameReadBacks();
    OS_RequestQuitMenu(true);
    Run(1);
    ASSERT_TRUE(s.overlayOpen);
    EXPECT_EQ(s.overlayKind, kOverlayQuit);
    EXPECT_EQ(OS_ShownFrameReadBacks(), before + 1);
    EXPECT_EQ(DifferingPixels(FrozenPicture(), last), 0);
}

}  // namespace
