/*
 * Takes the field through a script event and through two message scenes. The prepare state stands
 * the player still, hides the banners and starts the script thread as it ends; the event state
 * applies the event camera until the event stops or asks for a cut-scene, then hands motion and
 * camera back to the field. Both scenes are step machines: a wsProcess call runs the current step,
 * which moves m_step on once its countdown, window, input or loader is ready. What wsInitialize
 * stores, such as counters, the window or the sound node, is what the later calls work from.
 */
#include "user/world/state/user/flow/event_states.h"
#include "user/world/state/user/flow/player_place.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sound/ds_sound.h"
#include "user/egs/character_mng.h"
#include "user/script/event_manager.h"
#include "user/script/script_image.h"
#include "user/script/script_machine.h"
#include "user/menu/basic_window.h"
#include "user/menu/message_window.h"
#include "user/world/object/character_models.h"
#include "user/world/object/character_object.h"
#include "user/world/object/map_object.h"
#include "user/world/object/strategy_kinds.h"
#include "user/world/misc/world_camera.h"
#include "user/world/state/user/flow/field_windows.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/flow/event_states";
constexpr u32 kMotionTurn = 1005;
constexpr u32 kMotionPartnerIdle = 1020;
constexpr u16 kTalkTurnsBack = 0x4;
constexpr u16 kTalkIdleMotion = 0x8;
constexpr s32 kPartnerHolderSlot = 4;
constexpr s32 kTurnFrames = 4, kTurnDirection = 3;
constexpr u32 kTextColourHighlight = 8;
constexpr u32 kOriginPartDefault = 0x200;
constexpr s32 kSeFadeFrames = 5;
constexpr s32 kSeVolume = 127;
constexpr u32 kMenuFromVehicleA = 3, kMenuFromVehicleB = 4;

void restNpcPlayerAndBinds()
{
    object::contactPassMapObjects();
    object::updateMapObjectsOfType(object::NPCObject::classTypeId(), false);
    object::updateMapObjectsOfType(object::PCObject::classTypeId(), false);
    object::updateMapObjectsOfType(object::BindObject::classTypeId(), false);
}

// The common start of the event and staging states: the player stands, the field's banners go.
void bringFieldToRest(WorldStateContext* context)
{
    wsStartPlayerMotion(context, kMotionStand, 2);
    wsHideFieldWindows(wsFindEventNode(context));
}

// The partner of a finished talk turns back to where it faced, or goes back to its idle loop.
void turnPartnerBack(WSCEvent* event)
{
    auto* partner = static_cast<object::NPCObject*>(
        object::asMapObjectOf(event->partner, object::NPCObject::classTypeId(), true));
    if (event->partnerTurned && partner) {
        // Turning back takes precedence: a partner with both flags turns and does not get the idle
        // motion from here.
        if (partner->hasTalkFlags(kTalkTurnsBack)) {
            object::OSRotationByFrame::Parameter p;
            object::OSRotationByFrame::initParameter(&p);
            p.y = partner->rememberedFacing;
            p.frames = kTurnFrames;
            p.direction = kTurnDirection;
            p.turningMotion = static_cast<s32>(kMotionTurn);
            p.afterMotion = static_cast<s32>(kMotionStand);
            partner->strategies.add(new object::OSRotationByFrame(partner, p), object::StrategyHolder::kFirstFreeOfFour);
        } else if (partner->hasTalkFlags(kTalkIdleMotion) && partner->modelIndex >= 0) {
            object::characterModels().startMotion(partner->modelIndex, kMotionPartnerIdle, true, 5);
        }
        // Runs for a turned partner whichever flag it has, even with neither, so that slot 4 does
        // not stay suspended.
        partner->strategies.resume(kPartnerHolderSlot);
    }
    // Stands outside the test so that the record is cleared even when the partner no longer exists
    // or never turned; otherwise the next event would find a stale partner.
    event->wscResetPartner();
    event->partnerTurned = 0;
}

bool secondButtonOrTouch()
{
    if (ds::CPad::instance().getTrigger() & WS1stSPDirection::kCloseButton) return true;
    return ds::CTouchPanel::instance().isTouchWithin(0);
}
}  // namespace

