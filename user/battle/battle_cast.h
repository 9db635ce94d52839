// What the battle's event cast gives the battle-event commands: the cast manager (16 cast
// slots, the skip bytes, the face archive), the camera of the running scene, and the calls
// to the battle's sound, map and top window. Those calls are counted in `btlEventCalls` and
// passed on to the output the battle installs (`btlSetEventOutput`); without one they only
// count. The scene runner itself is user/battle/cast/battle_cast_scene.h.
#pragma once

#include "platform/base/types.h"

namespace evt {
class EventCamera;
}
namespace ds::fs {
class CMassFile;
}

namespace btl {

class BattleCastManager {
public:
    static constexpr s32 kCharacterCount = 16;

    static BattleCastManager& instance();

    // A slot outside 0-15 is a fatal check.
    s32 getCharacter(s32 slot) const;
    // Fatal for a bad slot, a negative character or a taken slot.
    void setCharacter(s32 slot, s32 character);
    // Not checked, as the battle does it: a slot outside 0-15 is ignored here.
    void freeCharacter(s32 slot);
    void resetSkip();
    void reset();
    // Opens "/FACE.dat" (fatal "facial mass file is open failed." when it is missing);
    // opening it again while open does nothing.
    void openFaceArchive();
    void closeFaceArchive();
    // The open face archive, null while closed.
    ds::fs::CMassFile* faceArchive() const;

    u8 skipState = 0;
    u8 skipRun = 0;
    u8 eventActive = 0;

private:
    BattleCastManager() { reset(); }
    s32 m_slots[kCharacterCount];
};

// The camera of the battle's event cast while one exists (null otherwise): the battle-event
// character and camera commands act only while it is set.
evt::EventCamera* btlGetEventCamera();
void btlSetEventCamera(evt::EventCamera* camera);

// What the battle's sound, map and overlay were asked for (the calls of the commands).
struct BattleEventCalls {
    s32 mapLoads = 0;
    s32 mapReleases = 0;
    char mapName[32] = {};
    s32 seGroupsLoaded = 0;
    s32 seGroupsAtStart = 0;
    s32 lastSeGroup = -1;
    s32 lastSeId = -1;
    s32 lastSeVolume = -1;
    s32 lastSePan = 0;
    s32 seStops = 0;
    s32 lastSeStopFade = -1;
    s32 topWindowMessage = -1;  // -1 while hidden
};
BattleEventCalls& btlEventCalls();

void btlSetMap(const char* name);
void btlReleaseMap();
void btlLoadSeGroup(u32 group);
void btlUnloadLastSeGroup();
void btlPlaySe(u32 group, u32 id, u32 volume, s32 pan);
void btlStopAllSe(u32 fade);
void btlShowTopWindow(u32 message);
void btlHideTopWindow();

// Where the calls above go besides the count: the battle's sound, map and top window.
class BattleEventOutput {
public:
    virtual ~BattleEventOutput() = default;
    virtual void setMap(const char* name) = 0;
    virtual void releaseMap() = 0;
    virtual void loadSeGroup(u32 group) = 0;
    virtual void unloadLastSeGroup() = 0;
    virtual void playSe(u32 group, u32 id, u32 volume, s32 pan) = 0;
    virtual void stopAllSe(u32 fade) = 0;
    virtual void showTopWindow(u32 message) = 0;
    virtual void hideTopWindow() = 0;
};
// Installs the output (null: none) and returns the one installed before.
BattleEventOutput* btlSetEventOutput(BattleEventOutput* output);

}  // namespace btl
