// The battle effect manager's bookkeeping: packages by number (recorded once, at most 24),
// live handles (at most 32, forgotten once ended), creation failures as an ordinary result,
// and the rotation only for recorded handles.
#include <gtest/gtest.h>

#include "platform/nitro/math/angle.h"
#include "tests/user/battle/playback/playback_fixture.h"

namespace playbacktest {
namespace {

class BattleEffectTest : public testing::Test {
protected:
    Log log;
    FakeBackend backend{log};
    btl::BattleEffect effects{backend};
};

TEST_F(BattleEffectTest, InitializeLoadsTheResidentTableAndTheBattlePackages)
{
    effects.initialize(nullptr, 100);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"init", "resident 533", "entry 154", "entry 503", "entry 504"}));
    log.lines.clear();
    effects.initialize(nullptr, 942);
    EXPECT_TRUE(log.has("entry 509"));
    EXPECT_EQ(effects.packageCount(), 0u);
}

TEST_F(BattleEffectTest, APackageNumberLoadsOnceAndIsFoundUntilUnloaded)
{
    void* first = effects.load(7, false);
    EXPECT_EQ(effects.load(7, true), first);
    EXPECT_EQ(log.count("load e007.efp"), 1u);
    EXPECT_FALSE(log.has("loadAsync e007.efp"));
    EXPECT_EQ(effects.findPackage(7), first);
    EXPECT_EQ(effects.findPackage(8), nullptr);
    void* second = effects.load(123, true);
    EXPECT_TRUE(log.has("loadAsync e123.efp"));
    effects.unload(first);
    EXPECT_EQ(effects.findPackage(7), nullptr);
    EXPECT_EQ(effects.findPackage(123), second);  // moved into the freed record
    EXPECT_EQ(effects.packageCount(), 1u);
}

TEST_F(BattleEffectTest, PackageLimitsAndFailedLoadsStop)
{
    for (s32 n = 0; n < 24; ++n) effects.load(n, false);
    EXPECT_DEATH(effects.load(24, false), "vector size over\\.");
    backend.failLoads = true;
    EXPECT_DEATH(effects.load(99, false), "loading failed efp\\.");
}

TEST_F(BattleEffectTest, ThirtyTwoLiveHandlesThenTheCapacityStopsWithItsText)
{
    for (s32 i = 0; i < 32; ++i) EXPECT_EQ(effects.create(1, 0), i);
    EXPECT_EQ(effects.liveCount(), 32u);
    EXPECT_DEATH(effects.create(1, 0), "managing effect index over\\.");
}

TEST_F(BattleEffectTest, AFailedCreationIsNoHandleAndRecordsNothing)
{
    backend.failCreates = 1;
    EXPECT_EQ(effects.create(5, 2), btl::BattleEffect::kNoHandle);
    EXPECT_EQ(effects.liveCount(), 0u);
    const s32 h = effects.create(5, 2);
    EXPECT_TRUE(effects.isAlive(h));
    EXPECT_TRUE(log.has("clip " + std::to_string(h) + " 0"));
}

TEST_F(BattleEffectTest, EndedEffectsAreNotRunningAtOnceAndForgottenByTheNextUpdate)
{
    const s32 a = effects.create(1, 0);
    const s32 b = effects.create(1, 1);
    const s32 c = effects.create(1, 2);
    backend.running.erase(a);
    backend.running.erase(b);
    EXPECT_TRUE(effects.anyRunning()) << "the last recorded one still runs";
    backend.running.insert(b);
    backend.running.erase(c);
    EXPECT_TRUE(effects.anyRunning());
    EXPECT_TRUE(effects.isAlive(a));
    backend.running.erase(b);
    EXPECT_FALSE(effects.anyRunning());
    effects.update();
    EXPECT_EQ(effects.liveCount(), 0u);
    EXPECT_FALSE(effects.isAlive(b));
    EXPECT_TRUE(log.has("destroy " + std::to_string(c)));
}

TEST_F(BattleEffectTest, DestroyAndRotateOnlyRecordedHandles)
{
    const s32 h = effects.create(3, 0);
    EXPECT_FALSE(effects.setRotationY(h + 1, 0x4000));
    EXPECT_TRUE(backend.rotations.empty());
    EXPECT_TRUE(effects.setRotationY(h, 0x4000));
    const FixedMatrix43& m = backend.rotations[h];
    EXPECT_EQ(m.m[0][0], 0);
    EXPECT_EQ(m.m[0][2], -4096);
    EXPECT_EQ(m.m[1][1], 4096);
    EXPECT_EQ(m.m[2][0], 4096);
    effects.destroy(h + 5);  // not recorded: ignored
    EXPECT_FALSE(log.has("destroy " + std::to_string(h + 5)));
    effects.destroy(h);
    EXPECT_FALSE(effects.setRotationY(h, 0x4000));
}

