/*
 * Runs the script commands that control a cut-scene as a whole: start, end and skipping, the
 * camera, the map, pictures, music, sound effects and voices, plus the battle event's own
 * versions. Handlers read all operands first, then test for a fault, for their host and, where it
 * applies, for a running skip. Most cut-scene state lives in the ContEventManager, while settings
 * such as the return map and the default music fade live in the ContEventRequest. Sound handles
 * are kept here, though the music handles can be replaced from outside. Loads and waits come as
 * pairs of commands, and a wait yields until its condition holds.
 */
#include "user/event/cast/cutscene_control_commands.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "platform/port/data_tree.h"
#include "platform/port/sound_file.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/sound/ds_sound.h"
#include "user/state/param/game_parameter.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/battle/battle_cast.h"
#include "user/egs/stage_mng.h"
#include "user/egs/voice/egs_voice.h"
#include "user/event/cast/cutscene_hosts.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_request.h"
#include "user/event/main/cutscene_file_slots.h"
#include "user/script/event_manager.h"
#include "user/script/script_machine.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/cast/morvo_commands_ce";
constexpr u32 kPathBytes = 96;
constexpr u32 kSeHandleCount = ContEventManager::kSoundHandles;
constexpr u32 kVoiceModeHook = 10;
constexpr f32 kVoiceVolume = 0.9f;
constexpr f32 kAlternatingVoiceVolume = 1.0f;
constexpr u32 kBgmType = 0;
constexpr u32 kSeType = 0;
// Pan operand that stands for the middle; btlPlaySe subtracts it.
constexpr s32 kBattlePanCentre = 128;
constexpr u32 kNoMessageBackgroundGroup = 25;
constexpr u32 kBackgroundTop = 0, kBackgroundBottom = 1, kBackgroundBoth = 2;

ds::snd::BgmHandle g_ownBgm[kBgmHandleCount];
// Points at the handle array in use: this file's own, or the one given to setCutsceneBgmHandles.
ds::snd::BgmHandle* g_bgm = g_ownBgm;
ds::snd::SeHandle g_se[kSeHandleCount];

// Null when no cut-scene manager exists. Handlers may use it freely only after acts() has returned
// true.
ContEventManager* manager() { return ContEventRequest::instance().manager; }
ContEventRequest& request() { return ContEventRequest::instance(); }

// Reads done, the cut-scene runs and (for the commands that sit out a skip) no skip runs.
bool acts(VMContext& c, bool sitsOutSkip)
{
    // The null test has to precede the skip test below, which reads through the manager.
    if (c.faulted() || manager() == nullptr) return false;
    return !(sitsOutSkip && manager()->skipRun);
}

// Makes a bad script operand fatal. Without it cutsceneBgmHandle would quietly fall back to handle
// 0 and the command would act on the wrong music.
void checkBgmHandle(u32 handle)
{
    if (handle >= kBgmHandleCount) ORV_PANIC(kSrc, "Failed assertion 0 <= handle && handle < 4");
}

// Returns null for a handle out of range, so callers that take the handle from the script must
// test the result.
ds::snd::SeHandle* seHandle(u32 handle) { return handle < kSeHandleCount ? &g_se[handle] : nullptr; }

// ---- event control

void startEvent(VMContext& c)
{
    // Opens the event: messages return to their defaults, skipping is allowed and the frame
    // counter restarts at 0, which is the origin waitUntilFrame measures from.
    if (!acts(c, false)) return;
    ContEventManager& m = *manager();
    // Group 25 shows no message window behind its text.
    if (m.group != kNoMessageBackgroundGroup) m.loadMessageBackground();
    m.skipAllowed = 1;
    m.setMessageDefaults();
    m.finished = 0;
    m.frameCounter = 0;
}

// Closes the messages and clears all skip state, so that a skip confirmed in this event does not
// carry on into the next one. The changed flag set by the toon commands is cleared here too.
void endEvent(VMContext& c)
{
    if (!acts(c, false)) return;
    ContEventManager& m = *manager();
    m.closeMessages();
    m.skipAllowed = 0;
    m.finished = 1;
    m.skipState = ContEventManager::kSkipNone;
    m.skipRun = 0;
    m.toonTableChanged = 0;
}

// Stores the script's byte as it is; stopSkip later compares it with kSkipOffered.
void setSkipState(VMContext& c)
{
    const u8 state = c.readU8();
    if (acts(c, false)) manager()->skipState = state;
}

