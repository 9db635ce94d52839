/*
 * Wraps the per-frame updates of the field's subsystems in world tasks, each timed under its own
 * profiler line. wtCreateStandardTasks makes four of them; the map-object task is not among them
 * and has to be created separately.
 */
#include "user/world/task/standard_tasks.h"

#include "platform/base/panic.h"
#include "system/dgs/restrictor/dgs_restrictor.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/egs/character_mng.h"
#include "user/egs/message/msg_setup.h"
#include "user/world/object/map_object.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/task/standard_tasks";
enum ProfileLine : u16 { kLineCharacters = 0, kLineRestrict = 2, kLineMapObjects = 3, kLineSprites = 5, kLineMessages = 6 };
}  // namespace

void WTRestrict::wtUpdateTask()
{
    wtProfileStart(kLineRestrict);
    DGSRestrictAll();
    wtProfileStop(kLineRestrict);
}

void WTCharacterManager::wtUpdateTask()
{
    wtProfileStart(kLineCharacters);
    CCharacterMng::instance().update();
    wtProfileStop(kLineCharacters);
}

void WT2DUpdate::wtUpdateTask()
{
    wtProfileStart(kLineSprites);
    sys2d::Manager::instance().setup2dCamera();
    sys2d::Manager::instance().update();
    wtProfileStop(kLineSprites);
}

void WTMsgUpdate::wtUpdateTask()
{
    wtProfileStart(kLineMessages);
    msgTickAllWindows();
    wtProfileStop(kLineMessages);
}

void WTMapObjectUpdate::wtUpdateTask()
{
    wtProfileStart(kLineMapObjects);
    object::updateAllMapObjects();
    // Runs after the whole update, so contacts are judged on the state this frame's updates left
    // behind.
    object::contactPassMapObjects();
    wtProfileStop(kLineMapObjects);
}

void wtCreateStandardTasks()
{
    // A braced list is evaluated left to right, which fixes the creation order. The array serves
    // only the null checks and is not kept.
    WorldTask* tasks[] = {new WTRestrict, new WTCharacterManager, new WT2DUpdate, new WTMsgUpdate};
    for (WorldTask* task : tasks) ORV_ASSERT_PTR(kSrc, task);
}

}  // namespace world
