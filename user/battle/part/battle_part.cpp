/*
 * Runs a battle as one part of the game: it builds what the fight and its screens need, drives
 * them frame by frame and gives them back at the end. doInitialize opens the texts and archives,
 * builds the HUD from them, and only then starts the run, which is handed the HUD's window. Each
 * frame, update feeds input to the run and steps it; once the run halts, the screens fade out and
 * the next part is requested. doUninitialize takes down users before the things they use.
 */
#include "user/battle/part/battle_part_impl.h"

#include <memory>
#include <vector>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/vram/ds_vram.h"
#include "user/2d/u2d_pop_up.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/hud/core/hud_battle_roster.h"
#include "user/battle/hud/window/hud_text.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/part/next_part.h"
#include "user/battle/part/part_steps.h"
#include "user/battle/part/run_debug.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/stage/battle_display.h"
#include "user/character/player/player_party.h"
#include "user/egs/message/msg_setup.h"
#include "user/framework/front/front_display.h"
#include "user/framework/part/part_api.h"
#include "user/menu/touch_widget_mng.h"
#include "user/menu/window_system.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/battle/battle_result.h"
#include "user/state/param/game_parameter.h"

namespace btl {

namespace {
constexpr u32 kSettingsByte = 0;
constexpr u8 kWindowColourMask = 7;
// The battle's windows let the stage show through them (15 of 31: alpha 123).
constexpr u8 kBattleWindowTranslucency = 15;
constexpr u32 kNoResult = 0xFFFFFFFFu;
constexpr const char* kBattleMessages = "morvo_battle.msd";
constexpr const char* kAbilityNames = "morvo_ability.msd";
constexpr const char* kItemNames = "morvo_item.msd";

bool bothFadedOut() { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); }
}  // namespace

BattlePart& BattlePart::instance()
{
    static BattlePart part;
    return part;
}

sys::MorvoGamePart& battlePart() { return BattlePart::instance(); }

// The part lives as long as the program, so only the program's end gets here. A battle still
// running then is left as it stands: its end would give back models, effects and scenes to
// managers that may already be gone.
BattlePart::~BattlePart()
{
    // The vector is created with new and not deleted, so the run moved into it is not destroyed at
    // program exit either.
    static auto* left = new std::vector<std::unique_ptr<BattleRun>>;
    if (m_run) left->push_back(std::move(m_run));
}

void BattlePart::doInitialize()
{
    validateBattleMap(BattleOutsideData::instance());
    // Entered before the texts, the run and the HUD are created, and left in doUninitialize after
    // they have been released.
    m_heapGroup.enter();
    setupBattleDisplay();
    msgCreateCanvases();
    m_battleMessages = DGSMsdLoad(kBattleMessages);
    m_abilityNames = DGSMsdLoad(kAbilityNames);
    m_itemNames = DGSMsdLoad(kItemNames);
    ds::CSystem::instance().setFrameRate(kFrameRate);
    m_run = std::make_unique<BattleRun>();

    if (part::FrontFileExists(kHudBattleCommonFile)) m_battleCommon.open(kHudBattleCommonFile);
    if (!m_battleCommon.isOpen()) ORV_PANIC(kSource, "Failed assertion massFile_.isOpen()");
    if (part::FrontFileExists(kHudBattleFile)) m_battle.open(kHudBattleFile);
    if (!m_battle.isOpen()) ORV_PANIC(kSource, "Failed assertion massFileLocalize_.isOpen()");
    if (part::FrontFileExists(kMenuCommonFile)) m_menu.open(kMenuCommonFile);
    if (!m_menu.isOpen()) ORV_PANIC(kSource, "\nMiss! Can't Open.");
    Battle2D::setMenuMass(&m_menu);
    CTouchWidgetMng::instance().initialize();
    // Cleared because the value outlives a battle, and requestNextPart would otherwise read the
    // previous result if this one sets none.
    LastBattleResult = kNoResult;

    sys2d::Manager::instance().initialize(false);
    // Only the low three bits of the setting pick the window colour: 0x1A gives 2.
    bwSystemInitialize(0, gpGetGameParameter()->getSetting(kSettingsByte) & kWindowColourMask, &m_menu);
    bwSetWindowAlpha(kBattleWindowTranslucency);
    m_windowSystem = true;
    u2d::popUpLoadSprites(&m_battle);
    Battle2D::create();
    m_roster = std::make_unique<HudBattleRoster>(hudRunningGame());
    Battle2D::instance()->initialize(hudRunningGame(), *m_roster, hudMessageText(), &m_battleCommon, &m_battle);

    // The script and the result text get their window before start, so it is there from the run's
    // first step.
    m_run->script.setTopWindow(&Battle2D::instance()->topWindow);
    m_run->resultText.setTopWindow(&Battle2D::instance()->topWindow);
    m_run->start();
    m_run->presentation->attachHud(*Battle2D::instance());
    m_run->characters.setCountdownMarks(Battle2D::instance());
    // The part is one static object used again for each battle, so the fade state of the last one
    // has to be reset here.
    m_endFade = kNoEndFade;
    setupBattleColorPlanes();
    m_debug = std::make_unique<RunDebug>(*m_run);
    m_debug->host().setCamera(&m_run->presentation->display().camera().camera());
    m_debug->create(Battle2D::instance());
}

