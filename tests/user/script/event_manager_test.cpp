// The event manager and the cast list: set-up, map logic, the end of a scene and the cast-id
// lookup.
#include <gtest/gtest.h>

#include "tests/user/script/script_rig.h"
#include "user/script/flow_commands.h"

namespace {

using evt::CastList;
using evt::CounterManager;
using evt::FlagManager;
using evtest::End;
using evtest::kNone;
using evtest::Mark;
using evtest::probeLog;
using evtest::ScriptRig;
using orvtool::CastDesc;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

// Checks how cast files load and answer id lookups, and how the event manager starts, pauses and
// drops script threads. Cast and LoadCast build a file and load it into the one shared CastList,
// so tests reset the list before relying on its contents. The manager tests load a script through
// the rig and start threads, which then run when rig.frame() is called. Executed code leaves its
// number in probeLog(), so the order of marks shows the order of execution.
CastDesc Cast(u32 id, u32 kind)
{
    CastDesc d;
    d.castId = id;
    d.kind = kind;
    return d;
}

// Callers pass temporary vectors and read the records afterwards, so the list must not depend on
// the file bytes once load() returns.
bool LoadCast(const std::vector<u8>& file) { return CastList::instance().load(file.data(), static_cast<u32>(file.size())); }

TEST(CastListTest, ReadsEveryFieldOfARecord)
{
    CastDesc d;
    d.model = "n012_01";
    d.castId = 0x1234;
    d.kind = 1;
    // All nine values differ and some are negative, so a swapped axis, a mixed-up field or a lost
    // sign shows up.
    const s32 values[9] = {3, -4, 5, 90, -180, 7, 2, 6, -1};
    for (int a = 0; a < 3; ++a) {
        d.position[a] = values[a];
        d.rotation[a] = values[3 + a];
        d.scale[a] = values[6 + a];
    }
    CastList& list = CastList::instance();
    list.reset();
    // The full record goes second, so a wrong record size would also be noticed.
    ASSERT_TRUE(LoadCast(orvtool::WriteCastList({Cast(9, 0), d})));
    ASSERT_EQ(list.count(), 2u);
    const evt::CastRecord& r = list.record(1);
    EXPECT_STREQ(r.modelName, "n012_01");
    EXPECT_EQ(r.castId, 0x1234u);
    EXPECT_EQ(r.kind, 1u);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(r.position[a], values[a]);
        EXPECT_EQ(r.rotation[a], values[3 + a]);
        EXPECT_EQ(r.scale[a], values[6 + a]);
    }
    // A record behind the loaded two reads as unused instead of repeating old data.
    EXPECT_EQ(list.record(2).kind, evt::CastRecord::kUnused);
    EXPECT_EQ(list.objectSlot(1), -1);
}

TEST(CastListTest, RefusesMoreThanFortyRecordsAndShortFiles)
{
    CastList& list = CastList::instance();
    list.reset();
    // One above the capacity of 40; the file is refused as a whole, not cut to fit.
    std::vector<CastDesc> many(41, Cast(5, 1));
    EXPECT_FALSE(LoadCast(orvtool::WriteCastList(many)));
    EXPECT_EQ(list.count(), 0u);
    many.pop_back();
    std::vector<u8> file = orvtool::WriteCastList(many);
    EXPECT_TRUE(LoadCast(file));
    EXPECT_EQ(list.count(), 40u);
    list.reset();
    // One byte short is enough to refuse the file, and no partly read records are counted.
    file.pop_back();
    EXPECT_FALSE(LoadCast(file));
    EXPECT_EQ(list.count(), 0u);
    EXPECT_FALSE(list.load(file.data(), 3));
    // No data with size 0 is accepted, unlike the three-byte file above.
    EXPECT_TRUE(list.load(nullptr, 0));
}

TEST(CastListTest, CastIdsToObjectIndices)
{
    CastList& list = CastList::instance();
    list.reset();
    // Id 7 appears three times. The lookup passes over record 0 because of its kind, and takes
    // record 1 (slot 31) before record 3 (slot 33).
    ASSERT_TRUE(LoadCast(orvtool::WriteCastList({Cast(7, 0xFFFFFFFF), Cast(7, 1), Cast(8, 0), Cast(7, 0), Cast(0x4003, 1)})));
    list.setObjectSlot(0, 30);
    list.setObjectSlot(1, 31);
    list.setObjectSlot(3, 33);
    list.setObjectSlot(4, 34);
    // Ids 0x4005 to 0x400A map to 200 plus the distance from 0x4005, so 0x4007 gives 202. The
    // neighbours 0x4004 and 0x400B give -1. Id 0x4003 gives -1 although record 4 carries it with
    // slot 34, so the records do not decide there. Id 8 has a record but no object slot, and id 9
    // has no record.
    const struct {
        u32 castId;
        s32 object;
    } cases[] = {
        {0, 0},         {0x4005, 200}, {0x4007, 202}, {0x400A, 205}, {0x4000, -1}, {0x4003, -1},
        {0x4004, -1},   {0x400B, -1},  {0x4010, -1},  {7, 31},       {8, -1},      {9, -1},
        {0x4011, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(list.castIdToObjectIndex(c.castId), c.object) << c.castId;
}

class EventManagerTest : public ::testing::Test {
protected:
    // Entries 1-3 each mark their id and wait; entry 2 dies at once.
    std::vector<u8> Script()
    {
        ScriptAssembler a(12, 3);
        u32 code[3];
        for (u16 i = 0; i < 3; ++i) {
            code[i] = a.here();
            Mark(a, i + 1);
            if (i != 1) a.op(evt::kOpWaitFrame).u16v(5);
            End(a);
        }
        // Only the second section has code; kNone marks the other two as absent.
        for (u16 i = 0; i < 3; ++i) a.setEntry(i, i + 1, kNone, code[i], kNone);
        return a.build();
    }
    ScriptRig rig;
};

TEST_F(EventManagerTest, MapLogicStartsKindOneRecordsInOrderAndNotTwice)
{
    CastList::instance().reset();
    ASSERT_TRUE(LoadCast(orvtool::WriteCastList({Cast(3, 1), Cast(1, 0), Cast(2, 1), Cast(1, 1)})));
    rig.setup(Script());
    rig.manager().startMapLogic();
    rig.frame();
    // Threads start in record order, not id order. The kind 0 record for id 1 is skipped, or 1
    // would have come second.
    EXPECT_EQ(probeLog().marks, (Marks{3, 2, 1}));
    rig.manager().startMapLogic();  // 3 and 1 still wait; 2 ended and starts again
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{3, 2, 1, 2}));
    EXPECT_EQ(rig.threads().liveCount(), 2u);
}

