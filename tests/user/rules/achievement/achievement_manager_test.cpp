// The manager over frames: the start-up pass, requested checks, the report queue and its
// spacing, and the parameter file.
#include "user/rules/achievement/manager/achievement_manager.h"

#include <gtest/gtest.h>

#include "system/ds/device/system/ds_system.h"
#include "tests/user/rules/achievement/achievement_world.h"
#include "user/rules/achievement/store/achievement_api.h"
#include "user/framework/part/part_system.h"

namespace {

using namespace achtest;

// Builds one parameter record from the id, timing mask, check type and values that a test varies.
// The manager tests then call update() once per frame: the first call starts a three-second
// countdown, the start-up pass runs when it ends, and later passes answer requestCheck(). Records
// that pass go into the report queue, which sends one and then waits two seconds' worth of frames
// before the next. The results are read from the store, the pending list and the queue's entries.
// The last tests drive a queue of their own without update().
AchievementParamDesc Record(const char* id, u32 timing, u32 type, std::vector<s32> values = {})
{
    AchievementParamDesc d;
    d.id = id;
    d.timing = timing;
    d.type = type;
    d.values = std::move(values);
    return d;
}

class AchievementManagerTest : public AchievementWorld {
protected:
    void SetUp() override
    {
        AchievementWorld::SetUp();
        // The waits are counted in frames, so the rate is fixed: at 30 the countdown is 90 frames
        // and the gap between two reports 60.
        ds::CSystem::instance().setFrameRate(30);
    }

    // Runs frames, returning the frame (1-based) of each report of id.
    std::vector<s32> run(AchievementManager* m, s32 frames, const char* id)
    {
        std::vector<s32> reports;
        // Starts from the present state, so an id that was unlocked before the run is not taken
        // for a report.
        bool was = StoreHome::unlocked(id);
        for (s32 f = 1; f <= frames; ++f) {
            m->update();
            const bool now = StoreHome::unlocked(id);
            // Only the step from locked to unlocked is recorded. A second report of the same id
            // would leave no trace here, so tests that rule one out also look at the queue or at
            // the store's known ids.
            if (now && !was) reports.push_back(f);
            was = now;
        }
        return reports;
    }

