// The character, sprite and environment tasks.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/nitro/gfx2d/gx_backdrop.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/debug/dg_pad.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tests/user/character/player/staged_characters.h"
#include "tests/user/world/object/fake_character_models.h"
#include "user/egs/character_mng.h"
#include "user/world/object/character_object.h"
#include "user/world/object/map_object.h"
#include "user/world/task/user/chr/character_tasks.h"
#include "user/world/task/user/chr/env_effect_task.h"

namespace {

// Creates one task at a time, updates it by hand instead of through the world's frame, and reads
// what it left in the models, the sprite or the display state. Most tests use fake character
// models; the flash test swaps them for real ones loaded from staged files. A finished task is not
// deleted by its own update, so its results can still be read, and TearDown frees what remains.
class CharacterTaskTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        world::wtPool().setup();
        chartest::fakeModels().reset();
        object::setCharacterModels(&chartest::fakeModels());
    }
    void TearDown() override
    {
        // The map objects go while the fake models are still installed, and the models are unset
        // only after the tasks are gone.
        object::deleteAllMapObjects();
        world::finalizeAllWorldTasks();
        world::wtPool().release();
        object::setCharacterModels(nullptr);
        ScratchDataTreeTest::TearDown();
    }
    // Updates the task once; true while it has not finished.
    static bool step(world::WorldTask* t)
    {
        t->wtUpdateTask();
        // Callers loop on this result, so the body of such a loop does not run for the update that
        // finishes the task.
        return !t->wtIsFinished();
    }
};

TEST_F(CharacterTaskTest, TransparencyFadeStepsByWholePercents)
{
    chartest::FakeModels& models = chartest::fakeModels();
    const s32 model = models.setCharacterSameName("n010", 0);
    auto* fade = new world::WTCharacterTransparencyFader(model, 40, 3);
    std::vector<s32> seen;
    while (step(fade)) seen.push_back(models.getAlphaPercent(model));
    // From 100 to 40 over three frames is 20 a frame. The task finishes on a fourth update, which
    // is why 40 is in the list.
    EXPECT_EQ(seen, (std::vector<s32>{80, 60, 40}));
    EXPECT_EQ(models.getAlphaPercent(model), 40);

    models.setAlpha(model, 70);
    auto* now = new world::WTCharacterTransparencyFader(model, 25, 0);
    EXPECT_EQ(models.getAlphaPercent(model), 25);  // at once
    // With zero frames the constructor has already applied the target, and the first update only
    // ends the task.
    EXPECT_FALSE(step(now));
}

TEST_F(CharacterTaskTest, AScaleChangeOverOneFrameAppliesTheTargetAtOnce)
{
    chartest::FakeModels& models = chartest::fakeModels();
    auto* npc = new object::NPCObject("n011", 3);
    npc->setModelIndex(models.setCharacterSameName("n011", 0));
    // The scale is in units of 4096, so this asks for 2.0, 1.5 and 0.5. The model and its shadow
    // both take it.
    auto* scale = new world::WTChrScale(npc, {8192, 6144, 2048}, 1);
    EXPECT_FALSE(step(scale));
    EXPECT_EQ(models.getScale(npc->getModelIndex()).x, 8192);
    EXPECT_EQ(models.getScale(npc->getModelIndex()).y, 6144);
    EXPECT_EQ(models.getShadowScale(npc->getModelIndex()).z, 2048);
}

// 31 → 0 over 2 frames: 15 shown, then 0 hidden and finished.
TEST_F(CharacterTaskTest, SpriteFadeRoundsAndHidesAtZero)
{
    sys2d::Sprite3d sprite;
    auto* fade = new world::WTSpriteAlphaFade(&sprite, 31, 0, 2);
    EXPECT_EQ(sprite.alpha, 31);
    EXPECT_TRUE(step(fade));
    // Halfway is 15.5, which is cut to 15. The sprite must stay visible until alpha reaches 0.
    EXPECT_EQ(sprite.alpha, 15);
    EXPECT_EQ(sprite.flags & sys2d::SPRITE_HIDDEN, 0u);
    // This fade finishes on the same update that reaches its target, without the extra update the
    // transparency fade takes.
    EXPECT_FALSE(step(fade));
    EXPECT_EQ(sprite.alpha, 0);
    EXPECT_NE(sprite.flags & sys2d::SPRITE_HIDDEN, 0u);

    // The sprite is still hidden by the fade above, so this also shows that a fade to a visible
    // alpha clears the hidden flag, and that zero frames does it all in the constructor.
    auto* instant = new world::WTSpriteAlphaFade(&sprite, 0, 20, 0);
    EXPECT_TRUE(instant->wtIsFinished());
    EXPECT_EQ(sprite.alpha, 20);
    EXPECT_EQ(sprite.flags & sys2d::SPRITE_HIDDEN, 0u);
    // Alpha runs up to 31, the start value accepted above, so 32 is the first value refused.
    EXPECT_DEATH(new world::WTSpriteAlphaFade(&sprite, 32, 0, 4), "invalid alpha value");
    EXPECT_DEATH(new world::WTSpriteAlphaFade(nullptr, 3, 0, 4), "sprite_");
}

