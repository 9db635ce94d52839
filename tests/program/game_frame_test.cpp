/*
 * Steps a small test game through OS_GameFrame and checks the pixels, counters and clock state
 * that each step leaves behind. One GL window serves the whole suite, and since most other state
 * is process-wide, the fixture resets it before each test. The first step of a test only starts
 * the game; drawing begins with the second, which is why tests call OS_GameFrame once before they
 * look at a picture. Settings are changed between steps, or from inside one through the frame
 * hook, and the next pixels read show their effect. Without a display the tests are skipped.
 */
#include "program/game_frame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/frame/input.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/os/interrupt.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/device/system/ds_blank_task.h"
#include "system/ds/device/system/ds_system.h"
#include "tests/program/pixel_probe.h"
#include "tests/platform/nitro/gfx2d/support/gl_test_context.h"
#include "tests/program/test_game/game_main.h"

namespace {

using frametest::PixelAt;
using frametest::Rgb;

constexpr int kW = 800;
constexpr int kH = 480;
// The letterbox of an 800x480 window at 3:2: 720x480 at (40, 0), 1.5 window pixels per
// frame pixel.
constexpr int kLeft = 40;

GlTestContext* g_context = nullptr;
bool g_open = false;

// Counts the vertical blanks the engine's handler passes on to its tasks.
class CountingTask : public ds::CBlankTask {
public:
    void onVBlank() override { ++count; }
    void onHBlank(u32) override {}
    u32 count = 0;
};

// Window pixel (top-left origin) of the centre of frame pixel (fx, fy).
int WinX(int fx) { return kLeft + fx * 3 / 2 + 1; }
int WinY(int fy) { return fy * 3 / 2 + 1; }

// Compares red, green and blue and ignores alpha; a tolerance of 0 demands an exact match.
void ExpectRgb(const std::array<int, 4>& got, std::array<int, 3> want, int tolerance, const char* what)
{
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(got[c], want[c], tolerance) << what << " channel " << c;
    }
}

class GameFrameTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_context = new GlTestContext(kW, kH);
        g_open = g_context->ok();
    }
    static void TearDownTestSuite()
    {
        delete g_context;
        g_context = nullptr;
    }

    void SetUp() override
    {
        // The skip leaves SetUp at once and keeps the test body from running.
        if (!g_open) {
            GTEST_SKIP() << "no display: " << SDL_GetError();
        }
        standinResetGame();
        ds::CSystem::instance().reset();
        ds::CClock::instance() = ds::CClock();
        vblanks_.count = 0;
        vblanks_.registerVBlank();
        frame::ResetGameFrame();
        frame::ResetInput();
        GxResetAllState();
        // With no handler left from an earlier test, the blanks counted must come through the one
        // that the game's start-up registers.
        OS_SetInterruptHandler(kIrqMaskVBlank, nullptr);
        OS_SetControlModeHook(nullptr);
        OS_SetControlMode(0);
        frame::SetWindowSize(kW, kH);
        OS_SetViewportRect(0, 0, 0, 0, false);
        // Works from the size set just above, so that call has to come first.
        const ViewportRect r = frame::UpdateWindowLetterbox();
        glViewport(r.x, r.y, r.width, r.height);
    }
    void TearDown() override
    {
        // The hooks act on globals and would otherwise run in the next test's frames. The task is
        // a member of the fixture and must be off the engine's list before the fixture is
        // destroyed.
        standinSetFrameHook(nullptr);
        vblanks_.unregisterVBlank();
    }
    CountingTask vblanks_;
};

