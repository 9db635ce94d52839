#include "system/dgs/fade/dgs_fade.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/nitro/gfx2d/gx_state.h"

namespace {

class FadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GxResetAllState();
        DGSFadeReset();
    }
    // Runs frames until the main fade stops (at most `limit`), recording the main brightness.
    std::vector<s32> RunMain(u32 limit)
    {
        std::vector<s32> seen;
        for (u32 i = 0; i < limit && dgs::FadeRecord(0).active; ++i) {
            DGSFadeUpdate();
            seen.push_back(GX_GetMainBrightness());
        }
        return seen;
    }
};

TEST_F(FadeTest, FadeInFromBlackReachesNormalAtTheFifteenthStep)
{
    dgs::FadeRecord(0).current = -16;
    DGSFadeIn(true, false);
    EXPECT_FALSE(dgs::FadeRecord(1).active) << "the sub screen was not chosen";
    const std::vector<s32> seen = RunMain(100);
    ASSERT_EQ(seen.size(), 15u);
    // current = -16 - trunc(-16 * t / 4096) with t = 4096 * k / 15 (truncated).
    for (u32 k = 1; k <= 15; ++k) {
        const s64 t = (static_cast<s64>(k) * 4096) / 15;
        EXPECT_EQ(seen[k - 1], -16 - (-16 * t) / 4096) << "step " << k;
    }
    EXPECT_EQ(seen.back(), 0);
    EXPECT_TRUE(dgs::FadeRecord(0).isFadedIn());
    EXPECT_FALSE(dgs::FadeRecord(0).isFadedOut());
}

TEST_F(FadeTest, FadeOutOvershootsItsFrameCountUntilTheTargetIsReached)
{
    struct Case {
        s16 start;
        bool white;
        u32 steps;
        s32 last;
    } cases[] = {
        {0, true, 15, 16},    // exactly its frame count
        {0, false, 15, -16},  // black from normal
        {16, false, 30, -16}, // 32 levels at 16 per 15 frames: t reaches 2.0 at step 30
        {-16, true, 30, 16},
    };
    for (const Case& c : cases) {
        DGSFadeReset();
        dgs::FadeRecord(0).current = c.start;
        DGSFadeOut(true, true, c.white);
        dgs::FadeRecord(1).current = 0;
        const std::vector<s32> seen = RunMain(100);
        ASSERT_EQ(seen.size(), c.steps) << c.start << " white " << c.white;
        EXPECT_EQ(seen.back(), c.last);
        EXPECT_TRUE(dgs::FadeRecord(0).isFadedOut());
        // Never past the target on the way.
        for (s32 b : seen) EXPECT_LE(std::abs(b), 16);
    }
    // The black fade from +16 is back at 0 at its frame count and only then goes on.
    DGSFadeReset();
    dgs::FadeRecord(0).current = 16;
    dgs::FadeRecord(1).current = 0;
    DGSFadeOut(true, true, false);
    const std::vector<s32> seen = RunMain(100);
    EXPECT_EQ(seen[14], 0);
    EXPECT_EQ(seen[15], 0) << "t holds at 1.0 on the step where the counter equals the frame count";
    EXPECT_EQ(GX_GetSubBrightness(), -16) << "the sub screen faded alongside";
}

TEST_F(FadeTest, RecordsWithOtherFrameCountsAndZero)
{
    dgs::BrightnessFade fade;
    fade.fadeOut(0, true);  // 0 frames counts as one
    fade.step();
    EXPECT_EQ(fade.current, 16);
    EXPECT_FALSE(fade.active);
    fade.fadeIn(4);
    std::vector<s16> seen;
    while (fade.active) {
        fade.step();
        seen.push_back(fade.current);
    }
    EXPECT_EQ(seen, (std::vector<s16>{12, 8, 4, 0}));
    fade.step();  // inactive: nothing
    EXPECT_EQ(fade.current, 0);
}

TEST_F(FadeTest, ApplyAndSyncMoveValuesBetweenRecordsAndScreens)
{
    dgs::FadeRecord(0).current = -5;
    dgs::FadeRecord(1).current = 7;
    DGSFadeApply();
    EXPECT_EQ(GX_GetMainBrightness(), -5);
    EXPECT_EQ(GX_GetSubBrightness(), 7);
    GX_SetMainBrightness(3);
    GX_SetSubBrightness(-9);
    DGSFadeSyncMain();
    DGSFadeSyncSub();
    EXPECT_EQ(dgs::FadeRecord(0).current, 3);
    EXPECT_EQ(dgs::FadeRecord(0).start, -5);
    EXPECT_EQ(dgs::FadeRecord(1).current, -9);
    EXPECT_EQ(dgs::FadeRecord(1).start, 7);
    // Inactive records are not written by the update.
    GX_SetMainBrightness(11);
    DGSFadeUpdate();
    EXPECT_EQ(GX_GetMainBrightness(), 11);
}

}  // namespace
