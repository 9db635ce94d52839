// The world part (part 6): the field. It owns the world state scheduler, the context tree,
// the 52 field states, the standard world tasks and the field scene; it ends when the
// scheduler answers 1 (after a state asked for the next part).
#pragma once

#include "user/world/lower_panel/lower_screen_panel.h"
#include <cstdint>

#include "platform/base/types.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "user/framework/part/game_part.h"
#include "user/world/state/user/field_state_table.h"
#include "user/world/state/world_state_scheduler.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"

namespace part {

class WorldPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 6;
    static constexpr u8 kCharacterBudget = 38;
    static constexpr u32 kResidentEffects = 533;
    static constexpr u32 kFrameRate = 30;

    // Part messages (gmSendPartMessage(6, ...)); pointers travel in the pointer-sized
    // parameters.
    enum Message : u32 {
        kMsgMapName = 0,          // p1: const char* map name
        kMsgPlayerPosition = 1,   // p1: const FixedVec3*
        kMsgCutsceneDirection = 2,  // p1: const s32[3], as message 3
        kMsgPlayerDirection = 3,  // p1: const s32[3]
        kMsgEntryArgument = 4,    // p1: pointer kept for the preparation state
        kMsgSchedule = 5,         // p1: const char* state name
        kMsgFinishState = 6,
        kMsgEncounterMode = 7,    // p1: value
        kMsgIgnored8 = 8,
        kMsgVehicleType = 9,      // p1: vehicle type, -1 on foot
        kMsgVehiclePosition = 10, // p1: vehicle type, p2: const FixedVec3*
        kMsgVehicleMap = 11,      // p1: vehicle type, p2: map 0-2
        kMsgDebugMenuOpened = 0x44424F50,  // 'DBOP'
        kMsgDebugMenuClosed = 0x4442434C,  // 'DBCL'
    };

    static WorldPart& instance();
    ~WorldPart() override;

    void doInitialize() override;
    void doUninitialize() override;
    // The common frame start, after the palettes the last frame's fades changed are handed on.
    void beginFrame() override;
    void draw() override;
    void update() override;
    // Nothing is drawn after the frame's draw: every model of the field and of its menu pages
    // (the party's menu models and their outline copies included) stands in the field's scene.
    void postDraw1() override {}
    // Always answers 0; null pointers where one is needed are fatal.
    u32 receiveMessage(u32 message, uintptr_t p1, uintptr_t p2) override;

    // The "sound" node, valid while the part is not running too.
    static world::WSCSound* wpGetSoundContext();

    world::WorldStateScheduler& scheduler() { return m_scheduler; }
    world::WorldStateContext& root() { return m_root; }
    world::WSCVehicle& vehicleNode() { return m_vehicle; }
    world::WSCEvent& eventNode() { return m_event; }
    world::WSCMapJump& mapJumpNode() { return m_mapJump; }
    world::WSCDebug& debugNode() { return m_debug; }
    world::WorldState* state(u32 index) const { return index < world::kFieldStateCount ? m_states[index] : nullptr; }
    // The load screen borrows the field's context tree while it runs.
    void buildContextTree() { wpBuildTree(); }
    void tearDownContextTree() { wpTearDownTree(); }

protected:
    // The steps of doInitialize and doUninitialize, in the order the part's start runs them.
    virtual void wpBuildTree();
    virtual void wpTearDownTree();
    virtual void wpResetModels();
    virtual void wpReleaseModels();
    virtual void wpCreateStates();
    virtual void wpSetupDisplays();
    virtual void wpSetupCanvases();
    virtual void wpSetupScheduler();
    virtual void wpSetupWidgets();
    virtual void wpRegisterStates();
    virtual void wpSetupTasks();
    virtual void wpSetupWindows();
    virtual void wpReleaseWindows();
    void wpSetupPanel();
    void wpReleasePanel();
    virtual void wpTearDownTasks();
    virtual void wpDeleteMapObjects();
    virtual void wpStopScheduler();
    virtual void wpReleaseStaging();
    virtual void wpReleaseMenuData();
    virtual void wpLoadMenuData();
    virtual void wpDeleteStates();

private:
    WorldPart() = default;

    world::WorldStateScheduler m_scheduler;
    world::WorldStateContext m_root;
    world::WSCEvent m_event;
    menu::LowerScreenPanel m_panel;
    world::WSCEventSprite m_eventSprite;
    world::WSCDebug m_debug;
    world::WSCSound m_sound;
    world::WSCEncount m_encount;
    world::WSCMenu m_menu;
    world::WSCVehicle m_vehicle;
    world::WSCMapJump m_mapJump;
    world::WSCBg m_bg;
    world::WorldState* m_states[world::kFieldStateCount] = {};
    ds::sys3d::Scene m_scene;
    u32 m_savedMainPlanes = 0;
};

// gmRegisterPart(6, the world part).
void registerWorldPart();
// Puts a loaded game's field position into the context nodes, the party from the saved
// party summary, the saved map-jump records into the history, and requests part 6.
void wpRestoreFieldState();
// Stores the field position and writes the suspend save (slot 3) to its end at once.
void wpSaveSuspendData();

}  // namespace part
