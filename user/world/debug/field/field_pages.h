// The field's own debug pages: the player and the cameras, the encounter settings, the task
// profile, collision switches, map objects, the loaded map parameters, the on-screen
// monitors and the event flags. Each page reads the field through the root context that
// the world part hands over when it starts (wdmSetContext) and writes its changes straight
// into the live objects.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "system/debug/dg_sub_menu.h"

namespace object {
class MapObject;
}

namespace world {

class WorldStateContext;
class WorldTask;

// The field context every page reads (null while no field runs).
void wdmSetContext(WorldStateContext* context);
void wdmClearContext();
WorldStateContext* wdmContext();

// A page with a fixed title and line count.
class FieldDebugPage : public debug::IDGSubMenu {
public:
    FieldDebugPage(const char* title, s32 lines) : title_(title), lines_(lines) {}
    const char* name() const override { return title_; }
    s32 lineCount() const override { return lines_; }

private:
    const char* title_;
    s32 lines_;
};

// "WORLD MENU": state, player and camera; lines 7-9 move the camera, 13-14 the player's
// run and walk acceleration.
class WorldDebugMenu : public FieldDebugPage {
public:
    static constexpr Fixed32 kAccelStep = 410, kAccelMax = 40960;
    static constexpr Fixed32 kCameraStep = 4096, kCameraMax = 16777216;
    WorldDebugMenu() : FieldDebugPage("WORLD MENU", 15) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
};

// "EVENT MENU": moves the event camera with the held pad (no lines of its own).
class WDMEvent : public FieldDebugPage {
public:
    enum Mode : s32 { kModeFix = 0, kModePos = 1, kModeTrg = 2 };
    static constexpr Fixed32 kStep = 4096;
    WDMEvent() : FieldDebugPage("EVENT MENU", 0) {}
    void update(debug::DGMenuSystem& menu) override;
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 mode() const { return mode_; }

private:
    s32 mode_ = kModeFix;
};

// A map or event jump record of the debug tools, which sit above the field: the game
// installs the two records the jump pages forward to (wdmSetJumpRecords).
class WorldJumpRecord {
public:
    virtual ~WorldJumpRecord() = default;
    virtual void jrDraw() = 0;
    virtual void jrLine(s32 line, const debug::IDGPad* pad) = 0;
    // Sets the game up for the jump (whatever the outcome, the page then jumps).
    virtual void jrExecute() = 0;
    // The last map selection back into the record (map jumps only).
    virtual void jrLoadSelection() {}
};
// Null leaves a page empty and without input.
void wdmSetJumpRecords(WorldJumpRecord* eventJump, WorldJumpRecord* mapJump);

// "EVENT JUMP" and "MAP JUMP": the record's lines; decide on any line jumps: the record is
// executed, the world part fades out, jumps and prepares the new map, and the menu closes.
class WDMJump : public FieldDebugPage {
public:
    static constexpr s32 kWorldPartId = 6;
    static constexpr u32 kMsgSchedule = 5, kMsgFinishState = 6;
    WDMJump(const char* title, s32 lines, bool map) : FieldDebugPage(title, lines), map_(map) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    void onActivate(bool active) override;
    void apply();

private:
    WorldJumpRecord* record() const;
    bool map_;
};
class WDMEventJump : public WDMJump {
public:
    WDMEventJump() : WDMJump("EVENT JUMP", 2, false) {}
};
class WDMMapJump : public WDMJump {
public:
    WDMMapJump() : WDMJump("MAP JUMP", 6, true) {}
};

// "ENCOUNT": the "debug" node's encounter mode and attack type, and the difficulty bit.
class WDMEncount : public FieldDebugPage {
public:
    enum Setting : s32 { kOn = 0, kOff = 1, kForce = 2, kForceRare = 3 };
    static constexpr u8 kHardBit = 0x10;  // settings byte 1
    WDMEncount() : FieldDebugPage("ENCOUNT", 4) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    void onActivate(bool active) override;
    s32 chosen() const { return chosen_; }
    s32 current() const { return current_; }
    s32 attackType() const { return attack_; }

private:
    s32 chosen_ = 0;
    s32 current_ = 0;
    s32 attack_ = 0;
};

// "TASK PFC": the field's task-profile stop watches (display only, cursor hidden).
class WDMTaskPfc : public FieldDebugPage {
public:
    WDMTaskPfc() : FieldDebugPage("TASK PFC", 9) {}
    void draw(debug::DGMenuSystem& menu) override;
};

// "COLLISION": the wall step of the player and vehicles, and the restrictor drawing.
class WDMCollision : public FieldDebugPage {
public:
    WDMCollision() : FieldDebugPage("COLLISION", 2) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
};

// "OBJECT": steps through the global map-object list and moves and turns characters.
class WDMObject : public FieldDebugPage {
public:
    static constexpr Fixed32 kStep = 4096, kFineStep = 256;
    static constexpr s32 kAngleStep = 182, kCoarseAngleStep = 1820;
    WDMObject() : FieldDebugPage("OBJECT", 7) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    void onActivate(bool active) override;
    object::MapObject* selected() const { return selected_; }

private:
    object::MapObject* selected_ = nullptr;
};

// The map parameter pages: row 0 of one table of the loaded map parameter (display only).
class WDMMapParamEnvEffect : public FieldDebugPage {
public:
    WDMMapParamEnvEffect() : FieldDebugPage("PARAM MEF", 4) {}
    void draw(debug::DGMenuSystem& menu) override;
};
class WDMMapParamEnemyParty : public FieldDebugPage {
public:
    WDMMapParamEnemyParty() : FieldDebugPage("PARAM MMS", 11) {}
    void draw(debug::DGMenuSystem& menu) override;
};
class WDMMapParamBattleMap : public FieldDebugPage {
public:
    WDMMapParamBattleMap() : FieldDebugPage("PARAM MLD MAP", 12) {}
    void draw(debug::DGMenuSystem& menu) override;
};
class WDMMapParamEncount : public FieldDebugPage {
public:
    WDMMapParamEncount() : FieldDebugPage("PARAM MEC", 4) {}
    void draw(debug::DGMenuSystem& menu) override;
};

// "CAMERA": the world camera's offsets; X held steps 1.0, Y held 10.0, else 0.1.
class WDMCamera : public FieldDebugPage {
public:
    static constexpr Fixed32 kStepX = 4096, kStepY = 40960, kStep = 410, kRange = 16777216;
    WDMCamera() : FieldDebugPage("CAMERA", 12) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
};

// "VEHICLE": the map object "vehicle_00" … "vehicle_05" of the chosen type.
class WDMVehicle : public FieldDebugPage {
public:
    static constexpr s32 kTypeMax = 5;
    static constexpr Fixed32 kSpeedStep = 410;
    WDMVehicle() : FieldDebugPage("VEHICLE", 21) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 type() const { return type_; }

private:
    s32 type_ = 0;
};

// "MISC": the force-save flag, the monitors' colour and the three monitors.
class WDMMisc : public FieldDebugPage {
public:
    enum Monitor : u32 { kPosition = 0, kHeap = 1, kVehicleAttr = 2, kMonitorCount = 3 };
    WDMMisc() : FieldDebugPage("MISC", 5) {}
    ~WDMMisc() override;
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    // The running monitor, or null; a monitor the field has ended since (a map change ends
    // every task) is forgotten.
    WorldTask* monitor(u32 which);
    // Ends the page's monitors (the field's end).
    void stopMonitors();

private:
    void toggle(u32 which);
    WorldTask* monitors_[kMonitorCount] = {};
};

// "FLAG GLOBAL" / "FLAG TRESURE": sixteen flags of one bank from `first` on.
class WDMFlag : public FieldDebugPage {
public:
    static constexpr s32 kShown = 16, kFirstMax = 984, kPageStep = 20, kBankFlags = 1000;
    explicit WDMFlag(u32 bank);
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 first() const { return first_; }

private:
    u32 bank_;
    s32 first_ = 0;
};

}  // namespace world
