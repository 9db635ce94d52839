// The running battle's scripts wait on its behaviour manager: the death command clears the
// playback's progress word, then waits, frame by frame, until the defeat of a fallen monster
// has been played out; a scripted pair spell waits until its playback has finished and ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/ds/vram/ds_tex_div_loader.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/battle_ai/battle_ai_writer.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/battle/performer/performer.h"
#include "user/battle/playback/playback_flags.h"
#include "user/battle/script/battle_script_engine.h"
#include "user/battle/sound/battle_sound.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/player/battle_player.h"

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

// A pair spell started by the script is played by the behaviour manager; the script's wait
// ends only once the playback is finished and ended, and the playback's word is cleared then.
TEST_F(ScriptBehaviorRunTest, APairSpellWaitsUntilThePlaybackHasEnded)
{
    btl::BattleRun run;
    run.start();
    constexpr s32 kJoining = 2;
    btl::BattleScriptEngine& engine = *run.script.engine();
    load(run, "event 1\nStart\nAddPlayer " + std::to_string(kJoining) + "\nEnd\n");
    engine.runEvent(1, nullptr);
    std::vector<btl::BattlePlayer*> members;
    for (u32 slot = 0; slot < btl::PlayerPartySide::kSlotCount; ++slot) {
        btl::BattlePlayer* p = run.party.getPlayer(slot);
        if (p && p->active) members.push_back(p);
    }
    ASSERT_GE(members.size(), 2u);
    for (int i = 0; i < 600 && (members[0]->isModelLoading() || members[1]->isModelLoading()); ++i) {
        stepFrame(run);
        TexDivideLoader::instance().tdlFlush();
    }
    load(run, "event 1\nStart\nPairMagic " + std::to_string(members[0]->getCharacterId()) + " " +
                  std::to_string(members[1]->getCharacterId()) + "\nEnd\n");
    btl::BattleBehavior& playback = run.presentation->playback();
    ASSERT_FALSE(engine.runEvent(1, nullptr));
    int steps = 0;
    bool ended = false;
    for (; steps < 900 && !ended; ++steps) {
        ended = engine.step();
        btl::BattleSound::instance().update();
        SndBridgeUpdate();
    }
    ASSERT_TRUE(ended);
    EXPECT_GT(steps, 1) << "the spell takes frames of its own";
    EXPECT_TRUE(playback.isFinished());
    EXPECT_EQ(playback.stateWord(), 0u) << "the ended playback's word is cleared";
    run.end();
}

}  // namespace
