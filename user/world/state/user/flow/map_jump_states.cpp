/*
 * Carries a map jump through scheduled states. The direction state pauses the navigation map,
 * stops the music if the jump record asks for it and closes a mosaic; the next state then releases
 * the map, and "world prepare" builds the new one. The two warp states have their own staging:
 * they distort and hide the player's model, write the target into the root context and queue that
 * same chain. Jump details reach these states through the root's entry argument and the map-jump
 * node.
 */
#include "user/world/state/user/flow/map_jump_states.h"
#include "user/world/state/user/flow/player_place.h"

#include "platform/base/panic.h"
#include "sound/bridge/snd_bridge.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/sound/ds_sound.h"
#include "user/egs/character_mng.h"
#include "user/egs/effect/effect_mng.h"
#include "user/egs/stage_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/event_manager.h"
#include "user/egs/grey_fade/grey_fade_list.h"
#include "user/menu/basic_window.h"
#include "user/menu/menu_sound.h"
#include "user/menu/reward_window.h"
#include "user/world/map_jump/map_jump_history.h"
#include "user/world/map_jump/map_jump_object.h"
#include "user/world/object/map_object.h"
#include "user/world/object/object_strategy.h"
#include "user/world/param/map_parameter.h"
#include "user/world/state/user/flow/field_windows.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/task/user/map2d/navi_map.h"
#include "user/world/task/user/map2d/navi_map_icon.h"
#include "user/world/task/user/attr/attr_tasks.h"
#include "user/world/task/world_task.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/flow/map_jump_states";
constexpr u32 kMusicFadeFrames = 15;
constexpr s32 kFlagRestoreSe = 394;
constexpr s32 kSeHeapLevel = 2;

template <typename T>
T* findNode(WorldStateContext* root, const char* name)
{
    return root ? static_cast<T*>(root->wscFindNode(name)) : nullptr;
}

// Gives a pointer to the map-jump object's record, not a copy, so it must not be kept once the
// map's objects are deleted. wsInitialize and wsFinalize each fetch it again. The answer is null
// when the entry argument is not a map-jump object.
const MapJumpRecord* entryRecord(WorldStateContext* root)
{
    auto* object = static_cast<object::MapObject*>(root ? root->entryArgument : nullptr);
    auto* jump = static_cast<object::MapJumpObject*>(
        object::asMapObjectOf(object, object::MapJumpObject::classTypeId(), false));
    return jump ? &jump->getRecord() : nullptr;
}

// The order is fixed: the transition plays on the old map, the tear-down releases it, and only
// then can the new one be prepared. Without a scheduler nothing is queued.
void scheduleJump(WorldStateContext* root)
{
    if (!root->scheduler) return;
    root->scheduler->wssAddSchedule("world mapjump direction");
    root->scheduler->wssAddSchedule("world mapjump");
    root->scheduler->wssAddSchedule("world prepare");
}
}  // namespace

// ---- world mapjump direction

void WSMapJumpDirection::wsInitialize(WorldStateContext* context)
{
    wsStartPlayerMotion(context, kMotionStand, 2);
    m_completion = 0;
    if (WorldTask* navi = WorldTask::wtFindTask("NaviMap")) {
        // The completion flag is given only while the navigation map task exists. A true answer
        // makes wsProcess hold back the mosaic until the reward window has closed.
        m_completion = map2d::giveMapCompletionFlag() ? 1 : 0;
        WorldTask::wtPause(navi);
    }
    const MapJumpRecord* record = entryRecord(context);
    auto* sound = findNode<WSCSound>(context, "sound");
    if (record && record->stopMusic == 1 && sound) {
        // The slot comes from map data and indexes the sound node's handles, so it is checked
        // before the array is touched.
        if (record->musicSlot < 0 || record->musicSlot >= static_cast<s32>(WSCSound::kHandleCount))
            ORV_PANIC(kSrc, "invalid slot");
        ds::snd::dssndStopBgm(&sound->bgm[record->musicSlot], kMusicFadeFrames);
        EmuSndPlayerStopBgm(kMusicFadeFrames);
    }
    wsHideFieldWindows(wsFindEventNode(context));
    if (context) context->camera.enabled = 0;
    m_phase = 3;
    m_mosaic.setup(true);
}

u32 WSMapJumpDirection::wsProcess(WorldStateContext* context)
{
    if (m_completion) {
        // The completion notice runs in the reward banner: the jump waits for it.
        WSCEvent* event = wsFindEventNode(context);
        if (!event) return 0;
        auto* reward = static_cast<menu::RewardWindow*>(event->windows[kEventWindowReward]);
        // A missing window counts as closed, since otherwise nothing could end the wait. This call
        // still returns, so the mosaic takes its first step on the next one.
        if (!reward || reward->state() == menu::kBwcClosed) {
            m_completion = 0;
        } else if (wsPlayerModelIndex(context) >= 0 &&
                   CCharacterMng::instance().getMotionId(wsPlayerModelIndex(context)) != static_cast<s32>(kMotionStand)) {
            // Reached only when the model is playing some other motion, so a player already
            // standing is not given the motion again each frame.
            wsStartPlayerMotion(context, kMotionStand, 2);
        }
        return 0;
    }
    if (!m_mosaic.step()) wsSetFinished();
    return 0;
}