// Ends a running skip, but only while the state is kSkipOffered; in other states the command does
// nothing. The message being waited for is dropped with its window, since the script goes on past
// it. The state itself stays, so the player can skip again.
void stopSkip(VMContext& c)
{
    if (!acts(c, false)) return;
    ContEventManager& m = *manager();
    if (m.skipState != ContEventManager::kSkipOffered) return;
    m.skipRun = 0;
    EventManager::instance().messageWait = 0;
    m.closeMessages();
    m.messageId = -1;
    m.setMessageBlend(false);
}

// The target is read even when no jump follows, so that the script continues at the next command.
void jumpIfSkipping(VMContext& c)
{
    const u32 target = c.readU32();
    if (acts(c, false) && manager()->skipRun) c.jump(target);
}

void waitUntilFrame(VMContext& c)
{
    const s32 frame = c.readS32();
    if (!acts(c, true)) return;
    // Compared as signed, so a negative frame never waits; an unsigned compare would make it a
    // huge number. With operand 30 the script yields while the counter is 0 to 29 and goes on at
    // 30.
    if (static_cast<s32>(manager()->frameCounter) < frame) c.yield();
}

void setReturn(const char* map, s32 x, s32 y, s32 z)
{
    request().setReturnMapName(map);
    // The z axis is flipped for the return position: 100 is stored as -100. The detour through
    // unsigned keeps the lowest s32 free of signed overflow.
    request().setReturnPosition(x, y, static_cast<s32>(0u - static_cast<u32>(z)));
}

// Sets where the game returns to, flags the battle and fills the entry data the battle reads. It
// asks the request whether an event is active instead of calling acts(), and it does not test for
// a skip, so a battle is requested even when the scene before it is skipped.
void bootBattle(VMContext& c)
{
    const u16 party = c.readU16();
    const u8 map = c.readU8();
    const u8 kind = c.readU8();
    const char* returnMap = c.readString();
    const s32 x = c.readS32();
    const s32 y = c.readS32();
    const s32 z = c.readS32();
    if (c.faulted() || !request().isContEventActive()) return;
    setReturn(returnMap, x, y, z);
    manager()->setBattleRequested(1);
    btl::BattleOutsideData& entry = btl::BattleOutsideData::instance();
    entry.battleMap = map;
    entry.encounterId = party;
    entry.openingKind = kind;
    entry.reserved = 0;
    if (GameParameter* gp = gpGetGameParameter()) gp->setBattleModeFlag(0);
}

// Writes only to the request, so it works without a manager.
void setReturnMap(VMContext& c)
{
    const char* map = c.readString();
    const s32 x = c.readS32();
    const s32 y = c.readS32();
    const s32 z = c.readS32();
    if (!c.faulted()) setReturn(map, x, y, z);
}

// The end option comes before the start option in the operands. Both are stored as plain 0 or 1,
// and the two words after them are dropped.
void setSoundKeep(VMContext& c)
{
    const u8 end = c.readU8();
    const u8 start = c.readU8();
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    request().options[ContEventRequest::kKeepHeapsAtEnd] = end != 0 ? 1 : 0;
    request().options[ContEventRequest::kKeepHeapsAtStart] = start != 0 ? 1 : 0;
}

// ---- camera (both hosts)

using HostFn = CutsceneHost& (*)();

// The first word is dropped. A host without a camera makes the command do nothing.
template <HostFn H>
void setupCameraMotion(VMContext& c)
{
    c.readU32();
    const char* name = c.readString();
    if (c.faulted()) return;
    if (EventCamera* camera = H().camera()) camera->loadMotionSet(H().cameraArchive(), name);
}

template <HostFn H>
void cleanupCameraMotion(VMContext& c)
{
    c.readU32();
    if (c.faulted()) return;
    if (EventCamera* camera = H().camera()) camera->releaseMotionSet();
}

// Does nothing during a skip, matching waitCameraMotion, which then does not wait either.
template <HostFn H>
void playCameraMotion(VMContext& c)
{
    const u32 slot = c.readU32();
    const s32 motion = c.readS32();
    const s32 blend = c.readS32();
    const u8 loop = c.readU8();
    if (c.faulted() || H().skipRun()) return;
    if (EventCamera* camera = H().camera()) camera->playMotion(slot, motion, blend, loop != 0);
}

template <HostFn H>
void waitCameraMotion(VMContext& c)
{
    if (c.faulted() || H().skipRun()) return;
    EventCamera* camera = H().camera();
    // Without a motion set there is nothing to wait for and the script moves on. Testing this
    // before isMotionPlaying() keeps such a script from waiting.
    if (camera && camera->hasMotionSet() && camera->isMotionPlaying()) c.yield();
}