    // Frames after which the start-up pass has run (the first update sets the countdown).
    static constexpr s32 kStartFrames = 1 + 3 * 30;
};

TEST_F(AchievementManagerTest, StartUpPassQueuesAndReportsAnAlwaysPassingRecordOnce)
{
    AchievementManager* m = startManager({Record("ACH_ALWAYS", 0, kAchCheckNoCheck)});
    EXPECT_EQ(achGetPendingCount(), 0);
    // Stops one frame early, after 90 of 91: the first update sets the countdown to 90 and the
    // next 89 bring it down to 1.
    EXPECT_EQ(run(m, kStartFrames - 1, "ACH_ALWAYS"), std::vector<s32>{});
    EXPECT_FALSE(m->started());
    EXPECT_EQ(m->startCountdown(), 1);
    // The check and the report happen in the same update, the first of this run. The other 199
    // frames show that the record is not sent again.
    EXPECT_EQ(run(m, 200, "ACH_ALWAYS"), std::vector<s32>{1});
    EXPECT_TRUE(m->started());
    // Sent, and sent it stays: this store never reports a report finished.
    ASSERT_EQ(m->queue().count(), 1);
    EXPECT_EQ(m->queue().entry(0).state, AchievementReportQueue::kSent);
    EXPECT_EQ(achGetPendingCount(), 1);
    EXPECT_STREQ(AchievementStore::instance().pending(0).id, "ACH_ALWAYS");
    EXPECT_NE(console().find("reported = ACH_ALWAYS \n"), std::string::npos);
}

TEST_F(AchievementManagerTest, ThePartSystemsPreFramePassDrivesTheManager)
{
    startManager({Record("ACH_ALWAYS", 0, kAchCheckNoCheck)});
    sys::MorvoPartSystem& parts = sys::MorvoPartSystem::instance();
    parts.reset();
    // From here on nothing calls update() directly; the part system must reach the manager through
    // this function once per preFrame().
    parts.setFrameService(&achUpdateManager);
    // Runs 90 frames, so the single call after the loop is frame 91, in which the start-up pass
    // falls.
    for (s32 f = 1; f < kStartFrames; ++f) parts.preFrame();
    EXPECT_FALSE(StoreHome::unlocked("ACH_ALWAYS"));
    parts.preFrame();
    EXPECT_TRUE(StoreHome::unlocked("ACH_ALWAYS"));
    // The part system is one shared instance, and without this the frame service would stay
    // registered for whatever test runs next.
    parts.reset();
}

TEST_F(AchievementManagerTest, RecordsTakePartOnlyInPassesOfTheirTiming)
{
    AchievementManager* m = startManager({Record("ACH_BATTLE", kAchTimingBattleEnd, kAchCheckNoCheck),
                                          Record("ACH_BOTH", kAchTimingBattleEnd | kAchTimingReported,
                                                 kAchCheckNoCheck)});
    run(m, kStartFrames, "ACH_BATTLE");
    EXPECT_TRUE(StoreHome::unlocked("ACH_BOTH"));  // by the start-up pass
    EXPECT_FALSE(StoreHome::unlocked("ACH_BATTLE"));
    // Neither bit is in ACH_BATTLE's mask, so the pass runs without it.
    m->requestCheck(kAchTimingEventStart | kAchTimingShopSell);
    EXPECT_EQ(m->requestedMask(), kAchTimingEventStart | kAchTimingShopSell);
    // Also outlasts the 60-frame wait left by the report of ACH_BOTH; otherwise the report
    // expected below on frame 1 would have to wait.
    run(m, 100, "ACH_BATTLE");
    EXPECT_FALSE(StoreHome::unlocked("ACH_BATTLE"));
    EXPECT_FALSE(m->checkRequested());
    // A pass uses up the request even when no record took part in it.
    EXPECT_EQ(m->requestedMask(), 0u);
    m->requestCheck(kAchTimingBattleEnd);
    EXPECT_EQ(run(m, 1, "ACH_BATTLE"), std::vector<s32>{1});
}

TEST_F(AchievementManagerTest, TwoPassingRecordsAreReportedSixtyFramesApart)
{
    AchievementManager* m = startManager({Record("ACH_ONE", kAchTimingFreeMove, kAchCheckNoCheck),
                                          Record("ACH_TWO", kAchTimingFreeMove, kAchCheckNoCheck)});
    // Both records carry only the FreeMove timing, so the start-up pass leaves them locked and the
    // queue free for the request.
    run(m, kStartFrames, "ACH_ONE");
    m->requestCheck(kAchTimingFreeMove);
    s32 one = -1, two = -1;
    for (s32 f = 1; f <= 200 && two < 0; ++f) {
        m->update();
        if (one < 0 && StoreHome::unlocked("ACH_ONE")) one = f;
        if (two < 0 && StoreHome::unlocked("ACH_TWO")) two = f;
    }
    EXPECT_EQ(one, 1);
    // The first report goes out on frame 1 and the wait is 2 * 30 = 60 frames, so the second
    // follows on frame 61.
    EXPECT_EQ(two, 61);
    // A pass that runs while the second waits does not queue it again.
    EXPECT_LE(m->queue().count(), 2);
}

TEST_F(AchievementManagerTest, RecordsUnlockedAtTheStoreAreSkipped)
{
    AchievementManager* m = startManager({Record("ACH_OLD", 0, kAchCheckNoCheck)});
    achAddPercent("ACH_OLD", 100.0f);  // another run unlocked it
    run(m, kStartFrames + 5, "ACH_OLD");
    // Nothing became pending although the check would pass: an unlocked record is skipped before
    // it gets near the queue.
    EXPECT_EQ(achGetPendingCount(), 0);
    EXPECT_EQ(m->queue().count(), 0);
}

// Without a started store client every achievement reads 0: passing records come up at every
// pass, yet each is queued once, so the queue never fills up.
TEST_F(AchievementManagerTest, QueueStaysBoundedWhenTheStoreShowsNothing)
{
    SteamManager::instance().shutdown();
    AchievementManager* m = startManager({Record("ACH_A", 0, kAchCheckNoCheck), Record("ACH_B", 0, kAchCheckNoCheck)});
    for (s32 f = 0; f < 2000; ++f) {
        // This makes 667 requests in 2000 frames. If every pass queued its records anew, the 256
        // places of the queue would soon run out.
        if (f % 3 == 0) m->requestCheck(kAchTimingFreeMove);
        m->update();
        ASSERT_LE(m->queue().count(), 2) << f;
    }
    ASSERT_EQ(m->queue().count(), 2);
    EXPECT_EQ(m->queue().entry(0).state, AchievementReportQueue::kSent);
    EXPECT_EQ(m->queue().entry(1).state, AchievementReportQueue::kSent);
    EXPECT_EQ(achGetPendingCount(), 2);
}

// Once a report went out the queue keeps its sent entry, so the "Reported" pass and the resend
// of the pending list run at start-up only: a start-up record does not unlock mid-game, and
// nothing is reported a second time.
TEST_F(AchievementManagerTest, NoStartUpPassOrResendAfterAMidGameReport)
{
    AchievementManager* m = startManager({Record("ACH_WALK", kAchTimingFreeMove, kAchCheckNoCheck),
                                          Record("ACH_AT_START", kAchTimingReported, kAchCheckFlag, {0, 5, 1})});
    run(m, kStartFrames, "ACH_AT_START");
    EXPECT_FALSE(StoreHome::unlocked("ACH_AT_START"));
    // Set only after the start-up pass, so ACH_AT_START would now pass if that pass ran once more.
    evt::FlagManager::set(0, 5);
    m->requestCheck(kAchTimingFreeMove);
    // 300 frames is more than three times the start-up countdown, enough for a repeated pass or
    // resend to show.
    EXPECT_EQ(run(m, 300, "ACH_WALK"), std::vector<s32>{1});
    EXPECT_FALSE(StoreHome::unlocked("ACH_AT_START"));
    ASSERT_EQ(m->queue().count(), 1);
    EXPECT_EQ(m->queue().entry(0).state, AchievementReportQueue::kSent);
    // Only the parameter record's id was reported; a resend would add the pending copy's.
    EXPECT_EQ(AchievementStore::instance().knownCount(), 1);

    // The store's "report finished" lets the queue drain; then the "Reported" pass runs.
    AchievementStore::instance().callback(0)("ACH_WALK", m);
    // The unlock comes on the second update, without another 90-frame countdown.
    EXPECT_EQ(run(m, 2, "ACH_AT_START"), std::vector<s32>{2});
}

TEST_F(AchievementManagerTest, ResendReportsThePendingListAfterStartUp)
{
    // Must be written before startManager, because starting the manager creates the store, and the
    // store reads its pending list when it is created.
    home().putReportFile(orvtool::WriteReportFile({{"ACH_EARLIER", 100.0}}));
    AchievementManager* m = startManager({});
    EXPECT_EQ(achGetPendingCount(), 1);  // the callbacks created the store
    EXPECT_FALSE(StoreHome::unlocked("ACH_EARLIER"));
    // The manager has no records, so the unlock can only come from the resend of the pending list.
    run(m, kStartFrames, "ACH_EARLIER");
    EXPECT_TRUE(StoreHome::unlocked("ACH_EARLIER"));
}

TEST_F(AchievementManagerTest, CallbacksPrintAndAuthenticationRestartsTheStartUpPass)
{
    AchievementManager* m = startManager({});
    // No record has the id "x"; the call is here only to get past the start-up pass.
    run(m, kStartFrames, "x");
    ASSERT_TRUE(m->started());
    console();
    testing::internal::CaptureStdout();
    AchievementStore& s = AchievementStore::instance();
    // The order matches the text below: 4 is authentication, 0 and 1 are a report finished or
    // failed, 2 and 3 a load finished or failed. ACH_NONE is not in the queue, hence the two "Not
    // Found" lines.
    for (u32 kind : {4u, 0u, 1u, 2u, 3u}) s.callback(kind)("ACH_NONE", m);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Call AuthenticatedFinish \n"
              "Call reportFinish \nNot Found Finish ID = [ACH_NONE]\n"
              "Call reportFinishERror \nNot Found Finish ID = [ACH_NONE]\n"
              "Call loadAchievementFinish \n"
              "Call loadAchievementFinishError \n");
    // The authentication callback clears the started state and requests a check, so the next
    // update begins the full countdown of 90 frames again.
    EXPECT_FALSE(m->started());
    EXPECT_TRUE(m->checkRequested());
    m->update();
    EXPECT_EQ(m->startCountdown(), 90);
}

