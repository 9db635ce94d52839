#include "user/event/main/cont_event_part.h"

#include <cctype>
#include <cstdio>

#include "platform/base/panic.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/port/alloc.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sound/ds_sound.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/egs/character_mng.h"
#include "user/egs/effect/effect_mng.h"
#include "system/dgs/message/dgs_message_text.h"
#include "user/egs/message/msg_setup.h"
#include "user/egs/stage_mng.h"
#include "user/egs/voice/egs_voice.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/cast_list.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_request.h"
#include "user/event/main/effect_attachments.h"
#include "user/script/event_manager.h"
#include "user/script/script_files.h"
#include "user/event/main/skip_prompt_view.h"
#include "user/menu/touch_widget_mng.h"
#include "user/menu/window_system.h"
#include "user/framework/part/part_api.h"
#include "user/world/misc/ending_game_screens.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/main/cont_event_part";
constexpr const char* kMessageArchive = "CAST_EVENT_MSD.dat";
constexpr const char* kEndingBaseName = "t24_00";
constexpr u32 kBaseNameBytes = 16;
constexpr u32 kFileNameBytes = 32;
constexpr u32 kControlMode = 1;
constexpr u32 kHeapGroup = 120;
constexpr u32 kLastFreedGroup = 254;
using ds::kPadB;
constexpr u32 kEndingFlagBank = 10, kEndingFlag = 3;
constexpr u32 kTheaterFlagBank = 0, kTheaterFlag = 700;
constexpr s32 kPartDebugLobby = 0;
constexpr s32 kPartField = 6;
constexpr s32 kPartBattle = 8;
constexpr s32 kPartTheater = 15;
// The world part's messages.
constexpr u32 kMsgMapName = 0, kMsgPosition = 1, kMsgDirection = 2;
constexpr s32 kReturnDirection[3] = {0, 0, 4096};
constexpr f32 kDepthOffset = 0.05f;
// Materials of this alpha or less draw in the translucent pass: a scene raises the threshold
// from the usual 16 and puts it back when it ends.
constexpr u32 kSceneTranslucentThreshold = 20;
constexpr u32 kDefaultTranslucentThreshold = 16;
// The pad's input-mode byte (the toggle the debug key flips), shared with the battle and the
// field menus: 1 while a scene plays.
constexpr u8 kSceneInputMode = 1;
constexpr u32 kSkipFrameLimit = 30 * 60 * 60;  // an hour of scene frames
// The window frames' colour set: the low three bits of the settings byte.
constexpr u32 kWindowSettingsByte = 1;
constexpr u8 kWindowColourBits = 7;
constexpr u32 kCommonSeGroup = 0;
constexpr u32 kSeLoadType = 0;
// Cut-scene 1-0 and the brightness it must leave behind when it ends half-faded.
constexpr u32 kClosingGroup = 1, kClosingNumber = 0;
constexpr s32 kFullBrightness = 16;

void popSoundHeaps(u32 seTimes, u32 bgmTimes)
{
    for (u32 i = 0; i < seTimes; ++i) ds::snd::dssndPopHeapSe();
    for (u32 i = 0; i < bgmTimes; ++i) ds::snd::dssndPopHeapBgm();
}

void baseName(const ContEventRequest& r, char* out)
{
    std::snprintf(out, kBaseNameBytes, "e%02d_%02d", r.group, r.number);
}

// "eGG_NN": the group and number of a cut-scene return name; false for another form.
bool parseCutsceneName(const char* name, u8* group, u8* number)
{
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    if (!digit(name[1]) || !digit(name[2]) || name[3] != '_' || !digit(name[4]) || !digit(name[5])) return false;
    *group = static_cast<u8>((name[1] - '0') * 10 + (name[2] - '0'));
    *number = static_cast<u8>((name[4] - '0') * 10 + (name[5] - '0'));
    return true;
}

// A return name beginning with 'e' or 'E' names the next cut-scene.
bool isCutsceneReturn(const ContEventRequest& r) { return r.returnMap[0] == 'e' || r.returnMap[0] == 'E'; }

