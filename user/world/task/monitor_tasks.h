// The field's debug monitors: small world tasks that print the free heap sizes, the player's
// (or the ridden vehicle's) position and the ridden vehicle's attribute layers on the main
// screen's message canvas, one text row each, in one colour they share.
#pragma once

#include "platform/base/types.h"
#include "system/dgs/message/dgs_message_text.h"
#include "user/world/task/world_task.h"

namespace object {
class MapObject;
}

namespace world {

class WorldStateContext;
class WSCVehicle;

// The monitors' text colour: 8 at first; wtmNextColor steps it through 1..14 (14 goes back
// to 1) and returns 1.
u32 wtmGetColor();
u32 wtmNextColor();

class WTMonitorBase : public WorldTask {
public:
    static constexpr s32 kAreaWidth = 256, kRowHeight = 8;
    static constexpr u32 kMaxRows = 2, kRowChars = 64;

    // Clears the monitor's text rows, and the shared context once the last monitor goes.
    ~WTMonitorBase() override;
    // The text of this frame (rows left empty print nothing), then drawn when the message
    // canvases exist.
    void wtUpdateTask() override;
    virtual void monitorText(char rows[kMaxRows][kRowChars]) const = 0;

    static u32 liveCount();

protected:
    // `row` is the first text row (8 points each) from the top of the canvas.
    WTMonitorBase(const char* name, s32 row, u32 rows);

private:
    void clearRows() const;
    s32 row_;
    u32 rows_;
};

// "heap_mon": " MEM APP:%d" and " MEM SYS:%d" on the top row.
class WTHeapMonitor : public WTMonitorBase {
public:
    WTHeapMonitor();
    void monitorText(char rows[kMaxRows][kRowChars]) const override;
};

// "mo_pos_mon": " %.3f %.3f %.3f", the ridden vehicle's position while riding, else the
// player's; nothing when neither exists. A null field context is fatal.
class WTMapObjectPositionMonitor2 : public WTMonitorBase {
public:
    explicit WTMapObjectPositionMonitor2(WorldStateContext* context);
    void monitorText(char rows[kMaxRows][kRowChars]) const override;

private:
    WorldStateContext* context_;
};

// "vattr_mon": layers L01-L10 (bits 11 to 20 of the ridden vehicle's ground attribute word)
// on two rows, '*' set and ' ' clear, while a vehicle is ridden. A null node is fatal.
class WTVehicleAttrMonitor : public WTMonitorBase {
public:
    explicit WTVehicleAttrMonitor(WSCVehicle* vehicle);
    void monitorText(char rows[kMaxRows][kRowChars]) const override;

private:
    WSCVehicle* wscv_;
};

static_assert(sizeof(WTHeapMonitor) <= kWorldTaskUnitSize);
static_assert(sizeof(WTMapObjectPositionMonitor2) <= kWorldTaskUnitSize);
static_assert(sizeof(WTVehicleAttrMonitor) <= kWorldTaskUnitSize);

}  // namespace world