TEST_F(GameFrameTest, FirstStepStartsTheGameThenFramesDrawInTheLetterbox)
{
    OS_GameFrame(0);
    EXPECT_EQ(ds::CSystem::instance().getFrameRate(), 30u);
    EXPECT_EQ(vblanks_.count, 12u);  // the handler registered by the start-up ran
    // The start-up step passes on 12 blanks but counts no game frame, so after the second step the
    // game has counted 1 frame and the tick stands at 2.
    EXPECT_EQ(standinGameFrameCount(), 0u);
    EXPECT_TRUE(frame::IsGameClockRunning());
    ExpectRgb(PixelAt(400, 240, kH), {0, 0, 0}, 0, "start-up frame is cleared");

    OS_GameFrame(0);
    EXPECT_EQ(standinGameFrameCount(), 1u);
    EXPECT_EQ(vblanks_.count, 24u);
    EXPECT_EQ(frame::GameFrameTick(), 2u);
    ExpectRgb(PixelAt(10, 240, kH), {0, 0, 0}, 0, "left bar");
    ExpectRgb(PixelAt(kW - 10, 240, kH), {0, 0, 0}, 0, "right bar");
    ExpectRgb(PixelAt(WinX(5), WinY(5), kH), Rgb(kStandinBackground), 0, "background");
    ExpectRgb(PixelAt(WinX(240), WinY(160), kH), Rgb(kStandinSquare), 0, "square");
    ExpectRgb(PixelAt(WinX(215), WinY(160), kH), Rgb(kStandinBackground), 0, "left of square");
    // The scissor base is the letterbox actually set.
    const ViewportRect rec = frame::ViewportRecord();
    EXPECT_EQ(rec.x, 40);
    EXPECT_EQ(rec.width, 720);
}

TEST_F(GameFrameTest, PresentedPadWordReachesTheGame)
{
    OS_GameFrame(0);
    frame::OnKeyDown(13);
    // The key event alone is not enough here: the word is rebuilt from the held keys, and the next
    // step then presents it to the game.
    frame::RebuildPadWord();
    OS_GameFrame(0);
    EXPECT_EQ(frame::OS_GetPresentedPadWord(), frame::kPadB);
    ExpectRgb(PixelAt(WinX(240), WinY(160), kH), Rgb(kStandinSquarePressed), 0, "pressed square");
    frame::OnKeyUp(13);
}

struct BrightnessCase {
    s32 level;
    std::array<int, 3> background;  // expected colour over the stand-in background
};

TEST_F(GameFrameTest, MasterBrightnessCoversTheFrame)
{
    const auto bg = Rgb(kStandinBackground);
    // Mixes in whole numbers as an overlay of the given alpha would. Level 8 of 16 is alpha 127,
    // so a channel of 100 goes to (255 * 127 + 100 * 128) / 255 = 177 towards white and to 50
    // towards black. The check allows 2 for rounding.
    auto blend = [&](int target, int alpha) {
        std::array<int, 3> out{};
        for (int c = 0; c < 3; ++c) {
            out[c] = (target * alpha + bg[c] * (255 - alpha)) / 255;
        }
        return out;
    };
    const BrightnessCase cases[] = {
        {-16, {0, 0, 0}}, {16, {255, 255, 255}}, {8, blend(255, 127)}, {-8, blend(0, 127)}, {0, bg},
    };
    OS_GameFrame(0);
    // Level 0 comes last, which also shows that the overlay goes away again.
    for (const auto& c : cases) {
        GX_SetMainBrightness(c.level);
        OS_GameFrame(0);
        ExpectRgb(PixelAt(WinX(5), WinY(5), kH), c.background, 2, "brightness");
        ExpectRgb(PixelAt(10, 240, kH), {0, 0, 0}, 0, "bars stay black");
    }
}

TEST_F(GameFrameTest, WindowZeroMasksOutsideBands)
{
    OS_GameFrame(0);
    GX_SetMainVisibleWindows(GX_WNDMASK_W0);
    // The 256 x 192 screen is stretched to the 480 x 320 frame, so rows scale by 5/3: 24 becomes
    // 40 and 168 becomes 280, the first row outside.
    Main2dSetWindow0Position(0, 24, 256, 168);  // (0, 24, 256, 144): frame rows 40..279
    Main2dSetWindowOutsidePlanes(0, false);
    OS_GameFrame(0);
    const auto bg = Rgb(kStandinBackground);
    ExpectRgb(PixelAt(WinX(100), WinY(20), kH), {0, 0, 0}, 0, "top band");
    ExpectRgb(PixelAt(WinX(100), WinY(300), kH), {0, 0, 0}, 0, "bottom band");
    // Rows 41 and 278 lie one row inside the edges, so a band that is two rows too tall would
    // show.
    ExpectRgb(PixelAt(WinX(100), WinY(41), kH), bg, 0, "inside, top edge");
    ExpectRgb(PixelAt(WinX(100), WinY(278), kH), bg, 0, "inside, bottom edge");
    ExpectRgb(PixelAt(WinX(1), WinY(160), kH), bg, 0, "no side band");
    ExpectRgb(PixelAt(WinX(478), WinY(160), kH), bg, 0, "no side band");
    // With planes shown outside the windows nothing is masked.
    Main2dSetWindowOutsidePlanes(GX_PLANEMASK_BG0, false);
    OS_GameFrame(0);
    ExpectRgb(PixelAt(WinX(100), WinY(20), kH), bg, 0, "unmasked");
}