// ---- field event prepare

void WSFieldEventPrepare::wsInitialize(WorldStateContext* context)
{
    bringFieldToRest(context);
    m_counter = kRestFrames;
}

u32 WSFieldEventPrepare::wsProcess(WorldStateContext*)
{
    restNpcPlayerAndBinds();
    // The test reads the value before the decrement: from 6, six calls pass and the seventh, which
    // finds 0, finishes the state.
    if (m_counter-- <= 0) wsSetFinished();
    return 0;
}

void WSFieldEventPrepare::wsFinalize(WorldStateContext* context)
{
    evt::EventManager& events = evt::EventManager::instance();
    const evt::ScriptImage* script = events.localScript();
    WSCEvent* event = wsFindEventNode(context);
    // An event that is already running is left alone. Without a local script or an event node
    // there is nothing to start, and the state simply ends.
    if (events.eventRunning || !script || !event) return;
    evt::ScriptThreadManager::instance().startThread(script->scriptId(), static_cast<u32>(event->eventEntry));
}

// ---- field event

void WSFieldEvent::wsInitialize(WorldStateContext* context)
{
    WSCEvent* event = wsFindEventNode(context);
    if (!event || !context) return;
    // An event entered with eventStarted clear keeps the field camera on; entering again with the
    // mark set, for example after a cut-scene, switches it off.
    context->camera.enabled = event->eventStarted ? 0 : 1;
    event->eventStarted = 1;
}

u32 WSFieldEvent::wsProcess(WorldStateContext* context)
{
    evt::EventManager& events = evt::EventManager::instance();
    // Checked before eventRunning, so the hand-over happens even while the script is still
    // running. The event camera is not applied on that frame.
    if (events.callCutscene) {
        if (context && context->scheduler) context->scheduler->wssAddSchedule("call conte event");
        wsSetFinished();
        return 0;
    }
    if (WSCEvent* event = wsFindEventNode(context)) event->eventCamera.apply();
    if (!events.eventRunning) wsSetFinished();
    return 0;
}

void WSFieldEvent::wsFinalize(WorldStateContext* context)
{
    object::resumeCharacterStrategies();
    WSCEvent* event = wsFindEventNode(context);
    // Comes before the context check because it needs only the event node.
    if (event) turnPartnerBack(event);
    if (!context) return;
    CCharacterMng& characters = CCharacterMng::instance();
    // The player may have no model (a negative index) or lack the stand motion, so both are tested
    // before the motion starts.
    if (const s32 model = wsPlayerModelIndex(context); model >= 0 && characters.isMotionRegistered(model, kMotionStand))
        characters.startMotion(model, kMotionStand, true, 2);
    if (event) copyCameraState(&event->eventCamera, &context->camera);
    if (auto* player = static_cast<object::PCObject*>(
            object::asMapObjectOf(context->player, object::PCObject::classTypeId(), true)))
        context->camera.setHandler(player);
    // Needed because wsInitialize may have switched the field camera off.
    context->camera.enabled = 1;
}

// ---- middle event prepare

u32 WSMiddleEventPrepare::wsProcess(WorldStateContext* context)
{
    bringFieldToRest(context);
    wsSetFinished();
    return 0;
}

// ---- 1stsp

void WS1stSPDirection::wsInitialize(WorldStateContext* context)
{
    m_step = 0;
    m_counter = 0;
    // Kept for the whole state, and may be null. The steps then skip their window work, but step 3
    // still waits for the button or a touch.
    m_window = wsMessageWindow(wsFindEventNode(context));
    bringFieldToRest(context);
}