void setCameraPosition(VMContext& c)
{
    const s32 x = c.readS32();
    const s32 y = c.readS32();
    const s32 z = c.readS32();
    c.readU32();
    // The fourth word is read above but has no effect. The position is applied during a skip as
    // well, so the camera is in place when the skip ends.
    if (acts(c, false)) manager()->camera().setPositionXYZ(x, y, z);
}

void setCameraTarget(VMContext& c)
{
    const s32 x = c.readS32();
    const s32 y = c.readS32();
    const s32 z = c.readS32();
    c.readU32();
    if (acts(c, false)) manager()->camera().setTargetXYZ(x, y, z);
}

// ---- stage (both hosts)

void setMap(VMContext& c)
{
    const char* name = c.readString();
    if (acts(c, false)) CStageMng::instance().setStage(name, 0, false);
}

void cleanupMap(VMContext& c)
{
    if (acts(c, false)) CStageMng::instance().releaseStage();
}

// Asks only for a present host, not for a skip, so the motion set is in place even if the
// playMapMotion that uses it was skipped.
template <HostFn H>
void setMapMotion(VMContext& c)
{
    c.readU32();
    const char* name = c.readString();
    if (!c.faulted() && H().present()) CStageMng::instance().setStageMotion(name);
}

template <HostFn H>
void playMapMotion(VMContext& c)
{
    const u32 motion = c.readU32();
    const u8 loop = c.readU8();
    c.readU32();
    const s32 blend = c.readS32();
    if (!c.faulted() && H().present() && !H().skipRun()) CStageMng::instance().startMotion(motion, loop != 0, blend);
}

// Also runs during a skip, unlike playMapMotion.
template <HostFn H>
void changeMapAnimation(VMContext& c)
{
    const u32 animation = c.readU32();
    const u8 kind = c.readU8();
    if (!c.faulted() && H().present()) CStageMng::instance().changeAnimation(static_cast<s32>(animation), kind, 0);
}

// Starts loading the model and animation files into two fixed slots and returns at once.
// setMapFromFiles is the other half and has to follow before the stage appears. A name that gives
// no paths is reported and loads nothing.
void loadMapFiles(VMContext& c)
{
    const char* name = c.readString();
    if (!acts(c, true)) return;
    char model[kEventStagePathBytes], anim[kEventStagePathBytes];
    if (!eventStageFilePaths(name, model, anim)) {
        std::printf("event stage name refused\n");
        return;
    }
    CutsceneFileSlots& files = manager()->files();
    files.load(model, CutsceneFileSlots::kStageModelSlot);
    files.load(anim, CutsceneFileSlots::kStageAnimSlot);
}

// The stage is built only once both loads have ended: a stage built on a file still being
// read would be read while the loader writes it.
void setMapFromFiles(VMContext& c)
{
    if (!acts(c, true)) return;
    CutsceneFileSlots& files = manager()->files();
    // Both slots are tested, since the two files can finish in different frames.
    if (files.isLoading(CutsceneFileSlots::kStageModelSlot) || files.isLoading(CutsceneFileSlots::kStageAnimSlot)) {
        c.yield();
        return;
    }
    buildEventStageFromSlots(files);
}

// ---- pictures

void setupPicture(VMContext& c)
{
    const u16 layer = c.readU16();
    const char* character = c.readString();
    const char* palette = c.readString();
    const char* cells = c.readString();
    const char* animation = c.readString();
    // Setup and cleanup go through the manager, while showing, moving and fading act on pictures()
    // directly. A layer should be set up before it is shown.
    if (acts(c, false)) manager()->setupPicture(layer, character, palette, cells, animation);
}

void cleanupPicture(VMContext& c)
{
    const u16 layer = c.readU16();
    if (acts(c, false)) manager()->cleanupPicture(layer);
}

void showPicture(VMContext& c)
{
    const u16 layer = c.readU16();
    const u32 show = c.readU32();
    if (acts(c, false)) manager()->pictures().showLayer(layer, show != 0);
}

void setPicturePosition(VMContext& c)
{
    const u16 layer = c.readU16();
    const s32 x = c.readS32();
    const s32 y = c.readS32();
    if (acts(c, false)) manager()->pictures().setLayerPosition(layer, x, y);
}

// Fades the layer from one value to another over the given number of frames. It also starts during
// a skip.
void fadePicture(VMContext& c)
{
    const u16 layer = c.readU16();
    const s32 from = c.readS32();
    const s32 to = c.readS32();
    const u32 frames = c.readU32();
    if (acts(c, false)) manager()->pictures().startFade(layer, from, to, frames);
}