TEST_F(GameFrameTest, SideWindowMask)
{
    OS_GameFrame(0);
    GX_SetMainVisibleWindows(GX_WNDMASK_W0);
    // Columns scale by 15/8: 64 becomes 120 and 192 becomes 360, the first column outside.
    Main2dSetWindow0Position(64, 0, 192, 192);  // frame columns 120..359
    Main2dSetWindowOutsidePlanes(0, false);
    OS_GameFrame(0);
    ExpectRgb(PixelAt(WinX(100), WinY(160), kH), {0, 0, 0}, 0, "left band");
    ExpectRgb(PixelAt(WinX(370), WinY(160), kH), {0, 0, 0}, 0, "right band");
    ExpectRgb(PixelAt(WinX(130), WinY(10), kH), Rgb(kStandinBackground), 0, "inside");
}

// Read by the hook at every step, so the test changes the reported error just by assigning it.
s32 g_glyphError = 0;
void SetGlyphLost() { OS_SetGlyphLost(g_glyphError); }

TEST_F(GameFrameTest, GlyphLossBlanksTheFrame)
{
    OS_GameFrame(0);
    standinSetFrameHook(SetGlyphLost);
    // The error is set during the game step and already blanks that same frame. Once the hook
    // reports 0 the picture returns, so the loss does not stick.
    g_glyphError = 0x0502;
    OS_GameFrame(0);
    const auto p = PixelAt(WinX(240), WinY(160), kH);
    ExpectRgb(p, {0, 0, 0}, 0, "blank frame");
    g_glyphError = 0;
    OS_GameFrame(0);
    ExpectRgb(PixelAt(WinX(240), WinY(160), kH), Rgb(kStandinSquare), 0, "drawn again");
}

u32 g_hookCalls = 0;
u32 g_hookMode = 0;
u32 g_modeToSet = 0;
void CountHook(u32 mode)
{
    ++g_hookCalls;
    g_hookMode = mode;
}
void SetMode() { OS_SetControlMode(g_modeToSet); }

TEST_F(GameFrameTest, ControlModeHookOnlyOnChange)
{
    OS_SetControlModeHook(CountHook);
    OS_GameFrame(0);
    standinSetFrameHook(SetMode);
    // Cleared after the start-up step, so only changes made by later frames are counted.
    g_hookCalls = 0;
    g_modeToSet = 2;
    OS_GameFrame(0);  // 0 -> 2
    EXPECT_EQ(g_hookCalls, 1u);
    EXPECT_EQ(g_hookMode, 2u);
    OS_GameFrame(0);  // starts at 2, reset to 0, set to 2 again: no change
    EXPECT_EQ(g_hookCalls, 1u);
    // Going from 2 to 1 is a change from the previous frame's mode and calls the hook a second
    // time.
    g_modeToSet = 1;
    OS_GameFrame(0);
    EXPECT_EQ(g_hookCalls, 2u);
    EXPECT_EQ(g_hookMode, 1u);
}

void SetSkip() { OS_SetSkipDraw(1); }

TEST_F(GameFrameTest, SkipDrawIsClearedEachFrameAndStopsFillRect)
{
    OS_GameFrame(0);
    standinSetFrameHook(SetSkip);
    OS_GameFrame(0);
    // Set inside the game step, the flag is still there when the step ends.
    EXPECT_EQ(OS_GetSkipDraw(), 1u);
    GX_SetMainBrightness(-16);  // the overlay's rectangle is skipped as well
    standinSetFrameHook(nullptr);
    // Set between steps, the flag is cleared by the next step before the brightness overlay is
    // drawn, so the square's centre turns black.
    OS_SetSkipDraw(1);
    OS_GameFrame(0);
    EXPECT_EQ(OS_GetSkipDraw(), 0u);
    ExpectRgb(PixelAt(WinX(240), WinY(160), kH), {0, 0, 0}, 0, "brightness applies");
    GX_SetMainBrightness(0);
}