u32 WS1stSPDirection::wsProcess(WorldStateContext*)
{
    if (m_window) m_window->update();
    switch (m_step) {
    case 0:
        m_counter = 6;
        m_step = 1;
        break;
    case 1:
        // From 6 the countdown waits five calls and opens the window on the sixth.
        if (--m_counter > 0) break;
        if (m_window) m_window->open();
        m_step = 2;
        break;
    case 2:
        // The message starts only when the window has fully opened.
        if (m_window && m_window->state() != menu::kBwcOpen) break;
        if (m_window) {
            m_window->colour = kTextColourHighlight;
            m_window->startMessage(kMessage, 0);
        }
        m_step = 3;
        break;
    case 3:
        if (m_window) {
            // Input is not looked at until the message has ended, so an early press cannot close
            // the window.
            if (!m_window->isMessageEnd()) break;
            m_window->showMarker = 1;
        }
        if (!secondButtonOrTouch()) break;
        if (m_window) {
            m_window->releaseText();
            m_window->close();
        }
        m_step = 4;
        break;
    case 4:
        // The state outlasts the closing window, since wsProcess is what keeps calling its update.
        if (m_window && m_window->state() != menu::kBwcClosed) break;
        m_step = 5;
        break;
    default:
        wsSetFinished();
        break;
    }
    return 0;
}

void WS1stSPDirection::wsFinalize(WorldStateContext*)
{
    if (m_window) m_window->originParts[1] = kOriginPartDefault;
}

// ---- use sexual book

u32 WSSexualDirection::bankOfBgm(u32 bgm)
{
    // Two tunes borrow another number's bank; any other number, the book's 38 included, is its own
    // bank.
    if (bgm == 49) return 2;
    if (bgm == 60) return 11;
    return bgm;
}

void WSSexualDirection::wsInitialize(WorldStateContext* context)
{
    // Kept so that wsFinalize can report whether the scene left the heaps as it found them.
    m_sysFree = ds::CHeap::get_free_size_sys();
    m_appFree = ds::CHeap::get_free_size_app();
    std::printf(" WSSexualDirection\n");
    std::printf(" Sys Free Size : %d\n", static_cast<int>(m_sysFree));
    std::printf(" App Free Size : %d\n", static_cast<int>(m_appFree));
    m_sound = context ? static_cast<WSCSound*>(context->wscFindNode("sound")) : nullptr;
    // wsProcess uses m_sound without a test and relies on this panic.
    if (!m_sound) ORV_PANIC(kSrc, "Pointer must not be NULL (wscs_)");
    const u32 second = ds::CSystem::instance().getFrameRate();
    // These defaults hold when no music is playing: the book's music then uses handle 0, and -1
    // tells steps 5 and 6 to restore nothing.
    m_bgm = -1;
    m_bgmIndex = 0;
    for (u32 i = 0; i < WSCSound::kHandleCount; ++i) {
        if (!ds::snd::dssndIsPlayingBgm(&m_sound->bgm[i])) continue;
        m_bgm = ds::snd::dssndGetSeqNoBgm(&m_sound->bgm[i]);
        m_bgmIndex = static_cast<s32>(i);
        ds::snd::dssndStopBgm(&m_sound->bgm[i], second);
        // Only the first playing handle is stopped and remembered, because a single number and
        // index are kept.
        break;
    }
    for (auto& se : m_sound->se)
        if (ds::snd::dssndIsPlayingSe(&se)) ds::snd::dssndFadeSe(&se, 0, kSeFadeFrames);
    // The frame rate is also the fade length, and the extra one lets the fade run out: at 30
    // frames a second the count starts at 31, thirty calls wait and the next goes on.
    m_counter = static_cast<s32>(second) + 1;
    m_step = 0;
}

