/*
 * Opens, redraws and closes the pause overlay on a real 800 by 480 OpenGL window and checks the
 * outcome as pixels, flags and counters. The fixture fills a FrameState and hands the overlay a
 * pointer to it through OverlayHost. ShowGameFrame draws and keeps a picture in the game's
 * context. Opening the overlay then leaves the frozen frame and the menu as two textures in the
 * state, and Present composes them in the renderer's context and returns the pixels. A frame has
 * to be kept before its swap, and the right context has to be current before each block of GL
 * calls.
 */
#include "platform/overlay/pause_menu.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/frame/frame_state.h"
#include "platform/overlay/menu_strings.h"
#include "tests/platform/overlay/overlay_assets_fixture.h"

namespace {

using overlay_test::Rgba;

// These counters outlive the fixture object, which gtest makes anew for each test, so SetUp has to
// zero them.
int g_suspends = 0;
int g_resumes = 0;
bool g_moviePlaying = false;
void Suspend() { ++g_suspends; }
void Resume() { ++g_resumes; }
bool MoviePlaying() { return g_moviePlaying; }

// A window with the frame's two contexts: the overlay renderer's and the game's.
class PauseMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a display the test is skipped instead of failed. gtest runs TearDown even after
        // a skip or a failed assertion here, which is why TearDown checks each handle before it
        // frees it.
        if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0);
        state = frame::FrameState{};
        state.window = SDL_CreateWindow("Orvane", 0, 0, 800, 480, SDL_WINDOW_OPENGL);
        ASSERT_NE(state.window, nullptr) << SDL_GetError();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        state.renderer = SDL_CreateRenderer(state.window, -1, SDL_RENDERER_ACCELERATED);
        ASSERT_NE(state.renderer, nullptr) << SDL_GetError();
        // Creating the OpenGL renderer leaves its context current, so it is picked up here, before
        // SDL_GL_CreateContext below makes the game's context current in its place.
        state.rendererContext = SDL_GL_GetCurrentContext();
        state.gameContext = SDL_GL_CreateContext(state.window);
        ASSERT_NE(state.gameContext, nullptr) << SDL_GetError();

        folder = overlay_test::MakeAssetFolder(true);
        overlay::SetAssetFolder(folder);
        overlay::ParseMenuStrings("Resume\nQuit\nQuit\nStay\n\nReally quit?\n\n", 0);

        OverlayHost host;
        host.state = &state;
        host.suspendGame = &Suspend;
        host.resumeGame = &Resume;
        host.moviePlaying = &MoviePlaying;
        OS_SetOverlayHost(host);
        g_suspends = g_resumes = 0;
        g_moviePlaying = false;
    }

    void TearDown() override
    {
        // The host goes first: it holds a pointer to the fixture's state, whose textures and
        // window are about to be destroyed.
        OS_SetOverlayHost(OverlayHost{});
        // Forgetting the frame concerns the game's context, so that context is made current for it
        // and is deleted only afterwards.
        if (state.gameContext) SDL_GL_MakeCurrent(state.window, state.gameContext);
        OS_ForgetShownFrame();  // also what a probe found for this context
        // The textures go before the renderer, because SDL_DestroyRenderer frees the textures it
        // still owns and destroying them later would touch freed memory.
        if (state.menuTexture) SDL_DestroyTexture(state.menuTexture);
        if (state.inGameTexture) SDL_DestroyTexture(state.inGameTexture);
        if (state.gameContext) SDL_GL_DeleteContext(state.gameContext);
        if (state.renderer) SDL_DestroyRenderer(state.renderer);
        if (state.window) SDL_DestroyWindow(state.window);
        overlay_test::RemoveFolder(folder);
        overlay::ClearMenuStrings();
        TTF_Quit();
        SDL_Quit();
    }

    // A game frame: top half red, bottom half blue, kept and swapped as the frame does. Unless
    // the back buffer is known to keep its content, it is spoilt after the swap.
    void ShowGameFrame(bool spoil = true)
    {
        SDL_GL_MakeCurrent(state.window, state.gameContext);
        glViewport(0, 0, 800, 480);
        // glClear obeys the scissor box. The test is off while blue fills the whole window, then
        // on so that red covers GL rows 240 to 479, the upper half on screen.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 240, 800, 240);  // GL rows count from the bottom
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        // The frame must be kept before the swap, since GL does not promise what the back buffer
        // holds after it.
        OS_KeepShownFrame();
        SDL_GL_SwapWindow(state.window);
        if (!spoil) return;
        // Whatever the back buffer holds now must not reach the overlay.
        glClearColor(0, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // The main loop's presentation of an open overlay; returns the picture (top-down rows).
    std::vector<Rgba> Present()
    {
        SDL_GL_MakeCurrent(state.window, state.rendererContext);
        EXPECT_EQ(SDL_RenderClear(state.renderer), 0);
        // The frozen frame is stored bottom row first, as GL counts rows, so it is drawn flipped.
        // Without the flip the blue half would come out on top.
        EXPECT_EQ(SDL_RenderCopyEx(state.renderer, state.inGameTexture, nullptr, nullptr, 0, nullptr, SDL_FLIP_VERTICAL), 0);
        // Blending lets the frozen frame show through the menu sheet. Drawn without it, the sheet
        // would simply replace the frame.
        EXPECT_EQ(SDL_SetTextureBlendMode(state.menuTexture, SDL_BLENDMODE_BLEND), 0);
        EXPECT_EQ(SDL_RenderCopy(state.renderer, state.menuTexture, nullptr, nullptr), 0);
        std::vector<Uint8> bytes(800 * 480 * 4);
        // The pixels are read before SDL_RenderPresent, which leaves the back buffer's content
        // undefined. RGBA32 means the byte order R, G, B, A on every machine, so the loop below
        // can pick the bytes by position.
        EXPECT_EQ(SDL_RenderReadPixels(state.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, bytes.data(), 800 * 4), 0);
        SDL_RenderPresent(state.renderer);
        std::vector<Rgba> out(800 * 480);
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = {bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]};
        }
        return out;
    }

    // With ORV_OVERLAY_SHOTS naming a folder, the presented picture is also written there as
    // a PNG, so that a person can look at what the player sees.
    static void SaveWhenAsked(const std::vector<Rgba>& pic, const char* name)
    {
        const char* folder = std::getenv("ORV_OVERLAY_SHOTS");
        if (!folder || !*folder) return;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < 480; ++y) {
            // Rows are found through the pitch, because a surface's rows may be longer than 800 *
            // 4 bytes.
            auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < 800; ++x) {
                const Rgba& c = pic[static_cast<std::size_t>(y) * 800 + x];
                const Uint8 px[4] = {static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b), 255};
                std::memcpy(row + x * 4, px, 4);
            }
        }
        EXPECT_EQ(IMG_SavePNG(s, (std::string(folder) + "/" + name).c_str()), 0);
        SDL_FreeSurface(s);
    }

    static void ExpectNear(const std::vector<Rgba>& pic, int x, int y, Rgba want)
    {
        const Rgba got = pic[static_cast<std::size_t>(y) * 800 + x];
        // A difference of 2 per channel allows for rounding in the blend: for 128, 126 and 130
        // pass and 131 fails. Alpha is not compared.
        EXPECT_TRUE(std::abs(got.r - want.r) <= 2 && std::abs(got.g - want.g) <= 2 && std::abs(got.b - want.b) <= 2)
            << "at (" << x << ", " << y << "): " << got.r << "," << got.g << "," << got.b;
    }

    frame::FrameState state;
    std::string folder;
};