TEST_F(GameFrameTest, SuspendAndResumePauseTheClockOnce)
{
    OS_GameFrame(0);
    EXPECT_EQ(ds::CClock::instance().state(), 0u);
    OS_SuspendGame();
    EXPECT_EQ(ds::CClock::instance().state(), 1u);
    EXPECT_FALSE(frame::IsGameClockRunning());
    // Suspending is a state and not a count: the second call changes nothing, and a single resume
    // sets the clock going again.
    OS_SuspendGame();
    EXPECT_EQ(ds::CClock::instance().state(), 1u);
    OS_ResumeGame();
    EXPECT_EQ(ds::CClock::instance().state(), 0u);
    EXPECT_TRUE(frame::IsGameClockRunning());
    OS_ResumeGame();
    EXPECT_EQ(ds::CClock::instance().state(), 0u);
    OS_GameFrame(0);
    ExpectRgb(PixelAt(WinX(240), WinY(160), kH), Rgb(kStandinSquare), 0, "frames go on");
}

// Host time moves only when a test adds to it, so the play time comes out exact.
s64 g_hostSeconds = 1000000;
s32 FakeHostClock(ClockDate* date, ClockTime* time)
{
    *date = ClockDate();
    *time = ClockTime();
    date->seconds = g_hostSeconds;
    return 0;
}

TEST_F(GameFrameTest, SuspendedTimeIsNotPlayTime)
{
    // Replaced before the first step, because that step starts the clock and takes its starting
    // time from this source.
    ds::CClock::instance() = ds::CClock(FakeHostClock);
    OS_GameFrame(0);  // the test game starts the clock
    g_hostSeconds += 10;
    ds::CClock::instance().update();
    EXPECT_EQ(ds::CClock::instance().getPlaySeconds(), 10u);
    OS_SuspendGame();
    g_hostSeconds += 300;  // e.g. the pause menu stayed open
    ds::CClock::instance().update();
    OS_ResumeGame();
    g_hostSeconds += 5;
    ds::CClock::instance().update();
    // 10 seconds before the pause and 5 after it. The 300 in between are left out even though
    // update ran during the pause.
    EXPECT_EQ(ds::CClock::instance().getPlaySeconds(), 15u);
}

TEST_F(GameFrameTest, SetupViewportAndScissorOnGl)
{
    frame::SetWindowSize(1920, 1080);
    // True fits the box to 800:480, so 1080 rows give 1800 columns and bars of 60. False fits 3:2,
    // which gives 1620 columns and bars of 150.
    OS_SetupViewport(true);
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    EXPECT_EQ(v[0], 60);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 1800);
    EXPECT_EQ(v[3], 1080);
    // A scissor over the whole 480 x 320 frame must land exactly on the viewport, offset included.
    OS_SetScissor(0, 0, 480, 320);
    GLint s[4];
    glGetIntegerv(GL_SCISSOR_BOX, s);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s[i], v[i]) << i;
    }
    EXPECT_FLOAT_EQ(frame::LetterboxAspect(), 800.0f / 480.0f);
    OS_SetupViewport(false);
    glGetIntegerv(GL_VIEWPORT, v);
    EXPECT_EQ(v[0], 150);
    EXPECT_EQ(v[2], 1620);
    EXPECT_FLOAT_EQ(frame::LetterboxAspect(), 1.5f);
    frame::SetWindowSize(kW, kH);
}

TEST_F(GameFrameTest, ScreenFlipTurnsTheMatrix)
{
    // The checks read the modelview matrix, so that one has to be selected before the flip is
    // applied.
    glMatrixMode(GL_MODELVIEW);
    OS_SetScreenFlip(true);
    OS_ApplyScreenFlip();
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Entries 0, 5 and 10 are the diagonal: x and y are negated and z is kept, a half turn of the
    // picture.
    EXPECT_FLOAT_EQ(m[0], -1.0f);
    EXPECT_FLOAT_EQ(m[5], -1.0f);
    EXPECT_FLOAT_EQ(m[10], 1.0f);
    OS_SetScreenFlip(false);
    OS_ApplyScreenFlip();
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Back at 1, so applying sets the matrix anew; multiplying onto the flipped one would have
    // left -1.
    EXPECT_FLOAT_EQ(m[0], 1.0f);
}

}  // namespace
