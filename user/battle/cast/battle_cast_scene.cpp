/*
 * Plays one scripted scene frame by frame, from loading its data to giving it back.
 * BattleCastStaging owns a BattleCast, and its step() calls run() once, which moves the scene
 * through start, step and terminate by m_state. The skip bytes in BattleCastManager are shared
 * with the staging, which clears them before a scene and after one that has ended. The scene
 * publishes itself and its camera through globals from its construction on, and setup() has to
 * come before the first run(), since it supplies the numbers the file names are built from.
 */
#include "user/battle/cast/battle_cast_scene.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "platform/port/alloc.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "user/battle/battle_cast.h"
#include "user/script/presentation_hosts.h"
#include "user/script/cast_list.h"
#include "user/script/event_manager.h"
#include "user/script/script_files.h"

namespace btl {
namespace {
constexpr const char* kSrc = "user/battle/cast/battle_cast";
constexpr u32 kNameBytes = 32;
// Skip states: 1 and 2 let the player skip, 3 is a confirmed skip.
constexpr u8 kSkipOffered = 1;
constexpr u8 kSkipOfferedAlways = 2;
constexpr u8 kSkipConfirmed = 3;

BattleCast* g_current = nullptr;
BattleCastCameraMaker g_cameraMaker = nullptr;
BattleCastSkipFrameHook g_skipFrameHook = nullptr;

// Takes the pointer by reference and nulls it, so a second call on the same block does nothing.
void freeBlock(void*& block)
{
    if (block) OS_Free(block);
    block = nullptr;
}
}  // namespace

BattleCastCameraMaker btlSetCastCameraMaker(BattleCastCameraMaker maker)
{
    BattleCastCameraMaker before = g_cameraMaker;
    g_cameraMaker = maker;
    return before;
}

BattleCastSkipFrameHook btlSetCastSkipFrameHook(BattleCastSkipFrameHook hook)
{
    BattleCastSkipFrameHook before = g_skipFrameHook;
    g_skipFrameHook = hook;
    return before;
}

BattleCast* BattleCast::current() { return g_current; }

BattleCast::BattleCast()
{
    if (g_cameraMaker) m_camera = g_cameraMaker();
    g_current = this;
    btlSetEventCamera(camera());
    // The event commands animate and clip against this scene's camera while it exists.
    evt::PresentationHosts::instance().battleEventCamera = camera() ? 1 : 0;
}

BattleCast::~BattleCast()
{
    // A scene destroyed while it runs still gives its images and its threads back.
    if (m_state == kRunning || m_state == kFinished) terminate();
    // These checks matter when staging replaces a scene: the new one is constructed and published
    // before the old one is destroyed, and must stay published. The camera is compared before it
    // is deleted, since eventCamera() is called on it.
    if (g_current == this) g_current = nullptr;
    if (m_camera && btlGetEventCamera() == m_camera->eventCamera()) btlSetEventCamera(nullptr);
    if (!btlGetEventCamera()) evt::PresentationHosts::instance().battleEventCamera = 0;
    delete m_camera;
}

void BattleCast::setup(u32 a, u32 b)
{
    m_sceneA = a;
    m_sceneB = b;
    m_state = kNotStarted;
    if (m_camera) m_camera->resetToDefaults();
}

// The first call only starts the scene, and the release comes one call after the script ends. A
// script that ends in its first update thus takes three calls: start, step, then terminate with
// true. Later calls return false until setup() puts the state back.
bool BattleCast::run()
{
    switch (m_state) {
    case kNotStarted: start(); return false;
    case kRunning:
        if (step()) m_state = kFinished;
        return false;
    case kFinished:
        terminate();
        m_state = kReleased;
        return true;
    default: return false;
    }
}

void BattleCast::start()
{
    std::printf("BATTLE CAST INITIALIZE[%02u_%02u] \n", m_sceneA, m_sceneB);
    if (ds::g_File.getFileSize(evt::kScriptArchive) == 0) ORV_PANIC(kSrc, "Failed assertion massfile_script.isOpen()");
    char name[kNameBytes];
    m_globalScript = evt::evtLoadArchiveEntryByIndex(evt::kScriptArchive, kGlobalScriptEntry, &m_globalSize);
    // An archive without that entry gives the global script by its name.
    if (!m_globalScript) m_globalScript = evt::evtLoadArchiveEntry(evt::kScriptArchive, evt::kGlobalScriptName, &m_globalSize);
    // Scene 3, 7 asks for "s03_07.script.lz", 16 characters that fit in the buffer with their
    // terminator.
    std::snprintf(name, sizeof name, "s%02u_%02u.script.lz", m_sceneA, m_sceneB);
    m_localScript = evt::evtLoadArchiveEntry(evt::kScriptArchive, name, &m_localSize);
    if (ds::g_File.getFileSize(evt::kCastArchive) == 0) ORV_PANIC(kSrc, "Failed assertion massfile_hich.isOpen()");
    std::snprintf(name, sizeof name, "s%02u_%02u.hich.lz", m_sceneA, m_sceneB);
    m_castList = evt::evtLoadArchiveEntry(evt::kCastArchive, name, &m_castSize);

    evt::CastList& cast = evt::CastList::instance();
    cast.reset();
    // A damaged list leaves the scene without a cast, as a missing one does.
    if (!cast.load(static_cast<const u8*>(m_castList), m_castSize)) cast.reset();
    evt::EventManager& events = evt::EventManager::instance();
    events.setupScripts(static_cast<const u8*>(m_globalScript), m_globalSize, static_cast<const u8*>(m_localScript),
                        m_localSize);
    events.startMapLogic();
    events.eventRunning = 1;
    // The scene's commands run in battle event mode until it is released.
    evt::PresentationHosts::instance().battleEventMode = 1;
    m_state = kRunning;
}

bool BattleCast::step()
{
    evt::EventManager& events = evt::EventManager::instance();
    BattleCastManager& manager = BattleCastManager::instance();
    if (!manager.skipRun) {
        events.update();
    } else {
        // A confirmed skip runs the script to its end command within this frame.
        u32 frames = 0;
        // Both conditions are rechecked after each update, so the loop also stops if skipRun is
        // cleared during one. The first pass skips the hook; update 100000 still runs, and the
        // next pass panics.
        while (manager.skipRun && events.eventRunning) {
            if (++frames > kSkipFrameLimit) ORV_PANIC(kSrc, "battle cast skip did not reach the end of the scene.");
            if (frames > 1 && g_skipFrameHook) g_skipFrameHook();
            events.update();
        }
        manager.skipRun = 0;
    }
    if (events.eventRunning == 0) return true;

    // This comes after the script update, so an offer made in this frame can be taken in the same
    // frame. Both offer states are handled alike, and moving to kSkipConfirmed keeps a second
    // press from restarting the fades.
    if (manager.skipState == kSkipOffered || manager.skipState == kSkipOfferedAlways) {
        const bool pressed = (ds::CPad::instance().getTrigger() & kSkipButton) != 0 ||
                             (ds::CTouchPanel::instance().m_flags & ds::CTouchPanel::FLAG_NEW_PRESS) != 0;
        if (pressed) {
            dgs::FadeRecord(0).fadeOut(kSkipFadeFrames, false);
            dgs::FadeRecord(1).fadeOut(kSkipFadeFrames, false);
            manager.skipState = kSkipConfirmed;
            btlStopAllSe(kSkipSeFadeFrames);
        }
    }
    // The script keeps updating once per frame while the fade runs. skipRun is set only when
    // record 0 is fully faded out, so the fast run starts on the next step(), behind the finished
    // fade.
    if (manager.skipState == kSkipConfirmed && dgs::FadeRecord(0).isFadedOut()) manager.skipRun = 1;
    return false;
}

void BattleCast::terminate()
{
    std::printf("BATTLE CAST TERMINATE \n");
    // The event manager was given pointers to the script blocks, so the local script ends before
    // they are freed.
    evt::EventManager::instance().endLocalScript();
    evt::PresentationHosts::instance().battleEventMode = 0;
    freeBlock(m_castList);
    freeBlock(m_globalScript);
    freeBlock(m_localScript);
    m_castSize = m_globalSize = m_localSize = 0;
}

void BattleCastStaging::start(u32 a, u32 b)
{
    BattleCastManager& manager = BattleCastManager::instance();
    manager.openFaceArchive();
    manager.resetSkip();
    m_scene = std::make_unique<BattleCast>();
    m_scene->setup(a, b);
}

bool BattleCastStaging::step()
{
    if (!m_scene) return true;
    if (!m_scene->run()) return false;
    // The scene goes before the archive, and its destructor does not terminate again because run()
    // has already set kReleased.
    m_scene.reset();
    BattleCastManager::instance().resetSkip();
    BattleCastManager::instance().closeFaceArchive();
    return true;
}

BattleCastStaging::~BattleCastStaging()
{
    if (!m_scene) return;
    m_scene.reset();
    BattleCastManager::instance().closeFaceArchive();
}

void BattleCast::drawCamera()
{
    if (m_camera) m_camera->update();
}

}  // namespace btl