void setBackground(VMContext& c)
{
    const u32 which = c.readU32();
    const char* top = c.readString();
    const char* bottom = c.readString();
    if (!acts(c, false)) return;
    // 0 the top screen, 1 the bottom screen, 2 both; another value changes nothing.
    const bool setTop = which == kBackgroundTop || which == kBackgroundBoth;
    const bool setBottom = which == kBackgroundBottom || which == kBackgroundBoth;
    // A null name marks the screen that is to stay as it is. With which = 1 the top name is read
    // but null is passed in its place.
    if (setTop || setBottom) manager()->setBackgrounds(setTop ? top : nullptr, setBottom ? bottom : nullptr);
}

void setBlend(VMContext& c)
{
    const u32 which = c.readU32();
    const u8 level = c.readU8();
    if (acts(c, false)) ContEventManager::setBlend(which, level);
}

void setPictureMode(VMContext& c)
{
    const s32 mode = c.readS32();
    if (acts(c, true)) manager()->pictures().setMode(mode);
}

void pictureModeCommand(VMContext& c)
{
    u32 v[6];
    // Six words are read whatever the first one says, because the operand count is fixed for the
    // opcode.
    for (u32& x : v) x = c.readU32();
    if (!acts(c, true)) return;
    // 500 only switches the bottom screen's planes, whatever mode runs.
    if (v[0] == kPictureBottomPlaneCommand) {
        ContEventManager::showBottomBackgroundOnly();
        return;
    }
    manager()->pictureModeCommand(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// Shows or hides the window through the message blend, the same switch stopSkip turns off.
void showMessageWindow(VMContext& c)
{
    const u8 show = c.readU8();
    if (acts(c, true)) manager()->setMessageBlend(show != 0);
}

// ---- music

void playBgmOn(u32 handle, u32 music)
{
    // The volume record is reset before the sound-off test, so it reads full even when nothing is
    // played.
    manager()->musicVolume = kFullMusicVolume;
    if (request().soundOff) return;
    const u32 seq = music;
    ds::snd::dssndPlayBgm(cutsceneBgmHandle(handle), &seq);
}

// Fades handles 0 and 1 together. Handles 2 and 3 keep their volume; fadeBgm reaches them one at a
// time.
void fadeBgm01(s32 volume, u32 frames)
{
    ds::snd::dssndFadeBgm(cutsceneBgmHandle(0), volume, frames);
    ds::snd::dssndFadeBgm(cutsceneBgmHandle(1), volume, frames);
}

void playBgm(VMContext& c)
{
    const u32 handle = c.readU32();
    const u32 music = c.readU32();
    if (!acts(c, false)) return;
    checkBgmHandle(handle);
    playBgmOn(handle, music);
}

// Leaves musicVolume alone, so the recorded volume outlives the music; stopAllBgmMute is the
// command that sets it to 0.
void stopBgm(VMContext& c)
{
    const u32 handle = c.readU32();
    const u32 frames = c.readU32();
    if (!acts(c, false)) return;
    checkBgmHandle(handle);
    ds::snd::dssndStopBgm(cutsceneBgmHandle(handle), frames);
}

// Records the target volume at once, not when the fade has finished, so musicVolume can run ahead
// of what is heard.
void fadeBgm(VMContext& c)
{
    const u32 handle = c.readU32();
    const s32 volume = c.readS32();
    const u32 frames = c.readU32();
    if (!acts(c, false)) return;
    checkBgmHandle(handle);
    ds::snd::dssndFadeBgm(cutsceneBgmHandle(handle), volume, frames);
    manager()->musicVolume = static_cast<u8>(volume);
}

// The same as playBgm with the handle fixed at 1, so no handle check is needed.
void playBgm1(VMContext& c)
{
    const u32 music = c.readU32();
    if (acts(c, false)) playBgmOn(1, music);
}

void fadeBgmPair(VMContext& c)
{
    const s32 volume = c.readS32();
    const u32 frames = c.readU32();
    if (!acts(c, false)) return;
    fadeBgm01(volume, frames);
    manager()->musicVolume = static_cast<u8>(volume);
}

// Stops handles 0, 1 and 3. Handle 2 plays on and has to be stopped by number through stopBgm.
void stopAllBgmOn(u32 frames)
{
    for (u32 h : {0u, 1u, 3u}) ds::snd::dssndStopBgm(cutsceneBgmHandle(h), frames);
}

void stopAllBgm(VMContext& c)
{
    const u32 frames = c.readU32();
    if (acts(c, false)) stopAllBgmOn(frames);
}

void stopAllBgmMute(VMContext& c)
{
    const u32 frames = c.readU32();
    if (!acts(c, false)) return;
    manager()->musicVolume = 0;
    stopAllBgmOn(frames);
}

// Only stores a volume and a length in the request. fadeBgmDefault uses both later, fadeBgmFull
// just the length. The third value is dropped.
void setBgmFade(VMContext& c)
{
    const u16 volume = c.readU16();
    const u16 frames = c.readU16();
    c.readU16();
    if (c.faulted()) return;
    request().bgmFadeVolume = volume;
    request().bgmFadeFrames = frames;
}

void fadeBgmDefault(VMContext& c)
{
    c.readU16();
    if (!acts(c, false)) return;
    fadeBgm01(request().bgmFadeVolume, request().bgmFadeFrames);
    manager()->musicVolume = static_cast<u8>(request().bgmFadeVolume);
}

// Brings the music back to full volume over the stored number of frames; with fadeBgmDefault it
// forms a duck and restore pair.
void fadeBgmFull(VMContext& c)
{
    c.readU16();
    if (!acts(c, false)) return;
    fadeBgm01(kFullMusicVolume, request().bgmFadeFrames);
    manager()->musicVolume = kFullMusicVolume;
}

void loadBgm(VMContext& c)
{
    const u32 id = c.readU32();
    if (acts(c, false)) ds::snd::dssndLoadBgm(id, kBgmType);
}

void popBgmHeap(VMContext& c)
{
    if (acts(c, false)) ds::snd::dssndPopHeapBgm();
}

// ---- sound effects (handles outside 0-3 are ignored)

void playSeOn(u32 handle, u32 archive, u32 index, s32 volume)
{
    // A handle out of range and the sound-off option both end in silence, not in a panic as with
    // music handles.
    ds::snd::SeHandle* se = seHandle(handle);
    if (se == nullptr || request().soundOff) return;
    ds::snd::dssndPlaySE(se, archive, index, volume);
}

// Plays on handle 0, the one stopSe and setSeVolume act on. It sits out a skip, while stopping and
// changing volume still work during one.
void playSe(VMContext& c)
{
    const u32 archive = c.readU32();
    const u32 index = c.readU32();
    const s32 volume = c.readS32();
    c.readU32();
    if (acts(c, true)) playSeOn(0, archive, index, volume);
}

void playSeOnHandle(VMContext& c)
{
    const u32 handle = c.readU32();
    const u32 archive = c.readU32();
    const u32 index = c.readU32();
    const s32 volume = c.readS32();
    c.readU32();
    if (acts(c, true)) playSeOn(handle, archive, index, volume);
}

void stopSe(VMContext& c)
{
    const u32 frames = c.readU32();
    if (acts(c, false)) ds::snd::dssndStopSe(seHandle(0), frames);
}

// The handle is tested for null because it comes from the script; stopSe can do without, as handle
// 0 exists.
void stopSeOn(VMContext& c)
{
    const u32 handle = c.readU32();
    const u32 frames = c.readU32();
    if (!acts(c, false)) return;
    if (ds::snd::SeHandle* se = seHandle(handle)) ds::snd::dssndStopSe(se, frames);
}

void setSeVolume(VMContext& c)
{
    const s32 volume = c.readS32();
    if (acts(c, false)) ds::snd::dssndSetVolumeSe(seHandle(0), volume);
}

void setSeVolumeOn(VMContext& c)
{
    const u32 handle = c.readU32();
    const s32 volume = c.readS32();
    if (!acts(c, false)) return;
    if (ds::snd::SeHandle* se = seHandle(handle)) ds::snd::dssndSetVolumeSe(se, volume);
}

void loadSe(VMContext& c)
{
    const u32 id = c.readU32();
    if (acts(c, false)) ds::snd::dssndLoadSe(id, kSeType);
}

void popSeHeap(VMContext& c)
{
    c.readU32();
    if (acts(c, false)) ds::snd::dssndPopHeapSe();
}

// ---- voices

void playVoice(const char* name, bool useVolume, s32 volume, u16 mode)
{
    char path[kPathBytes];
    // An empty path is the sign that the name was missing, refused or too long; the voice is then
    // left out without an error.
    cutsceneVoicePath(name, path, sizeof path);
    // Voice names live where the sound loader looks for them, not at the data root.
    if (path[0] == 0 || !OS_SoundFileExists(path)) return;
    // Names containing "adx" take turns between two channels and obey the sound-off option here.
    // Only they update lastVoiceChannel, so other voices do not disturb the turn.
    const bool alternating = std::strstr(name, "adx") != nullptr;
    if (alternating && request().soundOff) return;
    ContEventManager& m = *manager();
    const int channel = static_cast<int>(cutsceneVoiceChannel(egsVoiceIsIdle(0), m.lastVoiceChannel));
    f32 v = kVoiceVolume;
    if (alternating) {
        v = kAlternatingVoiceVolume;
        m.lastVoiceChannel = static_cast<u8>(channel);
    }
    // The script's volume counts 4096 as full: 2048 gives 0.5. Without the flag the default stays,
    // 1.0 for alternating names and 0.9 for the rest.
    if (useVolume) v = static_cast<f32>(volume) / 4096.0f;
    egsVoiceStart(path, channel);
    egsVoiceSetVolume(channel, v);
    if (mode == kVoiceModeHook) egsVoiceParamNoOp(channel, 0, 2000);
}

void startVoice(VMContext& c)
{
    const char* name = c.readString();
    if (acts(c, true)) playVoice(name, false, 0, 0);
}

// The byte after the name is dropped. The volume is read even when useVolume is 0, since it holds
// its place in the operands.
void startVoiceEx(VMContext& c)
{
    const char* name = c.readString();
    c.readU8();
    const u8 useVolume = c.readU8();
    const s32 volume = c.readS32();
    const u16 mode = c.readU16();
    if (acts(c, true)) playVoice(name, useVolume != 0, volume, mode);
}

// Looks at channel 0 only, so a voice playing on channel 1 does not hold the script.
void waitVoice(VMContext& c)
{
    if (acts(c, true) && !egsVoiceIsIdle(0)) c.yield();
}

// This and the next two only consume their operands, so that the script reader lands on the next
// command. The reads must match the script's layout.
void ignoredText(VMContext& c)
{
    c.readU8();
    c.readString();
}
void ignoredPair(VMContext& c)
{
    c.readU8();
    c.readU8();
}
void ignoredWords(VMContext& c)
{
    c.readU32();
    c.readU32();
}

// ---- the battle's own

btl::BattleCastManager& cast() { return btl::BattleCastManager::instance(); }

// Raises both the event manager's flag and the battle's own; btlEndEvent lowers the two together
// and clears the skip state as well.
void btlStartEvent(VMContext& c)
{
    if (c.faulted()) return;
    EventManager::instance().eventRunning = 1;
    cast().eventActive = 1;
}

void btlEndEvent(VMContext& c)
{
    if (c.faulted()) return;
    EventManager::instance().eventRunning = 0;
    cast().skipRun = 0;
    cast().eventActive = 0;
    cast().skipState = 0;
}

void btlSetSkipState(VMContext& c)
{
    const u8 state = c.readU8();
    if (!c.faulted()) cast().skipState = state;
}

// Acts only on states above 1 and puts the state back to 1, so skipping stays available. The
// cut-scene's stopSkip leaves its state as it was.
void btlStopSkip(VMContext& c)
{
    if (c.faulted() || cast().skipState <= 1) return;
    cast().skipState = 1;
    cast().skipRun = 0;
}

void btlSetMap(VMContext& c)
{
    const char* name = c.readString();
    if (c.faulted()) return;
    // The old map goes before the new one is set, so the two are not held at the same time.
    btl::btlReleaseMap();
    btl::btlSetMap(name);
}

void btlCleanupMap(VMContext& c)
{
    if (!c.faulted()) btl::btlReleaseMap();
}

void btlLoadSeGroup(VMContext& c)
{
    const u32 group = c.readU32();
    if (!c.faulted()) btl::btlLoadSeGroup(group);
}

// The group number is read and ignored: the group loaded last is the one that goes. Scripts
// therefore have to unload in the reverse order of loading.
void btlUnloadSeGroup(VMContext& c)
{
    c.readU32();
    if (!c.faulted()) btl::btlUnloadLastSeGroup();
}

void btlPlaySe(VMContext& c)
{
    const u32 group = c.readU32();
    const u32 id = c.readU32();
    const u32 volume = c.readU32();
    const u32 pan = c.readU32();
    if (c.faulted() || cast().skipRun) return;
    // Shifts the pan so that the middle is 0: operand 128 gives 0, 0 gives -128 and 255 gives 127.
    btl::btlPlaySe(group, id, volume, static_cast<s32>(pan) - kBattlePanCentre);
}

void btlStopAllSe(VMContext& c)
{
    const u32 fade = c.readU32();
    if (!c.faulted()) btl::btlStopAllSe(fade);
}

void btlShowTopWindow(VMContext& c)
{
    const u32 message = c.readU32();
    if (!c.faulted() && !cast().skipRun) btl::btlShowTopWindow(message);
}

void btlHideTopWindow(VMContext& c)
{
    if (!c.faulted() && !cast().skipRun) btl::btlHideTopWindow();
}

}  // namespace

// Prefers channel 0 when it is idle and channel 1 otherwise, then switches to the other if the
// choice equals the last alternating channel. With channel 0 idle and 0 used last the result is 1;
// with channel 0 busy and 1 used last it is 0.
u32 cutsceneVoiceChannel(bool channel0Idle, u8 lastAlternating)
{
    const u32 channel = channel0Idle ? 0 : 1;
    return channel == lastAlternating ? 1 - channel : channel;
}

// Keeps the pointer and copies nothing, so the array must hold kBgmHandleCount handles and outlive
// its use. Null returns to this file's own handles.
void setCutsceneBgmHandles(ds::snd::BgmHandle* handles) { g_bgm = handles ? handles : g_ownBgm; }

// A handle out of range gives handle 0, so the result is never a pointer past the array.
ds::snd::BgmHandle* cutsceneBgmHandle(u32 handle) { return &g_bgm[handle < kBgmHandleCount ? handle : 0]; }

// Turns a script's voice name into a file path, or into an empty string if there is none to play.
// If a data file exists under the name without its extension, the name is used as given; otherwise
// the stem becomes voice/stem.akb, so "a01.adx" gives "voice/a01.akb".
void cutsceneVoicePath(const char* name, char* out, u32 outBytes)
{
    // Cleared first, so the early returns below already leave the empty result callers test for.
    out[0] = 0;
    if (name == nullptr || name[0] == 0) return;
    // A name that climbs out of the data tree or starts at its root is refused.
    if (name[0] == '/' || std::strstr(name, "..") != nullptr) return;
    // The last dot ends the stem; a name without a dot is taken whole.
    const char* dot = std::strrchr(name, '.');
    const int stem = dot ? static_cast<int>(dot - name) : static_cast<int>(std::strlen(name));
    char bare[kPathBytes];
    std::snprintf(bare, sizeof bare, "%.*s", stem, name);
    if (OS_DataFileExists(bare)) {
        std::snprintf(out, outBytes, "%s", name);
        return;
    }
    const int written = std::snprintf(out, outBytes, "voice/%s.akb", bare);
    // snprintf returns the length it needed, so a result that was cut is dropped instead of naming
    // another file. With 96 bytes a stem of 85 characters still fits: 6 + 85 + 4 = 95 and the
    // ending zero.
    if (written < 0 || static_cast<u32>(written) >= outBytes) out[0] = 0;
}

// Handlers shared with the battle are registered with the cut-scene host as their template
// argument; the others reach the manager directly. The two ignored pairs share one handler.
void registerCutsceneControlCommands(CommandTable& t)
{
    constexpr HostFn ce = cutsceneHost;
    t.rows[kOpCeStartEvent] = startEvent;
    t.rows[kOpCeEndEvent] = endEvent;
    t.rows[kOpCeSetSkipState] = setSkipState;
    t.rows[kOpCeStopSkip] = stopSkip;
    t.rows[kOpCeJumpIfSkipping] = jumpIfSkipping;
    t.rows[kOpCeWaitUntilFrame] = waitUntilFrame;
    t.rows[kOpCeBootBattle] = bootBattle;
    t.rows[kOpCeSetReturnMap] = setReturnMap;
    t.rows[kOpCeSetSoundKeep] = setSoundKeep;
    t.rows[kOpCeIgnoredText] = ignoredText;
    t.rows[kOpCeIgnoredPair] = ignoredPair;
    t.rows[kOpCeIgnoredPair2] = ignoredPair;
    t.rows[kOpCeIgnoredWords] = ignoredWords;
    t.rows[kOpCeSetupCameraMotion] = setupCameraMotion<ce>;
    t.rows[kOpCeCleanupCameraMotion] = cleanupCameraMotion<ce>;
    t.rows[kOpCePlayCameraMotion] = playCameraMotion<ce>;
    t.rows[kOpCeWaitTillEndOfCameraMotion] = waitCameraMotion<ce>;
    t.rows[kOpCeSetCameraPosition] = setCameraPosition;
    t.rows[kOpCeSetCameraTarget] = setCameraTarget;
    t.rows[kOpCeSetMap] = setMap;
    t.rows[kOpCeCleanupMap] = cleanupMap;
    t.rows[kOpCeSetMapMotion] = setMapMotion<ce>;
    t.rows[kOpCePlayMapMotion] = playMapMotion<ce>;
    t.rows[kOpCeChangeMapAnimation] = changeMapAnimation<ce>;
    t.rows[kOpCeLoadMapFiles] = loadMapFiles;
    t.rows[kOpCeSetMapFromFiles] = setMapFromFiles;
    t.rows[kOpCeSetupPicture] = setupPicture;
    t.rows[kOpCeCleanupPicture] = cleanupPicture;
    t.rows[kOpCeShowPicture] = showPicture;
    t.rows[kOpCeSetPicturePosition] = setPicturePosition;
    t.rows[kOpCeFadePicture] = fadePicture;
    t.rows[kOpCeSetBackground] = setBackground;
    t.rows[kOpCeSetBlend] = setBlend;
    t.rows[kOpCeSetPictureMode] = setPictureMode;
    t.rows[kOpCePictureModeCommand] = pictureModeCommand;
    t.rows[kOpCeShowMessageWindow] = showMessageWindow;
    t.rows[kOpCePlayBgm] = playBgm;
    t.rows[kOpCeStopBgm] = stopBgm;
    t.rows[kOpCeFadeBgm] = fadeBgm;
    t.rows[kOpCePlayBgm1] = playBgm1;
    t.rows[kOpCeFadeBgm01] = fadeBgmPair;
    t.rows[kOpCeStopAllBgm] = stopAllBgm;
    t.rows[kOpCeStopAllBgmMute] = stopAllBgmMute;
    t.rows[kOpCeSetBgmFade] = setBgmFade;
    t.rows[kOpCeFadeBgmDefault] = fadeBgmDefault;
    t.rows[kOpCeFadeBgmFull] = fadeBgmFull;
    t.rows[kOpCeLoadBgm] = loadBgm;
    t.rows[kOpCePopBgmHeap] = popBgmHeap;
    t.rows[kOpCePlaySe] = playSe;
    t.rows[kOpCePlaySeOn] = playSeOnHandle;
    t.rows[kOpCeStopSe] = stopSe;
    t.rows[kOpCeStopSeOn] = stopSeOn;
    t.rows[kOpCeSetSeVolume] = setSeVolume;
    t.rows[kOpCeSetSeVolumeOn] = setSeVolumeOn;
    t.rows[kOpCeLoadSe] = loadSe;
    t.rows[kOpCePopSeHeap] = popSeHeap;
    t.rows[kOpCeStartVoice] = startVoice;
    t.rows[kOpCeStartVoiceEx] = startVoiceEx;
    t.rows[kOpCeWaitVoice] = waitVoice;
}

// Only the camera and map motion rows reuse the shared templates. The rest are the btl handlers,
// which work on the battle's cast manager and do not ask whether a host is present.
void registerBattleEventCommands(CommandTable& t)
{
    constexpr HostFn bt = battleEventHost;
    t.rows[kOpBtlStartEvent] = btlStartEvent;
    t.rows[kOpBtlEndEvent] = btlEndEvent;
    t.rows[kOpBtlSetSkipState] = btlSetSkipState;
    t.rows[kOpBtlStopSkip] = btlStopSkip;
    t.rows[kOpBtlSetMap] = btlSetMap;
    t.rows[kOpBtlCleanupMap] = btlCleanupMap;
    t.rows[kOpBtlLoadSeGroup] = btlLoadSeGroup;
    t.rows[kOpBtlUnloadSeGroup] = btlUnloadSeGroup;
    t.rows[kOpBtlPlaySe] = btlPlaySe;
    t.rows[kOpBtlStopAllSe] = btlStopAllSe;
    t.rows[kOpBtlShowTopWindow] = btlShowTopWindow;
    t.rows[kOpBtlHideTopWindow] = btlHideTopWindow;
    t.rows[kOpBtlSetupCameraMotion] = setupCameraMotion<bt>;
    t.rows[kOpBtlCleanupCameraMotion] = cleanupCameraMotion<bt>;
    t.rows[kOpBtlPlayCameraMotion] = playCameraMotion<bt>;
    t.rows[kOpBtlWaitTillEndOfCameraMotion] = waitCameraMotion<bt>;
    t.rows[kOpBtlSetMapMotion] = setMapMotion<bt>;
    t.rows[kOpBtlPlayMapMotion] = playMapMotion<bt>;
    t.rows[kOpBtlChangeMapAnimation] = changeMapAnimation<bt>;
}

}  // namespace evt