TEST_F(CharacterTaskTest, TheDesertShimmerWhitensTheBackdropUntilItEnds)
{
    struct Case {
        s32 type;
        bool valid;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, true}, Case{4, false}, Case{-1, false}})
        EXPECT_EQ(world::WTEnvEffect::isValidType(c.type), c.valid) << c.type;

    // A recognisable colour, so that the check after deletion can tell that the old backdrop came
    // back.
    GxSetBackdropColour(0, 0x1234);
    auto* env = new world::WTEnvEffect;
    EXPECT_STREQ(env->wtGetName(), "env effect");
    env->start(3);
    // The backdrop turns white in start itself, before any blank has run; the waves wait for the
    // first V-blank, which makes the task active and registers its H-blank part.
    EXPECT_EQ(GxGetBackdropColour(0), 0x7FFF);
    EXPECT_TRUE(env->isVBlankRegistered());
    env->wtUpdateTask();
    EXPECT_EQ(env->phase(), 0);  // not active before its first V-blank
    ds::CBlankTask::runVBlankTasks();
    EXPECT_TRUE(env->isActive());
    EXPECT_TRUE(env->isHBlankRegistered());
    env->wtUpdateTask();
    // One active update moves the phase by 341 times the speed: 682 at speed 2.
    EXPECT_EQ(env->phase(), world::WTEnvEffect::waveSpeed * 341);
    // Deleting the task is what restores the backdrop; there is no separate stop call.
    world::WorldTask::wtDeleteTaskByName("env effect");
    EXPECT_EQ(GxGetBackdropColour(0), 0x1234);
    EXPECT_EQ(world::WorldTask::wtFindTask("env effect"), nullptr);
}

// The desert page: the switch makes and ends the task; the waves stop at their limits.
TEST_F(CharacterTaskTest, TheDesertPageSwitchesAndClampsTheWaves)
{
    // Answers the same for whichever button is asked about and keeps its state between calls, so
    // each call to input counts as another press.
    struct Pad : debug::IDGPad {
        bool decide = false, left = false, right = false;
        bool isDecide(u32) const override { return decide; }
        bool isLeft(u32) const override { return left; }
        bool isRight(u32) const override { return right; }
    } pad;
    world::WTEESubMenuDesert page;
    EXPECT_STREQ(page.name(), "Desert");
    pad.decide = true;
    page.input(0, &pad);
    EXPECT_TRUE(page.isOn());
    EXPECT_NE(world::WorldTask::wtFindTask("env effect"), nullptr);
    page.input(0, &pad);
    EXPECT_FALSE(page.isOn());
    EXPECT_EQ(world::WorldTask::wtFindTask("env effect"), nullptr);
    // Released before the wave lines are tried, so that only left and right act on them.
    pad.decide = false;
    struct Case {
        s32 line;
        bool right;
        s32* value;
        s32 limit;
    };
    // The three upward cases come first, so the downward ones start from the upper limits and
    // cross the whole range.
    const Case cases[] = {{1, true, &world::WTEnvEffect::waveNumber, 16}, {2, true, &world::WTEnvEffect::waveSpeed, 16},
                          {3, true, &world::WTEnvEffect::waveWidth, 7},   {1, false, &world::WTEnvEffect::waveNumber, 0},
                          {2, false, &world::WTEnvEffect::waveSpeed, 0},  {3, false, &world::WTEnvEffect::waveWidth, 0}};
    for (const Case& c : cases) {
        pad.right = c.right;
        pad.left = !c.right;
        // Forty presses are far more than the widest range of 16, so the value must stop at its
        // limit and stay there.
        for (int i = 0; i < 40; ++i) page.input(c.line, &pad);
        EXPECT_EQ(*c.value, c.limit) << c.line;
    }
    // The wave values are static and outlive the page. Left at 0, the speed would make the shimmer
    // test's expected phase 0 and its check worthless.
    world::WTEnvEffect::waveNumber = 1;
    world::WTEnvEffect::waveSpeed = 2;
    world::WTEnvEffect::waveWidth = 1;
}

