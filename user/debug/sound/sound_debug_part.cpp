/*
 * Hosts the sound tests: it sets up its own sound heaps, a text grid and a state scheduler, then
 * lets the scheduled states do the work. Each frame steps the scheduler, and its end code finishes
 * the part. The context gives the states access to the scheduler and the heap blocks.
 */
#include "user/debug/sound/sound_debug_part.h"

#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_overlay_table.h"
#include "system/ds/device/system/ds_display.h"
#include "system/ds/sound/ds_sound.h"
#include "user/framework/part/part_api.h"
#include "user/world/state/user/field_state_table.h"

namespace part {

namespace {
constexpr u32 kOverlaySlot = 2;
// The part's own sound heaps.
constexpr u32 kSeHeap = 196608, kBgmHeap = 393216;
constexpr const char* kBgmArchive = "/SOUND/BGM/sound_data.sdat";
constexpr const char* kSeArchive = "/SOUND/SE/sound_data.sdat";
constexpr u32 kTextScreen = 0, kTextBackground = 2, kNameColour = 2, kTypeColour = 1;
}  // namespace

SoundDebugPart& SoundDebugPart::instance()
{
    static SoundDebugPart part;
    return part;
}

sys::MorvoGamePart& soundDebugPart() { return SoundDebugPart::instance(); }

void SoundDebugPart::doInitialize()
{
    partSelectOverlay(&ds::COverlayTable::instance(), kOverlaySlot);
    // Replaces the game's sound heaps with the part's own pair; release in doUninitialize puts the
    // game's back.
    m_blocks.restart(kSeHeap, kBgmHeap, kBgmArchive, kSeArchive);
    ds::initDisplay2D();
    Main2dSetBg0Priority(2);
    Main2dSetBg1Priority(0);
    Main2dSetBg2Priority(1);
    Main2dSetBg3Priority(3);
    GX_SetMainVisiblePlanes(static_cast<PlaneMask>(GX_PLANEMASK_BG1 | GX_PLANEMASK_BG2));
    DGSPrintInitialize(&m_grid, kTextScreen, kTextBackground);

    // The common states are installed and registered before the fade-in is scheduled by name
    // below.
    world::wsInstallCommonStates();
    m_scheduler.wssRegisterCommonStates();
    m_context.scheduler = &m_scheduler;
    m_context.blocks = &m_blocks;
    // The scheduler and states keep using this context, which lives as long as the part object.
    m_scheduler.wssSetContext(&m_context);
    m_states = sdCreateStates();
    sdRegisterStates(m_states, m_scheduler);
    m_scheduler.wssAddSchedule("common fadein process");
    m_scheduler.wssAddSchedule("sound_debug_start");
    DGSFadeIn(true, true);
}

void SoundDebugPart::update()
{
    if (m_scheduler.wssUpdate() == world::WorldStateScheduler::kEndPart) setFinished(true);
}

void SoundDebugPart::draw()
{
    DGSPrintBegin(&m_grid);
    if (const world::WorldState* s = m_scheduler.wssGetCurrentState(); s && s->wsGetString()[0])
        DGSPrintf(&m_grid, 1, 1, kNameColour, "%s", s->wsGetString());
    DGSPrintf(&m_grid, 1, 2, kTypeColour, "test type[ %d ]", soundDebugTestType());
    DGSPrintEnd(&m_grid);
}

void SoundDebugPart::doUninitialize()
{
    // The scheduler is emptied before the states it refers to are deleted.
    m_scheduler.wssClear();
    sdDeleteStates(m_states);
    m_states = nullptr;
    DGSPrintTerminate(&m_grid);
    // The loader goes before the heaps, since release frees the memory beneath them.
    ds::snd::dssndDestroyLoader();
    m_blocks.release();
}

}  // namespace part
