// The vanishing performers: their lengths, what they do to the fighters, their target limits
// and the holder that runs one at a time.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "user/battle/performer/performer.h"

namespace {

using fightertest::TestFighter;

// Models that keep the alpha (as a percentage and on the 0-31 scale) and shadow alpha given
// to them.
class AlphaModels : public fightertest::RecordingModels {
public:
    // The overrides write into the maps below, so a test can tell a model that was never written
    // (no entry) from one written with any value.
    void setAlpha(s32 m, s32 a) override { alpha[m] = a; }
    void setAlphaRaw(s32 m, s32 a) override { raw[m] = a; }
    // A model with no entry reads as fully opaque, 100, so a fade starts from full alpha without
    // any set-up.
    s32 getAlphaPercent(s32 m) const override { return alpha.count(m) ? alpha.at(m) : 100; }
    void setShadowAlpha(s32 m, s32 a) override { shadow[m] = a; }
    // An unset shadow reads as 31, which is why one step per frame leaves 27 after four frames.
    s32 getShadowAlpha(s32 m) const override { return shadow.count(m) ? shadow.at(m) : 31; }
    std::map<s32, s32> alpha;
    std::map<s32, s32> raw;
    std::map<s32, s32> shadow;
};

// The holder is one shared instance, so each test has to begin and end with it stopped.
class PerformerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        btl::fighterServices() = {};
        btl::fighterServices().models = &models;
        holder.stop();
        holder.initialize();
    }
    void TearDown() override
    {
        // Stop comes first, while the services still point at the models. Clearing them afterwards
        // keeps no pointer to this fixture's member once it is destroyed.
        holder.stop();
        btl::fighterServices() = {};
    }
    // The model index is the key under which this fighter's values appear in the maps, so fighters
    // in one test need different ones.
    std::unique_ptr<TestFighter> fighter(s32 model)
    {
        auto f = std::make_unique<TestFighter>(0, 1);
        f->modelIndex = model;
        return f;
    }
    // Frames the holder stays active after start.
    int runToEnd()
    {
        // The cap of 1000 turns a performer that never ends into a failed frame count instead of
        // an endless loop.
        int frames = 0;
        while (holder.isActive() && frames < 1000) {
            holder.update();
            ++frames;
        }
        return frames;
    }

    AlphaModels models;
    btl::BattlePerformer& holder = btl::BattlePerformer::instance();
};

// The alpha after frame n of D is 100 * (D - n) / D, the same for every target, and the shadow
// falls by one per frame whatever the duration.
TEST_F(PerformerTest, FadeOfDFramesEndsWithEveryFighterTransparent)
{
    auto a = fighter(3);
    auto b = fighter(4);
    // Starting at 2, four steps would give -2, so this fighter reaches the lower bound while the
    // other does not.
    models.shadow[4] = 2;
    holder.setFadeDuration(4);
    holder.select(btl::BattlePerformer::kTranslucence);
    holder.setTarget(*a);
    holder.setTarget(*b);
    holder.start();
    std::vector<s32> alphas;
    while (holder.isActive()) {
        holder.update();
        alphas.push_back(models.alpha[3]);
    }
    EXPECT_EQ(alphas, std::vector<s32>({75, 50, 25, 0}));
    EXPECT_EQ(models.alpha[4], 0);
    EXPECT_EQ(models.shadow[3], 27);  // one step per frame
    EXPECT_EQ(models.shadow[4], 0);   // not below 0
    holder.stop();

    // Thirds are cut down, not rounded.
    holder.setFadeDuration(3);
    holder.select(btl::BattlePerformer::kTranslucence);
    holder.setTarget(*a);
    holder.start();
    alphas.clear();
    while (holder.isActive()) {
        holder.update();
        alphas.push_back(models.alpha[3]);
    }
    // 100 * 2 / 3 is 66.67 and 100 / 3 is 33.33; both lose their fraction.
    EXPECT_EQ(alphas, std::vector<s32>({66, 33, 0}));
}

// The holder runs its performer only between start and the frame the performer ends.
TEST_F(PerformerTest, TheFadeRunsOnlyOnceStartedAndNotPastItsEnd)
{
    auto f = fighter(7);
    holder.setFadeDuration(2);
    holder.select(btl::BattlePerformer::kTranslucence);
    holder.setTarget(*f);
    holder.update();
    // count() is used because operator[] would insert the entry whose absence is being checked.
    EXPECT_EQ(models.alpha.count(7), 0u) << "not started";
    EXPECT_EQ(models.shadow.count(7), 0u);
    holder.start();
    EXPECT_EQ(runToEnd(), 2);
    EXPECT_EQ(models.shadow[7], 29);
    // One update past the end: a third step would take the shadow from 29 to 28 and the counter
    // from 2 to 3.
    holder.update();
    EXPECT_EQ(models.shadow[7], 29) << "ended";
    EXPECT_EQ(holder.translucence().counter, 2);
}

