/*
 * Covers the main screen with a wipe, changes to the root page behind it and wipes the picture
 * free again. mssUpdate steps the phases in order: the first wipe ends in leaveOldPage, which ends
 * the page and asks for the field motions; kMotions waits for these to load, kPause lets a few
 * frames go by, and the second wipe ends with the hand-over. getAfterAction is asked twice: when
 * it is not zero, the root page is not initialized and the menu starts closing at the end. Input
 * is off from mssInitialize to mssTerminate.
 */
#include "user/world/state/user/menu/mss_bridge_to_root.h"

#include "platform/base/panic.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "user/character/player/player.h"
#include "user/egs/character_mng.h"
#include "user/menu/layout/layout.h"
#include "user/world/state/user/menu/mss_bridge.h"
#include "user/world/state/user/menu/mss_chara_model.h"
#include "user/world/state/user/menu/mss_field_motions.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"
#include "user/world/state/user/menu/mss_text.h"
#include "user/world/task/world_task.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss";
constexpr u32 kControlMode = 1;
}  // namespace

void MSSBridgeToRoot::mssInitialize()
{
    m_phase = kFirstWipe;
    Main2dSetWindowOutsidePlanes(GX_PLANEMASK_BG2, false);
    m_curtain.start(MSSCurtain::kShrink, 0, GX_PLANEMASK_BG2);
    GX_SetMainVisiblePlanes(0x1D);
    GX_SetSubVisiblePlanes(0x1F);
    layout::Layout::instance().openCounter = 0;
    layout::Layout::instance().setVisible(false);
    mssSetPlayerInputEnabled(false);
    m_counter = 0;
}

// The old page's end and what it loaded, with the screen covered.
void MSSBridgeToRoot::leaveOldPage()
{
    MenuPageHost* host = getMenu();
    CCharacterMng& characters = CCharacterMng::instance();
    MenuModelRecord* records = host->menuModels();
    for (u32 order = 0; order < MenuPageHost::kPartySlots && records; ++order) {
        const MenuModelRecord& r = records[order];
        pl::Player* p = mssPresentMember(order);
        // The hiding must come before mssReleaseModelRecords, which sets copy.model to -1; members
        // without a copy are passed over.
        if (!p || r.copy.model == -1) continue;
        characters.setHidden(r.copy.model, true);
        characters.setHidden(p->getModelId(), true);
    }
    GX_SetMainVisiblePlanes(GX_GetMainVisiblePlanes() & ~static_cast<u32>(GX_PLANEMASK_BG0));
    // A lower priority number is drawn in front, so BG2, the plane given to the curtain, lies over
    // the others while the old page ends; the priorities are set anew below.
    Main2dSetBg2Priority(0);
    Main2dSetBg0Priority(1);
    Main2dSetBg3Priority(2);
    MenuSubState* old = host->getBridgeFrom();
    if (old) old->mssTerminate();
    TexDivideLoader::instance().tdlCancelAll();
    ds::g_FileDivideLoader.clear();
    // The shop page's records are left alone. For other pages the outline copies and motions go,
    // after the loaders have been emptied.
    if (records && host->getPageId(old) != MenuPageHost::kPageShop)
        mssReleaseModelRecords(records, kModelJobOutline | kModelJobMotions);
    mssRequestFieldMotions(getContext());
    Main2dSetBg2Priority(2);
    Main2dSetBg0Priority(1);
    Main2dSetBg3Priority(0);
    Sub2dSetBg0Priority(2);
    Sub2dSetBg1Priority(1);
    Sub2dSetBg2Priority(3);
    Sub2dSetBg3Priority(0);
    GX_SetSubVisiblePlanes(0x1F);
    host->restoreFieldCamera();
    if (host->getAfterAction() == 0)
        if (MenuSubState* root = host->getBridgeTo()) root->mssInitialize();
    m_phase = kMotions;
    host->setModelWait(false);
}

void MSSBridgeToRoot::mssUpdate()
{
    OS_SetControlMode(kControlMode);
    MenuPageHost* host = getMenu();
    switch (m_phase) {
    case kFirstWipe:
        if (m_curtain.step() != MSSCurtain::kCovered) break;
        // While modelWait is set, the screen stays covered until the models are idle, so that
        // leaveOldPage does not release any still in work.
        if (host->modelWait() && !host->areMenuModelsIdle()) break;
        leaveOldPage();
        break;
    case kMotions:
        // The field is restored only once the motions that leaveOldPage asked for are loaded.
        if (CCharacterMng::instance().isAnyMotionLoading()) break;
        GX_SetMainVisiblePlanes(GX_GetMainVisiblePlanes() & ~static_cast<u32>(GX_PLANEMASK_BG0));
        host->restoreFieldAfterPage();
        m_phase = kPause;
        mssRestartRiddenVehicleMotion(getContext(), host->recordedVehicleMotion());
        break;
    case kPause: {
        // The counter is read before it is raised: the values 0 and 1 wait, and the third frame,
        // reading 2, goes on.
        const u8 before = m_counter++;
        if (before <= 1) break;
        GX_SetMainVisiblePlanes(GX_GetMainVisiblePlanes() | GX_PLANEMASK_BG0);
        Main2dSetWindowOutsidePlanes(0x19, false);
        m_curtain.advance();
        m_counter = 0;
        m_phase = kSecondWipe;
        host->setTransitionFinished(false);
        WorldTask* events = WorldTask::wtFindTask("event exec");
        if (!events) ORV_PANIC(kSrc, "Pointer must not be NULL (task)");
        WorldTask::wtResume(events);
        break;
    }
    case kSecondWipe:
        if (m_curtain.step() != MSSCurtain::kDone) break;
        GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3);
        m_curtain.finish();
        if (host->getAfterAction() != 0) {
            layout::Layout::instance().close();
            mssSelectTextPlane(1, kTextColourNormal, 0);
            mssClearTextArea(0, 0, 255, 191);
            host->pauseIndicator();
            host->startClosing();
        }
        mssTerminate();
        host->setCurrentPage(host->getBridgeTo());
        break;
    default:
        break;
    }
}

void MSSBridgeToRoot::mssTerminate() { mssSetPlayerInputEnabled(true); }

}  // namespace world
