/*
 * Runs the title screen as a game part, from setting up the displays to handing over to the next
 * part. TitlePart allocates a TitleRecord, which owns the TitleContents and steps a small state
 * machine: a short wait, a menu reset, the menu itself, then a fade out. Each update() refreshes
 * widgets and sprites before stepping the record, and marks the part finished once both fades are
 * done. Music and its sound heap level are kept when the load display comes next, so setup() and
 * teardown() must agree on that case.
 */
#include "user/title/title_part.h"

#include <new>

#include "platform/base/debug_output.h"
#include "platform/base/panic.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/port/alloc.h"
#include "sound/bridge/snd_bridge.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_overlay_table.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sound/ds_sound.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/vram/ds_vram.h"
#include "user/menu/touch_widget_mng.h"
#include "user/framework/front/front_display.h"
#include "user/framework/front/heap_report.h"
#include "user/framework/part/part_api.h"

namespace title {

constexpr const char* kTitleSrc = "title_ovl";

namespace {


constexpr s32 kLoadDisplayPart = 9;
constexpr s32 kNewGamePart = 4;
constexpr u8 kTitleParts = kPartBackground | kPartMenu | kPartLogo;
constexpr u32 kTitleMusic = 1;
constexpr u32 kMenuRepeatDelay = 30, kMenuRepeatInterval = 2;
constexpr u8 kPulseHold = 12, kPulseStep = 2, kPulseTop = 15;

// The title moves its cursor itself (with its own sound); the widget manager's list
// navigation would move it a second time.
void NoNavigation(CTouchWidgetMng*, void*) {}

// Two fade records are started together on leaving, and the part may not end until both are done.
bool BothFadedOut() { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); }

}  // namespace

void TitleRecord::setup()
{
    ds::CPad& pad = ds::CPad::instance();
    // The pad is shared, so its repeat timing is saved here and put back by teardown().
    m_repeatDelay = pad.getRepeatDelay();
    m_repeatInterval = pad.getRepeatInterval();
    pad.setRepeatDelay(kMenuRepeatDelay);
    pad.setRepeatInterval(kMenuRepeatInterval);
    sys2d::Manager::instance().initialize(false);
    OS_OutputDebugFormat("BGM STACK : %d\n", ds::snd::dssndGetHeapLevelBgm());
    // Coming back from the load display (unless after the ending) the title music still plays.
    if (!ds::snd::dssndIsPlayingBgm(getTitleBgm()) && gmGetPreviousPartId() != kLoadDisplayPart) {
        // The counterpart of teardown(), which pops the heap unless part 9 follows. Coming back
        // from part 9 the level is still there, so neither the pop nor the load may run again.
        ds::snd::dssndPopHeapBgm();
        ds::snd::dssndLoadBgm(kTitleMusic, 0);
    }
    OS_OutputDebugFormat("BGM STACK : %d\n", ds::snd::dssndGetHeapLevelBgm());
    CTouchWidgetMng::instance().initialize();
    // Set after initialize() and before the contents create their widgets; teardown() clears it
    // again.
    CTouchWidgetMng::instance().navigator = &NoNavigation;
    m_contents = new TitleContents;
    m_contents->setup(kTitleParts, kTitleMusic);
    // Comes after the contents' setup() because that call starts the music.
    ds::snd::dssndSetVolumeBgm(getTitleBgm(), kMusicVolume);
    m_countdown = kCountdownFrames;
    m_state = kCountdown;
    // The 15th step brings the countdown to 0 and moves to kReset, the 16th resets the menu, and
    // the 17th is the first to take input.
    m_nextState = kReset;
    m_finished = 0;
    m_pulseLevel = 0;
    m_pulseCounter = 0;
    m_pulseDown = 0;
}

void TitleRecord::teardown(s32 nextPart)
{
    if (m_contents) {
        // The load display is the one next part that keeps the music and its heap level, for
        // setup() to find on return.
        if (nextPart != kLoadDisplayPart) {
            m_contents->shutdown(false);
            ds::snd::dssndPopHeapBgm();
        } else {
            m_contents->shutdown(true);
        }
        // Deleted before the sprite manager terminates, because releasing the contents removes
        // their sprites from that manager.
        delete m_contents;
        m_contents = nullptr;
    }
    CTouchWidgetMng::instance().navigator = nullptr;
    CTouchWidgetMng::instance().terminate();
    sys2d::Manager::instance().terminate();
    ds::CPad& pad = ds::CPad::instance();
    pad.setRepeatDelay(m_repeatDelay);
    pad.setRepeatInterval(m_repeatInterval);
}

void TitleRecord::step()
{
    switch (m_state) {
    case kCountdown:
        if (m_countdown > 0) --m_countdown;
        // Tested apart from the decrement, so a countdown that is already 0 moves on as well.
        if (m_countdown == 0) m_state = m_nextState;
        break;
    case kReset:
        m_contents->resetMenu();
        m_state = kMenu;
        break;
    case kMenu:
        // Shown again on each menu step, so decide() finds the store button enabled.
        m_contents->sprite(TitleContents::kStoreSprite).flags &= ~sys2d::SPRITE_HIDDEN;
        if (m_contents->handleInput()) {
            m_state = kLeaving;
            // handleInput() has already made the request, so the next part id is known here. Just
            // New game fades the music, over 20 frames within the 30-frame white fade; for the
            // load display it plays on.
            if (gmGetNextPartId() == kNewGamePart) ds::snd::dssndStopBgm(getTitleBgm(), kMusicFadeFrames);
            dgs::FadeRecord(0).fadeOut(kWhiteFadeFrames, true);
            dgs::FadeRecord(1).fadeOut(kWhiteFadeFrames, true);
        }
        break;
    case kLeaving:
        // m_finished is what update() polls to end the part; no input is read in this state.
        if (BothFadedOut()) m_finished = 1;
        break;
    default:
        break;
    }
}

