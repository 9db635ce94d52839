// The script models on a real character manager: a script's model loads with its sub-texture,
// takes its scale and shows its shadow, and the shadow's fade starts from the manager's own
// shadow alpha and steps to the target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/user/egs/character_fixture.h"
#include "tools/battle_ai/battle_ai_writer.h"
#include "user/battle/script/battle_script_engine.h"
#include "user/battle/script/script_adapters.h"

namespace {

class ScriptStageModelsTest : public staging_fixture::CharacterTest {
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        put("p002.ntxp.lz", staging_fixture::Texture(0x7C00));
        start(4);
        models = std::make_unique<btl::CharacterMngScriptModels>(*mng);
        btl::ScriptServices services;
        services.models = models.get();
        engine = std::make_unique<btl::BattleScriptEngine>(services);
    }
    void TearDown() override
    {
        engine->teardown();
        engine.reset();
        models.reset();
        CharacterTest::TearDown();
    }
    void load(const std::string& text)
    {
        orvtool::BattleAiFile file;
        std::string error;
        ASSERT_TRUE(orvtool::AssembleBattleAi(text, &file, &error)) << error;
        bytes = orvtool::WriteBattleAi(file);
        ASSERT_EQ(engine->loadBytes(bytes.data(), static_cast<u32>(bytes.size()), &error),
                  btl::BattleScriptFile::Status::kOk)
            << error;
    }
    // One frame: the engine's step, then the loads and the manager's update as a frame runs
    // them. True once the event has ended.
    bool frame()
    {
        const bool ended = engine->step();
        finishLoads();
        mng->update();
        return ended;
    }

    std::unique_ptr<btl::CharacterMngScriptModels> models;
    std::unique_ptr<btl::BattleScriptEngine> engine;
    std::vector<u8> bytes;
};

TEST_F(ScriptStageModelsTest, AModelLoadsWithItsSubTextureAndTakesItsScaleAndShadow)
{
    load(R"(
event 1
Start
CreateModel "p001" "p002" var0
WaitLoadingModel 0
WaitLoadingTexture 0
SetScale 0 2048 4096 6144
SetShadowShow 0 0
End
)");
    ASSERT_FALSE(engine->runEvent(1, nullptr));
    const s32 index = engine->symbol(0).characterIndex;
    ASSERT_GE(index, 0);
    bool ended = false;
    for (int i = 0; i < 20 && !ended; ++i) ended = frame();
    ASSERT_TRUE(ended);
    EXPECT_NE(mng->record(index)->subTexture, -1) << "the texture named by the script is taken";
    EXPECT_TRUE(mng->isSubTextureReady(index));
    FixedVec3 scale{};
    mng->getScale(index, &scale);
    EXPECT_EQ(scale.x, 2048);
    EXPECT_EQ(scale.y, 4096);
    EXPECT_EQ(scale.z, 6144);
    EXPECT_FALSE(mng->isShadowEnabled(index));
    load("event 1\nStart\nSetShadowShow 0 1\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_TRUE(mng->isShadowEnabled(index));
}

// From the manager's shadow alpha 20 down to 5 over 4 frames: 16, 12, 8 (each step rounded
// toward minus infinity), then 5, one step in each frame of the running event; a fade of 0
// frames sets the value at once.
TEST_F(ScriptStageModelsTest, TheShadowFadeStartsFromTheManagersAlphaAndStepsToItsTarget)
{
    load(R"(
event 1
Start
CreateModel "p001" "" var0
WaitLoadingModel 0
End
)");
    engine->runEvent(1, nullptr);
    for (int i = 0; i < 20 && !frame(); ++i) {
    }
    const s32 index = engine->symbol(0).characterIndex;
    ASSERT_GE(index, 0);
    mng->setShadowAlphaRaw(index, 20);
    load("event 1\nStart\nSetShadowAlpha 0 5 4\nWait 8\nEnd\n");
    ASSERT_FALSE(engine->runEvent(1, nullptr));
    EXPECT_EQ(mng->getShadowAlphaRaw(index), 20) << "the fade starts from the manager's value";
    const s32 steps[4] = {16, 12, 8, 5};
    for (s32 expected : steps) {
        frame();
        EXPECT_EQ(mng->getShadowAlphaRaw(index), expected);
    }
    load("event 1\nStart\nSetShadowAlpha 0 27 0\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(mng->getShadowAlphaRaw(index), 27);
}

}  // namespace