TEST_F(AchievementManagerTest, ParameterFileIsReadFromTheDataTree)
{
    std::vector<u8> bytes = orvtool::WriteAchievementParamFile(
        {Record("ACH_FLAG", kAchTimingEventFinish, kAchCheckFlag, {0, 5, 1}), Record("ACH_MONEY", 0, 11, {9})});
    // A record has 62 values of four bytes, 248 bytes before its other fields, so 100 bytes can't
    // make up another one.
    bytes.resize(bytes.size() + 100, 0xAB);  // a partial record: not read
    put("achievement_param.bbd", bytes);
    AchievementManager* m = achGetManager();
    // The line about the file's cut record goes to the console (standard error).
    testing::internal::CaptureStderr();
    m->initialize("ACHIEVEMENT/achievement_param.bbd");
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(m->resource().count(), 2u);
    const AchievementParam* r = m->resource().get(0);
    EXPECT_STREQ(r->id, "ACH_FLAG");
    EXPECT_EQ(r->timing, kAchTimingEventFinish);
    EXPECT_EQ(r->type, 0u);
    EXPECT_EQ(r->v[1], 5);
    // The record was written with three values; the slots after them hold -1, the value that also
    // ends a list.
    EXPECT_EQ(r->v[61], -1);
    EXPECT_EQ(m->resource().get(2), nullptr);
    EXPECT_NE(errors.find("100 bytes after the last whole record not read"), std::string::npos);
}