TEST_F(EventManagerTest, WithoutALocalScriptMapLogicStartsNothing)
{
    CastList::instance().reset();
    ASSERT_TRUE(LoadCast(orvtool::WriteCastList({Cast(1, 1)})));
    std::vector<u8> bad = Script();
    // A wrong first byte spoils the file's magic, so set-up leaves no local script bound.
    bad[0] = 'X';
    rig.setup(bad);
    EXPECT_EQ(rig.manager().localScript(), nullptr);
    rig.manager().startMapLogic();
    EXPECT_EQ(rig.threads().liveCount(), 0u);
}

TEST_F(EventManagerTest, SetUpClearsTheEventBankButNotTheCounters)
{
    // One flag in each of banks 0 and 1, and two in bank 2, the event bank that set-up clears.
    FlagManager::set(0, 1);
    FlagManager::set(1, 2);
    FlagManager::set(2, 3);
    FlagManager::set(2, 999);
    CounterManager::set(0u, 50u, 12);
    rig.manager().paused = 1;
    rig.manager().eventRunning = 1;
    rig.manager().setEffectSlot(31, 4);
    rig.setup(Script());
    EXPECT_TRUE(FlagManager::isOn(0, 1));
    EXPECT_TRUE(FlagManager::isOn(1, 2));
    EXPECT_FALSE(FlagManager::isOn(2, 3));
    EXPECT_FALSE(FlagManager::isOn(2, 999));
    EXPECT_EQ(CounterManager::get(0u, 50u), 12);
    EXPECT_EQ(rig.manager().paused, 0);
    EXPECT_EQ(rig.manager().eventRunning, 0);
    EXPECT_EQ(rig.manager().getEffectSlot(31), -1);
    // Unlike set-up, the full reset also clears the lasting flags and the counters.
    evt::EventManager::reset();
    EXPECT_FALSE(FlagManager::isOn(0, 1));
    EXPECT_EQ(CounterManager::get(0u, 50u), 0);
}

TEST_F(EventManagerTest, EndingTheLocalScriptDropsEveryThread)
{
    ScriptAssembler g(900, 0);
    g.label(1);
    g.op(evt::kOpWaitFrame).u16v(9);
    ScriptAssembler a(12, 2);
    const u32 waits = a.here();
    a.op(evt::kOpWaitFrame).u16v(9);
    const u32 calls = a.here();
    // This call takes the second thread to label 1 of the global script, where it waits.
    a.op(evt::kOpCall).u32v(2).u32v(1);
    a.setEntry(0, 1, kNone, waits, kNone);
    a.setEntry(1, 2, kNone, calls, kNone);
    rig.setup(a.build(), g.build());
    rig.start(1);
    rig.start(2);
    rig.frame();
    EXPECT_EQ(rig.threads().liveThread(1)->base, rig.manager().globalScript());
    // The thread now inside the global script must go as well, since it was started from the local
    // one; the global script itself stays loaded.
    rig.manager().endLocalScript();
    EXPECT_EQ(rig.threads().liveCount(), 0u);
    EXPECT_EQ(rig.threads().scriptCount(), 0u);
    EXPECT_EQ(rig.manager().localScript(), nullptr);
    EXPECT_NE(rig.manager().globalScript(), nullptr);
}

TEST_F(EventManagerTest, APausedManagerRunsNothing)
{
    rig.setup(Script());
    rig.start(1);
    rig.manager().paused = 1;
    rig.frame();
    EXPECT_TRUE(probeLog().marks.empty());
    // The thread was held, not dropped, so it makes its mark in the first frame after the pause.
    rig.manager().paused = 0;
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{1}));
}

TEST_F(EventManagerTest, EffectSlotsAreChecked)
{
    // 0 is a valid value to keep in a slot; a free slot reads -1, which is why storing -1 is
    // refused below.
    rig.manager().setEffectSlot(0, 0);
    EXPECT_EQ(rig.manager().getEffectSlot(0), 0);
    rig.manager().freeEffectSlot(0);
    EXPECT_EQ(rig.manager().getEffectSlot(0), -1);
    // Slots run from 0 to 31, so 32 is the first index out of range.
    EXPECT_DEATH(rig.manager().setEffectSlot(32, 1), "index over");
    EXPECT_DEATH(rig.manager().setEffectSlot(3, -1), "index over");
    EXPECT_DEATH(rig.manager().freeEffectSlot(40), "index over");
}

}  // namespace
