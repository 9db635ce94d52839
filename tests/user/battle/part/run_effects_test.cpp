// The defeat screen effect (its running byte and the camera shake it arms).
#include <gtest/gtest.h>

#include <vector>

#include "user/battle/part/run_defeat_effect.h"
#include "user/rules/battle/fighter/fighter_services.h"

namespace {

using btl::BattleScreenEffect;

TEST(BattleScreenEffect, RunsItsLengthOnceStartedAndStopsAtEnd)
{
    BattleScreenEffect e;
    e.setStrength(128);
    e.select(3);
    e.select(4);  // outside the four effects: ignored
    EXPECT_EQ(e.selected(), 3);
    EXPECT_EQ(e.strength(), 128);
    // Choosing an effect and a strength does not start it: a run before start() leaves the running
    // byte clear.
    e.run();
    EXPECT_FALSE(e.running());

    e.start();
    // One run short of kFrames, so the effect must still be running here; the run after the loop
    // is number kFrames and stops it.
    for (int i = 1; i < BattleScreenEffect::kFrames; ++i) {
        e.run();
        EXPECT_TRUE(e.running()) << i;
    }
    e.run();
    EXPECT_FALSE(e.running());

    // A monster's fall starts the effect over without setting the running byte again.
    e.start();
    // Five runs are used up before trigger(), so the kFrames - 1 that follow make kFrames + 4
    // since start(); still running then proves the count began again.
    for (int i = 0; i < 5; ++i) e.run();
    e.trigger();
    for (int i = 1; i < BattleScreenEffect::kFrames; ++i) e.run();
    EXPECT_TRUE(e.running());
    e.end();
    EXPECT_FALSE(e.running());
    // After end(), trigger() alone must not bring the effect back, since only the count restarts.
    e.trigger();
    e.run();
    EXPECT_FALSE(e.running());
}

// Keeps the arguments of each startShake call for the test to read; the other overrides are stubs.
class RecordingView : public btl::BattleView {
public:
    FixedVec3 cameraPosition() const override { return {}; }
    void worldToScreen(const FixedVec3&, s32*, s32*) const override {}
    void startShake(s32 f, Fixed32 xy, Fixed32 z) override { shakes.push_back({f, xy, z}); }
    struct Shake {
        s32 frames;
        Fixed32 xy, z;
    };
    std::vector<Shake> shakes;
};

TEST(BattleScreenEffect, ArmingTheCameraShakesItByStrengthTimesScale)
{
    struct Case {
        s32 strength;
        Fixed32 scale;
        int shakes;
        Fixed32 amplitude;
    };
    // Scale is fixed point with 4096 as 1.0, so 128 at 6144 (1.5) gives 192; zero or negative
    // strength must start no shake.
    const Case cases[] = {{256, 4096, 1, 256}, {128, 4096, 1, 128}, {128, 6144, 1, 192}, {0, 4096, 0, 0}, {-5, 4096, 0, 0}};
    for (const Case& c : cases) {
        // A fresh view for each case keeps earlier shakes out of the count.
        RecordingView view;
        btl::ArmDefeatCamera(view, c.strength, c.scale);
        ASSERT_EQ(static_cast<int>(view.shakes.size()), c.shakes) << c.strength;
        if (c.shakes == 0) continue;
        EXPECT_EQ(view.shakes[0].frames, BattleScreenEffect::kFrames);
        EXPECT_EQ(view.shakes[0].xy, c.amplitude);
        EXPECT_EQ(view.shakes[0].z, c.amplitude);
    }
}

}  // namespace
