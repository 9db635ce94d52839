/*
 * Builds what one battle shows and plays, and runs it frame by frame. The constructor wires the
 * playback to its services; start then sets up stage, effects and sound and places pointers to
 * this object's members in the global fighter services, buildPartyModels adds the party, and end
 * takes it all down. m_started guards end, frame and both draw calls, which do nothing outside
 * that span. The HUD is attached and detached separately, so the playback reaches it through a
 * forwarding object that may have no target.
 */
#include "user/battle/part/run_presentation.h"

#include "system/ds/vram/ds_tex_div_loader.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/part/run_special.h"
#include "user/battle/playback/hud_playback.h"
#include "user/battle/sound/battle_bgm.h"
#include "user/battle/sound/battle_sound.h"
#include "user/battle/stage/battle_display.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/egs/character_mng.h"
#include "user/egs/effect/effect_mng.h"
#include "user/rules/battle/behavior/behavior_kinds.h"
#include "user/rules/battle/player/battle_player.h"
#include "user/state/battle/battle_outside_data.h"

namespace btl {

namespace {
// The encounter record's camera index (the byte after the party layout).
constexpr u32 kCameraIndexByte = 1;
constexpr u32 kEffectScene = 0;

PlaybackServices playbackServices(BattleRun& run, BattleEffect& effects, PlaybackHud& hud, PlaybackBattle& battle,
                                  PresentationRecords& records, SideBehavior& monsters, FighterForms& forms)
{
    // Only addresses are stored, so each object passed in must outlive the playback that uses
    // them.
    PlaybackServices s;
    s.roster = &run.characters;
    s.effects = &effects;
    s.hud = &hud;
    s.battle = &battle;
    s.records = &records;
    s.monsterHolder = &monsters;
    s.forms = &forms;
    return s;
}

PlayerModelServices playerModelServices(PlayerModelPort& port, ConditionMarkEffects& marks,
                                       PlayerMotionActions& actions, PlayerHandModels& hands)
{
    PlayerModelServices s;
    s.port = &port;
    s.marks = &marks;
    s.actions = &actions;
    s.hands = &hands;
    return s;
}

PlaybackServices withPlayerActions(PlaybackServices s, RunPlayerActions& actions)
{
    // The struct arrives by value and is completed before it is returned, so the playback can be
    // constructed from the finished set.
    installPlayerActions(actions.actions(), &s);
    return s;
}
}  // namespace

// Members are initialised in the order the class declares them. m_motionSteps is handed m_motions
// before that array is constructed, so its constructor must not read the elements; the body fills
// them. m_playerActions and m_monsterHolder must stay declared ahead of m_playback, whose services
// use both.
RunPresentation::RunPresentation(BattleRun& run)
    : m_run(run),
      m_effectMng(eff::CEffectMng::instance()),
      m_effectBackend(m_effectMng),
      m_effects(m_effectBackend),
      m_motionSteps(run, m_motions),
      m_handSlots(run.party),
      m_players(playerModelServices(m_playerPort, m_marks, m_motionSteps, m_hands)),
      m_battle(run),
      m_forms(run),
      m_playerActions(std::make_unique<RunPlayerActions>(run, m_effects, m_players.model())),
      m_monsterActions(run),
      m_playback(withPlayerActions(
          playbackServices(run, m_effects, m_hud, m_battle, m_records, m_monsterHolder, m_forms),
          *m_playerActions))
{
    m_motionServices.setModels(&m_players.model());
    // All the members' sets share the one services object, which was given the player models just
    // above.
    for (auto& set : m_motions) set = std::make_unique<MotionActionSet>(m_motionServices);
    // Built in the body because it receives this whole object; its player forms can be handed to
    // m_forms only afterwards.
    m_special = std::make_unique<RunSpecial>(run, *this);
    m_forms.setPlayerForms(&m_special->playerForms());
    m_monsterActions.install(m_playback);
}

RunPresentation::~RunPresentation()
{
    if (m_started) end();
    detachHud();
}

BattleDisplay& RunPresentation::display() { return BattleDisplay::instance(); }

void RunPresentation::start()
{
    const BattleOutsideData& entry = BattleOutsideData::instance();
    const MonsterPartyRecord* encounter = MonsterPartyTable::instance().findCurrent();
    // Without an encounter record the camera index is 0. The byte is read as signed, so 0xFF gives
    // -1.
    const s32 cameraIndex = encounter ? static_cast<s8>(encounter->battle2[kCameraIndexByte]) : 0;

    BattleDisplay& stage = display();
    // The scenes must exist before the effects are initialised, since those are given one of them.
    stage.createScenes();
    stage.initialize(static_cast<s32>(entry.battleMap), cameraIndex);
    m_effects.initialize(stage.scene(kEffectScene), static_cast<s32>(entry.encounterId));
    BattleEffect::install(&m_effects);

    BattleSound::instance().start();
    BattleBGM::instance().initialize();
    BattleBGM::instance().startEncounterMusic(encounter);

    m_monsterModels = std::make_unique<ScopedMonsterModels>();
    FighterServices& services = fighterServices();
    services.models = &m_models;
    services.effects = &m_effects;
    services.view = &stage;
    services.sounds = &m_sounds;
    services.players = &m_players;
    m_playerActions->start();
    m_started = true;
    m_special->start();
}

void RunPresentation::buildPartyModels()
{
    // Only active members get a model. Each is built, placed and given its condition marks before
    // the queued textures are flushed once for the whole party.
    for (u32 slot = 0; slot < PlayerPartySide::kSlotCount; ++slot) {
        BattlePlayer* p = m_run.party.getPlayer(slot);
        if (!p->active) continue;
        m_players.model().buildModelNow(*p, false);
        p->applyPosition();
        m_players.refreshConditionMarks(*p);
    }
    TexDivideLoader::instance().tdlFlush();
    m_markWatch.reset(m_run.party);
}

void RunPresentation::end()
{
    if (!m_started) return;
    // Cleared first, so a second call, such as the destructor's after an explicit end, returns at
    // once.
    m_started = false;
    m_special->end();
    for (u32 slot = 0; slot < PlayerPartySide::kSlotCount; ++slot) {
        BattlePlayer* p = m_run.party.getPlayer(slot);
        // The test is on the model index, not on active, so a member who became inactive during
        // the battle still gives its model back.
        if (p->modelIndex >= 0) m_players.model().releaseModel(*p);
    }
    m_effects.terminate();
    BattleEffect::install(nullptr);
    // The music is freed only when the outside data asks for it; otherwise this leaves it as it
    // is.
    if (BattleOutsideData::instance().isFlag(BattleOutsideData::kFlagStopBgm)) BattleBGM::instance().free();
    BattleSound::instance().popSEHeapToSaved();

    FighterServices& services = fighterServices();
    // The services are reached globally and can outlast this object, so no pointer to its members
    // may stay in them.
    services.models = nullptr;
    services.effects = nullptr;
    services.view = nullptr;
    services.sounds = nullptr;
    services.players = nullptr;
    m_monsterModels.reset();

    BattleDisplay& stage = display();
    // The stage goes after the effects, which were given one of its scenes at the start.
    stage.terminate();
    stage.deleteScenes();
}

void RunPresentation::attachHud(Battle2D& hud)
{
    m_hudPlayback = std::make_unique<HudPlayback>(hud);
    m_hud.setTarget(m_hudPlayback.get());
    m_playerActions->setHud(&hud);
}

void RunPresentation::detachHud()
{
    // The forwarder lets go of its target before the HudPlayback is destroyed, so it never points
    // at a dead object.
    m_hud.setTarget(nullptr);
    m_hudPlayback.reset();
    if (m_playerActions) m_playerActions->setHud(nullptr);
}

void RunPresentation::frame()
{
    if (!m_started) return;
    // Condition marks are refreshed through the watch's callback, for the members it reports,
    // ahead of the model and effect updates of the same frame.
    m_markWatch.step(m_run.party, [this](BattlePlayer& p) { m_players.refreshConditionMarks(p); });
    m_playback.updateLightMode();
    m_battle.frame();
    display().updateCamera();
    CCharacterMng::instance().update();
    m_effects.flush();
    m_effects.update();
    BattleSound::instance().update();
    m_special->frame();
}

void RunPresentation::drawMain()
{
    if (!m_started) return;
    // The 2D set-up of the frame before left its own projection: the battle camera's again.
    display().camera().camera().apply();
    display().drawMain(false);
}

void RunPresentation::drawLayers()
{
    if (!m_started) return;
    display().drawLayers();
    // The special layers are drawn after the stage's own.
    m_special->drawLayers();
}

}  // namespace btl
