// The fixed variant of the action-name presentation: the paging's record and name, a
// visitor as the subject, the camera at height 5 whatever the caller passed, 24 frames.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_random.h"
#include "tests/user/battle/player_action/fake_visitor.h"
#include "tests/user/battle/player_action/player_action_fixture.h"

namespace pacttest {
namespace {

using btl::ActionPerformance;

// Keeps every camera placement, not only the last.
class CameraWorld : public RecordingWorld {
public:
    using RecordingWorld::RecordingWorld;
    void setCamera(const FixedVec3& p, const FixedVec3& t) override
    {
        shots.emplace_back(p, t);
        RecordingWorld::setCamera(p, t);
    }
    std::vector<std::pair<FixedVec3, FixedVec3>> shots;
};

class FixedPresentationTest : public PlayerActionTest {
protected:
    void SetUp() override
    {
        PlayerActionTest::SetUp();
        btl::CommandPresentation record;
        record.package = 530;
        record.effect = 2;
        record.seGroup = 140;
        record.seId = 6;
        cameras.presentations[82] = record;
        visitor.lift = 3 * 4096;
    }
    // The seed that makes the next path `wanted`.
    static void seedPath(u16 wanted)
    {
        u32 seed = 1;
        for (;; ++seed) {
            RandomSeed(seed);
            if (ds::rand16(3) == wanted) break;
        }
        RandomSeed(seed);
    }
    size_t indexOf(const std::string& line) const
    {
        for (size_t i = 0; i < log.lines.size(); ++i) {
            if (log.lines[i] == line) return i;
        }
        return log.lines.size();
    }

