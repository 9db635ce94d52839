// The node pool, the object ring and its state machine, the two per-frame passes and object
// creation through the resident table.
#include <gtest/gtest.h>

#include "tests/efcfords/eld_fixture.h"

namespace {

using namespace eldtest;

// Draws the pool dry and then works at that edge, where a single wrongly accepted free would show
// up as a free count above 0.
TEST(DSAllocatorTest, PoolHandsOut512NodesThenNullAndAFreeReturnsExactlyThatNode)
{
    InitHeapOnce();
    eld::DSAllocator a;
    a.initializePool();
    std::vector<void*> nodes;
    for (int i = 0; i < 512; ++i) {
        void* n = a.allocNode(0);
        ASSERT_NE(n, nullptr) << i;
        nodes.push_back(n);
    }
    EXPECT_EQ(a.allocNode(0), nullptr);
    // Nodes are whole, distinct and big enough for two pointers.
    for (std::size_t i = 1; i < nodes.size(); ++i)
        EXPECT_GE(static_cast<u8*>(nodes[i - 1]) - static_cast<u8*>(nodes[i]), static_cast<std::ptrdiff_t>(sizeof(eld::ListNode)));
    // With the pool empty this is the only free node, so the next allocation must return the same
    // address and the one after it null.
    a.freeNode(nodes[100]);
    EXPECT_EQ(a.allocNode(0), nodes[100]);
    EXPECT_EQ(a.allocNode(0), nullptr);
    // Addresses outside the pool or inside a node change nothing.
    int outside = 0;
    a.freeNode(&outside);
    // This address is inside the pool but not at the start of a node, so a plain range check would
    // not be enough to refuse it.
    a.freeNode(static_cast<u8*>(nodes[5]) + 4);
    EXPECT_EQ(a.freeCount(), 0u);
    a.releasePool();
}

// Each server is built inside its EXPECT_DEATH statement, because the halt ends the process that
// runs it while the test itself goes on. The first case leaves out only the scene; the second
// never calls setup.
TEST(ServerDeathTest, SetUpWithoutEveryDoorAndCleanUpWithoutSetUpStop)
{
    InitHeapOnce();
    eld::DSGL gl;
    eld::DSAllocator alloc;
    eld::DSVramManager vram;
    EXPECT_DEATH(
        {
            eld::Server s;
            s.setup(&gl, &alloc, &vram, nullptr);
        },
        "Failed Server Setup.");
    EXPECT_DEATH(
        {
            eld::Server s;
            s.cleanup();
        },
        "Failed Server Cleanup.");
}

// Follows one object through its passes. The stop takes effect in the first, further passes change
// nothing while the object is active, the first pass after it turns inactive finishes it, and the
// one after that deletes it.
TEST_F(ServerTest, StopGoesStoppingThenFinishesOnceInactiveThenIsDeletedOnTheNextPass)
{
    add({TestRecord(0)});
    eld::IObject* o = server.createObject(5, 0);  // beyond the (absent) table: record 0
    ASSERT_NE(o, nullptr);
    auto* t = static_cast<TestObject*>(o);
    EXPECT_EQ(o->state(), eld::STATE_RUNNING);
    EXPECT_EQ(o->effectId(), 5u);
    o->stop();
    server.processCommands();
    EXPECT_EQ(o->state(), eld::STATE_STOPPING);
    server.processCommands();
    server.processCommands();
    EXPECT_EQ(factory.calls.finishes, 0);  // still active
    t->active = false;
    server.processCommands();
    EXPECT_EQ(factory.calls.finishes, 1);
    EXPECT_EQ(factory.calls.deletes, 0);
    // The object is gone after this pass, so from here on only the factory's counters and the
    // server are read, not o or t.
    server.processCommands();
    EXPECT_EQ(factory.calls.deletes, 1);
    EXPECT_EQ(factory.calls.finishes, 1);
    EXPECT_EQ(server.getObjectCount(), 0u);
}

// The second pause must not save over what the first one saved; otherwise resume would bring back
// STATE_PAUSED instead of STATE_RUNNING.
TEST_F(ServerTest, PauseTwiceThenResumeRestoresTheStateAndHeadCommandFromBeforeTheFirstPause)
{
    add({TestRecord(0)});
    eld::IObject* o = server.createObject(0, 0);
    // Puts a known command at the head of the queue, so the test can tell whether resume brings it
    // back.
    o->pushCommand(eld::CMD_WAIT_ACTIVE);
    o->pause();
    o->pause();
    EXPECT_EQ(o->state(), eld::STATE_PAUSED);
    server.update();
    EXPECT_EQ(factory.calls.updates, 0);  // paused objects are not updated
    EXPECT_TRUE(o->resume());
    EXPECT_EQ(o->state(), eld::STATE_RUNNING);
    EXPECT_EQ(o->peekCommand(), eld::CMD_WAIT_ACTIVE);
    server.update();
    EXPECT_EQ(factory.calls.updates, 1);
}

// 0xFFFFFFFF and 0 are both passed over: from 0xFFFFFFFD the four objects get 0xFFFFFFFD,
// 0xFFFFFFFE, 1 and 2.
TEST_F(ServerTest, SerialsRunTo0xFFFFFFFEThenWrapTo1)
{
    add({TestRecord(0)});
    eld::setNextSerial(0xFFFFFFFD);
    EXPECT_EQ(server.createObject(0, 0)->serial(), 0xFFFFFFFDu);
    EXPECT_EQ(server.createObject(0, 0)->serial(), 0xFFFFFFFEu);
    EXPECT_EQ(server.createObject(0, 0)->serial(), 1u);
    EXPECT_EQ(server.createObject(0, 0)->serial(), 2u);
}

// The first and last objects are removed while the pass walks the list. If the walk lost its place
// after a, then b would still be running or c would still be listed.
TEST_F(ServerTest, DeletingTheFirstObjectMidPassSkipsNothing)
{
    add({TestRecord(0)});
    eld::IObject* a = server.createObject(0, 0);
    eld::IObject* b = server.createObject(0, 0);
    eld::IObject* c = server.createObject(0, 0);
    a->pushCommand(eld::CMD_DESTROY);
    b->pushCommand(eld::CMD_STOP);
    c->pushCommand(eld::CMD_DESTROY);
    server.processCommands();
    EXPECT_EQ(server.getObjectCount(), 1u);
    EXPECT_EQ(objectAt(0), b);
    EXPECT_EQ(b->state(), eld::STATE_STOPPING);
}

// Six commands fill the queue, so the seventh push must return false and leave the count at 6. No
// pass runs here, so the codes are never carried out and plain numbers such as 100 and 7 can serve
// as markers.
TEST_F(ServerTest, ASeventhQueuedCommandIsRefusedNotWrittenOver)
{
    add({TestRecord(0)});
    eld::IObject* o = server.createObject(0, 0);
    const u32 codes[] = {eld::CMD_PAUSE, eld::CMD_STOP, eld::CMD_WAIT_ACTIVE, 100, 101, eld::CMD_DESTROY};
    for (u32 c : codes) EXPECT_TRUE(o->pushCommand(c));
    EXPECT_FALSE(o->pushCommand(eld::CMD_STOP));
    EXPECT_EQ(o->commandCount(), 6u);
    // The ring wraps: popping two and pushing two keeps order.
    o->popCommand();
    o->popCommand();
    EXPECT_TRUE(o->pushCommand(7));
    EXPECT_TRUE(o->pushCommand(9));
    std::vector<u32> order;
    while (o->commandCount()) {
        order.push_back(o->peekCommand());
        o->popCommand();
    }
    // CMD_PAUSE and CMD_STOP were popped and the refused CMD_STOP never went in, so four of the
    // first codes come out ahead of 7 and 9.
    EXPECT_EQ(order, (std::vector<u32>{eld::CMD_WAIT_ACTIVE, 100, 101, eld::CMD_DESTROY, 7, 9}));
}

// A start that fails finishes the object at once, leaves it in STATE_NEW and puts CMD_BLOCKED at
// the head of its queue. Nothing behind that command is reached, so passes alone never remove the
// object.
TEST_F(ServerTest, AFailedStartBlocksTheObjectWhichIsNeverUpdatedAndOnlyItsOwnerRemoves)
{
    add({TestRecord(0)});
    factory.startResult = false;
    eld::IObject* o = server.createObject(0, 0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->state(), eld::STATE_NEW);
    EXPECT_EQ(factory.calls.finishes, 1);
    o->stop();  // queued behind the block: never runs
    for (int i = 0; i < 5; ++i) {
        server.update();
        server.processCommands();
    }
    EXPECT_EQ(factory.calls.updates, 0);
    EXPECT_EQ(server.getObjectCount(), 1u);
    EXPECT_EQ(o->peekCommand(), eld::CMD_BLOCKED);
    // Removes the object directly, without going through its blocked queue.
    server.destroyObject(o);
    EXPECT_EQ(server.getObjectCount(), 0u);
}

TEST_F(ServerTest, DelayedStartWaitsItsFramesAndAFailedDelayedStartBlocks)
{
    add({TestRecord(0)});
    // createFromRecord builds the object without starting it, unlike createObject, so the test can
    // choose the delay itself.
    eld::IObject* o = server.manager()->createFromRecord(server.manager()->findRecord(0));
    ASSERT_NE(o, nullptr);
    o->start(2);
    server.processCommands();
    server.processCommands();
    EXPECT_EQ(factory.calls.starts, 0);
    // start(2) lets two passes go by and starts the object in the third.
    server.processCommands();
    EXPECT_EQ(factory.calls.starts, 1);
    EXPECT_EQ(o->state(), eld::STATE_RUNNING);
    EXPECT_EQ(o->commandCount(), 0u);

    factory.startResult = false;
    eld::IObject* p = server.manager()->createFromRecord(server.manager()->findRecord(0));
    p->start(1);
    server.processCommands();
    // start(1) waits for one pass, so this second one makes the attempt that fails.
    server.processCommands();
    EXPECT_EQ(p->state(), eld::STATE_NEW);
    EXPECT_EQ(p->peekCommand(), eld::CMD_BLOCKED);
}

// Each of the four objects must be deleted through the factory, not just dropped from the list. A
// factory that refuses must leave no entry behind.
TEST_F(ServerTest, DestroyAllObjectsEmptiesTheListAndFactoriesThatCannotBuildGiveNull)
{
    add({TestRecord(0)});
    for (int i = 0; i < 4; ++i) server.createObject(0, 0);
    server.destroyAllObjects();
    EXPECT_EQ(server.getObjectCount(), 0u);
    EXPECT_EQ(factory.calls.deletes, 4);
    factory.refuse = true;
    EXPECT_EQ(server.createObject(0, 0), nullptr);
    EXPECT_EQ(server.getObjectCount(), 0u);
}

// The object is built before its list node is found to be missing, so it has to be deleted again.
// That is why one delete is counted although the caller gets null.
TEST_F(ServerTest, AnExhaustedNodePoolMakesCreationFailWithoutKeepingTheObject)
{
    add({TestRecord(0)});
    std::vector<void*> taken;
    while (void* n = alloc.allocNode(0)) taken.push_back(n);
    EXPECT_EQ(server.createObject(0, 0), nullptr);
    EXPECT_EQ(factory.calls.deletes, 1);
    for (void* n : taken) alloc.freeNode(n);
}

// The 512 nodes are the library's for every list: once the 16 load handlers, the factory
// and the package have taken theirs, exactly the rest are left for objects.
TEST_F(ServerTest, ObjectsGetTheNodesTheLibrarysOwnListsLeave)
{
    // This package takes one node, which leaves 512 - 16 - 1 - 1 = 494 for objects.
    add({TestRecord(0)});
    EXPECT_EQ(alloc.freeCount(), 512u - 16u - 1u - 1u);
    u32 made = 0;
    while (server.createObject(0, 0)) ++made;
    EXPECT_EQ(made, 512u - 16u - 1u - 1u);
    EXPECT_EQ(server.getObjectCount(), made);
    server.destroyAllObjects();
    // Back at 494, which shows that each destroyed object returned its node.
    EXPECT_EQ(alloc.freeCount(), 512u - 16u - 1u - 1u);
}

// The id picks a row and the variant a place in it: {90} is row 0 and {70, 71} is row 1, so id 1
// with variant 1 gives record 71. Ids from 2 up lie past the table and ask for record 0. A variant
// outside a known row, such as 500 or -1, gives null instead of falling back.
TEST_F(ServerTest, TheResidentTableMapsIdAndVariantAndIdsBeyondItAskForRecordZero)
{
    add({TestRecord(0), TestRecord(70), TestRecord(71), TestRecord(90)});
    const std::vector<u8> table = efptool::WriteIdTable({{90}, {70, 71}});
    ASSERT_TRUE(server.setResidentTable(table.data(), static_cast<u32>(table.size())));
    struct Case {
        u32 id;
        s32 variant;
        u32 record;  // 0xFFFF = null
    } cases[] = {{0, 0, 90}, {1, 0, 70}, {1, 1, 71}, {2, 0, 0}, {0xFFFFFFFF, 3, 0}, {1, 500, 0xFFFF}, {1, -1, 0xFFFF}};
    for (const Case& c : cases) {
        factory.created.clear();
        eld::IObject* o = server.createObject(c.id, c.variant);
        if (c.record == 0xFFFF) {
            EXPECT_EQ(o, nullptr) << c.id << "/" << c.variant;
            continue;
        }
        ASSERT_NE(o, nullptr) << c.id << "/" << c.variant;
        EXPECT_EQ(o->record().id(), c.record);
        // The object keeps the variant that was asked for even when it fell back to record 0, so
        // id 0xFFFFFFFF with variant 3 still reports 3.
        EXPECT_EQ(o->variant(), static_cast<u32>(c.variant));
    }
    // A table whose entries run past its bytes is not installed.
    EXPECT_FALSE(server.setResidentTable(table.data(), 20));
}

// Id 1 lies past the one-row table and falls back to record 0, which this package lacks. Id 0
// finding record 4 shows that the table itself was installed.
TEST_F(ServerTest, WithoutARecordZeroAnIdBeyondTheTableGivesNull)
{
    add({TestRecord(4)});
    const std::vector<u8> table = efptool::WriteIdTable({{4}});
    server.setResidentTable(table.data(), static_cast<u32>(table.size()));
    EXPECT_NE(server.createObject(0, 0), nullptr);
    EXPECT_EQ(server.createObject(1, 0), nullptr);
}

}  // namespace