// A name that starts with 'e' but is not of the "eGG_NN" form leaves the numbers as they are.
void readCutsceneReturn(ContEventRequest& r)
{
    u8 group = 0, number = 0;
    if (!parseCutsceneName(r.returnMap, &group, &number)) return;
    r.group = group;
    r.number = number;
}

// The window system's frames out of the menu archive (closed again at once); false without
// the archive.
bool startWindowSystem()
{
    if (ds::g_File.getFileSize(SkipPromptView::kMenuArchive) == 0) return false;
    ds::fs::CMassFile menu;
    menu.open(SkipPromptView::kMenuArchive);
    const GameParameter* gp = gpGetGameParameter();
    const u8 colours = gp ? static_cast<u8>(gp->getSetting(kWindowSettingsByte) & kWindowColourBits) : 0;
    bwSystemInitialize(0, colours, &menu);
    menu.close();
    return true;
}

// A touch that began this frame.
bool newTouch()
{
    const u8 f = ds::CTouchPanel::instance().m_flags;
    return (f & ds::CTouchPanel::FLAG_TOUCHING) && !(f & ds::CTouchPanel::FLAG_TOUCHING_BEFORE);
}

void sendFieldReturn(const ContEventRequest& r)
{
    static FixedVec3 position;
    position = r.returnPosition;
    gmSendPartMessage(kPartField, kMsgMapName, reinterpret_cast<uintptr_t>(r.returnMap), 0);
    gmSendPartMessage(kPartField, kMsgPosition, reinterpret_cast<uintptr_t>(&position), 0);
    gmSendPartMessage(kPartField, kMsgDirection, reinterpret_cast<uintptr_t>(kReturnDirection), 0);
}
}  // namespace

ContEventPart& ContEventPart::instance()
{
    static ContEventPart part;
    return part;
}

ContEventPart::~ContEventPart() { delete m_ending; }

u8 ContEventPart::characterBudget(u32 group)
{
    switch (group) {
    case 1:
    case 8: return 15;
    case 4: return 13;
    case 7: return 21;
    case 23:
    case 24:
    case 25: return 16;
    default: return 10;
    }
}

void ContEventPart::checkArchives()
{
    // A scene cannot run without its two archives: stop here, naming the one that is missing.
    if (ds::g_File.getFileSize(kScriptArchive) == 0) ORV_PANIC(kSrc, "Failed assertion massfile_script.isOpen()");
    if (ds::g_File.getFileSize(kCastArchive) == 0) ORV_PANIC(kSrc, "Failed assertion massfile_hich.isOpen()");
}

void ContEventPart::loadFiles(const char* base)
{
    char name[kFileNameBytes];
    checkArchives();
    // The global script is entry 194; an archive without it gives the named global script.
    m_global = evtLoadArchiveEntryByIndex(kScriptArchive, kGlobalScriptEntry, &m_globalSize);
    if (m_global == nullptr) m_global = evtLoadArchiveEntry(kScriptArchive, kGlobalScriptName, &m_globalSize);
    std::snprintf(name, sizeof name, "%s.script.lz", base);
    m_local = evtLoadArchiveEntry(kScriptArchive, name, &m_localSize);
    std::snprintf(name, sizeof name, "%s.hich.lz", base);
    m_cast = evtLoadArchiveEntry(kCastArchive, name, &m_castSize);
}

void ContEventPart::releaseFiles()
{
    // Every cut-scene has its scripts and its cast list; the message file may be missing.
    if (m_messageFile) DGSMsdRelease(m_messageFile);
    m_messageFile = nullptr;
    if (m_messages) OS_Free(m_messages);
    m_messages = nullptr;
    if (m_cast == nullptr) ORV_PANIC(kSrc, "Failed assertion NULL != cast_list_");
    if (m_local == nullptr) ORV_PANIC(kSrc, "Failed assertion NULL != local_script_");
    if (m_global == nullptr) ORV_PANIC(kSrc, "Failed assertion NULL != global_script_");
    OS_Free(m_cast);
    OS_Free(m_local);
    OS_Free(m_global);
    m_cast = m_local = m_global = nullptr;
    m_castSize = m_localSize = m_globalSize = 0;
}

