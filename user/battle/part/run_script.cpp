/*
 * Lets the battle script engine act on the running battle through small adapters for party, flow,
 * sound, messages, effects and models. RunScript owns the adapters and the engine: attach builds
 * the engine, reset prepares it and picks where script models live, and teardown ends its work.
 * Without an engine both event calls report true. Script models go to the character manager when
 * it has room for characters, otherwise to plain slots that only remember a few settings.
 */
#include "user/battle/part/run_script.h"

#include "system/ds/sound/ds_sound.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/hud/window/battle_top_window.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/script/script_adapters.h"
#include "user/battle/sound/battle_bgm.h"
#include "user/battle/sound/battle_sound.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/egs/character_mng.h"
#include "user/egs/screen/egs_screen_performance.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_result.h"

namespace btl {

namespace {
// The order a joining member takes: the first free one.
constexpr s32 kAnyOrder = -1;
}  // namespace

// ---- parties

s32 RunScriptParty::characterIdOf(const BaseBattleCharacter& player) const
{
    // asPlayer is not const, so the cast is needed to call it; the result is held as const and
    // only read. A fighter that is not a player gives -1.
    const BattlePlayer* p = const_cast<BaseBattleCharacter&>(player).asPlayer();
    return p ? p->getCharacterId() : -1;
}

bool RunScriptParty::anyAlive() const { return m_run.party.anyAlive(); }

BaseBattleCharacter* RunScriptParty::addPlayer(s32 characterId)
{
    // The id is checked before the cast to unsigned. Joining the party data can fail, and then no
    // battle player is made.
    if (characterId < 0) return nullptr;
    pl::Player* member = pl::PlayerParty::instance().join(static_cast<u32>(characterId), kAnyOrder);
    if (!member) return nullptr;
    // The member is refreshed before the battle party takes it in, so the fighter is made from
    // up-to-date data.
    member->refresh();
    return m_run.party.addPlayer(m_run.characters, *member);
}

// The many-legged boss counts the leg models it still holds; any other fighter has none.
s32 RunScriptParty::remainingLegs(const BaseBattleCharacter& boss) const
{
    const BattleMonster* m = const_cast<BaseBattleCharacter&>(boss).asMonster();
    return m ? static_cast<s32>(m->remainingLegs()) : 0;
}

void RunScriptParty::refreshStatus(BaseBattleCharacter& player) { m_run.commands.refreshStatusRow(player); }

// ---- flow

RunScriptFlow::RunScriptFlow(BattleRun& run) : m_run(run) {}
RunScriptFlow::~RunScriptFlow() = default;

// The result goes to a global, not to the run, so it stays readable after this object is gone.
void RunScriptFlow::setResult(s32 result) { LastBattleResult = static_cast<u32>(result); }
void RunScriptFlow::setNextPhase(s32 phase) { m_run.system.setNextPhase(static_cast<u32>(phase)); }
void RunScriptFlow::haltWithoutFade() { m_run.system.haltWithoutFade(); }
void RunScriptFlow::resetCommandSelection() { m_run.commands.resetSelection(); }

void RunScriptFlow::startEndTransition()
{
    // Each start replaces the mosaic of an earlier transition with a new one.
    m_mosaic = std::make_unique<SPMosaicNarrow>();
    m_mosaic->setup(true);
}

// Without a started transition this is false; otherwise the answer is the mosaic's own.
bool RunScriptFlow::stepEndTransition() { return m_mosaic && m_mosaic->step(); }

void RunScriptFlow::endEndTransition()
{
    // The mosaic is finished before it is destroyed. Calling this without a started transition
    // does nothing.
    if (m_mosaic) m_mosaic->finish();
    m_mosaic.reset();
}

// ---- sound and messages

void RunScriptSound::stopBgm(s32 fadeFrames) { BattleBGM::instance().stop(static_cast<u32>(fadeFrames < 0 ? 0 : fadeFrames)); }
bool RunScriptSound::isBgmStopped() const { return BattleBGM::instance().isStopped(); }
void RunScriptSound::freeBgm() { BattleBGM::instance().free(); }
void RunScriptSound::loadBgm(s32 id) { BattleBGM::instance().load(id); }
// The sound layer's "load idle" test is true while its divided loader is busy.
bool RunScriptSound::isBgmLoadPending() const { return ds::snd::dssndIsLoadIdleBgm(); }
void RunScriptSound::playBgm(s32 id) { BattleBGM::instance().play(id); }
void RunScriptSound::startLoadedBgm(s32 id) { BattleBGM::instance().setCurrent(id); }
void RunScriptSound::startLoadSeGroup(s32 group) { BattleSound::instance().startLoadSEGroup(group); }
bool RunScriptSound::isSeLoading() const { return BattleSound::instance().isSELoading(); }

void RunScriptSound::playSe(s32 group, s32 id, bool stopSameFirst, s32 volume, s32 pan)
{
    BattleSound::instance().playSE(group, id, stopSameFirst, volume, pan);
}

void RunScriptSound::releaseAllSe() { BattleSound::instance().releaseSEGroups(); }

s32 RunScriptEffects::startAt(s32 package, s32 index, BaseBattleCharacter& fighter)
{
    BattleEffect* effects = BattleEffect::instance();
    // -1 stands for no effect: no effect manager, or a negative package or index.
    if (!effects || package < 0 || index < 0) return -1;
    // A package not yet present is loaded here, ahead of the create call that needs it.
    if (!effects->findPackage(package)) effects->load(package, false);
    const s32 handle = effects->create(static_cast<s16>(package), static_cast<s16>(index));
    // A failed creation is passed on unchanged, and no position is set for it.
    if (handle < 0) return handle;
    FixedVec3 at{};
    // The hit point is read once, at the start; nothing here moves the effect along with the
    // fighter afterwards.
    fighter.getHitPoint(&at, false);
    effects->setPosition(handle, at.x, at.y, at.z);
    return handle;
}

void RunScriptMessages::show(u32 messageNo, bool keep)
{
    // The number is noted even when there is no window, so lastShown tells what the script asked
    // for; hide sets it back to -1.
    lastShown = static_cast<s32>(messageNo);
    if (m_window) m_window->show(messageNo, keep);
}

void RunScriptMessages::hide()
{
    lastShown = -1;
    if (m_window) m_window->hide();
}

// ---- models

RunScriptModels::RunScriptModels() = default;
RunScriptModels::~RunScriptModels() = default;

void RunScriptModels::choose()
{
    CCharacterMng& manager = CCharacterMng::instance();
    // A manager with no capacity cannot hold script models, so the slots stand in for it. The
    // methods below test m_stage to tell the two cases apart.
    if (manager.maximum() > 0) {
        m_stage = std::make_unique<CharacterMngScriptModels>(manager);
    } else {
        m_stage.reset();
    }
    // The slots are cleared in both cases, so nothing carries over from an earlier battle.
    for (OffStage& s : m_slots) s = OffStage{};
}

RunScriptModels::OffStage* RunScriptModels::slot(s32 index)
{
    // Null for an index out of range or a slot not in use, which lets the setters ignore stale
    // indices.
    return index >= 0 && index < kOffStageSlots && m_slots[index].used ? &m_slots[index] : nullptr;
}

const RunScriptModels::OffStage& RunScriptModels::offStage(s32 index) const
{
    static const OffStage kNone;
    // Readers get a reference in every case: an index out of range yields one shared blank slot,
    // and an unused slot yields its own default values.
    return index >= 0 && index < kOffStageSlots ? m_slots[index] : kNone;
}

s32 RunScriptModels::create(const char* modelName)
{
    if (m_stage) return m_stage->create(modelName);
    // The first free slot is taken, so with 0 and 2 in use the new index is 1; when all are in use
    // the answer is -1. The model name plays no part here.
    for (s32 i = 0; i < kOffStageSlots; ++i) {
        if (!m_slots[i].used) {
            m_slots[i] = OffStage{};
            m_slots[i].used = true;
            return i;
        }
    }
    return -1;
}

void RunScriptModels::remove(s32 index)
{
    // The returned call is void; the return only keeps the slot code below from running as well.
    if (m_stage) return m_stage->remove(index);
    if (OffStage* s = slot(index)) *s = OffStage{};
}

bool RunScriptModels::isModelReady(s32 index) const
{
    // A slot in use counts as ready at once, as nothing is loaded for it, so a script that waits
    // for its model can go on. The motion and texture tests follow the same rule.
    return m_stage ? m_stage->isModelReady(index) : offStage(index).used;
}
bool RunScriptModels::isMotionReady(s32 index) const
{
    return m_stage ? m_stage->isMotionReady(index) : offStage(index).used;
}
bool RunScriptModels::isSubTextureReady(s32 index) const
{
    return m_stage ? m_stage->isSubTextureReady(index) : offStage(index).used;
}
// Slots never load, so without the character manager this is false for each index.
bool RunScriptModels::isLoading(s32 index) const { return m_stage && m_stage->isLoading(index); }

void RunScriptModels::requestSubTexture(s32 index, const char* name)
{
    // Textures and motions have no counterpart in a slot, so without the character manager these
    // requests are dropped.
    if (m_stage) m_stage->requestSubTexture(index, name);
}
void RunScriptModels::addMotion(s32 index, const char* name)
{
    if (m_stage) m_stage->addMotion(index, name);
}
void RunScriptModels::startMotion(s32 index, s32 motion, bool loop, s32 blend)
{
    if (m_stage) m_stage->startMotion(index, motion, loop, blend);
}

void RunScriptModels::setPosition(s32 index, const FixedVec3& position)
{
    if (m_stage) return m_stage->setPosition(index, position);
    // Position, alpha, shadow alpha and the hidden flag are the settings a slot remembers;
    // rotation, scale and the other shadow settings are not kept.
    if (OffStage* s = slot(index)) s->position = position;
}

void RunScriptModels::setRotation(s32 index, u16 x, u16 y, u16 z)
{
    if (m_stage) m_stage->setRotation(index, x, y, z);
}
void RunScriptModels::setScale(s32 index, const FixedVec3& scale)
{
    if (m_stage) m_stage->setScale(index, scale);
}

s32 RunScriptModels::alpha(s32 index) const { return m_stage ? m_stage->alpha(index) : offStage(index).alpha; }

void RunScriptModels::setAlpha(s32 index, s32 value)
{
    if (m_stage) return m_stage->setAlpha(index, value);
    if (OffStage* s = slot(index)) s->alpha = value;
}

s32 RunScriptModels::shadowAlpha(s32 index) const
{
    return m_stage ? m_stage->shadowAlpha(index) : offStage(index).shadowAlpha;
}

void RunScriptModels::setShadowAlpha(s32 index, s32 value)
{
    if (m_stage) return m_stage->setShadowAlpha(index, value);
    if (OffStage* s = slot(index)) s->shadowAlpha = value;
}

void RunScriptModels::setShadowShown(s32 index, bool shown)
{
    if (m_stage) m_stage->setShadowShown(index, shown);
}
void RunScriptModels::setShadowHeight(s32 index, Fixed32 height)
{
    if (m_stage) m_stage->setShadowHeight(index, height);
}
FixedVec3 RunScriptModels::shadowScale(s32 index) const
{
    // Slots keep no shadow scale, so the answer is a default vector whatever was set before.
    return m_stage ? m_stage->shadowScale(index) : FixedVec3{};
}
void RunScriptModels::setShadowScale(s32 index, const FixedVec3& scale)
{
    if (m_stage) m_stage->setShadowScale(index, scale);
}

void RunScriptModels::setHidden(s32 index, bool hidden)
{
    if (m_stage) return m_stage->setHidden(index, hidden);
    if (OffStage* s = slot(index)) s->hidden = hidden;
}

void RunScriptModels::addPaletteColor(s32 index, u16 colour)
{
    if (m_stage) m_stage->addPaletteColor(index, colour);
}

// ---- the engine

RunScript::RunScript(BattleRun& run) : m_run(run), m_party(run), m_flow(run) {}

RunScript::~RunScript() = default;

void RunScript::attach()
{
    m_data = std::make_unique<MasterScriptData>();
    // The behaviour manager is dereferenced here, so the run must have created it before attach is
    // called.
    m_behavior = std::make_unique<BehaviorManagerScript>(*m_run.behaviors);
    ScriptServices s;
    s.characters = &m_run.characters;
    s.behavior = m_behavior.get();
    s.party = &m_party;
    s.targets = &m_run.targets;
    s.data = m_data.get();
    s.flow = &m_flow;
    s.sound = &m_sound;
    s.messages = &m_messages;
    s.models = &m_models;
    s.effects = &m_effects;
    // The engine comes last because its services point at the objects made above and at this
    // object's own adapters, which must all live as long as it does.
    m_engine = std::make_unique<BattleScriptEngine>(s);
}

void RunScript::reset()
{
    // The choice is made even without an engine. It asks the character manager for its capacity,
    // so that manager must be set up before this call.
    m_models.choose();
    if (!m_engine) return;
    m_engine->reset();
    m_loaded = true;
}

void RunScript::teardown()
{
    // The engine is torn down but not destroyed, so a later reset can use it again without another
    // attach.
    if (m_engine) m_engine->teardown();
    m_loaded = false;
}

void RunScript::preUpdate()
{
    // The symbol's visibility is set from the state flag at each call, so a change of the flag
    // shows at the next one.
    BattleEventSymbol::updateVisibility(BattleParameter::instance().isStateFlag(BattleParameter::kHideEventSymbol));
}

// True without an engine, and stepEvent answers likewise, so a caller waiting for true is not held
// up by a battle that has no script.
bool RunScript::startEvent(s32 eventId) { return !m_engine || m_engine->startEvent(eventId); }
bool RunScript::stepEvent() { return !m_engine || m_engine->stepEvent(); }

}  // namespace btl