void WSMapJumpDirection::wsFinalize(WorldStateContext* context)
{
    m_mosaic.finish();
    // The jump object is still alive here, because the map's objects are deleted in the "world
    // mapjump" state that comes after.
    const MapJumpRecord* record = entryRecord(context);
    if (record && record->stopMusic) {
        ds::snd::dssndPopHeapBgm();
        ds::snd::dssndPopHeapBgm();
    }
    wsHideFieldWindows(wsFindEventNode(context));
    // Undoes the pause made in wsInitialize. The task itself is finalized by the tear-down state.
    if (WorldTask* navi = WorldTask::wtFindTask("NaviMap")) WorldTask::wtResume(navi);
    m_completion = 0;
    WorldTask::wtDeleteTaskByName("env effect");
}

// ---- world mapjump

u32 WSMapJump::wsProcess(WorldStateContext* context)
{
    evt::GreyFadeList::field().forgetAll();  // the faded models go with the map
    map2d::deleteAllIcons();
    if (WorldTask* navi = WorldTask::wtFindTask("NaviMap")) navi->wtFinalizeTask();
    map2d::releaseTownTemplates();
    map2d::releaseDungeonTemplates();
    map2d::releaseFieldTemplates();
    map2d::setCompletionShown(true);

    CStageMng::instance().releaseStage();
    MapParameter::instance().mpRelease();
    object::deleteAllMapObjects();
    // The player object has just been deleted with the other map objects, so the root's pointer is
    // cleared before a later step can follow it.
    if (context) context->player = nullptr;
    // The hook is optional: until setReleaseModels has been called, this step is skipped.
    if (s_releaseModels) s_releaseModels();
    eff::CEffectMng& effects = eff::CEffectMng::instance();
    // Running effects are destroyed before the loaded effect data is dropped, and the manager is
    // reset last.
    effects.destroyAllEffects();
    effects.unloadAll();
    effects.reset();
    WorldTask::wtDeleteTaskByName("event exec");
    // Both ground-attribute families go with the map (they hold the player).
    WTAttrSE::deleteAll();
    WTAttrEffect::deleteAll();

    auto* event = findNode<WSCEvent>(context, "event");
    if (!event) ORV_PANIC(kSrc, "Pointer must not be NULL (wsce)");
    // The scripts' bytes belong to the node: the manager lets go of the map's script first.
    evt::EventManager::instance().endLocalScript();
    event->wscReleaseEvent();
    auto* menu = findNode<WSCMenu>(context, "menu");
    if (!menu) ORV_PANIC(kSrc, "Pointer must not be NULL (wscm)");
    menu->clearItemPermissions();

    if (auto* mj = findNode<WSCMapJump>(context, "wscmj")) {
        char attribute[MapJumpRecord::kMaterialBytes];
        object::takePendingJumpAttribute(attribute);
        // The node carries the attribute over to the next map, where the prepare state pops it and
        // sets the alpha of that material to 0. An empty attribute is not pushed.
        if (attribute[0]) mj->wscPushAttribute(attribute);
        object::JumpFlagPairs pairs;
        object::takePendingFlagPairs(&pairs);
        for (u32 i = 0; i < pairs.count; ++i) {
            const object::JumpFlagPair& p = pairs.pairs[i];
            // 0xFFFFFFFF in either half marks a pair as unused. Bank 0 with index 12 sets a flag,
            // while bank 0 with index 0xFFFFFFFF is skipped.
            if (p.bank != 0xFFFFFFFFu && p.index != 0xFFFFFFFFu) evt::FlagManager::set(p.bank, static_cast<s32>(p.index));
        }
    }
    // Nothing of the map is left to hold a strategy: the pool starts afresh, with any unit
    // that was never given back.
    evt::EventManager::instance().endLocalScript();
    object::resetStrategyPool();
    if (evt::FlagManager::isOn(0, kFlagRestoreSe)) {
        // The flag is a one-time request, cleared as it is taken so that the next jump does not
        // restore the sound heap again.
        evt::FlagManager::clear(0, kFlagRestoreSe);
        ds::snd::dssndRestoreHeapSe(kSeHeapLevel);
    }
    wsSetFinished();
    return 0;
}

// ---- telepo and veilstep

void WSTelepoDirection::wsInitialize(WorldStateContext* context)
{
    CCharacterMng& characters = CCharacterMng::instance();
    if (const s32 model = wsPlayerModelIndex(context); model >= 0) {
        // The starting scales serve twice: each squeeze step is computed from them, so rounding
        // does not add up, and wsFinalize puts them back on the model.
        characters.getScale(model, &m_scale);
        characters.getShadowScale(model, &m_shadowScale);
    }
    auto* sound = findNode<WSCSound>(context, "sound");
    if (!sound) ORV_PANIC(kSrc, "Pointer must not be NULL (wscs)");
    // Unlike the ordinary jump, which stops one slot named by its record, a warp stops the whole
    // set of music handles.
    for (auto& bgm : sound->bgm) ds::snd::dssndStopBgm(&bgm, kMusicFadeFrames);
    EmuSndPlayerStopBgm(kMusicFadeFrames);
    m_phase = 0;
    m_counter = 0;
}