    CameraWorld cameras{log};
    ActionPerformance perf{cameras};
    FakeVisitor visitor{log};
};

TEST_F(FixedPresentationTest, BindsThePagingRecordAndWaitsForLoadsAndPopUps)
{
    ASSERT_TRUE(perf.startFixed(*playback, &visitor, 1, 0, &player(2)));
    EXPECT_EQ(perf.command, 82u);
    EXPECT_EQ(perf.ability, 82u);
    EXPECT_EQ(perf.item, 82u);
    EXPECT_EQ(perf.targetHeight, 1);
    EXPECT_EQ(perf.state, ActionPerformance::kWaiting);
    EXPECT_TRUE(log.has("package 530"));

    // Each of the three holds the start alone.
    struct Hold {
        bool package, motion, numbers;
    };
    for (const Hold h : {Hold{true, false, false}, Hold{false, true, false}, Hold{false, false, true}}) {
        cameras.packageLoading = h.package;
        cameras.motionLoading = h.motion;
        hud.numbersShowing = h.numbers;
        EXPECT_FALSE(perf.updateFixed());
        EXPECT_EQ(perf.state, ActionPerformance::kWaiting);
        EXPECT_FALSE(log.has("se 140 6 1"));
    }
    cameras.packageLoading = cameras.motionLoading = hud.numbersShowing = false;
    perf.updateFixed();
    EXPECT_EQ(perf.state, ActionPerformance::kShowing);

    EXPECT_FALSE(perf.startFixed(*playback, nullptr, 1, 0, &player(2)));
}

TEST_F(FixedPresentationTest, PresentsTheVisitorAtTheOriginThenLeavesItAtTheTarget)
{
    seedPath(1);
    ASSERT_TRUE(perf.startFixed(*playback, &visitor, 1, 0, &player(2)));
    perf.updateFixed();
    EXPECT_EQ(perf.path, 1);
    // The steps of the beginning, in order.
    const char* begin[] = {"se 140 6 1", "vrotate 0 0 0", "vplace 0 0 0", "hideHud", "vactive 1", "vmotion 117 0 0",
                           "valpha 31 0"};
    for (size_t i = 1; i < std::size(begin); ++i) {
        SCOPED_TRACE(begin[i]);
        EXPECT_LT(indexOf(begin[i - 1]), indexOf(begin[i]));
        EXPECT_LT(indexOf(begin[i]), log.lines.size());
    }
    // First 60.0 behind and 12.0 above the model (which stands 3.0 up), then the path at
    // t = 0 looking at height 5.
    ASSERT_EQ(cameras.shots.size(), 2u);
    EXPECT_EQ(cameras.shots[0].first.x, 0);
    EXPECT_EQ(cameras.shots[0].first.y, 15 * 4096);
    EXPECT_EQ(cameras.shots[0].first.z, 60 * 4096);
    EXPECT_EQ(cameras.shots[0].second.y, 12 * 4096);
    EXPECT_EQ(cameras.shots[1].first.y, 122880);
    EXPECT_EQ(cameras.shots[1].second.y, 5 * 4096);
    // Every fighter hidden, the subject is not one of them.
    EXPECT_EQ(player(0).pendingModelState, 0);
    EXPECT_EQ(player(2).pendingModelState, 0);
    EXPECT_EQ(monster(0).pendingModelState, 0);

    perf.updateFixed();
    EXPECT_TRUE(log.has("top 60082"));
    for (s32 n = 2; n <= 12; ++n) perf.updateFixed();
    EXPECT_EQ(world.cameraPosition.x, 0);  // the test's own world saw nothing
    EXPECT_EQ(cameras.cameraPosition.x, 84060);
    EXPECT_EQ(cameras.cameraPosition.y, 69632);
    EXPECT_EQ(cameras.cameraPosition.z, 230940);
    EXPECT_EQ(cameras.cameraTarget.y, 5 * 4096);

    // Counter 23 still shows; counter 24 closes and puts the visitor at the target's home.
    for (s32 n = 13; n <= 23; ++n) perf.updateFixed();
    EXPECT_FALSE(log.has("hidetop"));
    perf.updateFixed();
    EXPECT_TRUE(log.has("hidetop"));
    EXPECT_TRUE(log.has("battleCamera"));
    EXPECT_LT(indexOf("hidetop"), indexOf("vplace 122880 0 81920"));
    EXPECT_EQ(player(0).pendingModelState, 1);
    EXPECT_EQ(monster(0).pendingModelState, 1);
    EXPECT_EQ(perf.state, ActionPerformance::kClosing);
    EXPECT_FALSE(perf.finished);
    EXPECT_FALSE(log.has("showHud"));
    EXPECT_TRUE(perf.updateFixed());
    EXPECT_TRUE(log.has("showHud"));
    EXPECT_EQ(perf.state, ActionPerformance::kIdle);
}

TEST_F(FixedPresentationTest, NameThroughWordSlotWhenAsked)
{
    struct Case {
        u8 wordSlot;
        std::string shown, notShown;
    };
    const Case cases[] = {{0, "top 60082", "topName 70251 60082"}, {1, "topName 70251 60082", "top 60082"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wordSlot);
        log.lines.clear();
        ASSERT_TRUE(perf.startFixed(*playback, &visitor, 0, c.wordSlot, &player(0)));
        perf.updateFixed();
        EXPECT_FALSE(log.has(c.shown));  // not before the first shown frame
        perf.updateFixed();
        EXPECT_TRUE(log.has(c.shown));
        EXPECT_FALSE(log.has(c.notShown));
        while (!perf.updateFixed()) {
        }
    }
    // A normal presentation afterwards shows its name plainly again.
    log.lines.clear();
    player(0).currentAction.command = 70;
    ASSERT_TRUE(perf.start(*playback, &player(0), false));
    perf.update();
    perf.update();
    EXPECT_TRUE(log.has("top 60070"));
}

// At the close the visitor stands at its fixed target's home, turned to the target's default
// angle (here a monster facing a quarter turn).
TEST_F(FixedPresentationTest, TheVisitorEndsTurnedToItsTargetsDefaultAngle)
{
    struct TurnedMonster : playbacktest::TestMonster {
        using TestMonster::TestMonster;
        u16 getHomeRotation() const override { return 0x4000; }
    } target{10, log};
    target.home = {-20 * 4096, 0, 30 * 4096};
    ASSERT_TRUE(perf.startFixed(*playback, &visitor, 1, 0, &target));
    for (s32 n = 0; n < 40 && !perf.updateFixed(); ++n) {
    }
    ASSERT_TRUE(perf.finished);
    const FixedVec3& home = target.home;
    const size_t placed = indexOf("vplace " + std::to_string(home.x) + " " + std::to_string(home.y) + " " +
                                  std::to_string(home.z));
    ASSERT_LT(placed, log.lines.size());
    const size_t turned = indexOf("vrotate 0 16384 0");
    ASSERT_LT(turned, log.lines.size());
    EXPECT_GT(turned, placed);
}

}  // namespace
}  // namespace pacttest