// The frozen frame under the half-transparent sheet: 255 * (1 - 127/255) = 128.
constexpr Rgba kDimRed{128, 0, 0, 255};
constexpr Rgba kDimBlue{0, 0, 128, 255};

TEST_F(PauseMenuTest, OpenFreezesTheShownFrameUnderThePauseMenu)
{
    ShowGameFrame();
    // A selection other than 0 beforehand shows that opening the menu resets it.
    state.selection = 1;
    OS_TogglePauseMenu(true);
    EXPECT_FALSE(state.running);
    EXPECT_TRUE(state.overlayOpen);
    EXPECT_FALSE(state.quit);
    EXPECT_EQ(state.overlayKind, frame::kOverlayPause);
    EXPECT_EQ(state.selection, 0);
    EXPECT_EQ(g_suspends, 1);
    EXPECT_NE(state.inGameTexture, nullptr);
    EXPECT_NE(state.menuTexture, nullptr);
    // The subtraction is unsigned, so a stamp later than now wraps to a huge value and fails too.
    EXPECT_LE(SDL_GetTicks() - state.lastOverlayActionMs, 1000u);

    const auto pic = Present();
    SaveWhenAsked(pic, "pause_menu.png");
    // The samples lie on both sides of the seam at row 240, near the left and right edges, so a
    // flipped, shifted or badly scaled frame would show.
    ExpectNear(pic, 10, 10, kDimRed);      // top stays on top
    ExpectNear(pic, 790, 230, kDimRed);
    ExpectNear(pic, 10, 250, kDimBlue);
    ExpectNear(pic, 790, 470, kDimBlue);
    // The items are 144 rows apart: button 0 is sampled at row 133 and button 1 at 277. The
    // pointer's full red 255 stands out from the dimmed red 128 behind it.
    ExpectNear(pic, 281, 133, {0, 255, 0, 255});  // button 0
    ExpectNear(pic, 300, 170, {255, 0, 0, 255});  // pointer on item 0
    ExpectNear(pic, 281, 277, {0, 255, 0, 255});  // button 1

    OS_TogglePauseMenu(false);
    EXPECT_TRUE(state.running);
    EXPECT_FALSE(state.overlayOpen);
    EXPECT_EQ(g_resumes, 1);
    EXPECT_EQ(state.inGameTexture, nullptr);
    EXPECT_EQ(state.menuTexture, nullptr);
}

