// The battle-event commands' calls to the battle's map, sound and top window: counted, and
// passed on to the installed output.
#include <cstdio>

#include "user/battle/battle_cast.h"

namespace btl {
namespace {
// Neither pointer is owned or freed here, so whoever installs an object has to uninstall it before
// destroying it.
evt::EventCamera* g_camera = nullptr;
BattleEventOutput* g_output = nullptr;
}  // namespace

evt::EventCamera* btlGetEventCamera() { return g_camera; }
void btlSetEventCamera(evt::EventCamera* camera) { g_camera = camera; }

// Returning the former output lets a caller put it back later or pass calls on to it.
BattleEventOutput* btlSetEventOutput(BattleEventOutput* output)
{
    BattleEventOutput* before = g_output;
    g_output = output;
    return before;
}

BattleEventCalls& btlEventCalls()
{
    static BattleEventCalls calls;
    return calls;
}

// The name is cut to fit c.mapName and a null becomes an empty name; the output receives this
// stored copy, not the caller's pointer.
void btlSetMap(const char* name)
{
    BattleEventCalls& c = btlEventCalls();
    ++c.mapLoads;
    std::snprintf(c.mapName, sizeof c.mapName, "%s", name ? name : "");
    if (g_output) g_output->setMap(c.mapName);
}

void btlReleaseMap()
{
    ++btlEventCalls().mapReleases;
    if (g_output) g_output->releaseMap();
}

void btlLoadSeGroup(u32 group)
{
    ++btlEventCalls().seGroupsLoaded;
    btlEventCalls().lastSeGroup = static_cast<s32>(group);
    if (g_output) g_output->loadSeGroup(group);
}

// The count is not lowered past seGroupsAtStart: with 2 at start and 3 loaded, the first call
// gives 2 and a second leaves it at 2. The output is told to unload both times.
void btlUnloadLastSeGroup()
{
    BattleEventCalls& c = btlEventCalls();
    if (c.seGroupsLoaded > c.seGroupsAtStart) --c.seGroupsLoaded;
    if (g_output) g_output->unloadLastSeGroup();
}

void btlPlaySe(u32 group, u32 id, u32 volume, s32 pan)
{
    BattleEventCalls& c = btlEventCalls();
    c.lastSeGroup = static_cast<s32>(group);
    c.lastSeId = static_cast<s32>(id);
    c.lastSeVolume = static_cast<s32>(volume);
    c.lastSePan = pan;
    if (g_output) g_output->playSe(group, id, volume, pan);
}

void btlStopAllSe(u32 fade)
{
    ++btlEventCalls().seStops;
    btlEventCalls().lastSeStopFade = static_cast<s32>(fade);
    if (g_output) g_output->stopAllSe(fade);
}

void btlShowTopWindow(u32 message)
{
    btlEventCalls().topWindowMessage = static_cast<s32>(message);
    if (g_output) g_output->showTopWindow(message);
}

void btlHideTopWindow()
{
    // -1 keeps a hidden window apart from one showing message 0.
    btlEventCalls().topWindowMessage = -1;
    if (g_output) g_output->hideTopWindow();
}

}  // namespace btl