void ContEventPart::doInitialize()
{
    ContEventRequest& request = ContEventRequest::instance();
    if (!request.options[ContEventRequest::kKeepHeapsAtStart]) popSoundHeaps(2, 2);
    request.options[ContEventRequest::kKeepHeapsAtStart] = 0;

    ds::CPad& pad = ds::CPad::instance();
    m_savedInputMode = pad.m_debugToggle;
    pad.m_debugToggle = kSceneInputMode;
    m_heapFreeAtStart = ds::CHeap::get_free_size_app();
    m_heapBlocksAtStart = ds::CHeap::get_block_count_app();
    ds::CHeap::set_group_id_app(kHeapGroup);
    for (u16 g = 0; g <= kLastFreedGroup; ++g) ds::CHeap::free_all_block_by_id_app(g);

    EventManager& events = EventManager::instance();
    events.callCutscene = 0;
    ContEventManager* manager = request.createContEventManager();
    if (manager == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (cont_event_manager)");
    manager->group = request.group;
    manager->number = request.number;

    m_sceneA.clearRenderObjects();
    m_sceneB.clearRenderObjects();
    m_sceneA.setCamera(&manager->camera());
    m_sceneB.setCamera(&manager->camera());
    CCharacterMng::instance().initialize(&m_sceneA, &m_sceneB, characterBudget(request.group));
    CStageMng::instance().initialize(&m_sceneA);
    eff::CEffectMng::instance().initialize(&m_sceneA);
    eff::CEffectMng::instance().loadResident(kResidentEffects);
    manager->camera().resetToDefaults();
    DGSColorPlaneInitAll();
    DGSFadeSyncMain();
    DGSFadeSyncSub();

    char base[kBaseNameBytes];
    baseName(request, base);
    loadFiles(base);
    if (request.group == kEndingGroup) std::snprintf(base, sizeof base, "%s", kEndingBaseName);
    char name[kFileNameBytes];
    std::snprintf(name, sizeof name, "%s.msd.lz", base);
    std::printf("_FileName : %s \n", name);
    m_messages = evtLoadArchiveEntry(kMessageArchive, name, &m_messagesSize);
    if (m_messages && m_messagesSize > 0) m_messageFile = DGSMsdLoadFromMemory(m_messages, m_messagesSize, name);

    sys2d::Manager::instance().initialize(false);
    CastList& cast = CastList::instance();
    cast.reset();
    if (!cast.load(static_cast<const u8*>(m_cast), m_castSize)) cast.reset();
    events.setupScripts(static_cast<const u8*>(m_global), m_globalSize, static_cast<const u8*>(m_local), m_localSize);
    manager->setup(&m_sceneA, &m_sceneB);
    events.startMapLogic();
    msgCreateCanvases();
    // The widgets write their labels on the message canvases, so they start after them.
    m_windowSystem = startWindowSystem();
    CTouchWidgetMng::instance().initialize();
    m_voicesResumed = 0;
    if (request.group == kEndingGroup) {
        delete m_ending;
        m_ending = new world::EndingRun();
        // The ending value is the page the pages resume from; the file table stays loaded.
        m_ending->initialize(false);
        m_ending->setPage(request.endingValue);
    }
    startVoices(request.group);
    ds::CSystem::instance().setFrameRate(kFrameRate);
    if (request.group != kEndingGroup) {
        Emu3dGlobalSetDepthOffset(kDepthOffset);
        Emu3dSetTranslucentAlphaThreshold(kSceneTranslucentThreshold);
        m_battleSprite.load();
    }
}

void ContEventPart::startVoices(u32 group)
{
    if (group != kEndingGroup) {
        egsVoiceInitialize(0, true);
        return;
    }
    egsVoiceInitialize(0, false);
    // The bridge starts a voice at once, so the channels are paused after the start: the
    // song waits for the scene's first frame either way.
    egsVoiceStart(kEndingSong, 0);
    egsVoicePause(0, true);
    egsVoicePause(1, true);
}

void ContEventPart::stepEnding(u16 trigger, bool touched)
{
    // A voice is ready as soon as it is started here, so both channels are from the first
    // frame on.
    if (!m_voicesResumed) {
        egsVoicePause(0, false);
        egsVoicePause(1, false);
        m_voicesResumed = 1;
    }
    if (m_ending) m_ending->update();
    if (FlagManager::isOn(kEndingFlagBank, kEndingFlag) && ((trigger & kPadB) || touched))
        FlagManager::clear(kEndingFlagBank, kEndingFlag);
}

void ContEventPart::reloadSoundEffects() { ds::snd::dssndLoadSe(kCommonSeGroup, kSeLoadType); }

void ContEventPart::settleClosingBrightness(u32 group, u32 number)
{
    if (group != kClosingGroup || number != kClosingNumber) return;
    const s32 sub = GX_GetSubBrightness();
    if (sub == kFullBrightness || sub == -kFullBrightness) return;
    GX_SetMainBrightness(-kFullBrightness);
    GX_SetSubBrightness(-kFullBrightness);
    // The fades go on from the screens as they now are.
    DGSFadeSyncMain();
    DGSFadeSyncSub();
}

void ContEventPart::update()
{
    OS_SetControlMode(kControlMode);
    ContEventRequest& request = ContEventRequest::instance();
    ContEventManager& manager = *request.manager;
    const u16 trigger = ds::CPad::instance().getTrigger();
    if (request.group == kEndingGroup)
        stepEnding(trigger, (ds::CTouchPanel::instance().m_flags & ds::CTouchPanel::FLAG_NEW_PRESS) != 0);

    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    widgets.update();
    CCharacterMng::instance().update();
    CStageMng::instance().update();

    runScripts(manager);
    ContEventManager::Input input;
    input.trigger = trigger;
    input.touched = newTouch();
    input.touchedWidget = widgets.touchedId;
    manager.frame(input);
    manager.camera().update();
    if (request.group != kEndingGroup) msgTickAllWindows();
    if (request.group != kEndingGroup) sys2d::Manager::instance().update();
    manager.mask().update();
    if (manager.finished) chooseNextPart();
}

u32 ContEventPart::runScripts(ContEventManager& manager)
{
    EventManager& events = EventManager::instance();
    events.update();
    ++manager.frameCounter;
    u32 frames = 1;
    // A script that can no longer end the skip (no thread left, or one that never reaches
    // the end) must not hang the frame: the run-through stops there.
    while (manager.skipRun && events.threads().liveCount() != 0 && frames < kSkipFrameLimit) {
        ds::snd::dssndUpdate();
        events.update();
        ++manager.frameCounter;
        ++frames;
    }
    return frames;
}

void ContEventPart::preUpdate()
{
    CCharacterMng::instance().resetJointWatches();
    if (ContEventManager* manager = ContEventRequest::instance().manager) manager->registerAttachmentJoints();
    EffectAttachmentList::instance().update();
}

void ContEventPart::draw()
{
    ContEventManager* manager = ContEventRequest::instance().manager;
    dgs::ColorPlane(2).draw();
    eff::CEffectMng::instance().flush();
    eff::CEffectMng::instance().update();
    if (manager) manager->drawAttachments();
    if (manager) manager->camera().apply();
    m_sceneA.draw(true);
    if (manager) {
        manager->drawRotations();
        manager->drawFades();
    }
    EffectAttachmentList::instance().registerJoints();
    m_sceneB.draw(false);
    dgs::ColorPlane(1).draw();
    if (manager) manager->mask().draw();
    CTouchWidgetMng::instance().draw();
    msgUpdateAllWindows();
    sys2d::Manager::instance().draw(0);
    dgs::ColorPlane(0).draw();
}

void ContEventPart::chooseNextPart()
{
    ContEventRequest& request = ContEventRequest::instance();
    EventManager& events = EventManager::instance();
    ContEventManager* manager = request.manager;
    ContEventPart& self = instance();
    self.setFinished(true);
    if (request.returnToDebugLobby) {
        gmRequestPart(kPartDebugLobby);
        request.returnToDebugLobby = 0;
        popSoundHeaps(2, 2);
        reloadSoundEffects();
        request.options[ContEventRequest::kKeepHeapsAtStart] = 0;
        return;
    }
    if (request.group == kEndingGroup) {
        gmRequestPart(kPartField);
        gmSendPartMessage(kPartField, kMsgMapName, reinterpret_cast<uintptr_t>(kEndingBaseName), 0);
        events.callCutscene = 0;
        events.noPartChange = 0;
        dgs::FadeRecord(0).fadeOut(1, false);
        dgs::FadeRecord(1).fadeOut(1, false);
        return;
    }
    if (FlagManager::isOn(kTheaterFlagBank, kTheaterFlag)) {
        gmRequestPart(kPartTheater);
        if (manager) manager->battleRequested = 0;
        request.options[ContEventRequest::kKeepHeapsAtStart] = 0;
        popSoundHeaps(4, 0);
        reloadSoundEffects();
        return;
    }
    if (manager && manager->battleRequested) {
        gmRequestPart(kPartBattle);
        manager->battleRequested = 0;
        // After the battle the game goes on at the return place the scene set.
        btl::BattleOutsideData& battle = btl::BattleOutsideData::instance();
        if (isCutsceneReturn(request)) {
            readCutsceneReturn(request);
            battle.returnPart = btl::BattleOutsideData::kPartCutscene;
        } else {
            sendFieldReturn(request);
            battle.returnPart = btl::BattleOutsideData::kPartField;
        }
        return;
    }
    if (events.callCutscene) {
        gmRequestPart(kPartId);
        events.callCutscene = 0;
        return;
    }
    if (isCutsceneReturn(request)) {
        readCutsceneReturn(request);
        gmRequestPart(kPartId);
        return;
    }
    gmRequestPart(kPartField);
    sendFieldReturn(request);
}

void ContEventPart::doUninitialize()
{
    ContEventRequest& request = ContEventRequest::instance();
    ContEventManager* manager = request.manager;
    m_battleSprite.release();
    CTouchWidgetMng::instance().terminate();
    if (m_windowSystem) bwSystemTerminate();
    m_windowSystem = false;
    // The scene that ends: the request may already name the next one.
    const u32 group = manager ? manager->group : request.group;
    const u32 number = manager ? manager->number : request.number;
    if (m_ending) {
        // The page reached (0 once every page played), for a later run to resume from.
        request.endingValue = static_cast<u8>(m_ending->end());
        delete m_ending;
        m_ending = nullptr;
    }
    settleClosingBrightness(group, number);
    sys2d::Manager::instance().terminate();
    eff::CEffectMng& effects = eff::CEffectMng::instance();
    effects.destroyAllEffects();
    effects.unloadAll();
    effects.terminate();
    egsVoiceTerminate();
    if (manager) manager->camera().releaseMotionSet();
    CCharacterMng::instance().terminate();
    CStageMng::instance().releaseStage();
    EventManager::instance().endLocalScript();
    if (manager) manager->teardown();
    msgReleaseCanvases();
    releaseFiles();
    m_sceneA.clearRenderObjects();
    m_sceneB.clearRenderObjects();
    if (!request.options[ContEventRequest::kKeepHeapsAtEnd]) popSoundHeaps(2, 2);
    request.options[ContEventRequest::kKeepHeapsAtEnd] = 0;
    request.destroyContEventManager();
    ds::CPad::instance().m_debugToggle = m_savedInputMode;
    for (u16 g = 0; g <= kLastFreedGroup; ++g) ds::CHeap::free_all_block_by_id_app(g);
    const u32 now = ds::CHeap::get_free_size_app();
    if (ds::CHeap::get_block_count_app() > m_heapBlocksAtStart && now < m_heapFreeAtStart) {
        ORV_PANIC(kSrc, "Unfree MemoryBlocks exists!!\nbefore[%d]  now[%d]\n", static_cast<int>(m_heapFreeAtStart),
                  static_cast<int>(now));
    }
    if (!request.options[ContEventRequest::kKeepSoundEffectsAtEnd] && group != kEndingGroup)
        reloadSoundEffects();
    request.options[ContEventRequest::kKeepSoundEffectsAtEnd] = 0;
    Emu3dGlobalSetDepthOffset(0.0f);
    Emu3dSetTranslucentAlphaThreshold(kDefaultTranslucentThreshold);
}

void registerContEventPart() { gmRegisterPart(ContEventPart::kPartId, &ContEventPart::instance()); }

}  // namespace evt