void TitleRecord::pulse()
{
    // The two end levels hold for 12 calls and those between for 2.
    const u8 limit = (m_pulseLevel == 0 || m_pulseLevel == kPulseTop) ? kPulseHold : kPulseStep;
    if (++m_pulseCounter < limit) return;
    m_pulseCounter = 0;
    // Signed, so that a step down from 0 gives -1 and can be caught instead of wrapping round to
    // 255.
    s32 level = m_pulseLevel + (m_pulseDown ? -1 : 1);
    // The turn takes a hold of its own: at 15 the first 12 calls only reverse the direction and
    // the next 12 lead to 14, so the top lasts 24 calls. Level 0 does the same after a descent,
    // which makes a full cycle 24 + 28 + 24 + 28 = 104 calls.
    if (level > kPulseTop) {
        level = kPulseTop;
        m_pulseDown = 1;
    } else if (level < 0) {
        level = 0;
        m_pulseDown = 0;
    }
    m_pulseLevel = static_cast<u8>(level);
}

}  // namespace title

namespace part {

TitlePart& TitlePart::instance()
{
    static TitlePart part;
    return part;
}

TitlePart::~TitlePart()
{
    // doUninitialize() sets the pointer to null, so this acts only on a record that is still
    // there.
    if (m_record) {
        m_record->~TitleRecord();
        OS_Free(m_record);
    }
}

void TitlePart::doInitialize()
{
    partSelectOverlay(&ds::COverlayTable::instance(), kOverlaySlot);
    ++m_entries;
    // Measured before the record is allocated, so the comparison in doUninitialize() covers what
    // the part itself used.
    m_appFreeAtStart = ds::CHeap::get_free_size_app();
    m_sysFreeAtStart = ds::CHeap::get_free_size_sys();
    OS_OutputDebugFormat("=============================================\n");
    OS_OutputDebugFormat("- TitlePart::doInitialize().\n");
    OS_OutputDebugFormat("-   Allocatable SIZE : %u\n", ds::CHeap::get_allocatable_size_app(4));
    PrintHeapSizes(m_entries, m_appFreeAtStart, m_sysFreeAtStart);
    OS_OutputDebugFormat("=============================================\n");
    SetupFrontDisplay();
    Main2dSetBlendAlpha(GX_PLANEMASK_BG1, GX_PLANEMASK_OBJ, 0, 31);
    // At this rate, with one update per frame, the 15-frame countdown lasts half a second and the
    // 30-frame white fade one second.
    ds::CSystem::instance().setFrameRate(30);

    void* memory = OS_Alloc(sizeof(title::TitleRecord));
    // Tested before the placement new, which needs valid memory and does not allocate any itself.
    if (!memory) OS_PanicHalt(title::kTitleSrc, __LINE__, "\nMiss! Can't Allocate.\n");
    m_record = new (memory) title::TitleRecord;
    m_record->setup();

    Main2dSetBg0Priority(1);
    Main2dSetBg1Priority(3);
    Main2dSetBg2Priority(2);
    Main2dSetBg3Priority(0);
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG2);
    Sub2dSetBg0Priority(3);
    Sub2dSetBg1Priority(0);
    Sub2dSetBg2Priority(1);
    Sub2dSetBg3Priority(2);
    GX_SetSubVisiblePlanes(GX_PLANEMASK_BG1 | GX_PLANEMASK_BG2 | GX_PLANEMASK_OBJ);
    DGSFadeIn(true, true);
    for (u32 player = 0; player < 3; ++player) EmuSndPlayerSetPlayerVolume(player, 127);
    OS_SetScreenFlip(false);
    // Letterboxed to the frame's own 3:2 like the logos and the field: the wide proportions
    // stretched the title sideways and put its right-hand items past the window's edge.
    OS_SetupViewport(false);
}

void TitlePart::update()
{
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    widgets.draw();
    sys2d::Manager& manager = sys2d::Manager::instance();
    manager.setup2dCamera();
    manager.update();
    // The widgets update before frame() reads the focus and step() reads the pressed and decided
    // ids.
    widgets.update();
    m_record->contents()->frame();
    m_record->step();
    m_record->pulse();
    if (m_record->isFinished()) setFinished(true);
}

void TitlePart::draw()
{
    sys2d::Manager& manager = sys2d::Manager::instance();
    manager.draw(0);
}

void TitlePart::doUninitialize()
{
    if (m_record) {
        // Must precede the destructor, which does not free the contents; teardown() does, and it
        // needs the next part's id to decide about the music.
        m_record->teardown(gmGetNextPartId());
        m_record->~TitleRecord();
        // The record was built with placement new in OS_Alloc memory, so it is destroyed by hand
        // and freed with the matching call.
        OS_Free(m_record);
        m_record = nullptr;
    }
    CVram::instance().releasePlttVramMng();
    CVram::instance().releaseTexVramMng();
    OS_OutputDebugFormat("- TitlePart::doUninitialize().\n");
    PrintHeapChange(m_appFreeAtStart, ds::CHeap::get_free_size_app(), m_sysFreeAtStart,
                    ds::CHeap::get_free_size_sys());
}

}  // namespace part
