// "world prepare": the first state of every field run and of every map after a jump. In one
// frame it turns the root context's map name, position and entry vehicle into a playable
// map and schedules the states that follow.
#pragma once

#include "platform/base/types.h"
#include "user/world/state/world_state.h"

namespace world {

class WSPrepare : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

    // The leader rule: the leader stays while present and free of conditions 9 and 3, else
    // the first such member takes over. With no able member the leader is kept. Answers the
    // leader id.
    static s32 chooseLeader();
    // Every present member's field model and weapon models (the preparation's own party
    // set-up; the camp loads them again with it after the tent).
    static void setupPartyModels();
    // Told each built map's name once its map parameters are read: the developer menu's map
    // jump starts from it (installed by the game's composition).
    using MapBuilt = void (*)(const char* mapName);
    static void setMapBuilt(MapBuilt fn);
};

// The event archives the preparation reads (a missing one is skipped).
inline constexpr const char* kCastListArchive = "/CAST_HICH.dat";
inline constexpr const char* kScriptArchive = "/CAST_SCRIPT.dat";
inline constexpr const char* kMessageArchive = "./CAST_EVENT_MSD.dat";
// Effect packages of the map kinds.
inline constexpr u32 kEfpField[2] = {521, 522};
inline constexpr u32 kEfpTownDungeon = 518;

}  // namespace world