TEST_F(BattleEffectTest, DestroyAllAndUnloadEmptiesBothTables)
{
    effects.load(1, false);
    effects.load(2, false);
    effects.create(1, 0);
    effects.create(2, 0);
    effects.destroyAllAndUnload();
    EXPECT_EQ(effects.liveCount(), 0u);
    EXPECT_EQ(effects.packageCount(), 0u);
    EXPECT_EQ(log.count("unload 0") + log.count("unload 1"), 2u);
}

// The final battles (encounters 921 and 942) load entry 509 as well; any other does not.
TEST_F(BattleEffectTest, TheFinalBattlesLoadTheirOwnEntry)
{
    const std::pair<s32, bool> cases[] = {{921, true}, {942, true}, {920, false}, {943, false}};
    for (const auto& [encounter, final] : cases) {
        SCOPED_TRACE(encounter);
        log.lines.clear();
        effects.initialize(nullptr, encounter);
        EXPECT_EQ(log.has("entry 509"), final);
    }
}

// An instance runs while its effect runs, even before the next update forgets it; a negative
// handle never runs.
TEST_F(BattleEffectTest, RunningFollowsTheEffectNotTheRecord)
{
    const s32 h = effects.create(2, 0);
    EXPECT_TRUE(effects.isRunning(h));
    backend.running.erase(h);
    EXPECT_FALSE(effects.isRunning(h));
    EXPECT_TRUE(effects.isAlive(h));
    backend.running.insert(7);  // running in the scene's manager, not created here
    EXPECT_TRUE(effects.isRunning(7));
    EXPECT_FALSE(effects.isRunning(-1));
}

// The rotation about the vertical axis at a sixteenth of a turn: the cosine on the diagonal of
// x and z, the sine off it with the x row's negated.
TEST_F(BattleEffectTest, TheRotationMatrixAtASixteenthTurn)
{
    const s32 h = effects.create(3, 0);
    ASSERT_TRUE(effects.setRotationY(h, 0x1000));
    const FixedMatrix43& m = backend.rotations[h];
    const Fixed32 s = AngleSin(0x1000), c = AngleCos(0x1000);
    ASSERT_NE(s, c);
    EXPECT_EQ(m.m[0][0], c);
    EXPECT_EQ(m.m[0][2], -s);
    EXPECT_EQ(m.m[2][0], s);
    EXPECT_EQ(m.m[2][2], c);
    EXPECT_EQ(m.m[1][1], 4096);
    EXPECT_EQ(m.m[0][1], 0);
    EXPECT_EQ(m.m[1][0], 0);
}

// Unloading data that is not recorded still unloads it and forgets nothing; the first handle
// (0) is moved and scaled like any other.
TEST_F(BattleEffectTest, UnrecordedDataIsUnloadedAndHandleZeroIsPlaced)
{
    void* kept = effects.load(4, false);
    effects.unload(&backend.packages[60]);  // never handed out
    EXPECT_EQ(log.count("unload 60"), 1u);
    EXPECT_EQ(effects.findPackage(4), kept);
    const s32 h = effects.create(1, 1);
    ASSERT_EQ(h, 0);
    effects.setPosition(h, 1, 2, 3);
    effects.setScale(h, 4, 5, 6);
    EXPECT_EQ(backend.positions[h].z, 3);
    EXPECT_TRUE(log.has("scale 0 4 5 6"));
}

// A new battle's start forgets the packages of the last one; a load still pending on the
// scene's manager is a load pending here.
TEST_F(BattleEffectTest, TheStartForgetsOldPackagesAndPendingLoadsAreSeen)
{
    effects.load(12, false);
    effects.initialize(nullptr, 100);
    EXPECT_EQ(effects.packageCount(), 0u);
    EXPECT_EQ(effects.findPackage(12), nullptr);
    EXPECT_FALSE(effects.isLoadPending());
    backend.loading = true;
    EXPECT_TRUE(effects.isLoadPending());
}

}  // namespace
}  // namespace playbacktest
