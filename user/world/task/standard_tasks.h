// The four tasks every run of the world part creates, and the map-object task of the
// walking state. Each fits one pool unit.
#pragma once

#include "user/world/task/world_task.h"

namespace world {

// Collision restrictors of all characters (profiler line 2).
class WTRestrict : public WorldTask {
public:
    WTRestrict() : WorldTask("restrict") {}
    void wtUpdateTask() override;
};

// The character manager's frame (line 0).
class WTCharacterManager : public WorldTask {
public:
    WTCharacterManager() : WorldTask("character mng") {}
    void wtUpdateTask() override;
};

// The sprite manager's camera and frame (line 5).
class WT2DUpdate : public WorldTask {
public:
    WT2DUpdate() : WorldTask("2d update") {}
    void wtUpdateTask() override;
};

// The message windows' tick (line 6).
class WTMsgUpdate : public WorldTask {
public:
    WTMsgUpdate() : WorldTask("msg update") {}
    void wtUpdateTask() override;
};

// Every map object's frame, then the contact pass (line 3).
class WTMapObjectUpdate : public WorldTask {
public:
    WTMapObjectUpdate() : WorldTask("mapobj update") {}
    void wtUpdateTask() override;
};

static_assert(sizeof(WTRestrict) <= kWorldTaskUnitSize);
static_assert(sizeof(WTCharacterManager) <= kWorldTaskUnitSize);
static_assert(sizeof(WT2DUpdate) <= kWorldTaskUnitSize);
static_assert(sizeof(WTMsgUpdate) <= kWorldTaskUnitSize);
static_assert(sizeof(WTMapObjectUpdate) <= kWorldTaskUnitSize);

// "restrict", "character mng", "2d update", "msg update" in this order (so they run last,
// in the reverse order); a task that cannot be made is fatal.
void wtCreateStandardTasks();

}  // namespace world