TEST_F(PauseMenuTest, QuitDialogAndBackKeepTheFrozenFrame)
{
    ShowGameFrame();
    OS_TogglePauseMenu(true);
    SDL_Texture* frozen = state.inGameTexture;
    // The test does not set the selection again. The pointer is expected on "stay" in the dialog
    // and on item 1 after going back, at row 170 + 144 = 314.
    state.selection = 1;
    ASSERT_EQ(OS_ShowQuitConfirm(), 0);
    EXPECT_EQ(state.overlayKind, frame::kOverlayQuit);
    EXPECT_EQ(state.inGameTexture, frozen);  // captured once per opening

    auto pic = Present();
    SaveWhenAsked(pic, "quit_dialog.png");
    ExpectNear(pic, 10, 10, kDimRed);
    ExpectNear(pic, 201, 141, {0, 0, 255, 255});    // the panel
    ExpectNear(pic, 135, 277, {0, 255, 0, 255});    // quit button
    ExpectNear(pic, 440, 310, {255, 0, 0, 255});    // pointer on "stay"

    ASSERT_EQ(OS_ShowPauseMenu(), 0);
    EXPECT_EQ(state.overlayKind, frame::kOverlayPause);
    pic = Present();
    // The panel covered this point in the dialog. Blue here would mean that the old menu picture
    // was drawn over instead of replaced.
    ExpectNear(pic, 201, 141, kDimRed);
    ExpectNear(pic, 300, 314, {255, 0, 0, 255});  // pointer on item 1
    OS_TogglePauseMenu(false);
}