u32 WSSexualDirection::wsProcess(WorldStateContext* context)
{
    WSCEvent* event = wsFindEventNode(context);
    menu::MessageWindow* window = wsMessageWindow(event);
    if (window) window->update();
    const s32 second = static_cast<s32>(ds::CSystem::instance().getFrameRate());
    // The loader's query answers true while it is busy.
    const bool loaderIdle = !ds::snd::dssndIsLoaderIdle();
    // The book's music and the restored field music both play on the handle the field music was
    // stopped on.
    ds::snd::BgmHandle* handle = &m_sound->bgm[m_bgmIndex];
    switch (m_step) {
    case 0:
        if (--m_counter > 0) break;
        // The heap is popped only after the fade has had its time, and before the book's data is
        // loaded into it.
        ds::snd::dssndPopHeapBgm();
        ds::snd::dssndPopHeapBgm();
        ds::snd::dssndLoadBgmAsync(kBookBgm, 0);
        ds::snd::dssndLoadBgmAsync(bankOfBgm(kBookBgm), 1);
        m_step = 1;
        break;
    case 1: {
        // Both loads were only requested in step 0, so playing has to wait for the loader.
        if (!loaderIdle) break;
        if (window) {
            window->open();
            window->finished = 0;
            window->autoEnd = 0;
        }
        // Pushed twice to match the two pops of step 5, which drop the book's data again.
        ds::snd::dssndBgmHeap().pushState();
        ds::snd::dssndBgmHeap().pushState();
        const u32 seq = kBookBgm;
        ds::snd::dssndPlayBgm(handle, &seq);
        m_counter = 0;
        m_step = 2;
        break;
    }
    case 2:
        // Six calls wait and the seventh starts the message, giving the window time to open.
        if (++m_counter < 7) break;
        if (window) {
            window->startMessage(kMessage, 0);
            window->resetTextPosition();
        }
        m_counter = 0;
        m_step = 3;
        break;
    case 3:
        // Holds the message for at least two seconds, 60 calls at 30 frames a second, before it is
        // allowed to end by itself.
        if (++m_counter < 2 * second) break;
        if (window) {
            window->finished = 1;
            window->autoEnd = 1;
        }
        m_step = 4;
        break;
    case 4:
        // Without a window the scene goes straight on to fading the music.
        if (window && !(window->isMessageEnd() && window->finished)) break;
        if (window) window->close();
        ds::snd::dssndStopBgm(handle, static_cast<u32>(second));
        m_counter = second + 1;
        m_step = 5;
        break;
    case 5:
        if (--m_counter > 0) break;
        ds::snd::dssndPopHeapBgm();
        ds::snd::dssndPopHeapBgm();
        if (m_bgm >= 0) {
            // The sequence is loaded directly and only its bank goes through the asynchronous
            // loader, which step 6 waits for.
            ds::snd::dssndLoadBgm(static_cast<u32>(m_bgm), 0);
            ds::snd::dssndLoadBgmAsync(bankOfBgm(static_cast<u32>(m_bgm)), 1);
        }
        m_counter = 0;
        m_step = 6;
        break;
    case 6:
        // The counter rises on every call, so the wait is ten calls or the loader's time,
        // whichever is longer.
        if (++m_counter < 10 || !loaderIdle) break;
        ds::snd::dssndBgmHeap().pushState();
        if (m_bgm >= 0) {
            const u32 seq = static_cast<u32>(m_bgm);
            ds::snd::dssndPlayBgm(handle, &seq);
        }
        // Restores the volume on every handle, without the playing test used when fading out.
        for (auto& se : m_sound->se) ds::snd::dssndFadeSe(&se, kSeVolume, kSeFadeFrames);
        m_step = 7;
        break;
    default:
        wsSetFinished();
        break;
    }
    return 0;
}

void WSSexualDirection::wsFinalize(WorldStateContext* context)
{
    auto* menuNode = context ? static_cast<WSCMenu*>(context->wscFindNode("menu")) : nullptr;
    // The menu's mode tells where the book was used: 3 or 4 leads back to "vehicle move", anything
    // else, or no menu node, to "world move".
    const bool fromVehicle = menuNode && (menuNode->mode == kMenuFromVehicleA || menuNode->mode == kMenuFromVehicleB);
    if (context && context->scheduler) context->scheduler->wssAddSchedule(fromVehicle ? "vehicle move" : "world move");
    const u32 sysFree = ds::CHeap::get_free_size_sys();
    const u32 appFree = ds::CHeap::get_free_size_app();
    // A difference is only printed; nothing here reacts to it.
    if (sysFree != m_sysFree) std::printf(" Sys Free Size is Different.\n");
    if (appFree != m_appFree) std::printf(" App Free Size is Different.\n");
    std::printf(" WSSexualDirection\n");
    std::printf(" Sys Prev Free Size : %d\n", static_cast<int>(m_sysFree));
    std::printf(" App Prev Free Size : %d\n", static_cast<int>(m_appFree));
    std::printf(" Sys After Free Size : %d\n", static_cast<int>(sysFree));
    std::printf(" App After Free Size : %d\n", static_cast<int>(appFree));
}

}  // namespace world
