// The event-execution task while a talk event runs: what the script moves on the map goes on
// moving, and the event node's seven windows exist and take their frames.
#include <gtest/gtest.h>

#include "tests/user/menu/window_fixture.h"
#include "user/script/event_manager.h"
#include "user/menu/item_window.h"
#include "user/menu/murnel_window.h"
#include "user/world/misc/event_windows.h"
#include "user/world/object/character_object.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/task/event_exec_task.h"
#include "user/world/task/world_task.h"

namespace {

// Counting stand-ins that keep the type of the class they derive from.
template <typename Base>
struct Counting : Base {
    template <typename... Args>
    explicit Counting(Args... args) : Base(args...)
    {
    }
    void moUpdate() override { ++updates; }
    int updates = 0;
};

// A map object of a kind the task leaves alone (a treasure box, a jump box and the like).
class OtherObject : public object::MapObject {
    ORV_MAP_OBJECT_TYPE(OtherObject, object::MapObject)
public:
    OtherObject() : MapObject("other", 90) {}
    void moUpdate() override { ++updates; }
    int updates = 0;
};

class EventExecTaskTest : public wintest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        world::wtPool().setup();
        root.wscRegisterNode(&event, "event");
        world::wscSetRoot(&root);
        evt::EventManager::reset();
        evt::EventManager::instance().eventRunning = 0;
        world::wtCreateEventExecTask();
    }
    void TearDown() override
    {
        evt::EventManager::instance().eventRunning = 0;
        object::deleteAllMapObjects();
        world::finalizeAllWorldTasks();
        world::wtPool().release();
        world::wscSetRoot(nullptr);
        WindowTest::TearDown();
    }
    void frame()
    {
        Frame();
        world::updateAllWorldTasks();
    }

    world::WorldStateContext root;
    world::WSCEvent event;
};

TEST_F(EventExecTaskTest, ThePeopleThePlayerAndTheVehiclesMoveWhileAnEventRuns)
{
    auto* npc = new Counting<object::NPCObject>("npc", 1);
    auto* player = new Counting<object::PCObject>("player", 2);
    auto* structure = new Counting<object::StructureObject>("gate", 3);
    auto* hover = new Counting<object::VOHover>("hover", 4);
    auto* other = new OtherObject;

    frame();  // walking's own task moves them when no event runs
    for (int n : {npc->updates, player->updates, structure->updates, hover->updates, other->updates}) EXPECT_EQ(n, 0);

    evt::EventManager::instance().eventRunning = 1;
    frame();
    frame();
    EXPECT_EQ(npc->updates, 2);
    EXPECT_EQ(player->updates, 2);
    EXPECT_EQ(structure->updates, 2);
    EXPECT_EQ(hover->updates, 2) << "every kind of vehicle";
    EXPECT_EQ(other->updates, 0);
}

TEST_F(EventExecTaskTest, TheEventNodeHasAMoneyAndAnItemUseWindowAndTheTaskStepsThem)
{
    bwSystemTerminate();  // the node starts the window frames itself
    world::wscCreateEventWindows(event);
    auto* money = static_cast<menu::MurnelWindow*>(event.windows[world::kWindowMoney]);
    auto* item = static_cast<menu::ItemWindow*>(event.windows[world::kWindowItem]);
    ASSERT_NE(money, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getChosenItem(), -1);

    evt::EventManager::instance().eventRunning = 1;
    money->open();
    item->open();
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_EQ(money->state(), menu::kBwcOpen);
    EXPECT_EQ(money->drawn, 1) << "the party's money is drawn once the window stands";
    EXPECT_EQ(item->state(), menu::kBwcOpen);

    world::wscReleaseEventWindows(event);
    for (void* w : event.windows) EXPECT_EQ(w, nullptr);
    bwSystemInitialize(0, 0, &mass_);
}

// A window whose close began as the event ended (the inn's money window) runs its close to the
// end once walking resumes; a window left standing takes no further steps.
TEST_F(EventExecTaskTest, AfterTheEventAClosingWindowFinishesClosing)
{
    bwSystemTerminate();
    world::wscCreateEventWindows(event);
    auto* money = static_cast<menu::MurnelWindow*>(event.windows[world::kWindowMoney]);
    auto* item = static_cast<menu::ItemWindow*>(event.windows[world::kWindowItem]);
    ASSERT_NE(money, nullptr);
    ASSERT_NE(item, nullptr);
    evt::EventManager::instance().eventRunning = 1;
    money->open();
    for (int i = 0; i < 8; ++i) frame();
    ASSERT_EQ(money->state(), menu::kBwcOpen);

    money->close();
    item->open();
    evt::EventManager::instance().eventRunning = 0;
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_EQ(money->state(), menu::kBwcClosed);
    EXPECT_EQ(item->state(), menu::kBwcOpening) << "an opening window is the event's to step";

    world::wscReleaseEventWindows(event);
    bwSystemInitialize(0, 0, &mass_);
}

}  // namespace