// The chop takes 8 targets and the fade 11; one more ends the program. EXPECT_DEATH runs its
// statement in a child process, so the list here stays full but unharmed.
TEST_F(PerformerTest, TargetLimitsAreFatal)
{
    std::vector<std::unique_ptr<TestFighter>> fighters;
    for (s32 i = 0; i < 12; ++i) fighters.push_back(fighter(i));
    holder.select(btl::BattlePerformer::kIronChopper);
    for (s32 i = 0; i < 8; ++i) holder.setTarget(*fighters[i]);
    EXPECT_DEATH(holder.setTarget(*fighters[8]), "vector size over\\.");
    holder.select(btl::BattlePerformer::kTranslucence);
    for (s32 i = 0; i < 11; ++i) holder.setTarget(*fighters[i]);
    EXPECT_DEATH(holder.setTarget(*fighters[11]), "vector size over\\.");
    // A finished fade leaves room for the next one's targets.
    holder.stop();
    holder.select(btl::BattlePerformer::kTranslucence);
    for (s32 i = 0; i < 11; ++i) holder.setTarget(*fighters[i]);
    EXPECT_EQ(holder.translucence().count, 11u);
}

// A target's line is its y position divided by 4096, and the entries end up in ascending line
// order although the higher value is added first.
TEST_F(PerformerTest, ChopSortsByLineRunsItsDurationAndEmptiesItsList)
{
    auto high = fighter(1);
    auto low = fighter(2);
    high->position.y = 40 * 4096;
    low->position.y = 9 * 4096;
    holder.setChop(12, 5);
    holder.select(btl::BattlePerformer::kIronChopper);
    holder.setTarget(*high);
    holder.setTarget(*low);
    holder.start();
    btl::BPIronChopper& chop = holder.chopper();
    EXPECT_EQ(chop.entries[0].fighter, low.get());
    EXPECT_EQ(chop.entries[0].line, 9);
    EXPECT_EQ(chop.entries[1].line, 40);
    EXPECT_TRUE(chop.isVBlankRegistered());
    EXPECT_TRUE(chop.isHBlankRegistered());
    // With a duration of 12 and a step of 5, the counter is still below 12 after two frames (10)
    // and past it after the third (15).
    EXPECT_EQ(runToEnd(), 3);  // 5, 10, 15
    holder.stop();
    EXPECT_EQ(chop.count, 0u);
    EXPECT_FALSE(chop.isVBlankRegistered());
    EXPECT_FALSE(chop.isHBlankRegistered());
}

// The chop runs while its counter is below the duration: a counter that reaches the duration
// exactly ends it on that frame.
TEST_F(PerformerTest, ChopEndsOnTheFrameItsCounterReachesTheDuration)
{
    const struct {
        s32 duration, step;
        int frames;
    } cases[] = {{10, 5, 2}, {11, 5, 3}, {9, 3, 3}, {1, 1, 1}, {4, 9, 1}};
    // For example 10 by 5 reaches 10 on frame 2 and stops there, 11 by 5 needs a third frame, and
    // 4 by 9 is over after the first.
    auto f = fighter(5);
    for (const auto& c : cases) {
        holder.setChop(c.duration, c.step);
        holder.select(btl::BattlePerformer::kIronChopper);
        holder.setTarget(*f);
        holder.start();
        EXPECT_EQ(runToEnd(), c.frames) << c.duration << " by " << c.step;
        // Stopping empties the target list, so each case runs with just the one fighter.
        holder.stop();
    }
}

// The alpha is applied as soon as the target is set, before start, and on the 0-31 scale.
TEST_F(PerformerTest, WipeSetsTheTargetsRawAlphaAndSweepsInThirtyTwoFrames)
{
    auto f = fighter(6);
    holder.select(btl::BattlePerformer::kSlantVanish);
    holder.setTarget(*f);
    EXPECT_EQ(models.raw[6], 30) << "30 of 31";
    EXPECT_EQ(models.alpha.count(6), 0u) << "not 30 %";
    holder.start();
    for (int i = 0; i < 16; ++i) holder.update();
    // Halfway through, both edges stand at 4096; the remaining 16 frames bring the far edge down
    // to 0.
    EXPECT_EQ(holder.slantVanish().nearEdge, 4096);
    EXPECT_EQ(holder.slantVanish().farEdge, 4096);
    EXPECT_EQ(runToEnd(), 16);
    EXPECT_EQ(holder.slantVanish().farEdge, 0);
    EXPECT_EQ(holder.slantVanish().counter, 32 * 0x100);
}

TEST_F(PerformerTest, SelectingAnotherEndsTheRunningOneFirst)
{
    auto f = fighter(2);
    holder.setChop(100, 1);
    holder.select(btl::BattlePerformer::kIronChopper);
    holder.setTarget(*f);
    holder.start();
    // One frame of a 100-frame chop leaves it running, so the next select has to end it, empty its
    // list and release its blank handlers.
    holder.update();
    ASSERT_TRUE(holder.isActive());
    holder.select(btl::BattlePerformer::kTranslucence);
    EXPECT_FALSE(holder.isActive());
    EXPECT_EQ(holder.chopper().count, 0u);
    EXPECT_FALSE(holder.chopper().isVBlankRegistered());
    EXPECT_EQ(holder.current(), &holder.translucence());
}

}  // namespace
