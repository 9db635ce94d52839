/*
 * Runs the debug lobby as a game part. Initialization takes over the pad, text layer and display,
 * then builds the lobby and its settings pages. Each update feeds pad triggers to the lobby until
 * an entry is decided, fades both screens out, and then requests the chosen part once.
 * Uninitialization restores the menu colours, frees the lobby and pages, and switches the global
 * debug menu back on.
 */
#include "user/debug/lobby/debug_menu_part.h"

#include "system/debug/dg_menu_system.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_overlay_table.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/system/ds_display.h"
#include "system/ds/sound/ds_sound.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "user/backup/flow/card_utility.h"
#include "user/debug/morvo_dg_factory.h"
#include "user/framework/part/part_api.h"
#include "user/script/event_manager.h"

namespace part {

namespace {
constexpr u32 kOverlaySlot = 0;
constexpr u32 kMusicHeapPops = 5;
constexpr u32 kTextScreen = 0;
constexpr u32 kTextBackground = 3;
// Menu colours while the lobby runs, and the defaults it restores.
constexpr u8 kLobbySystemColour = 1, kLobbyColour = 7;
constexpr u8 kDefaultSystemColour = 1, kDefaultColour = 5;

bool bothFadedOut() { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); }
}  // namespace

DebugMenuPart& DebugMenuPart::instance()
{
    // The part object outlives each visit; its lobby and pages exist just between doInitialize and
    // doUninitialize.
    static DebugMenuPart part;
    return part;
}

void DebugMenuPart::doInitialize()
{
    partSelectOverlay(&ds::COverlayTable::instance(), kOverlaySlot);
    gmSetDebugMenuEnabled(0);
    debug::dgSetMenuPadSource(&ds::CPad::instance());
    debug::dgSetDebugTextLayer(kTextScreen, kTextBackground);
    for (u32 i = 0; i < kMusicHeapPops; ++i) ds::snd::dssndPopHeapBgm();

    ds::initDisplay2D();
    // BG3 has to stay visible because the debug text layer and the print grid are both set to
    // background 3.
    GX_SetMainVisiblePlanes(static_cast<PlaneMask>(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3));
    debug::MorvoDGFactory& factory = debug::MorvoDGFactory::instance();
    m_lobby = new kgs::dg::DGLobbySystemImp;
    m_lobby->initialize(kLabel, factory.createPad(), factory.createDrawObject());
    dgSetSystemColor(kLobbySystemColour);
    dgSetCurrentColor(kLobbyColour);
    dgSetItemColor(kLobbyColour);
    DGSPrintInitialize(&m_grid, kTextScreen, kTextBackground);

    m_gameStart = new debug::LBMGameStart;
    m_viewer = new debug::LBMViewer;
    m_battleTest = new debug::LBMBattleTest;
    m_testParts = new debug::LBMTestParts;
    m_eventJump = new debug::LBEventJump;
    m_mapJump = new debug::LBMapJump;
    m_contEvent = new debug::LBMContEvent;
    m_loadDisplay = new debug::LBLoadDisplay;
    m_nameEntry = new debug::LBNameEntry;
    // Registration order must match the Entry enum, whose values are list positions. The number is
    // the part to start unless the page names another, so EVENT JUMP and MAP JUMP can share 6. A
    // null page means the entry has no settings.
    m_lobby->registerEntry(1, "GAME START", m_gameStart);
    m_lobby->registerEntry(41, "VIEWER", m_viewer);
    m_lobby->registerEntry(8, "BATTLE TEST", m_battleTest);
    m_lobby->registerEntry(3, "GAME TITLE", nullptr);
    m_lobby->registerEntry(28, "TEST PARTS", m_testParts);
    m_lobby->registerEntry(6, "EVENT JUMP", m_eventJump);
    m_lobby->registerEntry(6, "MAP JUMP", m_mapJump);
    m_lobby->registerEntry(7, "CONTE EVENT", m_contEvent);
    m_lobby->registerEntry(9, "LOAD DISP", m_loadDisplay);
    m_lobby->registerEntry(20, "NAME ENTRY", m_nameEntry);
    m_lobby->registerEntry(1, "COMPANIY LOGO", nullptr);

    evt::EventManager::reset();
    dgs::FadeRecord(0).fadeIn(kFadeFrames);
    dgs::FadeRecord(1).fadeIn(kFadeFrames);
}

void DebugMenuPart::update()
{
    if (!m_lobby) return;
    if (!m_lobby->isDecided()) {
        m_lobby->update(ds::CPad::instance().getTrigger());
        // Tested again after the update so the fade-out starts once, in the frame of the decision;
        // later frames take the other branch.
        if (m_lobby->isDecided()) {
            dgs::FadeRecord(0).fadeOut(kFadeFrames, false);
            dgs::FadeRecord(1).fadeOut(kFadeFrames, false);
        }
    } else if (bothFadedOut()) {
        // Both screens can stay faded out for several frames, and this keeps the request from
        // being repeated.
        if (!isFinished()) {
            gmRequestPart(m_lobby->chosenPart());
            setFinished(true);
        }
        return;
    }
    DGSPrintBegin(&m_grid);
    // The list is printed into this part's grid, so it goes between begin and end. A page is drawn
    // after the grid has been ended.
    if (m_lobby->mode() == kgs::dg::DGLobbySystemImp::kModeList) {
        m_lobby->drawList(&m_grid);
        DGSPrintEnd(&m_grid);
    } else {
        DGSPrintEnd(&m_grid);
        m_lobby->drawPage();
    }
}

void DebugMenuPart::doUninitialize()
{
    dgSetSystemColor(kDefaultSystemColour);
    dgSetCurrentColor(kDefaultColour);
    dgSetItemColor(kDefaultColour);
    // The lobby was given raw page pointers, so it is cleared and deleted before the pages are.
    if (m_lobby) m_lobby->clear();
    DGSPrintTerminate(&m_grid);
    delete m_lobby;
    m_lobby = nullptr;
    delete m_gameStart;
    delete m_viewer;
    delete m_battleTest;
    delete m_testParts;
    delete m_eventJump;
    delete m_mapJump;
    delete m_contEvent;
    delete m_loadDisplay;
    delete m_nameEntry;
    // The part object is static and may be entered again, so no pointer to a deleted page is kept.
    m_gameStart = nullptr;
    m_viewer = nullptr;
    m_battleTest = nullptr;
    m_testParts = nullptr;
    m_eventJump = nullptr;
    m_mapJump = nullptr;
    m_contEvent = nullptr;
    m_loadDisplay = nullptr;
    m_nameEntry = nullptr;
    cuScanSaveSlots();
    gmSetDebugMenuEnabled(1);
}

}  // namespace part
