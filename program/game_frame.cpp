/*
 * Runs one step of the game inside the platform's GL frame, and pauses or restarts what the game
 * depends on. OS_GameFrame clears the screen, updates touch, runs the handheld frame, then updates
 * sound and reports a changed control mode. g_frame holds the tick, the set-up flag and the clock
 * flag, which set-up, suspend and resume share so that the clock is switched only on a real
 * change. The GL work needs the game context current, in OS_SuspendGame and OS_ResumeGame too.
 */
#include "program/game_frame.h"

#include <GL/gl.h>

#include <algorithm>

#include "platform/frame/input.h"
#include "platform/frame/view.h"
#include "platform/glyph/glyph_atlas.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/tex_cache.h"
#include "platform/nitro/os/interrupt.h"
#include "platform/nitro/os/touch.h"
#include "sound/bridge/snd_bridge.h"
#include "system/ds/device/pad/ds_clock.h"
#include "user/main/game_main.h"

namespace {

constexpr int kVBlanksPerFrame = 12;
constexpr u32 kOpaqueBlack = 0x000000FF;

struct GameFrameState {
    bool setUp = false;
    u64 tick = 0;
    bool clockRunning = false;
};

GameFrameState g_frame;

void SetupOnce()
{
    // The scissor base is the viewport actually in use, so clipped 2D drawing lines up
    // from the first frame on.
    frame::SetViewportRecord(frame::WindowLetterbox());
    if (!g_frame.clockRunning) {
        ds::CClock::instance().setPause(false);
        g_frame.clockRunning = true;
    }
}

void SetFixedGlState()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    // Fragments with an alpha of 0.01 or less are thrown away before the depth test, so
    // transparent texels do not hide what is drawn behind them later.
    glAlphaFunc(GL_GREATER, 0.01f);
    glEnable(GL_LIGHT0);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
}

void RunHandheldFrame()
{
    OS_SetControlMode(0);
    OS_SetSkipDraw(0);
    frame::PresentPadWord();
    Emu2dSetupProjection(false);
    SetFixedGlState();
    // Cleared before the game runs, so the check after sysMainFrame sees only losses of this
    // frame.
    OS_SetGlyphLost(0);
    sysMainFrame();
    if (OS_GetGlyphLost() != 0) {
        // A frame in which a glyph atlas had to be rebuilt is shown blank.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    Emu2dSetupProjection(false);
    for (int i = 0; i < kVBlanksPerFrame; ++i) {
        OS_RunVBlankHandler();
    }
    GX_DrawMainOverlay();
    TouchUpdateInertia();
}

void DrawWindowMask(const GxEngineState& main)
{
    const GxRect& w = main.window[0];
    // Multiplying before dividing keeps the fraction that integer division would lose. The top and
    // bottom bars span the full width and the side bars only the window's height, so they do not
    // overlap.
    const s32 x = w.x * kFrameWidth / kGxScreenWidth;
    const s32 width = w.width * kFrameWidth / kGxScreenWidth;
    const s32 y = w.y * kFrameHeight / kGxScreenHeight;
    const s32 height = w.height * kFrameHeight / kGxScreenHeight;
    OS_FillRect(0, 0, kFrameWidth, y, kOpaqueBlack);
    OS_FillRect(0, y + height, kFrameWidth, kFrameHeight - height - y, kOpaqueBlack);
    OS_FillRect(0, y, x, height, kOpaqueBlack);
    OS_FillRect(x + width, y, kFrameWidth - width - x, height, kOpaqueBlack);
}

}  // namespace

namespace frame {
u64 OS_AdvanceTick(u64 tick) { return tick + 1; }
u64 GameFrameTick() { return g_frame.tick; }
bool IsGameClockRunning() { return g_frame.clockRunning; }
void ResetGameFrame() { g_frame = GameFrameState(); }
}  // namespace frame

void OS_GameFrame(int)
{
    if (!g_frame.setUp) {
        g_frame.setUp = true;
        SetupOnce();
    }
    g_frame.tick = frame::OS_AdvanceTick(g_frame.tick);
    // Read before RunHandheldFrame resets the mode to 0. After a step ending in mode 0, steps
    // ending in 1, 1 and 0 call the hook with 1, not at all, and with 0.
    const u32 modeAtStart = OS_GetControlMode();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    TouchUpdateFromPointer(1);
    RunHandheldFrame();
    SndBridgeUpdate();
    const u32 mode = OS_GetControlMode();
    if (mode != modeAtStart) {
        if (ControlModeHook hook = OS_GetControlModeHook()) {
            hook(mode);
        }
    }
}

void OS_RunVBlankHandler()
{
    if (OSIrqHandler handler = OS_GetInterruptHandler(kIrqMaskVBlank)) {
        handler();
    }
}

void GX_DrawMainOverlay()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kFrameWidth, kFrameHeight, 0, -1024, 1024);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    const GxEngineState& main = GxGetEngineState(0);
    // Negative brightness fades to black and positive to white: -8 gives alpha 8 * 255 / 16 = 127,
    // and 16 or more gives 255, a solid white frame.
    const s32 b = std::clamp(main.masterBrightness, -16, 16);
    if (b < 0) {
        OS_FillRect(0, 0, kFrameWidth, kFrameHeight, static_cast<u32>(-b * 255 / 16));
    } else if (b > 0) {
        OS_FillRect(0, 0, kFrameWidth, kFrameHeight, 0xFFFFFF00u | static_cast<u32>(b * 255 / 16));
    }
    if ((main.visibleWindows & GX_WNDMASK_W0) && main.windowOutsidePlanes == 0) {
        DrawWindowMask(main);
    }
}

void OS_SuspendGame()
{
    SndBridgeSuspendAll(true);
    // OS_GameFrame does not run while the game is suspended, so the sound bridge gets its update
    // here.
    SndBridgeUpdate();
    if (g_frame.clockRunning) {
        ds::CClock::instance().setPause(true);
        g_frame.clockRunning = false;
    }
    OS_ReleaseGlyphAtlases();
    TexCacheDropGlTextures();
}

void OS_ResumeGame()
{
    SndBridgeSuspendAll(false);
    if (!g_frame.clockRunning) {
        ds::CClock::instance().setPause(false);
        g_frame.clockRunning = true;
    }
    OS_RebuildGlyphAtlases();
}
