/*
 * Shows one message text on the main screen and either keeps it there or moves on to another part.
 * The text and next part arrive by message and must be set before initialisation, which draws the
 * text once. Update then either holds a permanent text or waits for the button, counts down the
 * fade and requests the next part.
 */
#include "user/part/main/err_message_part.h"

#include <cstdio>

#include "platform/base/debug_output.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/vram/ds_vram.h"
#include "system/ds/device/pad/ds_pad.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "user/framework/front/front_display.h"
#include "user/framework/part/part_api.h"

namespace part {

ErrMessagePart& ErrMessagePart::instance()
{
    static ErrMessagePart part;
    return part;
}

bool ErrMessagePart::isPermanentText(u32 text)
{
    return text == 50825 || text == 50833 || text == 50834;
}

// All three conditions must hold. Text 50839 with next part 1 continues on trigger 0x0001 but not
// on 0x0002; with next part 0xFFFF it stays up whatever is pressed.
bool ErrMessagePart::wantsToContinue(u16 trigger) const
{
    return !isPermanentText(m_text) && m_next != kNoNextPart && (trigger & kContinueButton) != 0;
}

namespace {
constexpr const char* kRule = "\n============================\n";
}  // namespace

void ErrMessagePart::doInitialize()
{
    // The instance is reused, so the state of an earlier showing is reset here. The text and next
    // part are left alone because they were set beforehand.
    m_fadeLeft = 0;
    m_toldConsole = false;
    m_appFreeAtStart = ds::CHeap::get_free_size_app();
    OS_OutputDebugFormat("%s", kRule);
    OS_OutputDebugFormat(" ErrMessagePart doInitialize().\n");
    OS_OutputDebugFormat("  App Free Size : %u\n", m_appFreeAtStart);
    OS_OutputDebugFormat("%s", kRule);
    // A part that stopped on an error may still hold the texture and palette memory managers;
    // the error screen takes the display over and sets them up afresh.
    if (CVram::instance().isTexSetUp()) CVram::instance().releaseTexVramMng();
    if (CVram::instance().isPlttSetUp()) CVram::instance().releasePlttVramMng();
    SetupFrontDisplay();
    m_screen.begin();
    m_screen.drawCentred(m_text, kTextX, kTextY);
    Main2dSetBg0Priority(3);
    Main2dSetBg1Priority(2);
    Main2dSetBg2Priority(1);
    Main2dSetBg3Priority(0);
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG3);
    dgs::FadeRecord(0).fadeIn(kFadeFrames);
}

void ErrMessagePart::doUninitialize()
{
    m_screen.end();
    CVram::instance().releaseTexVramMng();
    CVram::instance().releasePlttVramMng();
    // Without this, a later showing that receives no new message could continue to the previous
    // caller's part.
    m_next = kNoNextPart;
    const u32 after = ds::CHeap::get_free_size_app();
    OS_OutputDebugFormat("%s", kRule);
    OS_OutputDebugFormat(" ErrMessagePart doUninitialize().\n");
    OS_OutputDebugFormat("  Prev App Free Size : %u\n", m_appFreeAtStart);
    OS_OutputDebugFormat("  Aftr App Free Size : %u\n", after);
    if (after != m_appFreeAtStart) OS_OutputDebugFormat(" After and Prev App Free Size is Different.\n");
    OS_OutputDebugFormat("%s", kRule);
}

void ErrMessagePart::draw()
{
    msgUpdateAllWindows();
    sys2d::Manager::instance().draw(0);
}

void ErrMessagePart::update()
{
    if (isPermanentText(m_text)) {
        // The screen stays up for good: the player ends the game by closing its window.
        if (!m_toldConsole && dgs::FadeRecord(0).isFadedIn()) {
            std::fprintf(stderr, "error message %u stays on the screen; close the window to end the game.\n", m_text);
            m_toldConsole = true;
        }
        return;
    }
    // The press sets the count to 15; the next 14 updates only count down and the 15th requests
    // the part. The button is not read meanwhile, so a second press cannot restart the fade.
    if (m_fadeLeft > 0) {
        if (--m_fadeLeft > 0) return;
        gmRequestPart(static_cast<s32>(m_next));
        setFinished(true);
        return;
    }
    if (!wantsToContinue(ds::CPad::instance().getTrigger())) return;
    DGSFadeOut(true, true, false);
    m_fadeLeft = kFadeFrames;
}

u32 ErrMessagePart::receiveMessage(u32 message, uintptr_t p1, uintptr_t p2)
{
    if (message == kMessageSetText) {
        m_text = static_cast<u32>(p1);
        m_next = static_cast<u32>(p2);
    }
    return 0;
}

}  // namespace part
