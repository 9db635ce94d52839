// The soft-reset chord: once per completed chord, waiting for a busy backup manager,
// clearing the suspend stack, telling the observers.
#include <stdlib.h>
#include <unistd.h>

#include "tests/user/framework/part/part_fixture.h"

#include "platform/port/data_folder.h"
#include "user/framework/part/soft_reset_checker.h"
#include "user/framework/part/system_observer.h"

using namespace parttest;

namespace {
constexpr u16 L = 0x0200, R = 0x0100, START = 0x0008, SELECT = 0x0004;

class CountingObserver : public sys::SystemObserver {
public:
    explicit CountingObserver(std::vector<std::string>* log, const char* name) : log_(log), name_(name) {}
    void notify(u32 argument) override { log_->push_back(std::string(name_) + " " + std::to_string(argument)); }

private:
    std::vector<std::string>* log_;
    const char* name_;
};
}  // namespace

TEST(SoftResetCheckerTest, FiresOnceOnTheFrameTheChordCompletes)
{
    struct Step {
        u16 held;
        bool fires;
    };
    // L+R+START, then SELECT; held; one released and pressed again; other buttons too.
    const Step steps[] = {
        {L | R | START, false}, {L | R | START | SELECT, true}, {L | R | START | SELECT, false},
        {L | R | START | SELECT, false}, {L | START | SELECT, false}, {L | R | START | SELECT, true},
        {0, false}, {L | R | START | SELECT | 0x0001, true}, {0x0FFF, false},
    };
    sys::SoftResetChecker checker;
    int frame = 0;
    for (const Step& s : steps) {
        checker.checkHold(s.held);
        EXPECT_EQ(checker.requested(), s.fires) << "frame " << frame;
        if (checker.requested()) checker.clear();  // what the part system does on the reset
        ++frame;
    }
}

TEST(SoftResetCheckerTest, DisabledOrLatchedCheckerIgnoresTheChord)
{
    sys::SoftResetChecker checker;
    checker.setDisabled(true);
    checker.checkHold(0x030C);
    EXPECT_FALSE(checker.requested());
    checker.clear();  // clears disabled too
    EXPECT_FALSE(checker.disabled());
    // A disabled checker did not follow the buttons: the held chord counts as new.
    checker.checkHold(0x030C);
    EXPECT_TRUE(checker.requested());
    EXPECT_TRUE(checker.latched());
    checker.checkHold(0);
    checker.checkHold(0x030C);  // latched: nothing changes until cleared
    EXPECT_TRUE(checker.requested());
    checker.clear();
    checker.checkHold(0x030C);  // still held since the last check: not new
    EXPECT_FALSE(checker.requested());
}

TEST_F(PartSystemTest, ChordRestartsAtTheResetTargetAndClearsTheStack)
{
    std::vector<std::string> notes;
    CountingObserver first(&notes, "first");
    CountingObserver second(&notes, "second");

    system().start(1);
    suspendInto(1, 2);
    frame();
    suspendInto(2, 3);
    frame();
    ASSERT_EQ(gmGetCurrentPartId(), 3);
    ASSERT_EQ(system().stackDepth(), 2u);
    take();

    frame(L | R | START | SELECT);  // the pad takes the chord in this frame's begin-frame
    EXPECT_EQ(takeLifecycle(), (Log{"3:update"}));
    frame(L | R | START | SELECT);  // the check sees it: the reset frame
    EXPECT_EQ(take(), (Log{"3:uninit", "2:uninit", "1:uninit", "23:init"}));
    EXPECT_EQ(notes, (std::vector<std::string>{"first 1", "second 1"}));
    EXPECT_EQ(gmGetCurrentPartId(), 23);
    EXPECT_EQ(gmGetPreviousPartId(), -1);
    EXPECT_EQ(system().stackDepth(), 0u);
    EXPECT_FALSE(part(1).isSuspended());
    EXPECT_FALSE(part(2).isSuspended());

    // Held on: no second reset.
    for (int i = 0; i < 5; ++i) frame(L | R | START | SELECT);
    EXPECT_EQ(takeLifecycle(), (Log(5, "23:update")));
}

TEST_F(PartSystemTest, ResetTargetUnsetUsesTheDefault)
{
    system().setResetTarget(-1);
    system().start(1);
    frame(0x030C);
    frame(0x030C);
    EXPECT_EQ(gmGetCurrentPartId(), 23);  // update's default argument
}

TEST_F(PartSystemTest, DisabledSoftResetDoesNothing)
{
    system().start(1);
    gmSetSoftResetDisabled(true);
    for (int i = 0; i < 4; ++i) frame(0x030C);
    EXPECT_EQ(gmGetCurrentPartId(), 1);
}

TEST_F(PartSystemTest, ChordDuringBusyBackupResetsWhenTheManagerIsIdle)
{
    char dir[] = "/tmp/orv-reset-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string save = std::string(dir) + "/SAVE.BIN";
    ASSERT_TRUE(OS_SetSaveFilePath(save.c_str()));
    ds::CCard& card = ds::CCard::instance();
    card.Init(3, 15808, 4, 1, nullptr);
    static u8 buffer[64];
    card.LoadAt(buffer, sizeof(buffer), 0);  // issued, not yet completed
    ASSERT_TRUE(card.IsBusy());

    system().start(1);
    take();
    frame(0x030C);
    frame(0x030C);  // chord complete: waits for the backup manager
    frame(0);       // released meanwhile
    frame(0);
    EXPECT_EQ(takeLifecycle(), (Log(4, "1:update")));
    EXPECT_EQ(gmGetCurrentPartId(), 1);

    card.CheckDone();
    ASSERT_FALSE(card.IsBusy());
    frame(0);
    EXPECT_EQ(take(), (Log{"1:uninit", "23:init"}));
    EXPECT_EQ(gmGetCurrentPartId(), 23);

    OS_SetSaveFilePath("");
    unlink(save.c_str());
    rmdir(dir);
}

TEST(SystemObserverTest, NotifiesHeadToTailAndLeavesOnDestruction)
{
    std::vector<std::string> notes;
    const u32 before = sys::SystemObserver::count();
    {
        CountingObserver a(&notes, "a");
        auto b = std::make_unique<CountingObserver>(&notes, "b");
        CountingObserver c(&notes, "c");
        EXPECT_EQ(sys::SystemObserver::count(), before + 3);
        b.reset();
        gmNotifyReset(false);  // nothing without a reset
        gmNotifyReset(true);
        sys::SystemObserver::notifyAll(7);
    }
    EXPECT_EQ(notes, (std::vector<std::string>{"a 1", "c 1", "a 7", "c 7"}));
    EXPECT_EQ(sys::SystemObserver::count(), before);
}
