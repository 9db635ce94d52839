// The running battle's scripts wait on its behaviour manager: the death command clears the
// playback's progress word, then waits, frame by frame, until the defeat of a fallen monster
// has been played out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/battle_ai/battle_ai_writer.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/battle/performer/performer.h"
#include "user/battle/playback/playback_flags.h"
#include "user/battle/script/battle_script_engine.h"
#include "user/battle/sound/battle_sound.h"
#include "user/rules/battle/monster/battle_monster.h"

namespace {

using battletest::BattleRunTest;

class ScriptBehaviorRunTest : public BattleRunTest {
protected:
    void load(btl::BattleRun& run, const std::string& text)
    {
        orvtool::BattleAiFile file;
        std::string error;
        ASSERT_TRUE(orvtool::AssembleBattleAi(text, &file, &error)) << error;
        m_bytes = orvtool::WriteBattleAi(file);
        ASSERT_EQ(run.script.engine()->loadBytes(m_bytes.data(), static_cast<u32>(m_bytes.size()), &error),
                  btl::BattleScriptFile::Status::kOk)
            << error;
    }

private:
    std::vector<u8> m_bytes;
};

// A progress word left from an earlier defeat (its "defeat done" bit) would stop the next
// defeat at once; the command clears it. The monster is gone only when the wait ends.
TEST_F(ScriptBehaviorRunTest, TheDeathCommandWaitsUntilTheFallenMonsterIsGone)
{
    constexpr s32 kDeath = 9;
    btl::BattleRun run;
    run.start();
    btl::BattleMonster* m = run.monsters.getSlot(0);
    ASSERT_NE(m, nullptr);
    btl::BattleBehavior& playback = run.presentation->playback();
    playback.setStateWord(btl::play::kDefeatDone | btl::play::kResultsOver);
    m->hp.current = 0;
    m->getConditionSet()->set(kDeath);
    load(run, "event 1\nStart\nDeathCharacter\nEnd\n");
    btl::BattleScriptEngine& engine = *run.script.engine();
    ASSERT_FALSE(engine.runEvent(1, nullptr));
    EXPECT_EQ(playback.stateWord() & (btl::play::kDefeatDone | btl::play::kResultsOver), 0u);
    int steps = 0;
    bool ended = false;
    for (; steps < 600 && !ended; ++steps) {
        EXPECT_FALSE(m->isBattleFlag(btl::play::kFlagGone)) << "gone before the wait ended, step " << steps;
        ended = engine.step();
        // The defeat's screen effect and sounds step as the battle's frame steps them.
        btl::BattlePerformer::instance().update();
        btl::BattleSound::instance().update();
        SndBridgeUpdate();
    }
    ASSERT_TRUE(ended);
    EXPECT_GT(steps, 1) << "the defeat takes frames of its own";
    EXPECT_TRUE(m->isBattleFlag(btl::play::kFlagGone));
    run.end();
}

}  // namespace
