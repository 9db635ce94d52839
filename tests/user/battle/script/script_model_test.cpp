// The script models: slots, loading steps, placing, fades and visibility, and the palette
// flasher beside them.
#include <cstdint>

#include "tests/user/battle/script/script_fixture.h"
#include "user/battle/script/battle_event_symbol.h"

namespace scripttest {
namespace {

using btl::BattleEventSymbol;
using btl::BattleParameter;

// Runs short scripts through the engine and compares the calls recorded by the models double, in
// order, with an expected list. runEvent does the first frame's work and step each later frame's,
// so a test edits the double's loading lists between steps to choose when a wait ends. Fades are
// read from separate lists of applied values. The shadow placing and palette tests call their
// objects directly and clear the log first, so that only the calls under test are compared.
TEST_F(ScriptTest, CreateModelFillsTwoSlotsThenRefuses)
{
    load(R"(
event 1
Start
CreateModel "m010" "tex_a" var0
CreateModel "m011" "" var1
CreateModel "m012" "tex_c" var2
End
)");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(0), 0);
    EXPECT_EQ(var(1), 1);
    // With both slots taken, the third command stores -1 and makes no create call; the script goes
    // on to its end.
    EXPECT_EQ(var(2), -1);
    EXPECT_EQ(models.log, (Log{"create m010", "create m011"}));
    EXPECT_EQ(engine->symbol(0).characterIndex, 20);
    EXPECT_EQ(engine->symbol(1).characterIndex, 21);
    EXPECT_STREQ(engine->symbol(0).textureName, "tex_a");
    engine->teardown();
    ASSERT_FALSE(models.log.empty());
    EXPECT_EQ(models.log.back(), "remove 21");
    EXPECT_EQ(engine->symbol(0).characterIndex, -1);
}

TEST_F(ScriptTest, LoadingStepsRequestTheSubTextureAndTheWaitsFollowThem)
{
    load(R"(
event 1
Start
CreateModel "m020" "face" var0
WaitLoadingModel 0
WaitLoadingTexture 0
AddMotion 0 "walk"
WaitLoadingMotion 0
StartMotion 0 3 1 4
End
)");
    // While 20 is in a list, the double reports that part of model 20 as still loading.
    models.loadingModel = {20};
    models.loadingTexture = {20};
    EXPECT_FALSE(engine->runEvent(1, nullptr));
    EXPECT_FALSE(engine->step());
    models.loadingModel.clear();
    EXPECT_FALSE(engine->step());  // model ready: on to the texture, which still loads
    ASSERT_FALSE(models.log.empty());
    EXPECT_EQ(models.log.back(), "subtexture 20 face");
    models.loadingTexture.clear();
    models.loadingMotion = {20};
    EXPECT_FALSE(engine->step());  // texture bound this frame; the motion loads
    // The symbol is idle although motion 20 still loads: loadState covers the model and its
    // texture, not motions.
    EXPECT_EQ(engine->symbol(0).loadState, BattleEventSymbol::kIdle);
    models.loadingMotion.clear();
    EXPECT_TRUE(engine->step());
    EXPECT_EQ(models.log, (Log{"create m020", "subtexture 20 face", "add motion 20 walk", "motion 20 3 1 4"}));
}

// Without a texture name nothing is bound: the model is ready once it has loaded.
TEST_F(ScriptTest, AModelWithoutATextureNameRequestsNoSubTexture)
{
    load("event 1\nStart\nCreateModel \"m020\" \"\" var0\nWaitLoadingModel 0\nWaitLoadingTexture 0\nEnd\n");
    models.loadingModel = {20};
    EXPECT_FALSE(engine->runEvent(1, nullptr));
    models.loadingModel.clear();
    EXPECT_FALSE(engine->step());  // model ready: the symbol goes on to its texture step
    EXPECT_TRUE(engine->step());   // which has nothing to wait for
    EXPECT_EQ(engine->symbol(0).loadState, BattleEventSymbol::kIdle);
    EXPECT_EQ(models.log, (Log{"create m020"}));
}

TEST_F(ScriptTest, AlphaFadesStepOncePerFrame)
{
    struct Case {
        s32 from, to, frames;
        std::vector<s32> applied;
    };
    // Each frame applies the point reached between start and end, cut to a whole number: 31 to 0
    // in 10 frames gives 27.9, then 24.8, so 27 and 24. The last frame applies the end itself,
    // even one outside 0 to 31.
    const Case cases[] = {
        {31, 0, 10, {27, 24, 21, 18, 15, 12, 9, 6, 3, 0}},
        {10, 31, 7, {13, 16, 19, 22, 25, 28, 31}},
        {20, 5, 0, {5}},
        // Ends a file may give anywhere in 32 bits: the steps between stay within 0..31.
        {5, INT32_MAX, 4, {31, 31, 31, INT32_MAX}},
        {31, INT32_MIN, 2, {0, INT32_MIN}},
        {INT32_MIN, 31, 2, {0, 31}},
    };
    for (const Case& c : cases) {
        // There are two slots and six cases, so each case must give its slot back before the next
        // one creates a model.
        engine->teardown();
        load("event 1\nStart\nCreateModel \"m\" \"\" var0\nSetAlpha 0 " + std::to_string(c.to) + " " + std::to_string(c.frames) +
             "\nSetShadowAlpha 0 " + std::to_string(c.to) + " " + std::to_string(c.frames) + "\nWait 20\nEnd\n");
        // The command names only the end and the frames; the start is the alpha the double reports
        // as current.
        models.currentAlpha = c.from;
        models.currentShadow = c.from;
        models.alphas.clear();
        models.shadows.clear();
        // Wait 20 outlasts the longest fade, 10 frames, and the 30 steps outlast the wait.
        EXPECT_TRUE(runToEnd(30));
        EXPECT_EQ(models.alphas, c.applied) << c.from << " to " << c.to;
        EXPECT_EQ(models.shadows, c.applied) << c.from << " to " << c.to;
    }
}

// Once the event has ended a step changes nothing: a fade the script left running holds.
TEST_F(ScriptTest, StepsAfterTheEndLeaveTheModelsFadeWhereItIs)
{
    load("event 1\nStart\nCreateModel \"m\" \"\" var0\nSetAlpha 0 0 10\nWait 2\nEnd\n");
    models.currentAlpha = 31;
    EXPECT_TRUE(runToEnd(5));
    EXPECT_EQ(models.alphas, (std::vector<s32>{27, 24}));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(engine->step());
    EXPECT_EQ(models.alphas, (std::vector<s32>{27, 24}));
}

// A fade of 0 frames is no fade: the command itself sets the alpha, before any frame passes.
TEST_F(ScriptTest, AlphaWithoutFramesIsSetByTheCommandItself)
{
    load("event 1\nStart\nCreateModel \"m\" \"\" var0\nSetAlpha 0 5 0\nSetShadowAlpha 0 7 0\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(models.alphas, (std::vector<s32>{5}));
    EXPECT_EQ(models.shadows, (std::vector<s32>{7}));
}

TEST_F(ScriptTest, ModelAlphaHoldsWhileTheModelLoadsShadowDoesNot)
{
    // Wait 6 keeps the event alive through four steps: two while the model loads and two for its
    // fade.
    load("event 1\nStart\nCreateModel \"m\" \"\" var0\nSetAlpha 0 0 2\nSetShadowAlpha 0 0 2\nWait 6\nEnd\n");
    models.loadingModel = {20};
    EXPECT_FALSE(engine->runEvent(1, nullptr));
    EXPECT_FALSE(engine->step());
    EXPECT_FALSE(engine->step());
    EXPECT_TRUE(models.alphas.empty());
    EXPECT_EQ(models.shadows, (std::vector<s32>{15, 0}));
    models.loadingModel.clear();
    EXPECT_FALSE(engine->step());
    EXPECT_FALSE(engine->step());
    // The fade was held, not skipped: once the model is ready it still takes both of its frames.
    EXPECT_EQ(models.alphas, (std::vector<s32>{15, 0}));
}

TEST_F(ScriptTest, PlacementRotationScaleAndShadow)
{
    load(R"(
event 1
Start
CreateModel "m" "" var0
SetPosition 0 4096 -8192 12288
SetRotation 0 368640 0 -368640
SetScale 0 2048 4096 6144
SetShadowShow 0 1
DeleteModel 0
SetPosition 0 1 2 3
End
)");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    // Angles come in 4096ths of a degree and go out in 65536ths of a turn: 368640 is 90 degrees,
    // so 16384, and -90 wraps to 270, so 49152. The SetPosition after DeleteModel leaves no entry,
    // since the slot is empty.
    EXPECT_EQ(models.log, (Log{"create m", "position 20 4096 -8192 12288", "rotation 20 16384 0 49152",
                               "scale 20 2048 4096 6144", "shadow shown 20 1", "remove 20"}));
    EXPECT_EQ(btl::DegreesToAngle(368640), 16384);
    EXPECT_EQ(btl::DegreesToAngle(4096), 182);  // 182.04 steps
    EXPECT_EQ(btl::DegreesToAngle(360 * 4096), 0);
    // A script's angle may be any 32-bit value: 524,288 degrees less a step wraps like any other.
    EXPECT_EQ(btl::DegreesToAngle(INT32_MAX), 23302);
    // -524,288 degrees is 1,456 whole turns and -128 degrees, which wraps to 232: 42234.3 steps,
    // rounded to 42234. The upper end leaves just under 128 degrees, 23301.6 steps, rounded up to
    // 23302.
    EXPECT_EQ(btl::DegreesToAngle(INT32_MIN), 42234);
}

TEST_F(ScriptTest, PlaceWithShadowDerivesTheShadowFromTheHeight)
{
    BattleEventSymbol& s = engine->symbol(1);
    // Model numbers follow the order of creation, not the slot, so the first model is 20 in slot 1
    // too.
    s.create("m", "");
    models.log.clear();
    s.placeWithShadow({5, 3000, 7});
    s.placeWithShadow({5, 100000, 7});
    // The shadow's height is 2048 less the model's: 2048 - 3000 = -952. Its first and third scales
    // fall as the model rises, 2972 at 3000 and 0 at 100000, never below zero here; the middle one
    // stays 4096.
    EXPECT_EQ(models.log, (Log{"position 20 5 3000 7", "shadow height 20 -952", "shadow scale 20 2972 4096 2972",
                               "position 20 5 100000 7", "shadow height 20 -97952", "shadow scale 20 0 4096 0"}));
}

TEST_F(ScriptTest, VisibilityFollowsTheScriptAndTheHideFlag)
{
    load("event 1\nStart\nCreateModel \"a\" \"\" var0\nCreateModel \"b\" \"\" var1\nSetShow 0 1\nSetShow 1 0\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    models.log.clear();
    BattleEventSymbol::updateVisibility(BattleParameter::instance().isStateFlag(BattleParameter::kHideEventSymbol));
    BattleParameter::instance().setStateFlag(BattleParameter::kHideEventSymbol);
    BattleEventSymbol::updateVisibility(BattleParameter::instance().isStateFlag(BattleParameter::kHideEventSymbol));
    // The log holds "hidden", the inverse of SetShow, so the shown model 20 logs 0. Once the flag
    // is set it logs 1 as well, without the script changing anything.
    EXPECT_EQ(models.log, (Log{"hidden 20 0", "hidden 21 1", "hidden 20 1", "hidden 21 1"}));
}

TEST_F(ScriptDeathTest, ModelFatalStops)
{
    // In this style the child process runs the test again from its start instead of continuing
    // from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Slots are 0 and 1, so 2 is the first index past the end.
    load("event 1\nStart\nSetShow 2 1\nEnd\n");
    EXPECT_DEATH(engine->runEvent(1, nullptr), "index over");
    // Makes the double hand out -1 as the new model's index. That is fatal, unlike running out of
    // slots, which only stores -1 in the variable.
    models.nextIndex = -1;
    load("event 1\nStart\nCreateModel \"m090\" \"\" var0\nEnd\n");
    EXPECT_DEATH(engine->runEvent(1, nullptr), "model create failed\\[ m090 \\]\\.");
}

TEST_F(ScriptTest, PaletteFlasherPatterns)
{
    btl::BattlePaletteFlash flash(&models);
    // Slots 0 and 2 are filled and 1 is left alone, so the calls must skip a gap.
    flash.targets[0] = 4;
    flash.targets[2] = 9;
    auto colours = [&](s32 mode, int frames) {
        std::vector<u32> out;
        for (int i = 0; i < frames; ++i) {
            models.log.clear();
            flash.step(mode);
            // "palette 4 " is 10 characters long, so the colour starts at position 10. 0xFFFF
            // marks a frame without a call and matches no expected colour.
            out.push_back(models.log.empty() ? 0xFFFFu : static_cast<u32>(std::stoul(models.log[0].substr(10))));
            // The flag follows the colour of every frame: set by a lit frame, cleared by a dark one.
            EXPECT_EQ(flash.flashing, out.back() != 0 ? 1 : 0) << "mode " << mode << " frame " << i;
        }
        return out;
    };
    EXPECT_EQ(colours(1, 6), (std::vector<u32>{0, 0, 0, 0, 0x2800, 0}));
    EXPECT_EQ(flash.flashing, 0);
    // Mode 2 is checked from a known phase, so the count left by mode 1 must go.
    flash.counter = 0;
    const std::vector<u32> two = colours(2, 25);
    for (int i = 0; i < 25; ++i) {
        // The count moves on before the colour is chosen, so the first frame has n = 1 and the
        // 25th wraps to 0. Only multiples of 5 are lit: i = 4 gives n = 5 and 0x140, i = 24 gives
        // n = 0 and 10.
        const int n = (i + 1) % 25;
        const u32 expected = n % 5 ? 0 : std::vector<u32>{10, 0x140, 0x2800, 0x14A, 0x294A}[static_cast<u32>(n / 5)];
        EXPECT_EQ(two[static_cast<u32>(i)], expected) << i;
    }
    EXPECT_EQ(flash.flashing, 1);  // the last frame applied 10
    models.log.clear();
    flash.step(0);
    // Mode 0 puts the dark colour on both targets once, because the last frame was lit; with the
    // flag cleared, the next step makes no call.
    EXPECT_EQ(models.log, (Log{"palette 4 0", "palette 9 0"}));
    EXPECT_EQ(flash.flashing, 0);
    models.log.clear();
    flash.step(0);
    EXPECT_TRUE(models.log.empty());
    const std::vector<u32> three = colours(3, 31);
    for (int i = 0; i < 31; ++i) EXPECT_EQ(three[static_cast<u32>(i)], (i == 27 || i == 29) ? 0x294Au : 0u) << i;
}

}  // namespace
}  // namespace scripttest