// The phases run 0, 2, 3, 4, at most one per call: start the fade and load the effect, wait for
// the fade to end, play the effect and squeeze the model, then hold while it is hidden. Without a
// model the timing is the same and only the model calls are skipped.
u32 WSTelepoDirection::wsProcess(WorldStateContext* context)
{
    CCharacterMng& characters = CCharacterMng::instance();
    const s32 model = wsPlayerModelIndex(context);
    switch (m_phase) {
    case 0:
        m_phase = 2;
        DGSFadeOut(false, true, false);
        eff::CEffectMng::instance().loadEfpByIndex(kEfp);
        break;
    case 2:
        if (!dgs::FadeRecord(1).isFadedOut()) break;
        if (context && context->player) {
            eff::CEffectMng& effects = eff::CEffectMng::instance();
            const FixedVec3 at = context->player->moGetPosition();
            const s32 handle = effects.createEffect(kEffect, 1);
            // A negative handle means that no effect was created, so there is nothing to place.
            // The sound and the later phases go on regardless.
            if (handle >= 0) effects.setEffectPosition(static_cast<u32>(handle), at.x, at.y, at.z);
        }
        menuPlaySE(kMenuSeArchive, kSe);
        m_phase = 3;
        // Phase 3 doubles the counter, so it has to start at 1; from 0 it would never grow.
        m_counter = 1;
        break;
    case 3:
        // The counter runs 1, 2, 4 and so on to 128, which makes eight squeeze steps. At 64, f is
        // 2048, giving half the width and one and a half times the height; at 128, f is 4096,
        // giving no width and double height. The next doubling gives 256, which leads to the
        // hiding branch.
        if (m_counter <= kScaleEnd) {
            // f = c / 128: narrower in x and z, taller in y.
            const s32 f = m_counter * 4096 / kScaleEnd;
            auto squeeze = [f](const FixedVec3& s) {
                return FixedVec3{FixedMul(s.x, 4096 - f), FixedMul(s.y, 4096 + f), FixedMul(s.z, 4096 - f)};
            };
            if (model >= 0) {
                const FixedVec3 scale = squeeze(m_scale), shadow = squeeze(m_shadowScale);
                characters.setScale(model, &scale);
                characters.setShadowScale(model, &shadow);
            }
            m_counter *= 2;
        } else {
            // The model stays hidden after this state; the prepare state shows the new player's
            // model explicitly.
            if (model >= 0) characters.setHidden(model, true);
            m_phase = 4;
            m_counter = kHiddenFrames;
        }
        break;
    case 4:
        // The value is tested before it is lowered. From 30, thirty calls only count down, and the
        // thirty-first reads 0 and finishes the state.
        if (m_counter-- <= 0) {
            if (model >= 0) {
                const FixedVec3 one{4096, 4096, 4096};
                characters.setScale(model, &one);
            }
            wsSetFinished();
        }
        break;
    }
    return 0;
}

// The position and direction are written straight into the root, while the name goes through a
// zeroed local buffer because the root takes it by wscSetMapName.
void WSTelepoDirection::takeTarget(WorldStateContext* context)
{
    auto* mj = findNode<WSCMapJump>(context, "wscmj");
    if (!mj) ORV_PANIC(kSrc, "Pointer must not be NULL (wscmj)");
    char name[WSCMapJump::kTargetNameBytes] = {};
    mj->wscGetJumpTarget(name, &context->position, context->direction);
    context->wscSetMapName(name);
}

void WSVeilstepDirection::takeTarget(WorldStateContext* context)
{
    MapJumpRecord record;
    // Any answer other than 0 is taken as failure, and the record is replaced by a default one so
    // that no partly filled record reaches the root.
    if (MapJumpHistory::instance().popPrevious(&record) != 0) record = MapJumpRecord{};
    context->wscSetMapName(record.mapName);
    context->position = record.position;
    for (int i = 0; i < 3; ++i) context->direction[i] = record.direction[i];
}

void WSTelepoDirection::wsFinalize(WorldStateContext* context)
{
    if (!context) return;
    // takeTarget is virtual, so this one finalizer serves both warps. The target has to be in the
    // root before the queued states run, as "world prepare" reads the map name and position from
    // there.
    takeTarget(context);
    scheduleJump(context);
    if (const s32 model = wsPlayerModelIndex(context); model >= 0) {
        CCharacterMng& characters = CCharacterMng::instance();
        characters.setScale(model, &m_scale);
        characters.setShadowScale(model, &m_shadowScale);
    }
    ds::snd::dssndPopHeapBgm();
    ds::snd::dssndPopHeapBgm();
}

}  // namespace world
