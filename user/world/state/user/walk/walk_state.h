// "world move": the mode in which the player walks the map. Each frame it reads the pad and
// the touch panel, moves and turns the player relative to the field camera, plays the
// stand, walk and run motions, keeps the player out of characters, structures and boxes,
// wraps the position on looping fields, and runs the checks that hand over to other modes
// (talking, boxes, vehicles, the menu, encounters, damage floors, the symbol change, save
// areas, environment effects). A check that starts another mode schedules it and finishes
// this one; the other mode schedules "world move" again when it ends.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/world/state/world_state.h"

namespace object {
class MapObject;
class PCObject;
}  // namespace object
namespace map2d {
class NaviMap;
}
namespace menu {
class LowerScreenPanel;
}

namespace world {

class WorldTask;
class WSCEvent;
class WSCEncount;
class WSCMenu;
class WSCSound;
class WSCVehicle;

// The pad and touch panel as one frame of the walking state reads them.
struct WalkInput {
    u16 hold = 0;
    u16 trigger = 0;
    bool touching = false;
    bool tap = false;
    bool dragged = false;
    s16 x = 0, y = 0;            // current touch point
    s16 startX = 0, startY = 0;  // where this touch began
    s32 decidedWidget = 0;       // the touch widget manager's decided id

    // From the pad, the touch panel and the widget manager.
    static WalkInput read();
};

class WSMove : public WorldState {
public:
    static constexpr u32 kContactCapacity = 32;
    static constexpr s32 kDashAfterFrames = 9;
    static constexpr s32 kMenuCooldown = 2;
    static constexpr Fixed32 kFloorDistance = 61440;  // 15.0
    static constexpr u32 kSaveAreaUndecided = 65535;
    static constexpr s32 kTouchDeadZoneSquared = 64;
    static constexpr s32 kEncounterChanceStep = 5;
    static constexpr s32 kSaveAreaValue = 255;

    WSMove();
    ~WSMove() override;

    void wsInitialize(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

    // The field menu's shop page opens the shop straight from walking.
    void openShopMenu(u32 shopNumber);

    // ---- the checks, in the frame's order (also reachable for the vehicle states)
    bool checkMenuKey();
    void checkInteraction();
    void move();
    void checkEncounter();
    bool rollEncounter();
    void updateNaviMarker();
    static void updateNaviMarkerAt(const FixedVec3& position);
    void updateEnvEffect(object::PCObject* player);
    void checkFloorDamage();
    void checkSymbolChange();
    void checkSaveArea();
    bool checkMapCompletion();
    // Menu opening and the lower-screen panel; true when the frame ends there.
    bool checkMenuAndPanel();

    // The event side's one-shot request to leave walking.
    static void requestLeave() { s_leaveRequested = 1; }
    // The world part's suspend save (the state cannot reach the part itself).
    using SuspendSave = void (*)();
    static void setSuspendSave(SuspendSave save) { s_suspendSave = save; }
    // The frame's input; tests give their own instead of the pad and touch panel.
    void setInputForTests(const WalkInput* input) { m_testInput = input; }

    // The walking values, readable for the vehicle states and tests.
    u8 moving = 0;
    u8 dashing = 0;
    u8 talkStarted = 0;
    u8 encounterPending = 0;
    u8 boxStarted = 0;
    u8 vehicleStarted = 0;
    u8 menuRequested = 0;
    u8 symbolStarted = 0;
    s32 heldFrames = 0;
    s32 pushBonus = -1;
    s32 stepCounter = 0;
    s32 encounterChance = 0;
    u32 targetYaw = 0;
    s32 menuCooldown = 0;
    Fixed32 floorDistance = kFloorDistance;
    u32 saveAreaState = kSaveAreaUndecided;

    WorldTask* flashTask = nullptr;
    static u32 s_turnStep;

private:
    object::PCObject* player() const;
    void startPlayerMotion(u32 id);
    void standStill();
    void pushOut(object::PCObject* p, const FixedVec3& newPosition, const FixedVec3& previous);
    void collectContacts(object::PCObject* p);
    void turnToward(object::PCObject* p, const FixedVec3& target);
    const char* mapName() const;
    bool rewardWindowClosed() const;
    void hideMapName(bool disable);
    menu::LowerScreenPanel* panel() const;
    // This frame's input: the tests' when they give one.
    const WalkInput& in() const { return m_testInput ? *m_testInput : m_input; }

    WorldTask* wtMapObjectUpdate_ = nullptr;
    map2d::NaviMap* naviMap_ = nullptr;
    WSCMenu* menuNode = nullptr;
    WSCEvent* eventNode = nullptr;
    WSCEncount* encountNode = nullptr;
    WSCSound* soundNode = nullptr;
    WSCVehicle* vehicleNode = nullptr;
    object::MapObject* contacts[kContactCapacity] = {};
    u32 contactCount = 0;
    WorldStateContext* context = nullptr;
    u32 m_envCounter = 0;
    WalkInput m_input{};
    const WalkInput* m_testInput = nullptr;

    static u8 s_leaveRequested;
    static SuspendSave s_suspendSave;
};

}  // namespace world
