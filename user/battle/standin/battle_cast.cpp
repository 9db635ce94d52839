// STAND-IN: see battle_cast.h.
#include "user/battle/battle_cast.h"

#include <cstdio>

#include "platform/base/panic.h"

namespace btl {
namespace {
constexpr const char* kSrc = "user/battle/cast/battle_cast_manager";
constexpr s32 kNoCharacter = -1;
// Not owned: btlSetEventCamera() only stores the pointer, and it is null until then.
evt::EventCamera* g_camera = nullptr;
}  // namespace

BattleCastManager& BattleCastManager::instance()
{
    static BattleCastManager manager;
    return manager;
}

// An empty slot returns -1; a slot outside the range is fatal.
s32 BattleCastManager::getCharacter(s32 slot) const
{
    if (slot < 0 || slot >= kCharacterCount)
        ORV_PANIC(kSrc, "Failed assertion 0 <= hichIdx && hichIdx < CHARACTER_NUM");
    return m_slots[slot];
}

void BattleCastManager::setCharacter(s32 slot, s32 character)
{
    if (slot < 0 || slot >= kCharacterCount)
        ORV_PANIC(kSrc, "Failed assertion 0 <= hichIdx && hichIdx < CHARACTER_NUM");
    if (character < 0) ORV_PANIC(kSrc, "Failed assertion 0 <= charaMngIdx");
    // An occupied slot is never overwritten: freeCharacter() has to empty it first, even to store
    // the same number again.
    if (m_slots[slot] != kNoCharacter)
        ORV_PANIC(kSrc, "Failed assertion INVALID_CHARACTER_IDX == charaMngIdxList_[hichIdx]");
    m_slots[slot] = character;
}

void BattleCastManager::freeCharacter(s32 slot)
{
    // Only forgets the number; the character itself is not deleted. A slot outside the range is
    // ignored here, not fatal.
    if (slot >= 0 && slot < kCharacterCount) m_slots[slot] = kNoCharacter;
}

// Leaves the slots and eventActive alone; reset() clears those too.
void BattleCastManager::resetSkip()
{
    skipState = 0;
    skipRun = 0;
}

void BattleCastManager::reset()
{
    for (s32& s : m_slots) s = kNoCharacter;
    skipState = skipRun = eventActive = 0;
}

evt::EventCamera* btlGetEventCamera() { return g_camera; }
void btlSetEventCamera(evt::EventCamera* camera) { g_camera = camera; }

BattleEventCalls& btlEventCalls()
{
    // One record shared by the calls below, which note their arguments and counts in it.
    static BattleEventCalls calls;
    return calls;
}

void btlSetMap(const char* name)
{
    BattleEventCalls& c = btlEventCalls();
    ++c.mapLoads;
    // A null name is stored as an empty string, and a name too long for the buffer is cut; the
    // load is counted either way.
    std::snprintf(c.mapName, sizeof c.mapName, "%s", name ? name : "");
}

void btlReleaseMap() { ++btlEventCalls().mapReleases; }

void btlLoadSeGroup(u32 group)
{
    ++btlEventCalls().seGroupsLoaded;
    // btlPlaySe() writes this field too, so it holds the group of whichever call came last.
    btlEventCalls().lastSeGroup = static_cast<s32>(group);
}

void btlUnloadLastSeGroup()
{
    BattleEventCalls& c = btlEventCalls();
    // Never goes below the starting count: with 2 at the start and 3 loaded, the first call gives
    // 2 and later ones change nothing.
    if (c.seGroupsLoaded > c.seGroupsAtStart) --c.seGroupsLoaded;
}

void btlPlaySe(u32 group, u32 id, u32 volume, s32 pan)
{
    BattleEventCalls& c = btlEventCalls();
    c.lastSeGroup = static_cast<s32>(group);
    c.lastSeId = static_cast<s32>(id);
    c.lastSeVolume = static_cast<s32>(volume);
    c.lastSePan = pan;
}

void btlStopAllSe(u32 fade)
{
    ++btlEventCalls().seStops;
    btlEventCalls().lastSeStopFade = static_cast<s32>(fade);
}

void btlShowTopWindow(u32 message) { btlEventCalls().topWindowMessage = static_cast<s32>(message); }
// -1 marks that no message is shown.
void btlHideTopWindow() { btlEventCalls().topWindowMessage = -1; }

}  // namespace btl