TEST_F(PauseMenuTest, ReadsTheKeptFrameBackOncePerOpening)
{
    // The counter keeps running across tests, so only differences from this starting value are
    // compared.
    const u32 start = OS_ShownFrameReadBacks();
    ShowGameFrame();
    ShowGameFrame();
    EXPECT_EQ(OS_ShownFrameReadBacks(), start);
    OS_TogglePauseMenu(true);
    EXPECT_EQ(OS_ShownFrameReadBacks(), start + 1);
    ASSERT_EQ(OS_ShowQuitConfirm(), 0);
    ASSERT_EQ(OS_ShowPauseMenu(), 0);
    EXPECT_EQ(OS_ShownFrameReadBacks(), start + 1);
    OS_TogglePauseMenu(false);
    // Opened again with no game frame in between: the same frame, not read again.
    OS_TogglePauseMenu(true);
    EXPECT_EQ(OS_ShownFrameReadBacks(), start + 1);
    ExpectNear(Present(), 10, 10, kDimRed);
    OS_TogglePauseMenu(false);
    // A new game frame makes the earlier read-back stale, so the next opening has to read once
    // more, giving start + 2.
    ShowGameFrame();
    OS_TogglePauseMenu(true);
    EXPECT_EQ(OS_ShownFrameReadBacks(), start + 2);
    ExpectNear(Present(), 10, 470, kDimBlue);
    OS_TogglePauseMenu(false);
}

// Where the back buffer keeps its content across swaps (Mesa's software rasteriser), game
// frames copy nothing; the overlay reads the frame from the back buffer once, and a movie
// about to draw over it has it read first.
TEST_F(PauseMenuTest, AKeptBackBufferIsReadOnlyWhenCoveredOrOpened)
{
    if (!OS_ProbeShownFrameKept()) GTEST_SKIP() << "this renderer's back buffer does not keep its content";
    const u32 copies = OS_ShownFrameCopies();
    const u32 reads = OS_ShownFrameReadBacks();
    // The back buffer is the only place that holds the frame here, so it must not be spoilt after
    // the swap.
    for (int i = 0; i < 3; ++i) ShowGameFrame(false);
    EXPECT_EQ(OS_ShownFrameCopies(), copies);
    EXPECT_EQ(OS_ShownFrameReadBacks(), reads);
    OS_TogglePauseMenu(true);
    EXPECT_EQ(OS_ShownFrameReadBacks(), reads + 1);
    auto pic = Present();
    ExpectNear(pic, 10, 10, kDimRed);
    ExpectNear(pic, 10, 470, kDimBlue);
    OS_TogglePauseMenu(false);

    // A movie: the frame is read before the movie's pictures (all green) replace it, once.
    ShowGameFrame(false);
    OS_CoverShownFrame();
    OS_CoverShownFrame();
    // One read came from the first opening and one from the first cover call. The second cover
    // call finds the frame already read and adds nothing.
    EXPECT_EQ(OS_ShownFrameReadBacks(), reads + 2);
    SDL_GL_MakeCurrent(state.window, state.gameContext);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(state.window);
    OS_TogglePauseMenu(true);
    // Opening after the movie must use the picture read earlier. Another read would fetch the
    // movie's green from the back buffer.
    EXPECT_EQ(OS_ShownFrameReadBacks(), reads + 2);
    pic = Present();
    ExpectNear(pic, 10, 10, kDimRed);
    ExpectNear(pic, 10, 470, kDimBlue);
    OS_TogglePauseMenu(false);
    EXPECT_EQ(OS_ShownFrameCopies(), copies);
}

TEST_F(PauseMenuTest, ReadingBackIgnoresThePackStateTheGameLeaves)
{
    // With these rows the read-back on opening would write past its buffer.
    SDL_GL_MakeCurrent(state.window, state.gameContext);
    // With four-byte pixels, each row of an 800 pixel wide read would advance 4000 bytes instead
    // of 3200, and the first would start 7 rows in, at byte 28000.
    glPixelStorei(GL_PACK_ROW_LENGTH, 1000);
    glPixelStorei(GL_PACK_SKIP_ROWS, 7);
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    ShowGameFrame();
    OS_TogglePauseMenu(true);
    // Pixel store settings belong to a context, so the game's has to be current again before they
    // are queried.
    SDL_GL_MakeCurrent(state.window, state.gameContext);
    GLint rowLength = 0, skipRows = 0, alignment = 0;
    glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_PACK_SKIP_ROWS, &skipRows);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(rowLength, 1000);  // restored for the game
    EXPECT_EQ(skipRows, 7);
    EXPECT_EQ(alignment, 8);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const auto pic = Present();
    ExpectNear(pic, 10, 10, kDimRed);
    ExpectNear(pic, 10, 470, kDimBlue);
    OS_TogglePauseMenu(false);
}