void BattlePart::beginFrame() { sys::MorvoGamePart::beginFrame(); }

void BattlePart::preUpdate()
{
    if (m_run) {
        m_run->characters.preUpdate();
        m_run->script.preUpdate();
    }
}

void BattlePart::draw()
{
    if (m_run) m_run->presentation->drawMain();
}

void BattlePart::postDraw1()
{
    if (m_run) m_run->presentation->drawLayers();
}

void BattlePart::update()
{
    Battle2D* hud = Battle2D::exists() ? Battle2D::instance() : nullptr;
    if (hud) hud->updateTouch();
    if (m_run) {
        m_run->escapeInput = hud && hud->isEscapeHeld();
        // A tap, or either of the two face buttons a keyboard player has (decide and back),
        // turns the result pages.
        m_run->touch = ds::CTouchPanel::instance().isTapped() ||
                       (ds::CPad::instance().getTrigger() & (ds::kPadA | ds::kPadB)) != 0;
        // Comes after the input fields are filled, so the run acts on this frame's touches and
        // buttons.
        m_run->step();
        if (m_run->system.isHalted()) {
            // The first halted frame starts both fades and notes it, so they are not started
            // again. Later frames wait until both screens are dark; a battle marked for no fade
            // goes on at once.
            if (m_endFade == kNoEndFade) {
                if (m_run->system.isNoFade()) {
                    requestNextPart();
                } else {
                    dgs::FadeRecord(0).fadeOut(kEndFadeFrames, false);
                    dgs::FadeRecord(1).fadeOut(kEndFadeFrames, false);
                    m_endFade = kEndFading;
                }
            } else if (bothFadedOut()) {
                requestNextPart();
            }
        }
    }
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    widgets.update();
    widgets.draw();
    if (hud) hud->update();
    sys2d::Manager::instance().setup2dCamera();
}

void BattlePart::postDraw2()
{
    sys2d::Manager::instance().update();
    msgTickAllWindows();
}

void BattlePart::postDraw3()
{
    msgUpdateAllWindows();
    sys2d::Manager::instance().draw(0);
}

void BattlePart::requestNextPart()
{
    const s32 result = static_cast<s32>(LastBattleResult);
    // After a lost battle the party members are updated before the next part is chosen.
    if (result == static_cast<s32>(kBattleResultLost)) pl::PlayerParty::instance().updateMembers();
    gmRequestPart(chooseNextPartNow(result));
    setFinished(true);
}

void BattlePart::doUninitialize()
{
    // The pages reach the battle and the HUD: they go first.
    m_debug.reset();
    // The script and the result text hold pointers to the HUD's window, so the run ends before the
    // HUD is destroyed.
    if (m_run) {
        m_run->end();
        m_run.reset();
    }
    Battle2D::destroy();
    u2d::popUpReleaseSprites();
    // Takes back the pointer to m_menu, which is closed further down.
    Battle2D::clearMenuMass();
    m_roster.reset();
    // Texts that did not load are skipped, and the pointers are nulled so that a second pass would
    // not release them twice.
    for (DGSMsd** msd : {&m_itemNames, &m_abilityNames, &m_battleMessages}) {
        if (*msd) DGSMsdRelease(*msd);
        *msd = nullptr;
    }
    msgReleaseCanvases();
    if (m_windowSystem) bwSystemTerminate();
    m_windowSystem = false;
    CTouchWidgetMng::instance().terminate();
    sys2d::Manager::instance().terminate();
    ds::CSystem::instance().setFrameRate(kFieldFrameRate);
    releaseBattleDisplay();
    BattleOutsideData::reset();
    m_heapGroup.leave();
    // The archives are closed last, because the windows, sprites and HUD taken down above were
    // given pointers to them.
    if (m_menu.isOpen()) m_menu.close();
    if (m_battle.isOpen()) m_battle.close();
    if (m_battleCommon.isOpen()) m_battleCommon.close();
    if (gmGetNextPartId() == kTitlePartId) restoreSoundHeapsForTitle();
}

}  // namespace btl