TEST_F(AchievementManagerTest, MissingOrDamagedParameterFileStopsTheProgram)
{
    EXPECT_EXIT(achGetManager()->initialize("ACHIEVEMENT/achievement_param.bbd"), testing::ExitedWithCode(1),
                "achievement_resource.*not load file");
    AchievementParamDesc unterminated = Record("", 0, kAchCheckNoCheck);
    // 64 characters leave no room for the closing zero in the identifier. The bad record comes
    // second, which shows that the loader looks past the first one, and the message counts records
    // from 0.
    unterminated.id = std::string(64, 'x');
    put("achievement_param.bbd",
        orvtool::WriteAchievementParamFile({Record("ACH_OK", 0, kAchCheckNoCheck), unterminated}));
    EXPECT_EXIT(achGetManager()->initialize("ACHIEVEMENT/achievement_param.bbd"), testing::ExitedWithCode(1),
                "achievement_param\\.bbd: record 1 has no terminated identifier");
}

// ---- the queue alone

class ReportQueueTest : public AchievementWorld {};

TEST_F(ReportQueueTest, PushKeepsOneEntryPerRecordAndRemoveKeepsOrder)
{
    AchievementManager* m = startManager({Record("ACH_A", 0, kAchCheckNoCheck), Record("ACH_B", 0, kAchCheckNoCheck),
                                          Record("ACH_C", 0, kAchCheckNoCheck)});
    // Separate from the manager's own queue; the manager is needed only to load the records whose
    // addresses are pushed.
    AchievementReportQueue q;
    const AchievementParam* a = m->resource().get(0);
    const AchievementParam* b = m->resource().get(1);
    const AchievementParam* c = m->resource().get(2);
    q.push(a);
    q.push(b);
    q.push(a);
    q.push(c);
    // Four pushes leave three entries, since A was already in the queue.
    ASSERT_EQ(q.count(), 3);
    EXPECT_FALSE(q.allDone());
    q.service();  // reports A
    EXPECT_EQ(q.entry(0).state, AchievementReportQueue::kSent);
    // The frame rate is asked for here because this fixture doesn't set one: the wait is two
    // seconds at whatever rate applies.
    EXPECT_EQ(q.cooldown(), 2 * static_cast<s32>(ds::CSystem::instance().getFrameRate()));
    q.push(a);  // still in the queue: not added again
    EXPECT_EQ(q.count(), 3);
    // Finds the entry by id and changes only its state; it keeps its place until removeDone() is
    // called.
    q.markFinished("ACH_A");
    EXPECT_EQ(q.entry(0).state, AchievementReportQueue::kDone);
    q.removeDone();
    ASSERT_EQ(q.count(), 2);
    EXPECT_EQ(q.entry(0).record, b);
    EXPECT_EQ(q.entry(1).record, c);
    q.clear();
    EXPECT_EQ(q.count(), 0);
    // An empty queue does not count as all done, so a caller can tell "everything finished" from
    // "nothing was queued".
    EXPECT_FALSE(q.allDone());
}

TEST_F(ReportQueueTest, AnAchievementAlreadyFullIsDoneWithoutCooldown)
{
    AchievementManager* m = startManager({Record("ACH_A", 0, kAchCheckNoCheck), Record("ACH_B", 0, kAchCheckNoCheck)});
    achAddPercent(m->resource().get(0)->id, 100.0f);
    AchievementReportQueue q;
    q.push(m->resource().get(0));
    q.push(m->resource().get(1));
    q.service();
    EXPECT_EQ(q.entry(0).state, AchievementReportQueue::kDone);
    // No report was sent, so there is nothing to wait for. It also shows that one call handles one
    // entry: sending B would have started the wait.
    EXPECT_EQ(q.cooldown(), 0);
    q.service();
    EXPECT_EQ(q.entry(1).state, AchievementReportQueue::kSent);
    // Sent is not done: entry 1 still waits for the store's callback.
    EXPECT_FALSE(q.allDone());
    EXPECT_GT(q.cooldown(), 0);
}

TEST_F(ReportQueueTest, FullQueueStopsTheProgram)
{
    std::vector<AchievementParamDesc> records;
    // The ids all differ, so it is the number of entries that fills the queue, with one record
    // more than the 256 it can hold.
    for (s32 i = 0; i < 257; ++i) records.push_back(Record(("ACH_" + std::to_string(i)).c_str(), 0, kAchCheckNoCheck));
    AchievementManager* m = startManager(records);
    AchievementReportQueue q;
    for (u32 i = 0; i < 256; ++i) q.push(m->resource().get(i));
    EXPECT_EQ(q.count(), 256);
    // The 257th push ends the process, not just the call, so it runs in the child process that
    // EXPECT_EXIT starts.
    EXPECT_EXIT(q.push(m->resource().get(256)), testing::ExitedWithCode(1), "vector size over\\.");
}

}  // namespace
