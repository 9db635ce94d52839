/*
 * Switches machine-wide settings over for a battle and puts several of them back afterwards: heap
 * group, pad repeat, display memory and colour planes. BattleHeapGroup and BattlePadRepeat keep
 * the previous values in themselves, so the same object must serve both ends of a battle. The
 * display and colour plane functions hold no state and write fixed values.
 */
#include "user/battle/part/part_steps.h"

#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sound/ds_sound.h"
#include "system/ds/vram/ds_vram.h"
#include "user/framework/front/front_display.h"

namespace btl {

void BattleHeapGroup::enter()
{
    // Not to be nested: a second enter() would save group 128 itself as the one to restore.
    m_saved = ds::CHeap::get_group_id_app();
    ds::CHeap::set_group_id_app(kGroup);
}

void BattleHeapGroup::leave()
{
    ds::CHeap::free_all_block_by_id_app(kGroup);
    ds::CHeap::set_group_id_app(m_saved);
    m_saved = kNone;
}

void BattlePadRepeat::begin()
{
    ds::CPad& pad = ds::CPad::instance();
    m_savedDelay = pad.setRepeatDelay(kDelay);
    m_savedInterval = pad.setRepeatInterval(kInterval);
    m_active = true;
}

void BattlePadRepeat::end()
{
    // Without a begin() the saved delay and interval are still 0 and must not reach the pad; a
    // second end() changes nothing.
    if (!m_active) return;
    ds::CPad& pad = ds::CPad::instance();
    pad.m_debugToggle = 1;
    pad.setRepeatDelay(m_savedDelay);
    pad.setRepeatInterval(m_savedInterval);
    m_active = false;
}

void setupBattleDisplay()
{
    using P = BattleDisplayPlan;
    part::SetupSceneDisplay({P::kTexVramSize, P::kTex4x4Size, P::kVramKeys, P::kPlttVramSize, P::kMainPlanes, P::kSubPlanes});
    Main2dSetBg0Priority(P::kMainPriorities[0]);
    Main2dSetBg1Priority(P::kMainPriorities[1]);
    Main2dSetBg2Priority(P::kMainPriorities[2]);
    Main2dSetBg3Priority(P::kMainPriorities[3]);
    Sub2dSetBg0Priority(P::kSubPriorities[0]);
    Sub2dSetBg1Priority(P::kSubPriorities[1]);
    Sub2dSetBg2Priority(P::kSubPriorities[2]);
    Sub2dSetBg3Priority(P::kSubPriorities[3]);
}

void releaseBattleDisplay()
{
    CVram::instance().releaseTexVramMng();
    CVram::instance().releasePlttVramMng();
}

void setupBattleColorPlanes()
{
    // Comes first so that it cannot undo the settings below.
    DGSColorPlaneInitAll();
    dgs::ScreenColorPlane& main = dgs::ColorPlane(kMainColorPlane);
    main.setEnable(true);
    main.fadeColor(0, 0);
    main.fadeAlpha(0, 0);
    main.depth = kMainPlaneDepth;
    dgs::ScreenColorPlane& sub = dgs::ColorPlane(kSubColorPlane);
    sub.setEnable(false);
    sub.fadeColor(0, 0);
    sub.fadeAlpha(0, kSubPlaneAlpha);
    sub.depth = kSubPlaneDepth;
}

void restoreSoundHeapsForTitle()
{
    ds::snd::dssndRestoreHeapSe(kTitleSeHeapLevel);
    ds::snd::dssndRestoreHeapBgm(kTitleBgmHeapLevel);
}

}  // namespace btl
