// The sample tree's encounter scripts: they load, and event 0 stages its scene once per battle.
#include "tests/user/battle/script/script_fixture.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree.h"

namespace scripttest {
namespace {

TEST_F(ScriptTest, SampleEncounterScriptStagesItsSceneOnce)
{
    orvtool::SampleTree sample(tree().root());
    orvtool::AddBattleAiSample(sample);
    player(0, 0, 0);
    monster(0, 5, 1);
    engine->reset();
    behavior.framesLeft = 3;
    EXPECT_FALSE(engine->runEvent(0, nullptr));
    EXPECT_EQ(btl::BattleParameter::instance().eventMode(), 1u);
    EXPECT_EQ(messages.log, (Log{"show 70950 0"}));
    ASSERT_FALSE(models.log.empty());
    EXPECT_EQ(models.log.front(), "create m001_00");
    int frames = 0;
    while (!engine->step() && frames < 40) ++frames;
    EXPECT_LT(frames, 40);
    EXPECT_EQ(behavior.log, (Log{"queues cleared", Line("event action", {5, 1, 0, 0, 0, -1})}));
    EXPECT_EQ(messages.log, (Log{"show 70950 0", "hide"}));
    EXPECT_EQ(models.log.back(), "remove 20");
    EXPECT_EQ(btl::BattleParameter::instance().eventMode(), 0u);
    // Later runs of the same battle pass straight through.
    messages.log.clear();
    EXPECT_TRUE(engine->runEvent(0, nullptr));
    EXPECT_TRUE(messages.log.empty());
}

}  // namespace
}  // namespace scripttest