// The desert page's four lines: the switch and the three wave values as they stand.
TEST_F(CharacterTaskTest, TheDesertPageShowsTheSwitchAndTheWaves)
{
    // Three different values, so a line that showed the wrong one would be noticed.
    world::WTEnvEffect::waveNumber = 5;
    world::WTEnvEffect::waveSpeed = 9;
    world::WTEnvEffect::waveWidth = 3;
    world::WTEESubMenuDesert page;
    EXPECT_EQ(dgtest::drawPageLines(page),
              (std::vector<std::string>{"printLine 0 0 Switch     :[ OFF ]", "printLine 1 0 Wave Num   :[ 5 ]",
                                        "printLine 2 0 Wave Speed :[ 9 ]", "printLine 3 0 Wave Width :[ 3 ]"}));
    dgtest::ScriptPad pad;
    pad.press(debug::IDGPad::kButtonDecide);
    page.input(0, &pad);
    ASSERT_TRUE(page.isOn());
    EXPECT_EQ(dgtest::drawPageLines(page)[0], "printLine 0 0 Switch     :[ ON ]");
    page.input(0, &pad);
    world::WTEnvEffect::waveNumber = 1;
    world::WTEnvEffect::waveSpeed = 2;
    world::WTEnvEffect::waveWidth = 1;
}

// The blend moves from (0, 16) towards (16, 0) over four frames: each update applies its
// frame's share before counting it, so the last one applied is three quarters.
TEST_F(CharacterTaskTest, BlendFadeAppliesEachFramesShare)
{
    auto* fade = new world::WTBGAlphaFader(0, 16, 4, 16, 0, 4);
    // The first entry is read before any update and shows the starting blend.
    std::vector<s32> seen{GxGetEngineState(0).blendAlpha};
    while (step(fade)) seen.push_back(GxGetEngineState(0).blendAlpha);
    // The update that ends the fade leaves the loop before its value is recorded, so it is added
    // here.
    seen.push_back(GxGetEngineState(0).blendAlpha);
    // The shares 0, 1/4, 2/4 and 3/4 of 31, rounded down, give 0, 7, 15 and 23. The full 31 is
    // never applied by this task.
    EXPECT_EQ(seen, (std::vector<s32>{0, 0, 7, 15, 23}));
}

TEST_F(CharacterTaskTest, AFollowTaskEndsWithItsEffect)
{
    auto* follow = new world::WTFollowCharacterEffect(2, 5, {0, 4096, 0});
    EXPECT_STREQ(follow->wtGetName(), "chr_foll_eff");
    EXPECT_FALSE(step(follow));  // slot 5 holds no running effect
}

// The flash on a real model: sixteen frames with the lights on, then lights off and done.
class CharacterFlashTest : public CharacterTaskTest {
protected:
    void SetUp() override
    {
        CharacterTaskTest::SetUp();
        // The base SetUp installed the fake models; they must be unset for the character to come
        // from the real manager.
        object::setCharacterModels(nullptr);
        // The staged files are written through the fixture's put, so the scratch tree from the
        // base SetUp has to exist already.
        characters_.emplace([this](const char* name, const std::vector<u8>& bytes) { put(name, bytes); });
    }
    void TearDown() override
    {
        // Repeats part of the base TearDown, because the objects and tasks must go before the
        // staged characters they use.
        object::deleteAllMapObjects();
        world::finalizeAllWorldTasks();
        characters_.reset();
        CharacterTaskTest::TearDown();
    }
    std::optional<partytest::StagedCharacters> characters_;
};

TEST_F(CharacterFlashTest, LastsSixteenFrames)
{
    auto* pc = new object::PCObject("player", -1);
    const s32 model = CCharacterMng::instance().setCharacterSameName("p01_00", 0);
    ASSERT_GE(model, 0);
    pc->setModelIndex(model);
    auto* flash = new world::WTCharacterFlash(pc);
    // The lights come on in the constructor, before the first update.
    EXPECT_TRUE(CCharacterMng::instance().isLightEnabled(model));
    int frames = 0;
    while (step(flash)) {
        ++frames;
        EXPECT_TRUE(CCharacterMng::instance().isLightEnabled(model));
    }
    // Sixteen updates leave the flash running and the seventeenth ends it and turns the lights
    // off.
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(flash->level(), 32);
    EXPECT_FALSE(CCharacterMng::instance().isLightEnabled(model));

    // This character was never given a model index, so there is no model to flash and the
    // constructor asserts, as it does for a null character.
    auto* bare = new object::NPCObject("n012", 4);
    EXPECT_DEATH(new world::WTCharacterFlash(bare), "ctrl invalid");
    EXPECT_DEATH(new world::WTCharacterFlash(nullptr), "p_");
}

}  // namespace