TEST_F(PauseMenuTest, KeepingLeavesTheGamesTextureAndReadBuffer)
{
    SDL_GL_MakeCurrent(state.window, state.gameContext);
    GLuint game = 0;
    glGenTextures(1, &game);
    glBindTexture(GL_TEXTURE_2D, game);
    // GL_FRONT differs from the usual GL_BACK of a double-buffered window, so a read buffer that
    // was switched and not put back would be noticed.
    glReadBuffer(GL_FRONT);
    ShowGameFrame();
    GLint bound = 0, readBuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    EXPECT_EQ(static_cast<GLuint>(bound), game);
    EXPECT_EQ(readBuffer, GL_FRONT);
    glReadBuffer(GL_BACK);
    glDeleteTextures(1, &game);
}

TEST_F(PauseMenuTest, WithoutAKeptFrameTheOverlayFreezesBlack)
{
    OS_ForgetShownFrame();
    OS_TogglePauseMenu(true);
    // Present needs both textures, so the test stops here if opening failed.
    ASSERT_FALSE(state.quit);
    const auto pic = Present();
    ExpectNear(pic, 10, 10, {0, 0, 0, 255});
    OS_TogglePauseMenu(false);
}

TEST_F(PauseMenuTest, MissingAssetsAndLabelsDoNotEndTheGame)
{
    const std::string empty = overlay_test::MakeAssetFolder(false);
    overlay::SetAssetFolder(empty);
    overlay::ClearMenuStrings();
    ShowGameFrame();
    OS_TogglePauseMenu(true);
    EXPECT_FALSE(state.quit);
    EXPECT_TRUE(state.overlayOpen);
    EXPECT_EQ(OS_ShowQuitConfirm(), 0);
    const auto pic = Present();
    // Row 312 is in the blue half. With no button picture to draw there, only the sheet dims it,
    // giving 0, 0, 128.
    ExpectNear(pic, 400, 312, kDimBlue);
    OS_TogglePauseMenu(false);
    overlay_test::RemoveFolder(empty);
}

TEST_F(PauseMenuTest, IgnoredWhileAMoviePlays)
{
    g_moviePlaying = true;
    OS_TogglePauseMenu(true);
    EXPECT_FALSE(state.overlayOpen);
    EXPECT_TRUE(state.running);
    // The refusal comes before the game is suspended, so no suspend is left waiting for a resume.
    EXPECT_EQ(g_suspends, 0);
}

TEST_F(PauseMenuTest, TitleQuitRequest)
{
    OS_RequestQuitMenu(true);
    EXPECT_TRUE(state.titleQuitRequest);
    OS_RequestQuitMenu(false);
    EXPECT_FALSE(state.titleQuitRequest);
}

TEST_F(PauseMenuTest, RendererFailureSetsTheQuitFlag)
{
    frame::FrameState broken;  // no window, no renderer
    OverlayHost host;
    host.state = &broken;
    // There is no window to measure, so the host supplies the size and opening gets as far as
    // creating a texture, which then fails.
    host.windowSize = [](s32* w, s32* h) {
        *w = 800;
        *h = 480;
    };
    OS_SetOverlayHost(host);
    testing::internal::CaptureStderr();
    OS_TogglePauseMenu(true);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(broken.quit);
    EXPECT_TRUE(broken.overlayOpen);
    // Only the fixed start of the message is compared, as the text after it depends on SDL.
    EXPECT_NE(err.find("CreateTextureFromSurface failed: "), std::string::npos);
    EXPECT_EQ(OS_ShowQuitConfirm(), -1);
    EXPECT_EQ(broken.overlayKind, frame::kOverlayPause);  // set only once complete
}

}  // namespace
