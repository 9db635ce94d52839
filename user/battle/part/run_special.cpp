/*
 * Hooks a running battle into services that other battle code reaches through shared slots, and
 * unhooks it again. start() swaps in the battle's own performer view, event output, enemy models
 * and form changes, keeping the pointers it replaces; end() puts those pointers back. Between the
 * two, frame() advances the performers first and the enemy players after them. The flag m_started
 * turns a repeated start() or end() into a no-op, and the destructor runs end() if it is still
 * set.
 */
#include "user/battle/part/run_special.h"

#include "system/ds/device/system/ds_blank_task.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "user/battle/cast/battle_cast_scene.h"
#include "user/battle/motion_action/motion_action.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/performer/performer.h"
#include "user/battle/stage/battle_display.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {
namespace {
constexpr u32 kPerformerScene = 0;

// The result keeps only the port's address, so the port must outlive the forms. RunSpecial
// declares m_port ahead of m_forms, which means it is destroyed after them.
PlayerModelServices formServices(PlayerModelPort& port)
{
    PlayerModelServices s;
    s.port = &port;
    return s;
}

void resetPerformers() { BattlePerformer::instance().initialize(); }

// Queued texture transfers complete between the frames of a skipped scene.
void completeTextureTransfers()
{
    // With nothing queued the blank tasks are not run, so a skipped frame without pending
    // transfers does no work here.
    if (!TexDivideLoader::instance().tdlIsEmpty()) ds::CBlankTask::runVBlankTasks();
}

// Compares by address through the whole layer; an empty layer gives false.
bool inScene(ds::sys3d::Scene& scene, ds::sys3d::SceneRenderObject* object, u8 layer)
{
    for (u32 i = 0; i < scene.getLayerSize(layer); ++i) {
        if (scene.getRenderObject(layer, i) == object) return true;
    }
    return false;
}
}  // namespace

// ---- battle-event calls

void RunCastOutput::setMap(const char* name) { m_display.loadNamedStage(name); }

void RunCastOutput::releaseMap() { m_display.releaseBackground(); }

void RunCastOutput::showTopWindow(u32 message)
{
    // The HUD is set only between start() and end(); without one the message is dropped.
    if (m_hud) m_hud->showTopMessage(static_cast<s32>(message));
}

void RunCastOutput::hideTopWindow()
{
    if (m_hud) m_hud->hideTopWindow();
}

// ---- enemy players' models

void RunEnemyPlayerModels::buildNow(BattlePlayer& p)
{
    // The player presentation is looked up on every call rather than stored, so a request made
    // while none is registered does nothing.
    if (PlayerPresentation* players = fighterServices().players) players->buildModelNow(p, false);
}

void RunEnemyPlayerModels::createAsync(BattlePlayer& p)
{
    if (PlayerPresentation* players = fighterServices().players) players->createModel(p, true);
}

void RunEnemyPlayerModels::release(BattlePlayer& p)
{
    if (PlayerPresentation* players = fighterServices().players) players->releaseModel(p);
}

// ---- the run's installs

RunSpecial::RunSpecial(BattleRun& run, RunPresentation& shown)
    : m_run(run),
      m_shown(shown),
      m_forms(shown.playerModels(), formServices(m_port)),
      m_performerView(BattleDisplay::instance()),
      m_castOutput(BattleDisplay::instance()),
      m_enemyModels(shown.playerModels())
{
    // The display resets the performers when it is set up.
    setDisplaySetupHook(&resetPerformers);
}

RunSpecial::~RunSpecial()
{
    // end() must run while the members are still alive, because the shared slots point at them.
    if (m_started) end();
    // Cleared here and not in end(), since the constructor installed it: the display is set up
    // before start() is called.
    setDisplaySetupHook(nullptr);
}

void RunSpecial::start()
{
    // A second pass would save this object's own pointers as the previous ones, and end() would
    // then leave the slots pointing at it.
    if (m_started) return;
    m_specialModels = std::make_unique<ScopedSpecialModels>();
    m_viewBefore = setPerformerView(&m_performerView);
    if (ds::sys3d::Scene* scene = m_shown.display().scene(kPerformerScene)) {
        scene->addRenderObject(&BattlePerformer::instance(), kPerformerLayer);
    }
    // Set before the output is installed, so the first event call already finds the HUD.
    m_castOutput.setHud(m_shown.playback().services().hud);
    m_outputBefore = btlSetEventOutput(&m_castOutput);
    btlSetCastSkipFrameHook(&completeTextureTransfers);
    m_enemyModelsBefore = setEnemyPlayerModels(&m_enemyModels);
    FighterServices& services = fighterServices();
    // This slot is a plain field with no setter that returns the old value, so it is saved by hand
    // before being replaced.
    m_formsBefore = services.formChanges;
    services.formChanges = &m_forms;
    m_started = true;
}

void RunSpecial::frame()
{
    if (!m_started) return;
    BattlePerformer::instance().update();
    stepEnemyPlayers();
}

void RunSpecial::stepEnemyPlayers()
{
    PlayerPresentation* players = fighterServices().players;
    for (u32 slot = 0; slot < kMonsterSlots; ++slot) {
        BattleMonster* m = m_run.monsters.getSlot(static_cast<u8>(slot));
        BattlePlayer* p = m ? m->asPlayer() : nullptr;
        // Skips both an empty slot and an ordinary monster.
        if (!p) continue;
        // The party member's steps of the party's frame, for a fighter of the monster side.
        p->onModelLoaded();
        if (players) players->followConditionMark(*p);
        // An inactive enemy player still gets the model and condition mark steps above, but no
        // motion, hand items or motion actions.
        if (!p->active || !players) continue;
        players->stepMotion(*p);
        for (u32 h = 0; h < BattlePlayer::kHandCount; ++h) players->updateHandItem(*p, h);
        // Made on the slot's first active frame and kept until end(), so a later fighter in the
        // same slot continues with the same set.
        if (!m_enemyMotions[slot]) m_enemyMotions[slot] = std::make_unique<MotionActionSet>(m_motionServices);
        m_enemyMotions[slot]->step(*p);
    }
}

void RunSpecial::drawLayers()
{
    if (BattleCast* scene = BattleCast::current()) scene->drawCamera();
}

void RunSpecial::end()
{
    if (!m_started) return;
    m_started = false;
    BattlePerformer& performer = BattlePerformer::instance();
    performer.stop();
    if (ds::sys3d::Scene* scene = m_shown.display().scene(kPerformerScene)) {
        // The object is removed only if the layer still holds it.
        if (inScene(*scene, &performer, kPerformerLayer)) scene->removeRenderObject(&performer);
    }
    setPerformerView(m_viewBefore);
    btlSetEventOutput(m_outputBefore);
    btlSetCastSkipFrameHook(nullptr);
    setEnemyPlayerModels(m_enemyModelsBefore);
    fighterServices().formChanges = m_formsBefore;
    m_castOutput.setHud(nullptr);
    for (auto& motions : m_enemyMotions) motions.reset();
    // Created first in start() and released last here, so the bosses' model work stays installed
    // while everything else is taken out.
    m_specialModels.reset();
}

}  // namespace btl
